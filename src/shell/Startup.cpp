/*
 * Reads the launch token and either hands over to the updater or runs the real start-up:
 * application settings, a data module that outlives the event loop, the login, then the main
 * window. Windows still open when the loop ends are deleted before the data module, and any
 * exception becomes a message and exit code 1.
 */
#include "shell/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include "platform/AppError.h"
#include "platform/Application.h"
#include "app/DM.h"
#include "platform/Dialogs.h"
#include "platform/LaunchTokens.h"
#include "app/Login.h"
#include "shell/MainForm.h"
#include "platform/Process.h"
#include "platform/StyleManager.h"
#include "app/Uphistory.h"
#include "app/WorkWindow.h"

namespace Startup {

LaunchKind TokenKind(int argc, const char* const* argv) {
  if (argc < 2 || !argv[1]) return LaunchKind::None;
  const QString first = QString::fromLocal8Bit(argv[1]);
  if (first == Launch::kNormalStartToken) return LaunchKind::Normal;
  if (first == Launch::kAfterUpdateToken) return LaunchKind::AfterUpdate;
  return LaunchKind::None;
}

void HandOver(const QString& programDir) {
  // Adds a missing separator, so '/opt/app' and '/opt/app/' name the same updater.
  const QString folder = programDir.endsWith(u'/') ? programDir : programDir + u'/';
  const QString updater = folder + Launch::updaterFile();
  if (QFileInfo(updater).isFile())
    Process::startDetached(updater);
  else
    Dialogs::error(updater + QStringLiteral("응용 프로그램을 찾을수가 없습니다."));
}

void InitApplication(QApplication& app) {
  app.setApplicationName(QStringLiteral("Folioark_StockManager"));
  InstallKoreanTranslations(app);
  TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), true);
}

bool RunLogin() {
  Login = new TLogin(nullptr);
  return Login->exec() == QDialog::Accepted;
}

void ShowMainWindow(LaunchKind kind) {
  frmMain = new TfrmMain(nullptr);
  if (kind == LaunchKind::AfterUpdate) {
    frmUphistory = new TfrmUphistory(nullptr);
    frmUphistory->exec();
  }
  frmMain->resize(1165, 126);
  // The strip stands at the top of the screen; work windows open below it.
  if (QScreen* screen = frmMain->screen()) {
    const QRect area = screen->availableGeometry();
    // Centred across the available area at its top edge; a window wider than the area stays at the
    // left edge. Example: an area 1920 wide from x 0 gives x = (1920 - 1165) / 2 = 377.
    frmMain->move(area.left() + std::max(0, (area.width() - frmMain->width()) / 2), area.top());
  }
  WorkWindow::setMainStrip(frmMain);
  frmMain->show();
}

namespace {
// Windows left open when the main window closed go before the data module does.
void closeRemainingWindows() {
  // Held as QPointers, so a window already deleted along with an earlier one reads null, and
  // deleting null does nothing.
  QList<QPointer<QWidget>> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!w->parent()) open << w;
  for (const QPointer<QWidget>& w : open) delete w.data();
}
}  // namespace

int Main(int argc, char** argv) {
  const LaunchKind kind = TokenKind(argc, argv);
  if (kind == LaunchKind::None) {
    // The updater path needs no display unless the message must be shown.
    QString dir;
    {
      // Only one application object may exist at a time, so this core one ends with the block
      // before the widget one is made.
      QCoreApplication core(argc, argv);
      dir = Process::appDir();
      if (QFileInfo(QDir(dir).filePath(Launch::updaterFile())).isFile()) {
        HandOver(dir);
        return 0;
      }
    }
    // The updater was not found here, so this exists only for the message HandOver shows.
    QApplication app(argc, argv);
    HandOver(dir);
    return 0;
  }

  FolioarkApplication app(argc, argv);
  InitApplication(app);
  int rc = 0;
  try {
    // Destroyed when this block ends, after closeRemainingWindows, whether or not the login was
    // accepted.
    TDataModule2 dataModule;
    DataModule2 = &dataModule;
    if (RunLogin()) {
      ShowMainWindow(kind);
      rc = app.exec();
    }
    closeRemainingWindows();
  } catch (const std::exception& e) {
    Dialogs::error(ExceptionMessage(e));
    rc = 1;
  }
  return rc;
}

}  // namespace Startup
