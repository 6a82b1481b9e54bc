// The consoles' "수정" (and "삭제", and the request's mark) writes only over the row as the window showed it:
// another station's save since is asked about, 아니오 ready, naming what it changed; 아니오 keeps it, says no
// "update ok!" and leaves the clerk's typing in the panel; 예 writes the panel.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

#include "AdminTestUtil.h"
#include "app/AccountStore.h"
#include "app/AdminForm.h"
#include "app/AdminMngForm.h"
#include "app/Login.h"
#include "app/OfficeStore.h"
#include "app/SalesNoteStore.h"
#include "app/YoungUpMngForm.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

using namespace AdminTest;

namespace {

// Reads one column of one row, chosen by NO, through the test's own connection and returns it as
// text. The SQL must bind :no. Every check on stored values goes through here, so assertions
// compare what the database holds rather than what a panel shows.
QString Stored(const QString& sql, int no) { return db().scalar(sql, {{":no", no}}).toString(); }

// Each test starts with its tables emptied and a second connection standing for another station.
// The fixture also holds a fixed clock and a scripted dialog queue. Forms a test creates are
// assigned to the global form pointers, so TearDown can delete them.
class ConsoleEditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDb::ensure();
    // Tests insert rows with fixed NOs such as 3, 4 and 5. Without emptying these tables, those
    // rows would collide with, or leak into, the next test.
    TestDb::truncate({"FOLIOARK_USER", "FOLIOARK_USER_PRG", "FOLIOARK_USER_HISTORY", "FOLIOARK_Req_User",
                      "OfficeCodeRetired", "USER_INFO_C"});
    // A separately named connection with the same parameters, so that its writes arrive as another
    // client's rather than through the forms' connection.
    station2_ = std::make_unique<SqlConnection>(QStringLiteral("station2"), TestDb::params());
  }
  void TearDown() override {
    // Each test assigns at most one of these globals. The others are expected to be null, and
    // delete on a null pointer does nothing.
    delete frmYoungUpMng.data();
    delete frmAdminMng.data();
    delete frmAdmin.data();
  }
  // The other station: its own connection and its own panel's load.
  SqlConnection& station2() { return *station2_; }

  // The office console lists office hanbit and shows it in the office panel.
  static void ShowHanbit(TfrmAdminMng* form) {
    // Search field index 1 with keyword hanbit lists the office. Row 0 is clicked and the click
    // handler is then called directly; this is the pattern every test here uses to load a panel.
    // Callers expect Label28 to show the loaded office's NO afterwards.
    form->Com_Select->setCurrentIndex(1);
    form->Ed_Keyword->setText("hanbit");
    form->Btn_SrhClick();
    Click(form->AdvColumnGrid1, 0);
    form->AdvColumnGrid1Click();
  }

  // Members are built in declaration order and destroyed in reverse. The second connection is
  // closed first, then the dialog script, then the clock, all after TearDown has deleted the
  // forms.
  TestKit::ScopedClock clock{AdminTest::kFixedTime};
  ScriptedDialogs dialogs;
  std::unique_ptr<SqlConnection> station2_;
};

// Loads office 3 and program user 4 into the office console's panels. Station 2 then saves a
// change to each through the stores. Finally the clerk's saves meet those changes, answered first
// with 아니오 and then with 예.
TEST_F(ConsoleEditsTest, TheOfficeConsolesOfficeAndUserAreAskedAbout) {
  db().exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT, PHONE, GRADE, ADMIN_LEVEL, STATE, CONTRACT_UNIT) "
            "values (3, 'hanbit', '한빛서점', '02-1', 'G', '2', '계약', 'YEAR')");
  db().exec("insert into FOLIOARK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICECODE, OFFICEDEPT, TOOLNAME) values "
            "(4, 'kim', '김철수', 'pw', 'hanbit', '한빛서점', 'M')");
  frmAdminMng = new TfrmAdminMng();
  TfrmAdminMng* form = frmAdminMng;
  ShowHanbit(form);
  Click(form->AdvColumnGrid2, 0);
  form->AdvColumnGrid2Click();
  ASSERT_EQ(form->Label28->text(), "3");
  ASSERT_EQ(form->Label31->text(), "4");

  // Another station's console saves the office's state and the user's name meanwhile.
  ColumnValues office = ValuesOf(OfficeStore::OfficeColumns(), OfficeStore::Search(station2(), 1, "hanbit", {}, {}).rows[0]);
  FormEdit::Loaded officeThere = LoadedNow(station2(), FormEdit::Table::Offices, 3);
  office["STATE"] = QStringLiteral("계약해제");
  ASSERT_EQ(OfficeStore::UpdateOffice(station2(), 3, office, officeThere), FormEdit::Written::Stored);
  FormEdit::Loaded userThere = LoadedNow(station2(), FormEdit::Table::ProgramUsers, 4);
  ColumnValues user = ValuesOf(OfficeStore::UserColumns(), OfficeStore::Users(station2(), "hanbit")[0]);
  // An empty password is passed, as the account test also does. There, the check on PASSWORD after
  // two such saves shows that the stored password is kept.
  user["PASSWORD"] = "";
  user["NAME"] = QStringLiteral("김영수");
  ASSERT_EQ(OfficeStore::UpdateUser(station2(), 4, user, userThere), FormEdit::Written::Stored);

  form->Edit14->setText("02-2");
  dialogs.answer(false);
  // The clerk's phone edit is saved while 아니오 is scripted. Exactly one dialog is expected: the
  // conflict question. It names NO 3, the office's name, and only the column station 2 changed,
  // with its new value.
  form->Button1Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("이 업체을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO 3 「한빛서점」\r\n"
                                                  "고친 칸: 현재상태 「계약해제」\r\n"
                                                  "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?"));
  // 아니오 must be the default answer, so a hurried Enter keeps the other station's change.
  EXPECT_TRUE(dialogs.shown[0].defaultNo);
  // After 아니오, neither side's value is overwritten: station 2's state stays, the clerk's phone is
  // not written, and the edit box still holds the typing.
  EXPECT_EQ(Stored("select STATE from FOLIOARK_USER where NO = :no", 3), QStringLiteral("계약해제"));
  EXPECT_EQ(Stored("select PHONE from FOLIOARK_USER where NO = :no", 3), "02-1");
  EXPECT_EQ(form->Edit14->text(), "02-2");
  dialogs.clear();
  dialogs.answer(true);
  // The same question comes up again, and 예 writes the whole panel. That is why STATE goes back to
  // the value the panel loaded, undoing station 2's change.
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Stored("select PHONE from FOLIOARK_USER where NO = :no", 3), "02-2");
  EXPECT_EQ(Stored("select STATE from FOLIOARK_USER where NO = :no", 3), QStringLiteral("계약"));
  // Saved again from the same panel: nothing to ask.
  dialogs.clear();
  // After its own save, the panel's snapshot must match the stored row. Otherwise this save would
  // see the clerk's own write as another station's change and ask again.
  form->Button1Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});

  form->Edit15->setText("010-5555-6666");
  dialogs.clear();
  dialogs.answer(false);
  // Button3 saves the program-user panel. Station 2 changed NAME and sent an empty password, and
  // the question names NAME alone. HANDPHONE stays empty because 아니오 wrote nothing.
  form->Button3Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("이 프로그램 사용자을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO 4 「kim」\r\n"
                                                  "고친 칸: 담당자이름 「김영수」\r\n"
                                                  "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?"));
  EXPECT_EQ(Stored("select NAME from FOLIOARK_USER_PRG where NO = :no", 4), QStringLiteral("김영수"));
  EXPECT_EQ(Stored("select HANDPHONE from FOLIOARK_USER_PRG where NO = :no", 4), "");
  EXPECT_EQ(form->Edit15->text(), "010-5555-6666");
}

// The account console follows the same flow: search field 3 with keyword lib2 lists account 2, and
// the click fills the panel.
TEST_F(ConsoleEditsTest, TheAccountConsoleIsAskedAbout) {
  db().exec("insert into USER_INFO_C (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, GRADE, ADMIN_LEVEL, MONTHLY_PAY) "
            "values (2, 'lib2', '이사서', 'pw', '바다도서관', 'bada', 'G', '3', '10')");
  frmAdmin = new TfrmAdmin();
  TfrmAdmin* form = frmAdmin;
  form->Com_Select->setCurrentIndex(3);
  form->Ed_Keyword->setText("lib2");
  form->Btn_SrhClick();
  Click(form->SMDBGrid1, 0);
  form->SMDBGrid1CellClick();
  ASSERT_EQ(form->Label28->text(), "2");

  FormEdit::Loaded there;
  // Load returns something that is dereferenced for the column values. It also fills `there` with
  // station 2's snapshot of the row through the out parameter.
  ColumnValues account = *AccountStore::Load(station2(), "2", &there);
  account["PASSWORD"] = "";
  account["MONTHLY_PAY"] = "12";
  ASSERT_EQ(AccountStore::Update(station2(), 2, account, there), FormEdit::Written::Stored);

  form->Edit4->setText("lib2@bada.kr");
  dialogs.answer(false);
  // The clerk changes only the email. The question names MONTHLY_PAY alone, the one column station
  // 2 changed.
  form->Button1Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("이 계정을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO 2 「lib2」\r\n"
                                                  "고친 칸: 월과금 「12」\r\n"
                                                  "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?"));
  EXPECT_EQ(Stored("select MONTHLY_PAY from USER_INFO_C where NO = :no", 2), "12");
  // EMAIL was never inserted, so it reads as empty until the clerk's 예 writes it.
  EXPECT_EQ(Stored("select EMAIL from USER_INFO_C where NO = :no", 2), "");
  EXPECT_EQ(form->Edit4->text(), "lib2@bada.kr");
  dialogs.clear();
  dialogs.answer(true);
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Stored("select EMAIL from USER_INFO_C where NO = :no", 2), "lib2@bada.kr");
  // Writing the panel puts its loaded MONTHLY_PAY of 10 back over station 2's 12. The password is
  // not replaced by the empty one station 2 sent.
  EXPECT_EQ(Stored("select MONTHLY_PAY from USER_INFO_C where NO = :no", 2), "10");
  EXPECT_EQ(Stored("select PASSWORD from USER_INFO_C where NO = :no", 2), "pw");
}

// The sales-note console follows the same flow. The note's NO is assigned by the database, so
// after the only insert it is read back as max(NO).
TEST_F(ConsoleEditsTest, TheSalesNoteIsAskedAbout) {
  db().exec("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT, OFFICECODE, HISTORY, INSDATE) values "
            "('한빛서점', 'hanbit', '5월에 방문', '2024-05-01 10:00:00')");
  const int no = db().scalar("select max(NO) from FOLIOARK_USER_HISTORY").toInt();
  frmYoungUpMng = new TfrmYoungUpMng();
  TfrmYoungUpMng* form = frmYoungUpMng;
  // FormActivate fills the list. Row 0 is the single note.
  form->FormActivate();
  Click(form->AdvColumnGrid1, 0);
  form->AdvColumnGrid1Click();
  ASSERT_EQ(form->Memo1->toPlainText(), QStringLiteral("5월에 방문"));

  FormEdit::Loaded there = LoadedNow(station2(), FormEdit::Table::SalesNotes, no);
  // Edit takes the note's NO as a string, plus the new text and station 2's snapshot.
  ASSERT_EQ(SalesNoteStore::Edit(station2(), QString::number(no), QStringLiteral("5월에 방문, 견적 요청"), there),
            FormEdit::Written::Stored);

  form->Memo1->setPlainText(QStringLiteral("5월에 방문, 계약"));
  dialogs.answer(false);
  form->Button3Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  // The NO is not fixed, so the expected text is built with arg.
  EXPECT_EQ(dialogs.shown[0].text,
            QStringLiteral("이 영업 메모을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO %1 「한빛서점」\r\n"
                           "고친 칸: 내용 「5월에 방문, 견적 요청」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                .arg(no));
  EXPECT_EQ(Stored("select HISTORY from FOLIOARK_USER_HISTORY where NO = :no", no), QStringLiteral("5월에 방문, 견적 요청"));
  EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("5월에 방문, 계약"));
  dialogs.clear();
  dialogs.answer(true);
  form->Button3Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Stored("select HISTORY from FOLIOARK_USER_HISTORY where NO = :no", no), QStringLiteral("5월에 방문, 계약"));
  // The memo now holds what it wrote: edited and saved again, nothing is asked.
  form->Memo1->setPlainText(QStringLiteral("5월에 방문, 계약 완료"));
  dialogs.clear();
  form->Button3Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(Stored("select HISTORY from FOLIOARK_USER_HISTORY where NO = :no", no), QStringLiteral("5월에 방문, 계약 완료"));
}

// After the clerk's own save the list shows the row as stored: clicked again, the panel shows the stored
// values and its next save asks nothing; another station's change since is still asked about.
TEST_F(ConsoleEditsTest, AnOfficeClickedAgainAfterItsOwnSaveShowsItAsStored) {
  db().exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT, PHONE, STATE) values "
            "(3, 'hanbit', '한빛서점', '02-1', '계약'), (5, 'bada', '바다서점', '051-1', '계약')");
  db().exec("insert into FOLIOARK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICECODE, OFFICEDEPT, HANDPHONE, TOOLNAME) values "
            "(4, 'kim', '김철수', 'pw', 'hanbit', '한빛서점', '010-1', 'M'), "
            "(6, 'lee', '이영희', 'pw', 'hanbit', '한빛서점', '010-2', 'M')");
  frmAdminMng = new TfrmAdminMng();
  TfrmAdminMng* form = frmAdminMng;
  form->ComboBox8->setCurrentIndex(2);  // 계약
  form->ComboBox8Change();
  ASSERT_EQ(Column(form->AdvColumnGrid1, OfficeStore::kOfficeCode), (QStringList{"bada", "hanbit"}));
  auto clickOffice = [&](int row) {
    Click(form->AdvColumnGrid1, row);
    form->AdvColumnGrid1Click();
  };
  clickOffice(1);
  form->Edit14->setText("02-2");
  // This first save has no conflict. The grid row must then show the stored phone, because the
  // next click reloads the panel from that row.
  form->Button1Click();
  ASSERT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(form->AdvColumnGrid1->cell(1, OfficeStore::kOfficePhone), "02-2");

  // Clicking away and back reloads the panel from the grid. If the grid still held 02-1, the
  // snapshot would differ from the stored 02-2, and the next save would ask about the clerk's own
  // change.
  clickOffice(0);
  clickOffice(1);
  EXPECT_EQ(form->Edit14->text(), "02-2");
  form->Memo2->setPlainText(QStringLiteral("5월에 방문"));
  dialogs.clear();
  form->Button1Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  // shown counts questions as well as messages. A size of 1 next to a single ok message proves no
  // question was asked.
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(Stored("select PHONE from FOLIOARK_USER where NO = :no", 3), "02-2");
  EXPECT_EQ(Stored("select MEMO from FOLIOARK_USER where NO = :no", 3), QStringLiteral("5월에 방문"));

  // The program-user panel the same way.
  auto clickUser = [&](int row) {
    Click(form->AdvColumnGrid2, row);
    form->AdvColumnGrid2Click();
  };
  clickUser(0);
  ASSERT_EQ(form->Label31->text(), "4");
  form->Edit15->setText("010-9");
  dialogs.clear();
  form->Button3Click();
  ASSERT_EQ(dialogs.messages(), QStringList{"update ok!"});
  clickUser(1);
  clickUser(0);
  EXPECT_EQ(form->Edit15->text(), "010-9");
  form->Memo1->setPlainText(QStringLiteral("담당 교체 예정"));
  dialogs.clear();
  form->Button3Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(Stored("select HANDPHONE from FOLIOARK_USER_PRG where NO = :no", 4), "010-9");

  // Another station changes the office after the click: asked, naming its change only.
  clickOffice(1);
  station2().exec("update FOLIOARK_USER set PHONE = '02-3' where NO = 3");
  form->Edit17->setText(QStringLiteral("서울시 마포구"));
  dialogs.clear();
  dialogs.answer(false);
  form->Button1Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  // Only PHONE is named. The clerk's earlier saves of phone and memo are not reported as someone
  // else's change.
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("이 업체을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO 3 「한빛서점」\r\n"
                                                  "고친 칸: 전화 「02-3」\r\n"
                                                  "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?"));
  EXPECT_EQ(Stored("select PHONE from FOLIOARK_USER where NO = :no", 3), "02-3");
}

TEST_F(ConsoleEditsTest, AnAccountClickedAgainAfterItsOwnSaveShowsItAsStored) {
  db().exec("insert into USER_INFO_C (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, GRADE, ADMIN_LEVEL, MONTHLY_PAY) "
            "values (2, 'lib2', '이사서', 'pw', '바다도서관', 'bada', 'G', '3', '10'), "
            "(7, 'lib7', '김사서', 'pw', '바다도서관', 'bada', 'G', '3', '10')");
  frmAdmin = new TfrmAdmin();
  TfrmAdmin* form = frmAdmin;
  form->Com_Select->setCurrentIndex(1);
  form->Ed_Keyword->setText("bada");
  form->Btn_SrhClick();
  ASSERT_EQ(form->SMDBGrid1->rowCount(), 2);
  const int row = form->SMDBGrid1->cell(0, AccountStore::kNo) == "2" ? 0 : 1;
  auto click = [&](int r) {
    Click(form->SMDBGrid1, r);
    form->SMDBGrid1CellClick();
  };
  click(row);
  form->Edit2->setText(QStringLiteral("이사서2"));
  form->Edit11->setText("1,200");
  form->Button1Click();
  ASSERT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(form->SMDBGrid1->cell(row, AccountStore::kName), QStringLiteral("이사서2"));
  EXPECT_EQ(form->SMDBGrid1->cell(row, AccountStore::kMonthlyPay), "1200");

  // 1 - row is the other of the two rows. Clicking it and coming back reloads account 2 from its
  // grid row.
  click(1 - row);
  click(row);
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("이사서2"));
  EXPECT_EQ(form->Edit11->text(), "1200");
  form->Edit4->setText("lib2@bada.kr");
  dialogs.clear();
  form->Button1Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(Stored("select EMAIL from USER_INFO_C where NO = :no", 2), "lib2@bada.kr");
}

TEST_F(ConsoleEditsTest, ANoteClickedAgainAfterItsOwnSaveShowsItAsStored) {
  db().exec("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT, OFFICECODE, HISTORY, INSDATE) values "
            "('한빛서점', 'hanbit', '5월에 방문', '2024-05-01 10:00:00'), "
            "('한빛서점', 'hanbit', '4월에 전화', '2024-04-01 10:00:00')");
  const int no = db().scalar("select NO from FOLIOARK_USER_HISTORY where HISTORY = '5월에 방문'").toInt();
  frmYoungUpMng = new TfrmYoungUpMng();
  TfrmYoungUpMng* form = frmYoungUpMng;
  form->FormActivate();
  auto click = [&](int row) {
    Click(form->AdvColumnGrid1, row);
    form->AdvColumnGrid1Click();
  };
  click(0);
  form->Memo1->setPlainText(QStringLiteral("5월에 방문, 견적 보냄"));
  form->Button3Click();
  ASSERT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(form->AdvColumnGrid1->cell(0, SalesNoteStore::kHistory), QStringLiteral("5월에 방문, 견적 보냄"));
  // The save refreshes the edit-date cell of the list row as well as the text cell.
  EXPECT_EQ(form->AdvColumnGrid1->cell(0, SalesNoteStore::kEditDate), "2024-05-06 13:14:15");

  click(1);
  click(0);
  EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("5월에 방문, 견적 보냄"));
  form->Memo1->setPlainText(QStringLiteral("5월에 방문, 견적 보냄, 계약"));
  dialogs.clear();
  form->Button3Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(Stored("select HISTORY from FOLIOARK_USER_HISTORY where NO = :no", no),
            QStringLiteral("5월에 방문, 견적 보냄, 계약"));

  // Another station's change after the click is still asked about.
  click(1);
  click(0);
  // Station 2 overwrites the text by plain SQL after the clerk's reload. The later question must
  // name that value.
  station2().exec("update FOLIOARK_USER_HISTORY set HISTORY = '5월에 방문, 취소' where NO = :no", {{":no", no}});
  form->Memo1->setPlainText(QStringLiteral("5월에 방문, 계약 완료"));
  dialogs.clear();
  dialogs.answer(false);
  form->Button3Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            QStringLiteral("이 영업 메모을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO %1 「한빛서점」\r\n"
                           "고친 칸: 내용 「5월에 방문, 취소」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                .arg(no));
  EXPECT_EQ(Stored("select HISTORY from FOLIOARK_USER_HISTORY where NO = :no", no), QStringLiteral("5월에 방문, 취소"));
}

// The consoles' deletes and the request's mark go only over the row as the window showed it: another
// station's change since is asked about, 아니오 ready, naming the row and the change; 아니오 deletes (or
// writes) nothing and says no "ok".
TEST_F(ConsoleEditsTest, TheOfficeConsolesDeletesAreAskedAbout) {
  // One office with two program users, so deleting one user leaves exactly one login to go with
  // the office.
  db().exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT, PHONE) values (3, 'hanbit', '한빛서점', '02-1')");
  db().exec("insert into FOLIOARK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICECODE, OFFICEDEPT, TOOLNAME) values "
            "(4, 'kim', '김철수', 'pw', 'hanbit', '한빛서점', 'M'), (5, 'lee', '이영희', 'pw', 'hanbit', '한빛서점', 'M')");
  frmAdminMng = new TfrmAdminMng();
  TfrmAdminMng* form = frmAdminMng;
  ShowHanbit(form);
  // The row of ID kim is found by its ID column rather than by assuming an order.
  Click(form->AdvColumnGrid2, Column(form->AdvColumnGrid2, OfficeStore::kUserId).indexOf("kim"));
  form->AdvColumnGrid2Click();
  ASSERT_EQ(form->Label31->text(), "4");
  // Counts rows through the test's connection.
  const auto count = [](const char* sql) { return db().scalar(sql).toInt(); };

  // The program user, changed at the other station after the panel loaded it.
  station2().exec("update FOLIOARK_USER_PRG set HANDPHONE = '010-7777-8888' where NO = 4");
  const QString userAsked = QStringLiteral("이 프로그램 사용자을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO 4 「kim」\r\n"
                                           "고친 칸: 휴대폰 「010-7777-8888」\r\n"
                                           "삭제하면 그 변경은 없어집니다. 그래도 삭제하시겠습니까?");
  // Scripted answers are consumed in the order questions appear. The first answers Button6's
  // confirmation; the second answers the conflict question.
  dialogs.answer(true);  // 선택한 프로그램을 삭제할까요?.
  dialogs.answer(false);
  // Two dialogs appear: the confirmation and then the conflict question naming HANDPHONE. 아니오
  // deletes nothing and shows no message.
  form->Button6Click();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, userAsked);
  EXPECT_TRUE(dialogs.shown[1].defaultNo);
  EXPECT_TRUE(dialogs.messages().isEmpty());
  EXPECT_EQ(count("select count(*) from FOLIOARK_USER_PRG where NO = 4"), 1);
  dialogs.clear();
  dialogs.answer(true);
  dialogs.answer(true);
  // With both answers 예, three dialogs appear: the confirmation, the same conflict question, and
  // the delete ok message. The row is gone afterwards.
  form->Button6Click();
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[1].text, userAsked);
  EXPECT_EQ(dialogs.messages(), QStringList{"delete ok!"});
  EXPECT_EQ(count("select count(*) from FOLIOARK_USER_PRG where NO = 4"), 0);

  // The office, changed at the other station: 아니오 keeps it and the login that goes with it.
  station2().exec("update FOLIOARK_USER set PHONE = '02-2' where NO = 3");
  const QString officeAsked = QStringLiteral("이 업체을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO 3 「한빛서점」\r\n"
                                             "고친 칸: 전화 「02-2」\r\n"
                                             "삭제하면 그 변경은 없어집니다. 그래도 삭제하시겠습니까?");
  dialogs.clear();
  dialogs.answer(true);  // the question naming the logins
  dialogs.answer(false);
  // Button7 deletes the office. Its first question lists the logins deleted with it, and only lee
  // remains because user 4 was deleted above. startsWith leaves the rest of that text unchecked.
  form->Button7Click();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("업체 한빛서점(hanbit)을(를) 삭제합니다.\r\n"
                                                              "함께 삭제되는 아이디 1개: lee(M, 이영희)\r\n")));
  EXPECT_EQ(dialogs.shown[1].text, officeAsked);
  EXPECT_TRUE(dialogs.shown[1].defaultNo);
  EXPECT_TRUE(dialogs.messages().isEmpty());
  // 아니오 keeps both the office and its remaining login NO 5.
  EXPECT_EQ(count("select count(*) from FOLIOARK_USER where NO = 3"), 1);
  EXPECT_EQ(count("select count(*) from FOLIOARK_USER_PRG where NO = 5"), 1);
  dialogs.clear();
  dialogs.answer(true);
  dialogs.answer(true);
  // With 예 to both, the office and login 5 are removed together.
  form->Button7Click();
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[1].text, officeAsked);
  EXPECT_EQ(dialogs.messages(), QStringList{"delete ok!"});
  EXPECT_EQ(count("select count(*) from FOLIOARK_USER where NO = 3"), 0);
  EXPECT_EQ(count("select count(*) from FOLIOARK_USER_PRG where NO = 5"), 0);
}

TEST_F(ConsoleEditsTest, TheSalesNoteDeleteIsAskedAbout) {
  db().exec("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT, OFFICECODE, HISTORY, INSDATE) values "
            "('한빛서점', 'hanbit', '5월에 방문', '2024-05-01 10:00:00'), "
            "('바다서점', 'bada', '4월에 전화', '2024-04-01 10:00:00')");
  // The two notes belong to different offices, so each NO is read back by office code.
  const int no = db().scalar("select NO from FOLIOARK_USER_HISTORY where OFFICECODE = 'hanbit'").toInt();
  const int other = db().scalar("select NO from FOLIOARK_USER_HISTORY where OFFICECODE = 'bada'").toInt();
  frmYoungUpMng = new TfrmYoungUpMng();
  TfrmYoungUpMng* form = frmYoungUpMng;
  form->FormActivate();
  // Row 0 must be the hanbit note, the one clicked here.
  ASSERT_EQ(form->AdvColumnGrid1->cell(0, SalesNoteStore::kNo), QString::number(no));
  Click(form->AdvColumnGrid1, 0);
  form->AdvColumnGrid1Click();

  FormEdit::Loaded there = LoadedNow(station2(), FormEdit::Table::SalesNotes, no);
  ASSERT_EQ(SalesNoteStore::Edit(station2(), QString::number(no), QStringLiteral("5월에 방문, 견적 요청"), there),
            FormEdit::Written::Stored);
  const QString asked = QStringLiteral("이 영업 메모을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO %1 「한빛서점」\r\n"
                                       "고친 칸: 내용 「5월에 방문, 견적 요청」\r\n"
                                       "삭제하면 그 변경은 없어집니다. 그래도 삭제하시겠습니까?")
                            .arg(no);
  dialogs.answer(false);
  // Button4 shows no confirmation of its own here. The conflict question is the first and only
  // question.
  form->Button4Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, asked);
  EXPECT_TRUE(dialogs.shown[0].defaultNo);
  EXPECT_EQ(Stored("select HISTORY from FOLIOARK_USER_HISTORY where NO = :no", no), QStringLiteral("5월에 방문, 견적 요청"));
  dialogs.clear();
  dialogs.answer(true);
  form->Button4Click();
  // The same question comes up again before the delete. The expected ok text is compared exactly,
  // including its letter case.
  EXPECT_EQ(dialogs.shown[0].text, asked);
  EXPECT_EQ(dialogs.messages(), QStringList{"Delete ok!"});
  EXPECT_EQ(Stored("select count(*) from FOLIOARK_USER_HISTORY where NO = :no", no), "0");

  // Deleted at the other station after the list read it: said so, nothing asked.
  station2().exec("delete from FOLIOARK_USER_HISTORY where NO = :no", {{":no", other}});
  Click(form->AdvColumnGrid1, 1);
  form->AdvColumnGrid1Click();
  dialogs.clear();
  form->Button4Click();
  EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("\"삭제할 영업 메모이(가) 없습니다: NO %1 「바다서점」. 이미 다른 "
                                                           "곳에서 삭제되었습니다.\" 오류 발생")
                                                .arg(other)});
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(ConsoleEditsTest, TheRequestsMarkIsAskedAbout) {
  // One open request with Complete N.
  db().exec("insert into FOLIOARK_Req_User (NO, Request, Regdate, Complete) values (1, '엑셀 양식 추가', '2024-04-02', 'N')");
  frmAdminMng = new TfrmAdminMng();
  TfrmAdminMng* form = frmAdminMng;
  // Fills the request list. The click loads request 1 and shows its Complete in ComboBox10.
  form->RequestTableRefresh();
  Click(form->AdvColumnGrid4, 0);
  form->AdvColumnGrid4Click();
  ASSERT_EQ(form->ComboBox10->currentText(), "N");

  // The other station's console marks the request dealt with.
  FormEdit::LoadedRows listed;
  // Requests fills LoadedRows keyed by NO as text. value("1") gives station 2 its snapshot of
  // request 1, and with it the mark is stored as Y.
  OfficeStore::Requests(station2(), &listed);
  FormEdit::Loaded there = listed.value("1");
  ASSERT_EQ(OfficeStore::SetRequestComplete(station2(), "1", "Y", there), FormEdit::Written::Stored);

  // This clerk, from the list read before, keeps it open: asked, 아니오 leaves the other station's mark.
  const QString asked = QStringLiteral("이 요청사항을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: NO 1 「엑셀 양식 추가」\r\n"
                                       "고친 칸: 등록여부 「Y」\r\n"
                                       "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?");
  // Index 1 is N and index 0 is Y. The change handler is called directly to save the mark.
  form->ComboBox10->setCurrentIndex(1);  // N
  dialogs.answer(false);
  form->ComboBox10Change();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, asked);
  EXPECT_TRUE(dialogs.shown[0].defaultNo);
  EXPECT_EQ(Stored("select Complete from FOLIOARK_Req_User where NO = :no", 1), "Y");
  // After 아니오, grid column 3 still shows N.
  EXPECT_EQ(form->AdvColumnGrid4->cell(0, 3), "N");
  dialogs.clear();
  dialogs.answer(true);
  // The combo still holds N, so calling the handler again with 예 repeats the question and writes
  // N.
  form->ComboBox10Change();
  EXPECT_EQ(dialogs.shown[0].text, asked);
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(Stored("select Complete from FOLIOARK_Req_User where NO = :no", 1), "N");
  // Listed again: marked once more from that list, nothing is asked.
  EXPECT_EQ(form->AdvColumnGrid4->cell(0, 3), "N");
  // The row is clicked again after the write, which loads a current snapshot. Setting Y then saves
  // without a question.
  Click(form->AdvColumnGrid4, 0);
  form->AdvColumnGrid4Click();
  form->ComboBox10->setCurrentIndex(0);  // Y
  dialogs.clear();
  form->ComboBox10Change();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(Stored("select Complete from FOLIOARK_Req_User where NO = :no", 1), "Y");
}

// A clerk adds a row by clicking an existing one and typing over it: after "신규저장" the panel names and
// shows the row just stored, so "수정" corrects that row; the row clicked before keeps what it held, its
// login and password too.
TEST_F(ConsoleEditsTest, AfterANewOfficeOrUserIsStoredItsPanelCorrectsIt) {
  db().exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT, PHONE, GRADE, ADMIN_LEVEL, STATE, CONTRACT_UNIT, MEMO) "
            "values (3, 'hanbit', '한빛서점', '02-1', 'G', '2', '계약', 'YEAR', '오래된 거래처')");
  db().exec("insert into FOLIOARK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICECODE, OFFICEDEPT, TOOLNAME, HANDPHONE) values "
            "(4, 'kim', '김철수', 'kim-pass', 'hanbit', '한빛서점', 'S', '010-1')");
  frmAdminMng = new TfrmAdminMng();
  TfrmAdminMng* form = frmAdminMng;
  ShowHanbit(form);
  ASSERT_EQ(form->Label28->text(), "3");
  const auto office = [](int no) {
    const Rows r = db().rows("select OFFICECODE, OFFICEDEPT, PHONE, MEMO, REGDATE from FOLIOARK_USER where NO = :no",
                             {{":no", no}});
    return r.isEmpty() ? QStringList{} : r[0];
  };

  form->Edit5->setText(QStringLiteral("새빛서점"));
  form->Edit6->setText("saebt");
  form->Edit14->setText("02-9");
  form->Memo2->setPlainText(QStringLiteral("신규 계약"));
  // Button2 stores the typed panel as a new office. The panel then names the inserted row, NO 4,
  // and Edit25 shows its REGDATE as stored.
  form->Button2Click();
  ASSERT_EQ(dialogs.messages(), QStringList{"insert ok!"});
  EXPECT_EQ(form->Label28->text(), "4");
  EXPECT_EQ(form->Edit25->text(), "20240506");  // 등록일, as stored
  form->Edit6->setText("saebit");
  dialogs.clear();
  // This 수정 must update row 4, the one just inserted, not office 3 that was clicked before.
  form->Button1Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  // Another box corrected next: the office's own code is no other office's.
  form->Edit14->setText("02-99");
  dialogs.clear();
  form->Button1Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(office(3), (QStringList{"hanbit", QStringLiteral("한빛서점"), "02-1", QStringLiteral("오래된 거래처"), ""}));
  EXPECT_EQ(office(4), (QStringList{"saebit", QStringLiteral("새빛서점"), "02-99", QStringLiteral("신규 계약"), "20240506"}));
  // Two rows means neither 수정 inserted a row.
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER").toInt(), 2);

  // The program-user panel: kim clicked, a new user typed over it and stored, then its id corrected.
  ShowHanbit(form);
  Click(form->AdvColumnGrid2, 0);
  form->AdvColumnGrid2Click();
  ASSERT_EQ(form->Label31->text(), "4");
  form->Edit1->setText("le");
  form->Edit2->setText(QStringLiteral("이영희"));
  form->Edit3->setText("lee-pass");
  form->Edit15->setText("010-2");
  dialogs.clear();
  // Button4 stores a new program user from the panel that had user 4 loaded. The panel then names
  // NO 5. The password box is expected to be empty afterwards.
  form->Button4Click();
  ASSERT_EQ(dialogs.messages(), QStringList{"insert ok!"});
  EXPECT_EQ(form->Label31->text(), "5");
  EXPECT_EQ(form->Edit7->text(), "20240506");  // 최초등록일, as stored
  EXPECT_TRUE(form->Edit3->text().isEmpty());
  form->Edit1->setText("lee");
  dialogs.clear();
  // Corrects the new user's ID on row 5, leaving user 4's login untouched.
  form->Button3Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  const auto user = [](int no) {
    const Rows r = db().rows("select ID, NAME, HANDPHONE, OFFICECODE from FOLIOARK_USER_PRG where NO = :no", {{":no", no}});
    return r.isEmpty() ? QStringList{} : r[0];
  };
  EXPECT_EQ(user(4), (QStringList{"kim", QStringLiteral("김철수"), "010-1", "hanbit"}));
  EXPECT_EQ(user(5), (QStringList{"lee", QStringLiteral("이영희"), "010-2", "hanbit"}));
  // Each logs in with the password stored for it, and with no other.
  EXPECT_TRUE(CheckLogin(db(), "kim", "kim-pass").ok);
  EXPECT_TRUE(CheckLogin(db(), "lee", "lee-pass").ok);
  EXPECT_FALSE(CheckLogin(db(), "lee", "kim-pass").ok);
  EXPECT_FALSE(CheckLogin(db(), "le", "lee-pass").ok);
}

TEST_F(ConsoleEditsTest, AfterANewAccountIsStoredItsPanelCorrectsIt) {
  db().exec("insert into USER_INFO_C (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, GRADE, ADMIN_LEVEL, MONTHLY_PAY, "
            "REMARK) values (1, 'lib1', '김사서', 'lib1-pass', '하늘도서관', 'haneul', 'G', '3', '10', '첫 계정')");
  frmAdmin = new TfrmAdmin();
  TfrmAdmin* form = frmAdmin;
  form->Com_Select->setCurrentIndex(3);
  form->Ed_Keyword->setText("lib1");
  form->Btn_SrhClick();
  Click(form->SMDBGrid1, 0);
  form->SMDBGrid1CellClick();
  ASSERT_EQ(form->Label28->text(), "1");

  form->Edit1->setText("lb2");
  form->Edit2->setText(QStringLiteral("박사서"));
  form->Edit3->setText("lib2-pass");
  // As with the other account console, the separator is dropped: the panel shows 1200 after the
  // insert and the row stores 1200.
  form->Edit11->setText("1,200");
  form->Memo1->setPlainText(QStringLiteral("둘째 계정"));
  form->Button2Click();
  ASSERT_EQ(dialogs.messages(), QStringList{"insert ok!"});
  EXPECT_EQ(form->Label28->text(), "2");
  EXPECT_EQ(form->Edit11->text(), "1200");  // as stored
  form->Edit1->setText("lib2");
  dialogs.clear();
  form->Button1Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  const auto account = [](int no) {
    const Rows r = db().rows("select ID, NAME, PASSWORD, MONTHLY_PAY, REMARK from USER_INFO_C where NO = :no",
                             {{":no", no}});
    return r.isEmpty() ? QStringList{} : r[0];
  };
  EXPECT_EQ(account(1), (QStringList{"lib1", QStringLiteral("김사서"), "lib1-pass", "10", QStringLiteral("첫 계정")}));
  EXPECT_EQ(account(2), (QStringList{"lib2", QStringLiteral("박사서"), "lib2-pass", "1200", QStringLiteral("둘째 계정")}));
  // Two rows means the 수정 changed account 2 rather than inserting another.
  EXPECT_EQ(db().scalar("select count(*) from USER_INFO_C").toInt(), 2);
}

// A key typed into the office list's cell goes into the panel on the click, but the panel loaded the
// office listed there: its "수정" and "삭제" are refused, naming both, and nothing is written or asked.
TEST_F(ConsoleEditsTest, APanelNamingAnotherOfficeThanItLoadedWritesNothing) {
  db().exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT, PHONE) values "
            "(3, 'hanbit', '한빛서점', '02-1'), (5, 'bada', '바다서점', '051-1')");
  frmAdminMng = new TfrmAdminMng();
  TfrmAdminMng* form = frmAdminMng;
  form->Com_Select->setCurrentIndex(0);
  form->Ed_Keyword->setText(QStringLiteral("서점"));
  form->Btn_SrhClick();
  const int row = Column(form->AdvColumnGrid1, OfficeStore::kOfficeCode).indexOf("hanbit");
  ASSERT_GE(row, 0);
  // The hanbit row's NO cell is overwritten with 5, so the panel shows NO 5 while the snapshot it
  // loaded is office 3's.
  form->AdvColumnGrid1->setCell(row, OfficeStore::kOfficeNo, "5");
  Click(form->AdvColumnGrid1, row);
  form->AdvColumnGrid1Click();
  ASSERT_EQ(form->Label28->text(), "5");
  form->Edit6->setText("hanbit2");
  form->Edit14->setText("02-2");
  dialogs.clear();
  form->Button1Click();
  form->Button7Click();
  // The refusal names the NO shown in the window and the office actually loaded. %1 is filled with
  // 저장 for Button1 and with 삭제 for Button7.
  const QString refused = QStringLiteral("\"창에 보이는 업체 NO 5은(는) 불러온 업체 NO 3 「한빛서점」이(가) 아닙니다. "
                                         "아무것도 %1하지 않았습니다. 목록에서 다시 불러온 뒤 %1해 주세요.\" 오류 발생");
  EXPECT_EQ(dialogs.messages(), (QStringList{refused.arg(QStringLiteral("저장")), refused.arg(QStringLiteral("삭제"))}));
  // Exactly two dialogs, both refusals, so the delete asked no confirmation first.
  EXPECT_EQ(dialogs.shown.size(), 2u);
  // Both rows, ordered by NO, still hold their original code and phone.
  const Rows stored = db().rows("select NO, OFFICECODE, PHONE from FOLIOARK_USER order by NO");
  EXPECT_EQ(stored, (Rows{{"3", "hanbit", "02-1"}, {"5", "bada", "051-1"}}));
}

}  // namespace
