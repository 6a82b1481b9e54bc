#include "updater/Launcher.h"

#include <QDir>
#include <QFileInfo>

#include "platform/LaunchTokens.h"
#include "platform/Process.h"

bool StartMainProgram(const QString& programDir, bool newMainInstalled) {
  const QString main = QDir(programDir).filePath(Launch::mainProgramFile());
  if (!QFileInfo(main).isFile()) return false;
  // The path and the token reach the program as separate arguments, so blanks in folder names are safe.
  return Process::startDetached(main, {newMainInstalled ? Launch::kAfterUpdateToken : Launch::kNormalStartToken},
                                programDir);
}
