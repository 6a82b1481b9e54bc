#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "app/AdminForm.h"
#include "app/AdminMngForm.h"
#include "shell/MainCommands.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "app/VersionForm.h"
#include "app/YoungUpMngForm.h"
#include "marc/import/MarcUpload.h"
#include "platform/AppError.h"
#include "stock/OrderMng.h"
#include "stock/RegBaljucom.h"

namespace {

template <class T>
int OpenCount() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<T*>(w)) ++n;
  return n;
}

void RunCommand(const char* handler) {
  const MainCommand* c = FindMainCommand(QLatin1String(handler));
  ASSERT_TRUE(c && c->run) << handler;
  c->run();
}

class ConsoleCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDb::ensure();
    TestDb::truncate({"VERSION", "FOLIOARK_USER_HISTORY", "FOLIOARK_Req_User"});
  }
  void TearDown() override {
    QList<QPointer<QWidget>> consoles;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TfrmAdmin*>(w) || qobject_cast<TfrmAdminMng*>(w) || qobject_cast<TfrmYoungUpMng*>(w) ||
          qobject_cast<TfrmVersion*>(w))
        consoles << w;
    for (const QPointer<QWidget>& w : consoles) delete w.data();
  }
  ScriptedDialogs dialogs;
};

TEST_F(ConsoleCommandsTest, CommandsOpenTheConsolesOnceAtTheirSizes) {
  TestDb::ensure().exec("insert into VERSION (TARGET, version) values ('marc', '7.1'), ('dupchk', '2.0')");
  RunCommand("N68Click");
  ASSERT_TRUE(frmVersion);
  EXPECT_EQ(frmVersion->size(), QSize(344, 152));
  EXPECT_EQ(frmVersion->Edit1->text(), "7.1");
  frmVersion->resize(400, 200);
  RunCommand("N68Click");
  EXPECT_EQ(OpenCount<TfrmVersion>(), 1);
  EXPECT_EQ(frmVersion->size(), QSize(400, 200));

  RunCommand("N66Click");
  ASSERT_TRUE(frmAdmin);
  EXPECT_EQ(frmAdmin->size(), QSize(963, 823));
  EXPECT_EQ(frmAdmin->windowTitle(), QStringLiteral("관리자모드"));

  RunCommand("N17Click");
  ASSERT_TRUE(frmYoungUpMng);
  EXPECT_TRUE(frmYoungUpMng->isVisible());
  EXPECT_EQ(frmYoungUpMng->windowTitle(), QStringLiteral("영업관리"));

  // A closed console that frees itself is created anew by the next command.
  QPointer<TfrmAdmin> first = frmAdmin;
  frmAdmin->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(frmAdmin.isNull());
  RunCommand("N66Click");
  EXPECT_TRUE(frmAdmin);
}

TEST_F(ConsoleCommandsTest, OfficeConsoleHidesOnCloseAndOpensItsNotesWindow) {
  RunCommand("N21Click");
  ASSERT_TRUE(frmAdminMng);
  QPointer<TfrmAdminMng> console = frmAdminMng;
  console->Edit5->setText("A");
  console->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(console.isNull());
  EXPECT_FALSE(console->isVisible());
  RunCommand("N21Click");
  EXPECT_EQ(frmAdminMng, console);
  EXPECT_TRUE(console->isVisible());
  EXPECT_EQ(console->Edit5->text(), "A");

  console->N1Click();
  ASSERT_TRUE(frmYoungUpMng);
  console->N1Click();
  EXPECT_EQ(OpenCount<TfrmYoungUpMng>(), 1);
}

TEST_F(ConsoleCommandsTest, OrderDeskCommandsOpenTheirWindows) {
  TestDb::truncate({"OrderDetailMng_2", "VorevAro", "BALJUCOM"});
  TestDb::LoginAs(QStringLiteral("haneul"));
  const MainCommand* n5 = FindMainCommand("N5Click");
  const MainCommand* n2 = FindMainCommand("N2Click");
  ASSERT_TRUE(n5 && n5->run);
  ASSERT_TRUE(n2 && n2->run);
  n5->run();
  ASSERT_TRUE(frmOrderMng);
  TfrmOrderMng* opened = frmOrderMng;
  n5->run();
  EXPECT_EQ(frmOrderMng.data(), opened);
  n2->run();
  ASSERT_TRUE(frmRegBaljucom);
  EXPECT_EQ(frmRegBaljucom->height(), 556);
  EXPECT_EQ(frmRegBaljucom->width(), 528);
  delete frmRegBaljucom.data();
  delete opened;
}

TEST_F(ConsoleCommandsTest, MarcImportCommandsShareOneWindow) {
  TestDb::LoginAs(QStringLiteral("haneul"));
  RunCommand("marcUPDATE1Click");
  ASSERT_TRUE(frmMarcUpload);
  EXPECT_EQ(frmMarcUpload->size(), QSize(1125, 723));
  EXPECT_EQ(frmMarcUpload->windowTitle(), QStringLiteral("마크파일 파싱/업로드"));
  TfrmMarcUpload* opened = frmMarcUpload;
  RunCommand("ImportMARC1Click");
  EXPECT_EQ(frmMarcUpload.data(), opened);
  EXPECT_EQ(OpenCount<TfrmMarcUpload>(), 1);
  EXPECT_EQ(opened->size(), QSize(1125, 723));
  opened->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frmMarcUpload.isNull());
  RunCommand("ImportMARC1Click");
  ASSERT_TRUE(frmMarcUpload);
  EXPECT_EQ(frmMarcUpload->size(), QSize(1592, 900));
  delete frmMarcUpload.data();
  SetUnhandledErrorHandler(nullptr);  // the window's error boxes stay with the program otherwise
}

}  // namespace
