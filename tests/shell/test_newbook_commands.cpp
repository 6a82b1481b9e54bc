/*
 * Runs the new-book commands straight from the command table under a level-5 login. Each opens its
 * window at its own size and wide enough for its layout, and a second run of N64Click brings the
 * same window forward at the size the user gave it. At level 3 the same commands run but open no
 * window.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "shell/MainCommands.h"
#include "stock/NewArrivalbook.h"
#include "stock/RegBook.h"
#include "stock/StockPubMng.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

namespace {
// Counts the top-level widgets of class T, hidden ones too.
template <class T>
int OpenCount() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<T*>(w)) ++n;
  return n;
}

// ASSERT returns from this helper only, so a missing command is reported and the caller goes on.
void RunCommand(const char* handler) {
  const MainCommand* c = FindMainCommand(QLatin1String(handler));
  ASSERT_TRUE(c && c->run) << handler;
  c->run();
}
}  // namespace

// Each new-book command opens its window at its size, fitting it, and brings it forward the next time.
TEST(NewBookCommands, OpenTheirWindowsOnceAtTheirSizes) {
  TestDb::ensure();
  TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("5"));
  ScriptedDialogs dialogs;
  RunCommand("N64Click");
  ASSERT_TRUE(frmNewArrivalbook);
  TfrmNewArrivalbook* catalogue = frmNewArrivalbook;
  EXPECT_EQ(catalogue->size(), QSize(1334, 870));
  // Resized so the second run can be shown to keep the open window rather than build a new one at
  // 1334 by 870.
  catalogue->resize(1400, 900);
  RunCommand("N64Click");
  EXPECT_EQ(frmNewArrivalbook.data(), catalogue);
  EXPECT_EQ(OpenCount<TfrmNewArrivalbook>(), 1);
  EXPECT_EQ(catalogue->size(), QSize(1400, 900));

  RunCommand("N6Click");
  ASSERT_TRUE(frmRegBook);
  EXPECT_EQ(frmRegBook->size(), QSize(1515, 772));
  RunCommand("N9Click");
  ASSERT_TRUE(frmStockPubMng);
  EXPECT_EQ(frmStockPubMng->size(), QSize(1326, 795));
  // A window fits when its width is at least the width its layout asks for.
  for (QWidget* w : {static_cast<QWidget*>(catalogue), static_cast<QWidget*>(frmRegBook.data()),
                     static_cast<QWidget*>(frmStockPubMng.data())})
    EXPECT_LE(w->minimumSizeHint().width(), w->width()) << w->windowTitle().toStdString();
  // Deleted here so the guarded pointers read null before the level-3 runs.
  delete catalogue;
  delete frmRegBook.data();
  delete frmStockPubMng.data();

  // Below level 5 the commands are refused.
  TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("3"));
  // At level 3 the commands still run; each is expected to open nothing.
  for (const char* h : {"N64Click", "N6Click", "N9Click"}) RunCommand(h);
  EXPECT_FALSE(frmNewArrivalbook);
  EXPECT_FALSE(frmRegBook);
  EXPECT_FALSE(frmStockPubMng);
}
