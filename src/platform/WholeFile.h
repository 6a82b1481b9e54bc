#pragma once
// Files written whole: a full disk or a failing write is a failure that names the file and the
// system's reason, and never leaves the old file cut short.
#include <QByteArrayView>
#include <QString>

namespace WholeFile {
// Writes the bytes to a temporary file beside path, checking every write and the close, then renames
// it over path; on a failure the old file stays as it was. Throws AppError
// (""<path>" 파일을 만들 수 없습니다: <reason>").
void write(const QString& path, QByteArrayView bytes);
// Appends the bytes (the file is made when missing), checking every write; on a failure the file is cut
// back to its old length, so no half line stays. Throws AppError as write does.
void append(const QString& path, QByteArrayView bytes);
}  // namespace WholeFile
