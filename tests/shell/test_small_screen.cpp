// Every window of the complete menu opens fully on the screen, below the strip, at its admin level:
// ctest runs this program a second time on a laptop-sized screen (FOLIOARK_TEST_SCREEN=1366x768).
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <iostream>

#include "app/GlobalVar.h"
#include "app/WorkWindow.h"
#include "platform/Settings.h"
#include "shell/MainCommands.h"
#include "shell/MainForm.h"
#include "shell/MenuLayout.h"
#include "shell/Startup.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

namespace {

QSet<QWidget*> openWindows() {
  QSet<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) out.insert(w);
  return out;
}

TEST(SmallScreen, EveryWindowOfTheCompleteMenuOpensFullyOnScreen) {
  ScriptedDialogs dialogs;
  TestDb::ensure();
  TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("9"));
  Settings::instance().setValue(QStringLiteral("menu/layout"), QStringLiteral("complete"));
  Startup::ShowMainWindow(Startup::LaunchKind::Normal);
  ASSERT_TRUE(frmMain);
  const QRect screen = frmMain->screen()->availableGeometry();
  const QRect area(QPoint(screen.left(), frmMain->frameGeometry().bottom() + 1), screen.bottomRight());
  std::cout << "screen " << screen.width() << "x" << screen.height() << ", room below the strip "
            << area.width() << "x" << area.height() << std::endl;
  int checked = 0;
  for (const MainCommand& c : MainCommands()) {
    if (!c.run || c.handler == u"N39Click" || c.handler == u"marcLC1Click" || c.handler == u"marcLC3Click") continue;
    // Reached through the complete menu, at the command's own level.
    ASSERT_GE(MenuLayout::levelOf(MenuLayout::kComplete, c.handler), 0) << c.handler.toStdString();
    TestDb::LoginAs(QStringLiteral("haneul"), QString::number(RequiredLevel(c)));
    const QSet<QWidget*> before = openWindows();
    dialogs.answers.clear();
    ASSERT_TRUE(frmMain->RunCommand(c.handler)) << c.handler.toStdString();
    QCoreApplication::processEvents();
    QList<QWidget*> opened;
    for (QWidget* w : openWindows())
      if (!before.contains(w)) opened << w;
    ASSERT_EQ(opened.size(), 1) << c.handler.toStdString();
    QWidget* w = opened.first();
    const QRect frame = w->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << c.handler.toStdString() << " at " << frame.x() << "," << frame.y() << " "
                                      << frame.width() << "x" << frame.height();
    // Whatever does not fit is scrolled to, not cut off.
    const bool scrolls = w->findChild<QScrollArea*>(QStringLiteral("WorkWindowScroll")) != nullptr;
    EXPECT_TRUE(scrolls || (w->minimumSizeHint().width() <= w->width() && w->minimumSizeHint().height() <= w->height()))
        << c.handler.toStdString();
    // Named by the screen: the plain run of the shell's tests and the small screen's run go side by side.
    if (scrolls || c.handler == u"ImportMARC1Click")
      TestKit::SavePicture(
          w, QStringLiteral("small-screen-%1x%2-%3").arg(screen.width()).arg(screen.height()).arg(c.handler));
    delete w;
    ++checked;
  }
  EXPECT_GT(checked, 50);
  delete frmMain.data();
  Settings::instance().setValue(QStringLiteral("menu/layout"), QString());
}

}  // namespace
