/*
 * Turns an errno value or a QFileDevice's last failure into a Korean reason, and wraps a reason in
 * sentences that name the path. Both reason overloads search the same kKnown table. The device
 * overload has only the device's error string to work from, so it compares that string with each
 * entry's system and Qt wording first. Only when none matches does it fall back on the device's
 * error category.
 */
#include "platform/FileErrors.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <cerrno>
#include <cstring>

namespace FileErrors {
namespace {
// One errno value with its Korean reason. qtWords is null where only the system's strerror text is
// compared.
struct Known {
  int errnum;
  const char* qtWords;  // the words Qt itself gives for it, where it has its own
  const char* text;
};

const Known kKnown[] = {
    {ENOENT, "No such file or directory", "파일이나 폴더가 없습니다"},
    {EACCES, "Permission denied", "권한이 없습니다"},
    {EPERM, nullptr, "권한이 없습니다"},
    {ENOSPC, "No space left on device", "디스크 공간이 부족합니다"},
    {EDQUOT, nullptr, "디스크 사용 한도를 넘었습니다"},
    {EROFS, nullptr, "읽기 전용 디스크입니다"},
    {EISDIR, nullptr, "파일이 아니라 폴더입니다"},
    {ENOTDIR, nullptr, "경로 중에 폴더가 아닌 것이 있습니다"},
    {EEXIST, nullptr, "같은 이름이 이미 있습니다"},
    {EMFILE, "Too many open files", "열린 파일이 너무 많습니다"},
    {ENFILE, nullptr, "열린 파일이 너무 많습니다"},
    {ENAMETOOLONG, nullptr, "이름이 너무 깁니다"},
    {EIO, nullptr, "디스크 입출력 오류가 났습니다"},
    {EFBIG, nullptr, "파일이 너무 큽니다"},
    {EBUSY, nullptr, "다른 프로그램이 쓰고 있습니다"},
    {ETXTBSY, nullptr, "다른 프로그램이 쓰고 있습니다"},
    {ELOOP, nullptr, "링크가 너무 여러 번 이어집니다"},
};
}  // namespace

// This is a linear search, and the first entry with a matching errno wins. An errno not in the
// table is shown by its number after 시스템 오류.
QString reason(int errnum) {
  for (const Known& k : kKnown)
    if (k.errnum == errnum) return QString::fromUtf8(k.text);
  return QStringLiteral("시스템 오류 %1").arg(errnum);
}

QString reason(const QFileDevice& f) {
  // The device keeps only the system's words; they are matched against what the system and Qt say
  // for each reason we know.
  const QString said = f.errorString();
  for (const Known& k : kKnown) {
    // The system's words are decoded from the local 8-bit encoding, as strerror produces them.
    // Qt's own English wording is tried both as written and through the QIODevice translation
    // context, so a translated Qt still matches.
    if (said == QString::fromLocal8Bit(std::strerror(k.errnum))) return QString::fromUtf8(k.text);
    if (k.qtWords && (said == QLatin1String(k.qtWords) || said == QCoreApplication::translate("QIODevice", k.qtWords)))
      return QString::fromUtf8(k.text);
  }
  // Three error categories get a general reason. Any other category falls through to the raw
  // wording.
  switch (f.error()) {
    case QFileDevice::NoError: return QStringLiteral("알 수 없는 오류");
    case QFileDevice::ResourceError: return QStringLiteral("디스크 공간이나 시스템 자원이 부족합니다");
    case QFileDevice::PermissionsError: return QStringLiteral("권한이 없습니다");
    case QFileDevice::TimeOutError: return QStringLiteral("시간이 초과되었습니다");
    default: break;
  }
  // Wording that nothing matched is kept, quoted, so the clerk still sees what the system said.
  return said.isEmpty() ? QStringLiteral("알 수 없는 오류") : QStringLiteral("시스템 오류 \"%1\"").arg(said);
}

QString cannotCreate(const QString& path, const QString& why) {
  return QStringLiteral("\"%1\" 파일을 만들 수 없습니다: %2").arg(path, why);
}
QString cannotOpen(const QString& path, const QString& why) {
  return QStringLiteral("\"%1\" 파일을 열 수 없습니다: %2").arg(path, why);
}
QString cannotRead(const QString& path, const QString& why) {
  return QStringLiteral("\"%1\" 파일을 읽을 수 없습니다: %2").arg(path, why);
}
QString cannotWrite(const QString& path, const QString& why) {
  return QStringLiteral("\"%1\" 파일에 쓸 수 없습니다: %2").arg(path, why);
}
QString cannotCreateFolder(const QString& path) { return QStringLiteral("\"%1\" 폴더를 만들 수 없습니다.").arg(path); }
}  // namespace FileErrors
