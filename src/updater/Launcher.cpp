#include "updater/Launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Dialogs.h"
#include "platform/LaunchTokens.h"
#include "platform/Process.h"
#include "platform/ProgramFile.h"
#include "updater/UpdateLogic.h"

bool StartMainProgram(const QString& programDir, bool newMainInstalled) {
  const QString main = QDir(programDir).filePath(Launch::mainProgramFile());
  if (!QFileInfo(main).isFile()) return false;
  // The path and the token reach the program as separate arguments, so blanks in folder names are safe.
  return Process::startDetached(main, {newMainInstalled ? Launch::kAfterUpdateToken : Launch::kNormalStartToken},
                                programDir);
}

bool InstallAndRestart(const QString& programDir) {
  const QString exe = QDir(programDir).filePath(Launch::mainProgramFile());
  if (!QFileInfo::exists(exe)) {
    Dialogs::error(exe + QStringLiteral("응용 프로그램을 찾을수가 없습니다."));
    return false;
  }
  bool installed = false;
  const QString waiting = QDir(programDir).filePath(Updater::WaitingMainFile());
  const QFileInfo found(waiting);
  if (found.isSymLink() || (found.exists() && !found.isDir())) {
    // One rename replaces the old program or leaves it as it was; nothing is deleted first. Only a
    // regular file goes in, with the mode of the program it replaces.
    QString error;
    if (ProgramFile::moveInto(waiting, exe, ProgramFile::modeOf(exe), &error)) {
      installed = true;
      Dialogs::message(QStringLiteral("업데이트 완료-업데이트 내역을 확인하세요.!!!"));
    } else {
      Dialogs::error(QStringLiteral("처리 실패!!!\r\n") + error);
      // A link there is nobody's download: it goes, and what it points to stays untouched.
      if (QFileInfo(waiting).isSymLink()) QFile::remove(waiting);
    }
  }
  StartMainProgram(programDir, installed);
  return installed;
}
