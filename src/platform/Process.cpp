/*
 * Starts and ends processes and reports where the program runs. killByName lists the numeric
 * entries of /proc, leaving out its own process, and sorts the ids so that a limit ends the lowest
 * first. It then sends SIGTERM only to processes of the current user whose executable name
 * matches, ignoring case.
 */
#include "platform/Process.h"

#include <signal.h>

#include <algorithm>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace Process {

bool startDetached(const QString& program, const QStringList& args, const QString& workDir) {
  QProcess p;
  p.setProgram(program);
  p.setArguments(args);
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  // Returns only whether the launch succeeded; the child is not waited for, so its exit status
  // never reaches the caller.
  return p.startDetached();
}

int killByName(const QString& exeName, int limit) {
  int count = 0;
  const uid_t me = ::getuid();
  const pid_t self = ::getpid();
  QList<pid_t> pids;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const pid_t pid = entry.toInt(&ok);
    if (ok && pid != self) pids << pid;
  }
  std::sort(pids.begin(), pids.end());
  for (const pid_t pid : pids) {
    if (limit > 0 && count >= limit) break;
    const QString entry = QString::number(pid);
    const QFileInfo procDir(QStringLiteral("/proc/") + entry);
    // The owner of the /proc/<pid> directory stands for the process's user, so other users'
    // processes are skipped before their names are read.
    if (procDir.ownerId() != me) continue;
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    QString name = QFileInfo(exe).fileName();
    // When the exe link cannot be read, the name falls back to the text in comm.
    if (name.isEmpty()) {
      QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
      if (comm.open(QIODevice::ReadOnly)) name = QString::fromUtf8(comm.readAll()).trimmed();
    }
    // A process counts only when kill accepted the signal. For example, limit 2 with matches 900,
    // 1200 and 1500 ends 900 and 1200.
    if (name.compare(exeName, Qt::CaseInsensitive) == 0 && ::kill(pid, SIGTERM) == 0) ++count;
  }
  return count;
}

QString exeSuffix() {
#ifdef Q_OS_WIN
  return QStringLiteral(".exe");
#else
  return {};
#endif
}

QString appDir() { return QCoreApplication::applicationDirPath(); }

}  // namespace Process
