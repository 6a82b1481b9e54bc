// The two main-form commands of the download form on the second MARC database: one window, at its size,
// and a fresh one after it was closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>

#include "marc/workbench/MarcDownRk.h"
#include "shell/MainCommands.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

// Runs both handlers straight from the command table. The first builds the window at 1256 by 692;
// the second reuses it and keeps the ISBN typed into Memo3. After close and the deferred deletion,
// the second builds a fresh window whose Memo3 is empty.
TEST(MarcDownRkCommands, BothCommandsShowOneWindow) {
  TestDb::ensure();
  TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("9"));
  ScriptedDialogs dialogs;
  auto run = [](const char* handler) {
    const MainCommand* c = FindMainCommand(QLatin1String(handler));
    // ASSERT inside the lambda returns from the lambda only, so a missing or unbuilt command is
    // reported and its run is skipped.
    ASSERT_TRUE(c && c->run) << handler;
    c->run();
  };
  auto open = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TfrmMarcDown_rk*>(w)) ++n;
    return n;
  };
  run("marcrk1Click");
  ASSERT_TRUE(frmMarcDown_rk);
  TfrmMarcDown_rk* first = frmMarcDown_rk;
  EXPECT_EQ(first->size(), QSize(1256, 692));
  EXPECT_EQ(first->windowTitle(), QStringLiteral("마크다운로드_rk"));
  first->Memo3->setPlainText(QStringLiteral("9788936434120"));
  run("marcrk2Click");
  EXPECT_EQ(frmMarcDown_rk.data(), first);
  EXPECT_EQ(open(), 1);
  EXPECT_EQ(first->Memo3->toPlainText(), QStringLiteral("9788936434120"));
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frmMarcDown_rk.isNull());
  run("marcrk2Click");
  ASSERT_TRUE(frmMarcDown_rk);
  EXPECT_EQ(frmMarcDown_rk->Memo3->toPlainText(), QString());
  // The last window is deleted directly so it does not outlive the test.
  delete frmMarcDown_rk.data();
  EXPECT_TRUE(dialogs.shown.empty());
}
