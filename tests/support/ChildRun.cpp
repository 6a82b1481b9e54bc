#include "support/ChildRun.h"

#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <exception>
#include <new>

#include "platform/AppError.h"

namespace TestKit {

std::optional<ChildEnd> RunInChild(const std::function<QByteArray()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    close(fds[0]);
    const QByteArray text = work();
    for (qsizetype done = 0, n = 0; done < text.size(); done += n)
      if ((n = ::write(fds[1], text.constData() + done, static_cast<size_t>(text.size() - done))) <= 0) break;
    _exit(0);
  }
  close(fds[1]);
  ChildEnd end;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) end.output.append(buf, n);
  close(fds[0]);
  if (waitpid(pid, &end.status, 0) != pid) end.status = -1;
  return end;
}

qint64 DataMemoryBytes() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmData:")) return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

namespace {
// Under AddressSanitizer every block carries red zones, freed blocks wait in a quarantine (256 MB) before
// they are used again, and every access is checked: the caps allow for that much more, so that they still
// tell a reader that streams from one that takes the whole file. The build without it keeps them as given.
#if defined(__SANITIZE_ADDRESS__) || defined(FOLIOARK_SANITIZED)
constexpr qint64 kMemoryTimes = 3, kMemoryMore = 320;
constexpr int kTimeTimes = 6;
#else
constexpr qint64 kMemoryTimes = 1, kMemoryMore = 0;
constexpr int kTimeTimes = 1;
#endif
}  // namespace

QString InChildWithin(qint64 megabytes, int seconds, const std::function<QString()>& work) {
  megabytes = megabytes * kMemoryTimes + kMemoryMore;
  seconds *= kTimeTimes;
  const auto end = RunInChild([&] {
    const rlimit memory{static_cast<rlim_t>(DataMemoryBytes() + (megabytes << 20)), RLIM_INFINITY};
    const rlimit time{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds) + 1};
    if (setrlimit(RLIMIT_DATA, &memory) != 0 || setrlimit(RLIMIT_CPU, &time) != 0) return QByteArray("no caps");
    try {
      return work().toUtf8();
    } catch (const AppError& e) {
      return e.message().toUtf8();
    } catch (const std::bad_alloc&) {
      return QByteArray("out of memory");
    } catch (const std::exception& e) {
      return QByteArray(e.what());
    }
  });
  if (!end) return QStringLiteral("no child");
  if (end->status == -1) return QStringLiteral("lost the child");
  if (WIFSIGNALED(end->status)) {
    // The processor time cap ends the child by SIGXCPU, and by SIGKILL at its hard limit a second later.
    const int signal = WTERMSIG(end->status);
    if (signal == SIGXCPU || signal == SIGKILL) return QStringLiteral("out of time");
    const char* name = sigabbrev_np(signal);
    return QStringLiteral("ended by SIG%1").arg(name ? QString::fromLatin1(name) : QString::number(signal));
  }
  // The sanitizers end a process whose memory ran out, or that went wrong, by an exit of their own.
  if (WIFEXITED(end->status) && WEXITSTATUS(end->status) != 0)
    return QStringLiteral("exited with status %1").arg(WEXITSTATUS(end->status));
  return QString::fromUtf8(end->output);
}

}  // namespace TestKit
