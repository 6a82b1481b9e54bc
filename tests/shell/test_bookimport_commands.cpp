/*
 * Checks, through the main command table, that the book upload window and the holdings check
 * window each open once at their set size and keep a size the user gave when their command runs
 * again. It also checks that a holdings window that frees itself is made anew by the next command.
 * The login level decides access: at level 5 the holdings check opens, and at level 2 it is
 * refused with the message and no window. ScriptedDialogs collects the message boxes so the test
 * can read them.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "bookimport/ExcelSearch.h"
#include "bookimport/TALVERNBook.h"
#include "shell/MainCommands.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

namespace {

// Looks up a handler name in the command table. Because ASSERT_TRUE returns only from this helper,
// a missing command fails the test but the caller goes on to its next line.
void RunCommand(const char* handler) {
  const MainCommand* c = FindMainCommand(QLatin1String(handler));
  ASSERT_TRUE(c && c->run) << handler;
  c->run();
}

// Counts top-level widgets of type T. A second window of the same kind counts as 2 even while the
// global still names the first.
template <class T>
int OpenCount() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<T*>(w)) ++n;
  return n;
}

}  // namespace

TEST(BookImportCommands, OpenTheUploadAndTheHoldingsCheckOnce) {
  TestDb::ensure();
  TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("5"));
  ScriptedDialogs dialogs;
  RunCommand("DB3Click");
  ASSERT_TRUE(frmTALVERNBook);
  EXPECT_EQ(frmTALVERNBook->size(), QSize(900, 600));
  frmTALVERNBook->resize(1000, 700);
  RunCommand("DB3Click");
  EXPECT_EQ(OpenCount<TfrmTALVERNBook>(), 1);
  EXPECT_EQ(frmTALVERNBook->size(), QSize(1000, 700));

  RunCommand("N13Click");
  ASSERT_TRUE(frmExcelSearch);
  TfrmExcelSearch* check = frmExcelSearch;
  EXPECT_EQ(check->size(), QSize(925, 691));
  // N53Click and N13Click reach the same holdings window, so the pointer must not change and the
  // count stays at 1.
  RunCommand("N53Click");
  EXPECT_EQ(frmExcelSearch.data(), check);
  EXPECT_EQ(OpenCount<TfrmExcelSearch>(), 1);
  EXPECT_TRUE(dialogs.messages().isEmpty());

  // The window frees itself on close; the next command makes a new one.
  check->Button5Click();
  // Button5Click closes the window, but deletion waits for the event loop. Sending the posted
  // DeferredDelete events runs it now, so the guarded global is null on the next line.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frmExcelSearch.isNull());
  RunCommand("N53Click");
  ASSERT_TRUE(frmExcelSearch);
  delete frmExcelSearch.data();
  delete frmTALVERNBook.data();

  // Below level 5 the hidden holdings command is refused.
  TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("2"));
  RunCommand("N13Click");
  EXPECT_EQ(dialogs.lastMessage(), "사용 권한이 없습니다.");
  EXPECT_TRUE(frmExcelSearch.isNull());
}
