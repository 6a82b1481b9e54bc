#include "support/SmallDisk.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/AppError.h"

namespace TestKit {

std::optional<QStringList> OnSmallDisk(const QString& dir, const std::function<QStringList()>& work, QString* why,
                                       const char* size) {
  int fds[2];
  if (pipe(fds) != 0) {
    *why = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    return std::nullopt;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    *why = QStringLiteral("fork: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    close(fds[0]);
    QStringList out;
    const QByteArray mountPoint = QFile::encodeName(dir);
    const QByteArray options = QByteArray("size=") + size;
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mountPoint.constData(), "tmpfs", 0, options.constData()) != 0) {
      out << QStringLiteral("\x01no tmpfs of our own (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
    } else {
      try {
        out = work();
      } catch (const AppError& e) {
        out << e.message();
      }
    }
    const QByteArray text = out.join(u'\x02').toUtf8();
    for (qsizetype done = 0, n = 0; done < text.size(); done += n)
      if ((n = ::write(fds[1], text.constData() + done, static_cast<size_t>(text.size() - done))) <= 0) break;
    _exit(0);
  }
  close(fds[1]);
  QByteArray got;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, n);
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why = QStringLiteral("the child did not end well");
    return QStringList{*why};  // a failure of the test, not a reason to skip
  }
  const QString text = QString::fromUtf8(got);
  if (text.startsWith(u'\x01')) {
    *why = text.mid(1);
    return std::nullopt;
  }
  return text.split(u'\x02');
}

void FillDisk(const QString& dir) {
  QFile f(QDir(dir).filePath(QStringLiteral("filler")));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
  const QByteArray block(4096, 'x');
  while (f.write(block) > 0) {
  }
  while (f.write(block.constData(), 1) > 0) {
  }
}

}  // namespace TestKit
