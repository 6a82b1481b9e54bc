/*
 * Installs a program file by renaming it over its destination, and only when it is a regular file.
 * modeOf gives the mode to pass. moveInto first looks at `from` without following links, then
 * opens it with O_NOFOLLOW and checks that the open file is the same device and inode. It sets the
 * mode through that descriptor and renames last, so a refusal leaves `to` untouched.
 */
#include "platform/ProgramFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace ProgramFile {

unsigned modeOf(const QString& path, unsigned fallback) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return fallback;
  // Keeps the set-id and sticky bits and always adds owner read and run, so a 0644 file gives
  // 0744.
  return (st.st_mode & 07777) | S_IRUSR | S_IXUSR;
}

bool moveInto(const QString& from, const QString& to, unsigned mode, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("%1: %2").arg(from, why);
    return false;
  };
  const QByteArray fromPath = QFile::encodeName(from);
  struct stat named {};
  if (::lstat(fromPath.constData(), &named) != 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
  if (!S_ISREG(named.st_mode)) return fail(QStringLiteral("일반 파일이 아니어서 설치하지 않았습니다."));
  // O_NONBLOCK keeps the open from waiting on a pipe put there after lstat, and O_NOFOLLOW makes
  // the open fail on a link.
  const int fd = ::open(fromPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
  struct stat opened {};
  // The file opened must be the one looked at, and its mode is set through the open file.
  const bool same = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == named.st_dev &&
                    opened.st_ino == named.st_ino;
  const bool moded = same && ::fchmod(fd, mode_t(mode & 07777)) == 0;
  // errno is taken before close, which may overwrite it.
  const int chmodError = errno;
  ::close(fd);
  if (!same) return fail(QStringLiteral("일반 파일이 아니어서 설치하지 않았습니다."));
  if (!moded) return fail(QString::fromLocal8Bit(std::strerror(chmodError)));
  if (::rename(fromPath.constData(), QFile::encodeName(to).constData()) != 0)
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  return true;
}

}  // namespace ProgramFile
