#pragma once
// Korean texts for what goes wrong with a file: the system's reason in the clerk's words, and the
// sentences that name the file.
#include <QString>

class QFileDevice;

namespace FileErrors {
// The reason behind an errno value ("디스크 공간이 부족합니다").
QString reason(int errnum);
// The reason behind a file's last failure; a reason the system gave in words we do not know stays,
// quoted.
QString reason(const QFileDevice& f);

// "<path>" 파일을 만들 수 없습니다: reason (and the like).
QString cannotCreate(const QString& path, const QString& why);
QString cannotOpen(const QString& path, const QString& why);
QString cannotRead(const QString& path, const QString& why);
QString cannotWrite(const QString& path, const QString& why);
QString cannotCreateFolder(const QString& path);
}  // namespace FileErrors
