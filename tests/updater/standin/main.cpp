// A stand-in of the main program for the updater's tests: appends "<argument count>|<first
// argument>|<its own file version>" to standin.log beside itself and ends.
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "platform/VersionInfo.h"

int main(int argc, char** argv) {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return 1;
  path[n] = '\0';
  const QString self = QString::fromLocal8Bit(path);
  TVersionInfo version;
  ExeGetFileVersionInfo(self, version);
  QFile log(QFileInfo(self).absolutePath() + QStringLiteral("/standin.log"));
  if (!log.open(QIODevice::Append)) return 1;
  const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  log.write(QStringLiteral("%1|%2|%3\n").arg(argc - 1).arg(first, version.FileVersion).toUtf8());
  return 0;
}
