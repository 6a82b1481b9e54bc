// Renders the login window and the main window to PNG files, so that a person can look at them:
// build/screens/ (or $FOLIOARK_SCREENS_DIR). No test checks what a picture shows: one named
// "...RenderWithoutCrashOrStrayDialog" fails only on a crash or a stray dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include "support/TestKit.h"

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include "app/GlobalVar.h"
#include "app/Login.h"
#include "shell/MainForm.h"
#include "platform/StyleManager.h"
#include "app/Uphistory.h"
#include "shell/MainCommands.h"
#include "shell/Startup.h"
#include "stock/OrderMng.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include <QScreen>

namespace {

// The main window with each of its visible submenus drawn below it.
QImage mainWithMenus(TfrmMain& f) {
  std::vector<QImage> parts{f.grab().toImage()};
  for (QAction* top : f.AdvMainMenu1->actions()) {
    if (!top->isVisible() || !top->menu()) continue;
    top->menu()->adjustSize();
    parts.push_back(top->menu()->grab().toImage());
  }
  int w = parts[0].width(), h = parts[0].height() + 10;
  int row = 0;
  for (size_t i = 1; i < parts.size(); ++i) {
    row += parts[i].width() + 10;
    h = std::max(h, parts[0].height() + 10 + parts[i].height());
  }
  w = std::max(w, row);
  QImage out(w, h, QImage::Format_ARGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, parts[0]);
  int x = 0;
  for (size_t i = 1; i < parts.size(); ++i) {
    p.drawImage(x, parts[0].height() + 10, parts[i]);
    x += parts[i].width() + 10;
  }
  return out;
}

TEST(Screens, LoginAndMainWindowsRenderWithoutCrashOrStrayDialog) {
  ASSERT_TRUE(TStyleManager::TrySetStyle("Smokey Quartz Kamri", false));
  const QString dir = TestKit::ScreensDir();
  {
    TLogin login;
    login.Edit1->setText("admin");
    login.Edit2->setText("admin1234");
    login.show();
    TestKit::SavePicture(&login, "login");
  }
  for (const char* level : {"2", "9"}) {
    LoginContext.clear();
    LoginContext.AdminLevel = level;
    LoginContext.UserName = QStringLiteral("관리자");
    LoginContext.OfficeName = QStringLiteral("하늘소프트");
    TfrmMain f;
    f.resize(1165, 126);
    f.show();
    EXPECT_TRUE(mainWithMenus(f).save(dir + QString("/main_level%1.png").arg(level)));
  }
  {
    TfrmUphistory h;
    h.resize(721, 411);
    h.show();
    TestKit::SavePicture(&h, "uphistory");
  }
  qApp->setStyleSheet({});
}

// The strip at the top of the screen and a work window opened from it below, drawn where they stand.
TEST(Screens, StripAtTheTopAndWorkWindowsBelowIt) {
  ScriptedDialogs dialogs;
  TestDb::ensure();
  TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("9"));
  Startup::ShowMainWindow(Startup::LaunchKind::Normal);
  ASSERT_TRUE(frmMain);
  const QRect area = frmMain->screen()->availableGeometry();
  EXPECT_EQ(frmMain->frameGeometry().top(), area.top());
  const MainCommand* order = FindMainCommand("N5Click");
  ASSERT_TRUE(order && order->run);
  order->run();
  ASSERT_TRUE(frmOrderMng);
  QCoreApplication::processEvents();
  EXPECT_GT(frmOrderMng->frameGeometry().top(), frmMain->frameGeometry().bottom());

  TStyleManager::TrySetStyle("Smokey Quartz Kamri", false);
  QCoreApplication::processEvents();
  const QRect both = frmMain->frameGeometry().united(frmOrderMng->frameGeometry());
  QImage screen(both.size(), QImage::Format_ARGB32);
  screen.fill(QColor(0x30, 0x40, 0x50));
  QPainter p(&screen);
  p.drawImage(frmMain->geometry().topLeft() - both.topLeft(), frmMain->grab().toImage());
  p.drawImage(frmOrderMng->geometry().topLeft() - both.topLeft(), frmOrderMng->grab().toImage());
  p.end();
  TestKit::SaveImage(screen, "strip-and-order-window");
  qApp->setStyleSheet({});
  delete frmOrderMng.data();
  delete frmMain.data();
}

}  // namespace
