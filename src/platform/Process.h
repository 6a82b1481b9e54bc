#pragma once
#include <QString>
#include <QStringList>

namespace Process {
// Starts a program detached; false when it could not be started.
bool startDetached(const QString& program, const QStringList& args = {}, const QString& workDir = {});
// Ends the processes with this executable name that belong to the current user; returns how many.
// A limit above 0 ends at most that many, the lowest process ids first.
int killByName(const QString& exeName, int limit = 0);
// The platform's suffix of executables ("" here, ".exe" on Windows).
QString exeSuffix();
// Folder of the running executable.
QString appDir();
}  // namespace Process
