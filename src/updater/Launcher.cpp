#include "updater/Launcher.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFileInfo>

#include "platform/Dialogs.h"
#include "platform/LaunchTokens.h"
#include "platform/Process.h"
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
    Dialogs::message(exe + QStringLiteral("응용 프로그램을 찾을수가 없습니다."));
    return false;
  }
  bool installed = false;
  const QString waiting = QDir(programDir).filePath(Updater::WaitingMainFile());
  if (QFileInfo(waiting).isFile()) {
    // One rename replaces the old program or leaves it as it was; nothing is deleted first.
    std::error_code ec;
    if (!Updater::MakeRunnable(waiting))
      ec = std::make_error_code(std::errc::operation_not_permitted);
    else
      std::filesystem::rename(std::filesystem::path(waiting.toStdU16String()),
                              std::filesystem::path(exe.toStdU16String()), ec);
    if (ec) {
      Dialogs::message(QStringLiteral("처리 실패!!!\r\n%1: %2").arg(waiting, QString::fromLocal8Bit(ec.message())));
    } else {
      installed = true;
      Dialogs::message(QStringLiteral("업데이트 완료-업데이트 내역을 확인하세요.!!!"));
    }
  }
  StartMainProgram(programDir, installed);
  return installed;
}
