#include "support/ChildRun.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <exception>
#include <new>

#include "platform/AppError.h"

namespace TestKit {

namespace {
qint64 dataMemoryBytes() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmData:")) return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}
}  // namespace

QString InChildWithin(qint64 megabytes, int seconds, const std::function<QString()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return QStringLiteral("no pipe");
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return QStringLiteral("no child");
  }
  if (pid == 0) {
    close(fds[0]);
    const rlimit memory{static_cast<rlim_t>(dataMemoryBytes() + (megabytes << 20)), RLIM_INFINITY};
    const rlimit time{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds) + 1};
    QString result;
    if (setrlimit(RLIMIT_DATA, &memory) != 0 || setrlimit(RLIMIT_CPU, &time) != 0) {
      result = QStringLiteral("no caps");
    } else {
      try {
        result = work();
      } catch (const AppError& e) {
        result = e.message();
      } catch (const std::bad_alloc&) {
        result = QStringLiteral("out of memory");
      } catch (const std::exception& e) {
        result = QString::fromUtf8(e.what());
      }
    }
    const QByteArray text = result.toUtf8();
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
  if (waitpid(pid, &status, 0) != pid) return QStringLiteral("lost the child");
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL ? QStringLiteral("out of time")
                                                                                              : QStringLiteral("out of memory");
  return QString::fromUtf8(got);
}

}  // namespace TestKit
