/*
 * Drives the main command table by handler name. For each window a command opens, it checks the
 * size and title, and checks that running the same or a sibling command again brings that window
 * forward instead of making another. It also checks what the next command makes once the window
 * has been closed or deleted. ConsoleCommandsTest empties three tables and logs in at level 9
 * before each test, and its TearDown deletes the four console window types that a test leaves
 * open. Other tests cover the level each command needs, window places kept from one run to the
 * next, and which path setting lets the sibling client start. Window globals are checked with
 * isNull and data, so they read null once their window is gone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/AdminForm.h"
#include "app/AdminMngForm.h"
#include "app/WorkWindow.h"
#include "platform/Settings.h"
#include "shell/MainCommands.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "app/VersionForm.h"
#include "app/YoungUpMngForm.h"
#include "bookimport/ExcelSearch.h"
#include "bookimport/TALVERNBook.h"
#include "stock/BaljuProcessMng.h"
#include "stock/OrderMng.h"
#include "stock/OrderprocessMng.h"
#include "stock/Payment.h"
#include "stock/ReleaseMng.h"
#include "stock/VorevAro.h"
#include "stock/RegBaljucom.h"
#include "stock/kumsuList.h"
#include "stock/NewArrivalbook.h"
#include "stock/RegBook.h"
#include "stock/StockPubMng.h"
#include "marc/editor/NewMarc.h"
#include "marc/generate/ConvMarc.h"
#include "marc/generate/CreateMarc.h"
#include "marc/generate/KDCDDC.h"
#include "marc/import/GetMarcHtml.h"
#include "marc/import/MarcUpload.h"
#include "marc/workbench/MarcDown.h"
#include "marc/workbench/MarcToExcel.h"
#include "platform/AppError.h"
#include "platform/Grid.h"
#include "webextract/AladinSearch.h"
#include "webextract/ImgDown.h"
#include "webextract/KyoboExtIndex.h"
#include "webextract/NaverSearch.h"

namespace {

// qobject_cast needs T's Qt meta-object, so this count works only for Q_OBJECT window classes.
// OpenForms below uses dynamic_cast instead.
template <class T>
int OpenCount() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<T*>(w)) ++n;
  return n;
}

// On a missing command or one without a run function, ASSERT_TRUE fails the test and returns from
// this helper only.
void RunCommand(const char* handler) {
  const MainCommand* c = FindMainCommand(QLatin1String(handler));
  ASSERT_TRUE(c && c->run) << handler;
  c->run();
}

class ConsoleCommandsTest : public ::testing::Test {
 protected:
  // Emptying VERSION and the two user tables gives each test known rows. Level 9 is the level the
  // cases below show the administrator console needs.
  void SetUp() override {
    TestDb::ensure();
    TestDb::truncate({"VERSION", "FOLIOARK_USER_HISTORY", "FOLIOARK_Req_User"});
    TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("9"));
  }
  // The consoles are collected as QPointers first and deleted afterwards. If deleting one also
  // deletes another, that pointer is null by then, and deleting null does nothing.
  void TearDown() override {
    QList<QPointer<QWidget>> consoles;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TfrmAdmin*>(w) || qobject_cast<TfrmAdminMng*>(w) || qobject_cast<TfrmYoungUpMng*>(w) ||
          qobject_cast<TfrmVersion*>(w))
        consoles << w;
    for (const QPointer<QWidget>& w : consoles) delete w.data();
  }
  // Catches the message boxes the windows raise, so the tests can read them through messages() and
  // lastMessage().
  ScriptedDialogs dialogs;
};

TEST_F(ConsoleCommandsTest, CommandsOpenTheConsolesOnceAtTheirSizes) {
  // Edit1 is expected to show 7.1, the version of the 'marc' row, not the 'dupchk' one.
  TestDb::ensure().exec("insert into VERSION (TARGET, version) values ('marc', '7.1'), ('dupchk', '2.0')");
  RunCommand("N68Click");
  ASSERT_TRUE(frmVersion);
  EXPECT_EQ(frmVersion->size(), QSize(344, 152));
  EXPECT_EQ(frmVersion->Edit1->text(), "7.1");
  // Resizing and then running the command again checks that the open window is brought forward
  // without being set back to 344x152.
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
  // frmAdmin frees itself on close. After the deferred delete, both the local copy and the global
  // read null, and N66Click must build a new one.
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
  // The text typed here shows whether the console that comes back is the same object with its
  // state kept.
  console->Edit5->setText("A");
  console->close();
  // Running the deferred deletes shows that the close queued no deletion: the console is only
  // hidden.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(console.isNull());
  EXPECT_FALSE(console->isVisible());
  RunCommand("N21Click");
  EXPECT_EQ(frmAdminMng, console);
  EXPECT_TRUE(console->isVisible());
  EXPECT_EQ(console->Edit5->text(), "A");

  // N1Click opens the TfrmYoungUpMng window; a second call must not make another one.
  console->N1Click();
  ASSERT_TRUE(frmYoungUpMng);
  console->N1Click();
  EXPECT_EQ(OpenCount<TfrmYoungUpMng>(), 1);
}

TEST_F(ConsoleCommandsTest, ACommandBelowItsLevelIsRefused) {
  struct Case {
    const char* handler;
    const char* level;
    bool opens;
  };
  // The level is passed as text. The "x" case expects the refusal, as a value with no number
  // counts as level 0.
  const Case cases[] = {
      {"N66Click", "2", false}, {"N66Click", "9", true},  // unbound console: the administrator's
      {"N5Click", "0", true},                              // under a tag-0 menu
      {"N45Click", "0", true},
      {"N68Click", "x", false},                            // no number counts as 0
  };
  for (const Case& c : cases) {
    TestDb::LoginAs(QStringLiteral("haneul"), QString::fromLatin1(c.level));
    dialogs.clear();
    RunCommand(c.handler);
    // A case counts as opened unless the refusal message appears. Other messages, such as notices
    // from an empty list, still count as opened.
    const bool opened = dialogs.messages().isEmpty() || !dialogs.messages().contains(QStringLiteral("사용 권한이 없습니다."));
    EXPECT_EQ(opened, c.opens) << c.handler << " at level " << c.level;
    // Closes every visible window whose class name starts with Tfrm, and then runs the deferred
    // deletes. The next case then starts with none of them open.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isWindow() && w->isVisible() && QString::fromLatin1(w->metaObject()->className()).startsWith("Tfrm")) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(RequiredLevel(*FindMainCommand("N63Click")), 0);        // level 3 keeps its parent's rights
  EXPECT_EQ(RequiredLevel(*FindMainCommand("Isbnnaver1Click")), 5);  // hidden by design, shown from 5
  EXPECT_EQ(RequiredLevel(*FindMainCommand("N16Click")), 9);
}

// N5Click twice must give the same TfrmOrderMng, and N2Click opens the TfrmRegBaljucom window at
// 528 by 556.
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
  // TearDown deletes only the four console types, so the windows opened here are deleted by hand.
  delete frmRegBaljucom.data();
  delete opened;
}

// The cases show that SiblingClientPath returns empty for an empty setting, a bare file name, a ./
// relative path, a folder and a missing file. Only the absolute path of an existing file comes
// back unchanged.
TEST(SiblingClient, OnlyAnAbsolutePathToAFileIsStarted) {
  QTemporaryDir dir;
  const QString program = QDir(dir.path()).filePath(SiblingClientFile());
  const QString marker = QDir(dir.path()).filePath("started");
  {
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes its marker next to itself through dirname of $0. The test can then see
    // that it ran, whatever folder it was started from.
    f.write("#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n");
  }
  // Sets the owner-execute bit so the script can be run as a program.
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A relative path would find the program in the current folder.
  const QString current = QDir::currentPath();
  // With the current folder set to the temp folder, a relative setting would point to the real
  // script. Its empty result therefore shows it is refused for its form, not because the file is
  // absent.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  Settings& settings = Settings::instance();
  // Keeps the user's setting so it can be put back at the end of the test.
  const QString kept = settings.value("programs/sibling_client");
  const struct {
    QString setting, path;
  } cases[] = {
      {"", ""},
      {SiblingClientFile(), ""},
      {"./" + SiblingClientFile(), ""},
      {dir.path(), ""},                                        // a folder
      {QDir(dir.path()).filePath("missing"), ""},
      {program, program},
  };
  for (const auto& c : cases) {
    settings.setValue("programs/sibling_client", c.setting);
    EXPECT_EQ(SiblingClientPath(), c.path) << c.setting.toStdString();
  }
  // After the loop the setting holds the last case, the absolute program path, so this starts the
  // script.
  StartSiblingClient();
  // The client runs as a separate process, so this polls for the marker up to 300 times at 100 ms
  // each, about 30 seconds.
  for (int i = 0; i < 300 && !QFile::exists(marker); ++i) QTest::qWait(100);
  EXPECT_TRUE(QFile::exists(marker));
  settings.setValue("programs/sibling_client", kept);
  QDir::setCurrent(current);
}

TEST_F(ConsoleCommandsTest, PurchaseAndProcessingCommandsOpenTheirWindows) {
  TestDb::truncate({"OrderDetailMng_2"});
  TestDb::LoginAs(QStringLiteral("haneul"));
  // This local object hides the fixture's member of the same name, and the message checked below
  // is read from it.
  ScriptedDialogs dialogs;  // the empty lists say so as the windows open
  RunCommand("N29Click");
  ASSERT_TRUE(frmBaljuProcessMng);
  TfrmBaljuProcessMng* purchase = frmBaljuProcessMng;
  EXPECT_EQ(purchase->size(), QSize(996, 590));
  RunCommand("N61Click");  // brings the open window forward at its size
  EXPECT_EQ(frmBaljuProcessMng.data(), purchase);
  EXPECT_EQ(purchase->size(), QSize(996, 590));
  delete purchase;
  // Opened fresh by N61Click, the window is 1280 by 800 instead of N29Click's 996 by 590. The size
  // depends on which command made it.
  RunCommand("N61Click");
  ASSERT_TRUE(frmBaljuProcessMng);
  EXPECT_EQ(frmBaljuProcessMng->size(), QSize(1280, 800));
  delete frmBaljuProcessMng.data();

  RunCommand("N60Click");
  ASSERT_TRUE(frmOrderprocessMng);
  TfrmOrderprocessMng* view = frmOrderprocessMng;
  EXPECT_EQ(view->size(), QSize(1326, 795));
  RunCommand("N26Click");
  EXPECT_EQ(frmOrderprocessMng.data(), view);
  EXPECT_EQ(OpenCount<TfrmOrderprocessMng>(), 1);
  delete view;
  RunCommand("N26Click");
  ASSERT_TRUE(frmOrderprocessMng);
  EXPECT_EQ(frmOrderprocessMng->size(), QSize(996, 590));
  // value(0) gives an empty string when there are no messages, so the check fails instead of
  // reading past the end of the list.
  EXPECT_EQ(dialogs.messages().value(0), "검색결과가 없습니다. ");
  delete frmOrderprocessMng.data();
}

TEST_F(ConsoleCommandsTest, ReceiptCommandsOpenTheReceiptWindow) {
  TestDb::truncate({"OrderDetailMng_2", "BALJUCOM"});
  TestDb::LoginAs(QStringLiteral("haneul"));
  RunCommand("N25Click");
  ASSERT_TRUE(frmkumsuList);
  TfrmkumsuList* receipt = frmkumsuList;
  EXPECT_EQ(receipt->size(), QSize(996, 590));
  RunCommand("N57Click");  // brings the open window forward at its size
  EXPECT_EQ(frmkumsuList.data(), receipt);
  EXPECT_EQ(OpenCount<TfrmkumsuList>(), 1);
  delete receipt;
  // With the window deleted, N57Click makes a new one at its own size of 1280 by 800.
  RunCommand("N57Click");
  ASSERT_TRUE(frmkumsuList);
  EXPECT_EQ(frmkumsuList->size(), QSize(1280, 800));
  delete frmkumsuList.data();
}

TEST_F(ConsoleCommandsTest, NewRecordCommandOpensTheFormOnce) {
  TestDb::LoginAs(QStringLiteral("haneul"));
  RunCommand("NewCreateMARC1Click");
  ASSERT_TRUE(frmNewMarc);
  TfrmNewMarc* opened = frmNewMarc;
  EXPECT_EQ(opened->size(), QSize(916, 736));
  EXPECT_EQ(opened->windowTitle(), QStringLiteral("신규마크생성"));
  // After the resize, the second command must keep 950 by 700, showing the form is brought forward
  // and not rebuilt.
  opened->resize(950, 700);
  RunCommand("NewCreateMARC1Click");
  EXPECT_EQ(frmNewMarc.data(), opened);
  EXPECT_EQ(OpenCount<TfrmNewMarc>(), 1);
  EXPECT_EQ(opened->size(), QSize(950, 700));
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
  // Closing frees this window, so the later ImportMARC1Click builds one at that command's own size
  // of 1592 by 900.
  opened->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frmMarcUpload.isNull());
  RunCommand("ImportMARC1Click");
  ASSERT_TRUE(frmMarcUpload);
  EXPECT_EQ(frmMarcUpload->size(), QSize(1592, 900));
  delete frmMarcUpload.data();
  SetUnhandledErrorHandler(nullptr);  // the window's error boxes stay with the program otherwise
}

TEST_F(ConsoleCommandsTest, TheTwoWorkBenchCommandsShowOneWindow) {
  TestDb::LoginAs(QStringLiteral("haneul"));
  RunCommand("marcDOWNLOAD1Click");
  ASSERT_TRUE(frmMarcDown);
  TfrmMarcDown* opened = frmMarcDown;
  EXPECT_EQ(opened->size(), QSize(1270, 750));
  EXPECT_EQ(opened->windowTitle(), QStringLiteral("마크다운로드"));
  // The Memo3 text must survive ExportMARC1Click, which shows the second command reuses the window
  // without resetting it.
  opened->Memo3->setPlainText(QStringLiteral("9788936434120"));
  RunCommand("ExportMARC1Click");
  EXPECT_EQ(frmMarcDown.data(), opened);
  EXPECT_EQ(OpenCount<TfrmMarcDown>(), 1);
  EXPECT_EQ(opened->Memo3->toPlainText(), QStringLiteral("9788936434120"));
  opened->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frmMarcDown.isNull());
  RunCommand("ExportMARC1Click");
  ASSERT_TRUE(frmMarcDown);
  EXPECT_EQ(frmMarcDown->size(), QSize(1400, 910));
  delete frmMarcDown.data();

  RunCommand("marcto1Click");
  ASSERT_TRUE(frmMarcToExcel);
  EXPECT_EQ(frmMarcToExcel->size(), QSize(720, 396));
  EXPECT_EQ(frmMarcToExcel->windowTitle(), QStringLiteral("마크를 서지로 반출"));
  // marcto2Click must reuse the window opened by marcto1Click.
  RunCommand("marcto2Click");
  EXPECT_EQ(OpenCount<TfrmMarcToExcel>(), 1);
  delete frmMarcToExcel.data();
}

TEST_F(ConsoleCommandsTest, HarvestCommandsShareOneWindow) {
  TestDb::LoginAs(QStringLiteral("haneul"));
  RunCommand("MarcLC2Click");
  ASSERT_TRUE(frmGetMarc);
  EXPECT_EQ(frmGetMarc->size(), QSize(622, 500));
  EXPECT_EQ(frmGetMarc->windowTitle(), QStringLiteral("Marc 추출 / 업데이트"));
  TfrmGetMarc* opened = frmGetMarc;
  RunCommand("ExtractMARCLC1Click");
  EXPECT_EQ(frmGetMarc.data(), opened);
  EXPECT_EQ(OpenCount<TfrmGetMarc>(), 1);
  // Closing frees the window. ExtractMARCLC1Click then opens a new one at 1350 by 745, its own
  // size rather than MarcLC2Click's.
  opened->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frmGetMarc.isNull());
  RunCommand("ExtractMARCLC1Click");
  ASSERT_TRUE(frmGetMarc);
  EXPECT_EQ(frmGetMarc->size(), QSize(1350, 745));
  delete frmGetMarc.data();
}

TEST_F(ConsoleCommandsTest, BookImportCommandsOpenTheUploadAndTheHoldingsCheckOnce) {
  // This is the same sequence as BookImportCommands in test_bookimport_commands.cpp, run inside
  // this fixture.
  TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("5"));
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
  RunCommand("N53Click");
  EXPECT_EQ(frmExcelSearch.data(), check);
  EXPECT_EQ(OpenCount<TfrmExcelSearch>(), 1);
  EXPECT_TRUE(dialogs.messages().isEmpty());

  // The window frees itself on close; the next command makes a new one.
  check->Button5Click();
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

TEST_F(ConsoleCommandsTest, BookSearchCommandsOpenOneWindowEach) {
  TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("9"));
  RunCommand("Isbn5Click");
  ASSERT_TRUE(frmAladinSearch);
  EXPECT_EQ(frmAladinSearch->size(), QSize(1300, 868));
  // Isbn5Click opens the window 1300 wide with Panel1 hidden. Isbn2Click opens it 801 wide only
  // when no window is open.
  EXPECT_TRUE(frmAladinSearch->Panel1->isHidden());
  // The other command only brings the open window forward, at its width.
  RunCommand("Isbn2Click");
  EXPECT_EQ(OpenCount<TfrmAladinSearch>(), 1);
  EXPECT_EQ(frmAladinSearch->width(), 1300);
  delete frmAladinSearch.data();
  RunCommand("Isbn2Click");
  ASSERT_TRUE(frmAladinSearch);
  EXPECT_EQ(frmAladinSearch->size(), QSize(801, 868));
  delete frmAladinSearch.data();

  RunCommand("Isbnnaver1Click");
  ASSERT_TRUE(frmNaverSearch);
  EXPECT_EQ(frmNaverSearch->size(), QSize(813, 868));
  EXPECT_TRUE(frmNaverSearch->Panel1->isHidden());
  // Checks the ten grid column titles in order.
  EXPECT_EQ(frmNaverSearch->StringGrid1->titles(),
            (QStringList{"번호", "ISBN1", "ISBN2", "서명", "저자", "출판사", "출판일", "가격", "책소개", "이미지경로"}));
  RunCommand("Isbn3Click");
  EXPECT_EQ(OpenCount<TfrmNaverSearch>(), 1);
  delete frmNaverSearch.data();
}

}  // namespace

TEST_F(ConsoleCommandsTest, ReleaseStockAndPaymentCommandsOpenTheirWindows) {
  TestDb::truncate({"OrderDetailMng_2", "VorevAro", "BALJUCOM"});
  TestDb::LoginAs(QStringLiteral("haneul"));
  ScriptedDialogs dialogs;  // the empty supplier table says so as the windows open
  RunCommand("N58Click");
  ASSERT_TRUE(frmReleaseMng);
  EXPECT_EQ(frmReleaseMng->windowTitle(), "출고관리");
  delete frmReleaseMng.data();

  RunCommand("N31Click");
  ASSERT_TRUE(frmVorevAro);
  TfrmVorevAro* stock = frmVorevAro;
  // N31Click opens the stock window at 996 by 590. N63Click opens it at 1280 by 780 only when none
  // is open.
  EXPECT_EQ(stock->size(), QSize(996, 590));
  RunCommand("N63Click");
  EXPECT_EQ(frmVorevAro.data(), stock);
  delete stock;
  RunCommand("N63Click");
  ASSERT_TRUE(frmVorevAro);
  EXPECT_EQ(frmVorevAro->size(), QSize(1280, 780));
  delete frmVorevAro.data();

  RunCommand("N3Click");
  ASSERT_TRUE(frmPayment);
  EXPECT_EQ(frmPayment->windowTitle(), "입금관리");
  delete frmPayment.data();
}

TEST_F(ConsoleCommandsTest, TheSmallStockWindowKeepsItsOwnPlace) {
  TestDb::truncate({"VorevAro", "BALJUCOM"});
  ScriptedDialogs dialogs;
  // Removing the places file means no saved size applies. forgetOpenedThisRun then stands for the
  // start of a new run.
  QFile::remove(WorkWindow::placesFile());
  // A run that leaves the big stock window larger and the small one smaller than they open.
  WorkWindow::forgetOpenedThisRun();
  RunCommand("N63Click");
  ASSERT_TRUE(frmVorevAro);
  frmVorevAro->resize(1200, 700);
  frmVorevAro->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  RunCommand("N31Click");
  ASSERT_TRUE(frmVorevAro);
  // The big window was just closed at 1200 by 700, yet N31Click opens at 996 by 590. The two
  // commands keep separate places.
  EXPECT_EQ(frmVorevAro->size(), QSize(996, 590));
  frmVorevAro->resize(900, 500);
  frmVorevAro->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The next run: each opens as it was left.
  WorkWindow::forgetOpenedThisRun();
  RunCommand("N31Click");
  ASSERT_TRUE(frmVorevAro);
  EXPECT_EQ(frmVorevAro->size(), QSize(900, 500));
  frmVorevAro->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  RunCommand("N63Click");
  ASSERT_TRUE(frmVorevAro);
  EXPECT_EQ(frmVorevAro->size(), QSize(1200, 700));
  delete frmVorevAro.data();
}

namespace {
// dynamic_cast relies on C++ type information instead of Qt's meta-object. Any polymorphic window
// type T can be counted this way.
template <class T>
int OpenForms() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<T*>(w)) ++n;
  return n;
}

// Runs both commands of a window: the first opens it at its size, the second brings the same one
// forward.
template <class T>
void OpensOnce(QPointer<T>& global, const char* first, const char* second, QSize size) {
  // Tags any failure with the first handler, because this helper runs for many windows in one
  // test.
  SCOPED_TRACE(first);
  RunCommand(first);
  ASSERT_TRUE(global);
  EXPECT_EQ(global->size(), size);
  RunCommand(second);
  EXPECT_EQ(OpenForms<T>(), 1);
  // Deletes the window so the next call, and the store check below, start with no copy open.
  delete global.data();
}
}  // namespace

TEST_F(ConsoleCommandsTest, ExtractionAndCoverCommandsOpenOneWindowEach) {
  OpensOnce(frmKyoboExtIndex, "N47Click", "N11Click", QSize(740, 635));
  OpensOnce(frmKbImgDown, "N50Click", "N8Click", QSize(522, 573));
  // Here the same handler is given twice, so the second run must reuse the first window.
  OpensOnce(frmAladdinImgDown, "N51Click", "N51Click", QSize(522, 573));
  OpensOnce(frmBestWebBuy, "BestWebBuyCover1Click", "N10Click", QSize(522, 573));
  OpensOnce(frmBNimageDown, "BarnesNobleCover2Click", "BarnesNobleCover1Click", QSize(522, 573));
  OpensOnce(frmEngImageAmazon, "UsAmazonCover2Click", "UsAmazonCover1Click", QSize(522, 573));
  OpensOnce(frmDeutchBookImage, "BooklookerCover2Click", "BooklookerCover1Click", QSize(522, 573));
  OpensOnce(frmDeutchAmazonImg, "GermanAmazonCover2Click", "GermanAmazonCover1Click", QSize(522, 573));
  // Each cover command opens its own store's window, not another store's.
  RunCommand("N50Click");
  RunCommand("N51Click");
  // Both cover windows are open at once here, so each global must name its own window.
  ASSERT_TRUE(frmKbImgDown && frmAladdinImgDown);
  EXPECT_EQ(frmKbImgDown->windowTitle(), "교보문고이미지다운");
  EXPECT_EQ(frmAladdinImgDown->windowTitle(), "알라딘이미지다운");
  delete frmKbImgDown.data();
  delete frmAladdinImgDown.data();
}

// Each new-book command opens its window at its size, fitting it, and brings it forward the next time.
TEST_F(ConsoleCommandsTest, NewBookCommandsOpenTheirWindowsOnceAtTheirSizes) {
  // Level 5 is the level these three commands need; the level-3 login below is refused.
  TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("5"));
  ScriptedDialogs dialogs;
  RunCommand("N64Click");
  ASSERT_TRUE(frmNewArrivalbook);
  TfrmNewArrivalbook* catalogue = frmNewArrivalbook;
  EXPECT_EQ(catalogue->size(), QSize(1334, 870));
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
  // Each window's width must be at least its minimum size hint, so its contents fit at the size it
  // opens with.
  for (QWidget* w : {static_cast<QWidget*>(catalogue), static_cast<QWidget*>(frmRegBook.data()),
                     static_cast<QWidget*>(frmStockPubMng.data())})
    EXPECT_LE(w->minimumSizeHint().width(), w->width()) << w->windowTitle().toStdString();
  delete catalogue;
  delete frmRegBook.data();
  delete frmStockPubMng.data();

  // Below level 5 the commands are refused.
  TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("3"));
  // At level 3 each command is refused and no global gets a window.
  for (const char* h : {"N64Click", "N6Click", "N9Click"}) RunCommand(h);
  EXPECT_FALSE(frmNewArrivalbook);
  EXPECT_FALSE(frmRegBook);
  EXPECT_FALSE(frmStockPubMng);
}

TEST_F(ConsoleCommandsTest, GenerationCommandsOpenTheirWindowsOnce) {
  TestDb::LoginAs(QStringLiteral("haneul"));
  // global is a generic reference so one lambda serves three window types. OpenCount gets its type
  // from the opened pointer.
  const auto check = [](const char* first, const char* second, auto& global, QSize size, const QString& title) {
    RunCommand(first);
    ASSERT_TRUE(global) << first;
    auto* opened = global.data();
    EXPECT_EQ(opened->size(), size) << first;
    EXPECT_EQ(opened->windowTitle(), title);
    RunCommand(second);
    EXPECT_EQ(global.data(), opened) << second;
    EXPECT_EQ(OpenCount<std::remove_pointer_t<decltype(opened)>>(), 1);
    delete opened;
  };
  check("ConvertDatatoMARC1Click", "tomarc1Click", frmConvMarc, QSize(494, 628), QStringLiteral("서지데이타를 Marc로 변환"));
  check("tomarc2Click", "tomarc3Click", frmCreateMarc, QSize(1021, 912), QStringLiteral("개별 MARC생성/업데이트"));
  check("N41Click", "N7Click", frmKDCDDC, QSize(770, 470), QStringLiteral("십진분류표 KDC /  DDC"));
}
