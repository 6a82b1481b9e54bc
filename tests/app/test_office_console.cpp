#include <gtest/gtest.h>
#include <QLabel>

#include <QListWidget>

#include <functional>
#include <thread>
#include <utility>

#include "app/AdminMngForm.h"
#include "app/AdminShared.h"
#include "AdminTestUtil.h"
#include "app/OfficeStore.h"
#include "app/OfficeTables.h"
#include "app/Login.h"
#include "app/PasswordHash.h"
#include "support/DbScript.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

using namespace AdminTest;

namespace {

void AddOffice(int no, const QString& code, const QString& dept, const QString& pay, const QString& level = "2",
               const QString& state = QStringLiteral("계약")) {
  db().exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT, MONTHLY_PAY, ADMIN_LEVEL, GRADE, REGDATE, STATE, "
            "CONTRACT_UNIT, MENU1, MENU3) values (:no, :c, :d, :p, :l, 'G', '20230101', :s, 'YEAR', 'y', 'y')",
            {{":no", no}, {":c", code}, {":d", dept}, {":p", pay}, {":l", level}, {":s", state}});
}

void AddUser(int no, const QString& id, const QString& code, const QString& tool, const QString& password,
             const QString& regdate = "20240101") {
  db().exec("insert into FOLIOARK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICECODE, OFFICEDEPT, TOOLNAME, PRG_REGDATE) "
            "values (:no, :id, :n, :pw, :c, 'dept', :t, :r)",
            {{":no", no}, {":id", id}, {":n", "name " + id}, {":pw", password}, {":c", code}, {":t", tool}, {":r", regdate}});
}

QString Stored(const QString& sql, int no) { return db().scalar(sql, {{":no", no}}).toString(); }

// Office "a" with two logins and a note, and office "keep" with one login.
void AddOfficeToDeleteAndOneToKeep() {
  AddOffice(1, "a", "A", "1");
  AddOffice(2, "keep", "Keep", "1");
  AddUser(1, "a1", "a", "S", "p");
  AddUser(2, "a2", "a", "M", "p");
  AddUser(3, "k1", "keep", "S", "p");
  db().exec("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT, OFFICECODE, HISTORY) values ('A', 'a', 'note')");
}

class OfficeConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDb::ensure();
    // An office's code ties every table that carries it: rows an earlier test left under a code would
    // change which refusal a test of the code reads.
    QStringList tables{"FOLIOARK_USER", "FOLIOARK_USER_PRG", "FOLIOARK_USER_HISTORY", "FOLIOARK_Req_User",
                       "OfficeCodeRetired"};
    for (const OfficeTables::Table& t : OfficeTables::All()) tables << t.name;
    for (const OfficeTables::OwnedThrough& t : OfficeTables::Through()) tables << t.name;
    tables.removeDuplicates();
    TestDb::truncate(tables);
    form = new TfrmAdminMng();
    frmAdminMng = form;
    form->show();
  }
  TestKit::ScopedClock clock{AdminTest::kFixedTime};
  void TearDown() override {
    delete form.data();
  }
  // Lists offices by a keyword in the office-name field.
  void SearchName(const QString& keyword) {
    form->Com_Select->setCurrentIndex(0);
    form->Ed_Keyword->setText(keyword);
    form->Btn_SrhClick();
  }
  // Lists offices and clicks the one with the code.
  void OpenOffice(const QString& code) {
    form->Com_Select->setCurrentIndex(1);
    form->Ed_Keyword->setText(code);
    form->Btn_SrhClick();
    const int row = Column(form->AdvColumnGrid1, 1).indexOf(code);
    ASSERT_GE(row, 0);
    Click(form->AdvColumnGrid1, row);
    form->AdvColumnGrid1Click();
  }
  void OpenUser(const QString& id) {
    const int row = Column(form->AdvColumnGrid2, 1).indexOf(id);
    ASSERT_GE(row, 0);
    Click(form->AdvColumnGrid2, row);
    form->AdvColumnGrid2Click();
  }
  ScriptedDialogs dialogs;
  QPointer<TfrmAdminMng> form;
};

TEST_F(OfficeConsoleTest, KeywordWithQuoteIsSearchedLikeAnyOther) {
  AddOffice(1, "ob", "O'Brien 도서관", "3");
  AddOffice(2, "other", "Other", "4");
  AddUser(1, "o'neil", "ob", "S", "pw");
  AddUser(2, "x", "other", "M", "pw");
  SearchName("O'Brien");
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), QStringList{"ob"});
  form->Com_Select->setCurrentIndex(3);  // 아이디
  form->Ed_Keyword->setText("o'n");
  form->Btn_SrhClick();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), QStringList{"ob"});
  EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
}

TEST_F(OfficeConsoleTest, ListsEachOfficeWithUsersOnceAndCountsABadFeeAsZero) {
  AddOffice(1, "a", "A", "10");
  AddOffice(2, "b", "B", "abc");
  AddOffice(3, "c", "C", "5");
  AddOffice(4, "d", "D (no users)", "100");
  AddUser(1, "a1", "a", "S", "p");
  AddUser(2, "a2", "a", "M", "p");
  AddUser(3, "b1", "b", "S", "p", "20240301");
  AddUser(4, "c1", "c", "D", "p", "20231231");
  form->Com_Select->setCurrentIndex(0);
  form->Edit21->setText("20240101");
  form->Btn_SrhClick();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), (QStringList{"a", "b"}));
  EXPECT_EQ(form->Label35->text(), QStringLiteral("10 만원"));
  form->Edit21->clear();
  form->Ed_Keyword->setText(" ");
  form->Edit22->setText("20991231");
  form->Btn_SrhClick();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(form->Label1->text(), "3");
  EXPECT_EQ(form->Label35->text(), QStringLiteral("15 만원"));
  EXPECT_TRUE(dialogs.messages().isEmpty());

  // Clicking an office shows its users; the count follows them.
  Click(form->AdvColumnGrid1, 0);
  form->AdvColumnGrid1Click();
  EXPECT_EQ(Column(form->AdvColumnGrid2, 1), (QStringList{"a1", "a2"}));
  EXPECT_EQ(form->Label1->text(), "2");
  EXPECT_EQ(form->Edit6->text(), "a");
  EXPECT_EQ(form->cbSelectServiceMng->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(form->cbSelectServiceMng->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(form->cbSelectServiceMng->item(2)->checkState(), Qt::Checked);

  // No match: one empty row, the message, a zero total.
  SearchName("nothing like it");
  EXPECT_EQ(form->AdvColumnGrid1->rowCount(), 1);
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("검색결과가 없습니다. "));
  EXPECT_EQ(form->Label35->text(), QStringLiteral("0 만원"));
}

TEST_F(OfficeConsoleTest, SearchChecksAndStateList) {
  form->Ed_Keyword->clear();
  form->Btn_SrhClick();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("최소한 1곳에 검색키워드 입력"));
  AddOffice(1, "a", "A", "1", "2", QStringLiteral("테스트"));
  AddOffice(2, "b", "B", "2", "2", QStringLiteral("계약"));
  AddUser(1, "a1", "a", "S", "p");
  AddUser(2, "b1", "b", "S", "p");
  form->ComboBox8->setCurrentIndex(2);  // 계약
  form->ComboBox8Change();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), QStringList{"b"});
}

TEST_F(OfficeConsoleTest, AddsEditsAndDeletesOffices) {
  AddOffice(7, "old", "Old", "1");
  AddUser(1, "u", "old", "S", "p");
  form->Edit5->setText(QStringLiteral("  새 도서관 "));
  form->Edit6->setText("new");
  form->Edit11->setText("12");
  form->ComboBox2->setCurrentIndex(3);  // "3"
  form->cbSelectServiceMng->item(4)->setCheckState(Qt::Checked);
  form->Button2Click();
  EXPECT_EQ(dialogs.lastMessage(), "insert ok!");
  EXPECT_EQ(Stored("select OFFICEDEPT from FOLIOARK_USER where NO = :no", 8), QStringLiteral("새 도서관"));
  EXPECT_EQ(Stored("select REGDATE from FOLIOARK_USER where NO = :no", 8), "20240506");
  EXPECT_EQ(Stored("select ADMIN_LEVEL from FOLIOARK_USER where NO = :no", 8), "3");
  EXPECT_EQ(Stored("select MENU5 from FOLIOARK_USER where NO = :no", 8), "y");
  EXPECT_EQ(Stored("select MENU1 from FOLIOARK_USER where NO = :no", 8), "");

  OpenOffice("old");
  form->Edit5->setText("Renamed");
  form->Memo2->setPlainText("line 1\nline 2");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Stored("select OFFICEDEPT from FOLIOARK_USER where NO = :no", 7), "Renamed");
  EXPECT_EQ(Stored("select MEMO from FOLIOARK_USER where NO = :no", 7), "line 1\r\nline 2");
  EXPECT_EQ(Stored("select REGDATE from FOLIOARK_USER where NO = :no", 7), "20230101");

  // Saved over an office another station deleted meanwhile: a failure, not "update ok!".
  db().exec("delete from FOLIOARK_USER where NO = 7");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(),
            QStringLiteral("\"수정할 업체이(가) 없습니다: NO 7 「Renamed」%1\" 오류 발생").arg(". 다른 곳에서 삭제되었습니다. 아무것도 저장하지 않았습니다."));

  // Required values.
  form->Edit6->setText(" ");
  form->Button2Click();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("업체코드를 입력하세요!"));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER").toInt(), 1);

  // A new office under a code already stored (a clicked office saved again as new) is refused, and
  // the monthly total stays what it was.
  form->Edit6->setText("new");
  form->Button2Click();
  form->Edit6->setText(" new ");
  form->Button2Click();
  EXPECT_EQ(dialogs.lastMessage(),
            QStringLiteral("\"업체코드 new은(는) 이미 등록된 업체의 코드입니다. 다른 업체코드를 입력하세요.\" 오류 발생"));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER where OFFICECODE = 'new'").toInt(), 1);
}

// 신규저장 stores what the panel shows: the contract state reads "테스트" at start with no item chosen, and a
// state outside the list, kept from the office clicked, is stored as shown too.
TEST_F(OfficeConsoleTest, ANewOfficeIsStoredAsThePanelShowsIt) {
  ASSERT_EQ(form->ComboBox7->currentIndex(), -1);
  ASSERT_EQ(form->ComboBox7->placeholderText(), QStringLiteral("테스트"));
  form->Edit5->setText(QStringLiteral("새 도서관"));
  form->Edit6->setText("new");
  form->Button2Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"insert ok!"});
  const int no = db().scalar("select NO from FOLIOARK_USER where OFFICECODE = 'new'").toInt();
  EXPECT_EQ(Stored("select STATE from FOLIOARK_USER where NO = :no", no), QStringLiteral("테스트"));
  EXPECT_EQ(Stored("select CONTRACT_UNIT from FOLIOARK_USER where NO = :no", no), "MONTHLY");
  EXPECT_EQ(form->ComboBox7->currentText(), QStringLiteral("테스트"));

  AddOffice(7, "old", "Old", "1", "2", QStringLiteral("보류"));
  AddUser(1, "u", "old", "S", "p");
  OpenOffice("old");
  ASSERT_EQ(form->ComboBox7->currentIndex(), -1);
  form->Edit6->setText("newer");
  dialogs.clear();
  form->Button2Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"insert ok!"});
  EXPECT_EQ(db().scalar("select STATE from FOLIOARK_USER where OFFICECODE = 'newer'").toString(), QStringLiteral("보류"));
}

TEST_F(OfficeConsoleTest, TwoStationsAddingOneOfficeCodeStoreItOnce) {
  // The test holds the office table's key lock while both stations start, so that both have looked
  // for the code, or wait to, before either stores.
  const QString lock = "folioark_key_folioark_user";
  ASSERT_EQ(db().scalar("select get_lock(:n, 10)", {{":n", lock}}).toInt(), 1);
  ColumnValues office;
  office.insert("OFFICEDEPT", QStringLiteral("새 서점"));
  office.insert("OFFICECODE", "twin");
  QString errors[2];
  std::thread stations[2];
  for (int s = 0; s < 2; ++s)
    stations[s] = std::thread([&, s] {
      SqlConnection c(QStringLiteral("station%1").arg(s), TestDb::params());
      errors[s] = TestKit::ErrorOf([&] { OfficeStore::InsertOffice(c, office); });
    });
  TestDb::waitForLockWaiters(db(), 2);
  db().scalar("select release_lock(:n)", {{":n", lock}});
  for (std::thread& s : stations) s.join();
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER where OFFICECODE = 'twin'").toInt(), 1);
  const QStringList seen{errors[0], errors[1]};
  EXPECT_TRUE(seen.contains("<no error>")) << seen.join(" | ").toStdString();
  EXPECT_TRUE(seen.contains(OfficeStore::OfficeCodeTakenText("twin"))) << seen.join(" | ").toStdString();
}

TEST_F(OfficeConsoleTest, AFeeIsStoredOnlyAsAWholeNumber) {
  const QList<FeeCase> cases = FeeCases();
  int n = 0;
  for (const auto& c : cases) {
    const QString code = QStringLiteral("fee%1").arg(++n);
    form->Edit5->setText(QStringLiteral("요금 ") + code);
    form->Edit6->setText(code);
    form->Edit11->setText(QString::fromUtf8(c.typed));
    dialogs.clear();
    form->Button2Click();
    EXPECT_EQ(dialogs.messages(), QStringList{c.said}) << c.typed;
    const QVariant stored =
        db().scalar("select MONTHLY_PAY from FOLIOARK_USER where OFFICECODE = :c", {{":c", code}});
    EXPECT_EQ(stored.isValid(), c.said == "insert ok!") << c.typed;
    if (stored.isValid()) {
      EXPECT_EQ(stored.toString(), c.stored) << c.typed;
    }
  }
  // The total counts every stored fee: 5 + 1000 + 0 + 0.
  SearchName(QStringLiteral("요금"));
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), (QStringList{"fee2", "fee3", "fee7", "fee9"}));
  EXPECT_EQ(form->Label35->text(), QStringLiteral("1005 만원"));

  // "수정" takes the same rule.
  OpenOffice("fee2");
  for (const auto& c : cases) {
    form->Edit11->setText(QString::fromUtf8(c.typed));
    dialogs.clear();
    form->Button1Click();
    const QString said = c.said == "insert ok!" ? QStringLiteral("update ok!") : c.said;
    EXPECT_EQ(dialogs.messages(), QStringList{said}) << c.typed;
    if (said == "update ok!") {
      EXPECT_EQ(Stored("select MONTHLY_PAY from FOLIOARK_USER where NO = :no", 1), c.stored) << c.typed;
    }
  }
  EXPECT_EQ(Stored("select MONTHLY_PAY from FOLIOARK_USER where NO = :no", 1), "0");
}

TEST_F(OfficeConsoleTest, SavingAnOfficeUnderAnotherOfficesCodeIsRefused) {
  AddOffice(1, "a", "A", "1");
  AddOffice(2, "b", "B", "2");
  AddUser(1, "a1", "a", "S", "p");
  OpenOffice("a");
  form->Edit6->setText(" b ");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(),
            QStringLiteral("\"업체코드 b은(는) 이미 등록된 업체의 코드입니다. 다른 업체코드를 입력하세요.\" 오류 발생"));
  EXPECT_EQ(Stored("select OFFICECODE from FOLIOARK_USER where NO = :no", 1), "a");
  // Its own code saves; so does one no office holds, for an office without program users.
  form->Edit6->setText("a");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  OpenOffice("b");
  form->Edit6->setText("c");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Stored("select OFFICECODE from FOLIOARK_USER where NO = :no", 2), "c");

  // One station adds an office under a code while another renames an office to it: one of them wins.
  ColumnValues added;
  added.insert("OFFICEDEPT", QStringLiteral("새 서점"));
  added.insert("OFFICECODE", "twin");
  ColumnValues renamed = added;
  renamed["OFFICEDEPT"] = "B";
  const std::function<void(SqlConnection&)> writes[2] = {
      [&](SqlConnection& c) { OfficeStore::InsertOffice(c, added); },
      [&](SqlConnection& c) {
        FormEdit::Loaded office = LoadedNow(c, FormEdit::Table::Offices, 2);
        OfficeStore::UpdateOffice(c, 2, renamed, office);
      }};
  OneOfTwoStationsStores("FOLIOARK_USER", writes, "select count(*) from FOLIOARK_USER where OFFICECODE = 'twin'",
                         OfficeStore::OfficeCodeTakenText("twin"));
}

// The code ties an office's program users (and its orders and stock) to it: an office with users keeps
// its code, so that its users log in as before and an office saved later cannot take them over.
TEST_F(OfficeConsoleTest, AnOfficeWithProgramUsersKeepsItsCode) {
  AddOffice(1, "haneul", QStringLiteral("하늘"), "1", "9");
  AddOffice(2, "saebit", QStringLiteral("새빛"), "2", "2");
  AddUser(1, "admin", "haneul", "S", "admin1234");
  AddUser(2, "user2", "saebit", "S", "user1234");
  AddUser(3, "marc2", "saebit", "M", "m");
  AddUser(4, "dup2", "saebit", "D", "d");
  const auto userCodes = [] {
    QStringList codes;
    for (const Row& r : db().rows("select OFFICECODE from FOLIOARK_USER_PRG order by NO")) codes << r.value(0);
    return codes;
  };
  const QStringList before = userCodes();
  const QString inUse = OfficeStore::OfficeCodeInUseText(
      "saebit", {{"FOLIOARK_USER_PRG", "OFFICECODE", QStringLiteral("프로그램 사용자"), 3}}, "saebit2");
  EXPECT_EQ(inUse, QStringLiteral("업체코드 saebit(으)로 프로그램 사용자(FOLIOARK_USER_PRG.OFFICECODE) 3건이(가) 저장되어 "
                                  "있어 업체코드를 saebit2(으)로 바꿀 수 없습니다. 사용자와 업체의 자료는 업체코드로 이 "
                                  "업체에 이어져 있습니다."));
  OpenOffice("saebit");
  form->Edit6->setText(" saebit2 ");
  form->Edit5->setText(QStringLiteral("새빛 도서관"));
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), AdminShared::FailureText(inUse));
  EXPECT_EQ(Stored("select OFFICECODE from FOLIOARK_USER where NO = :no", 2), "saebit");
  EXPECT_EQ(Stored("select OFFICEDEPT from FOLIOARK_USER where NO = :no", 2), QStringLiteral("새빛"));
  EXPECT_EQ(userCodes(), before);
  // Other values still save with the code as it is.
  form->Edit6->setText("saebit");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Stored("select OFFICEDEPT from FOLIOARK_USER where NO = :no", 2), QStringLiteral("새빛 도서관"));

  // One station changes the code while another saves a new office of level 9 under it, both waiting on
  // the office table's key lock: neither goes through.
  ColumnValues renamed;
  renamed.insert("OFFICEDEPT", QStringLiteral("새빛"));
  renamed.insert("OFFICECODE", "saebit2");
  renamed.insert("ADMIN_LEVEL", "2");
  ColumnValues added;
  added.insert("OFFICEDEPT", QStringLiteral("다른 업체"));
  added.insert("OFFICECODE", "saebit");
  added.insert("ADMIN_LEVEL", "9");
  const std::function<void(SqlConnection&)> writes[2] = {
      [&](SqlConnection& c) {
        FormEdit::Loaded office = LoadedNow(c, FormEdit::Table::Offices, 2);
        OfficeStore::UpdateOffice(c, 2, renamed, office);
      },
      [&](SqlConnection& c) { OfficeStore::InsertOffice(c, added); }};
  const std::array<QString, 2> errors = TwoStationsUnderTheKeyLock("FOLIOARK_USER", writes);
  EXPECT_EQ(errors[0], inUse);
  EXPECT_EQ(errors[1], OfficeStore::OfficeCodeTakenText("saebit"));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER").toInt(), 2);
  EXPECT_EQ(userCodes(), before);

  // user2 still logs in as the clerk of level 2 of its office.
  const LoginCheck login = CheckLogin(db(), "user2", "user1234");
  ASSERT_TRUE(login.ok) << login.message.toStdString();
  EXPECT_EQ(login.row.officeCode, "saebit");
  EXPECT_EQ(login.row.adminLevel, "2");

  // Once its users are gone, the office may take another code; an office saved under the old code
  // then has no one to take over.
  for (int no : {2, 3, 4}) {
    FormEdit::Loaded user = LoadedNow(db(), FormEdit::Table::ProgramUsers, no);
    OfficeStore::DeleteUser(db(), no, user);
  }
  FormEdit::Loaded office = LoadedNow(db(), FormEdit::Table::Offices, 2);
  OfficeStore::UpdateOffice(db(), 2, renamed, office);
  EXPECT_EQ(Stored("select OFFICECODE from FOLIOARK_USER where NO = :no", 2), "saebit2");
  OfficeStore::InsertOffice(db(), added);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG where OFFICECODE = 'saebit'").toInt(), 0);
  EXPECT_FALSE(CheckLogin(db(), "user2", "user1234").ok);
}

TEST_F(OfficeConsoleTest, AProgramUserIdThatExistsIsRefused) {
  AddOffice(1, "a", "A", "1");
  AddUser(1, "clerk", "a", "S", "old-pw");
  AddUser(2, "other", "a", "S", "other-pw");
  AddUser(3, "marc", "a", "M", "marc-pw");
  OpenOffice("a");
  OpenUser("clerk");
  form->Edit1->setText(" Clerk ");
  form->Edit3->setText("new-pw");
  form->Button4Click();
  const QString taken = QStringLiteral(
      "\"아이디 Clerk은(는) 이 프로그램에 이미 등록된 아이디입니다. 다른 아이디를 입력하세요.\" 오류 발생");
  EXPECT_EQ(dialogs.lastMessage(), taken);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG").toInt(), 3);
  EXPECT_TRUE(CheckLogin(db(), "clerk", "old-pw").ok);
  EXPECT_FALSE(CheckLogin(db(), "clerk", "new-pw").ok);

  // "수정" of another user to that ID is refused too; its own ID saves.
  OpenUser("other");
  form->Edit1->setText("Clerk");
  form->Button3Click();
  EXPECT_EQ(dialogs.lastMessage(), taken);
  EXPECT_EQ(Stored("select ID from FOLIOARK_USER_PRG where NO = :no", 2), "other");
  OpenUser("other");
  form->Edit2->setText("renamed");
  form->Button3Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");

  // The same ID for a sibling program is a login of that program only.
  OpenUser("marc");
  form->Edit1->setText("clerk");
  form->Edit3->setText("pw");
  form->Button4Click();
  EXPECT_EQ(dialogs.lastMessage(), "insert ok!");

  // Two stations adding one ID at once store it once.
  ColumnValues user;
  for (const auto& [k, v] : {std::pair{"ID", "twin"}, {"NAME", "n"}, {"PASSWORD", "pw"}, {"OFFICEDEPT", "A"},
                             {"OFFICECODE", "a"}, {"TOOLNAME", "S"}})
    user.insert(k, v);
  const std::function<void(SqlConnection&)> writes[2] = {[&](SqlConnection& c) { OfficeStore::InsertUser(c, user); },
                                                         [&](SqlConnection& c) { OfficeStore::InsertUser(c, user); }};
  OneOfTwoStationsStores("FOLIOARK_USER_PRG", writes, "select count(*) from FOLIOARK_USER_PRG where ID = 'twin'",
                         OfficeStore::UserIdTakenText("twin"));
}

TEST_F(OfficeConsoleTest, AnOfficeWithoutProgramUsersIsListedAndGetsItsFirstUser) {
  AddOffice(1, "a", "A", "10");
  AddUser(1, "a1", "a", "S", "p");
  AddUser(2, "a2", "a", "S", "p");
  form->Edit5->setText(QStringLiteral("새 도서관"));
  form->Edit6->setText("new");
  form->Edit11->setText("3");
  form->Button2Click();
  EXPECT_EQ(dialogs.lastMessage(), "insert ok!");
  form->Com_Select->setCurrentIndex(1);  // 업체코드
  form->Ed_Keyword->setText("new");
  form->Btn_SrhClick();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), QStringList{"new"});
  SearchName(QStringLiteral("도서관"));
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), QStringList{"new"});
  // A condition on the users still asks for a user that meets it.
  form->Com_Select->setCurrentIndex(3);  // 아이디
  form->Ed_Keyword->setText("a");
  form->Btn_SrhClick();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), QStringList{"a"});
  form->ComboBox8->setCurrentIndex(0);  // 테스트: neither office
  form->ComboBox8Change();
  EXPECT_EQ(form->AdvColumnGrid1->rowCount(), 1);
  db().exec("update FOLIOARK_USER set STATE = '계약'");
  form->ComboBox8->setCurrentIndex(2);  // 계약: both, each once, each fee once
  form->ComboBox8Change();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), (QStringList{"a", "new"}));
  EXPECT_EQ(form->Label35->text(), QStringLiteral("13 만원"));

  // Clicked, it fills the user panel's office, and its first user is made from there.
  Click(form->AdvColumnGrid1, 1);
  form->AdvColumnGrid1Click();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("검색결과가 없습니다. "));
  form->Edit19->setText(form->Edit5->text());
  form->Edit20->setText(form->Edit6->text());
  form->Edit1->setText("first");
  form->Edit2->setText(QStringLiteral("첫 사용자"));
  form->Edit3->setText("pw");
  form->Button4Click();
  EXPECT_EQ(dialogs.lastMessage(), "insert ok!");
  EXPECT_EQ(Stored("select OFFICECODE from FOLIOARK_USER_PRG where ID = 'first' and NO = :no", 3), "new");
}

TEST_F(OfficeConsoleTest, DeletesAnOfficeAndItsUsersTogether) {
  AddOfficeToDeleteAndOneToKeep();

  // Nothing loaded: nothing deleted, no question asked.
  form->Button7Click();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("삭제할 대상이 없습니다."));
  EXPECT_TRUE(dialogs.answers.empty());

  // The office row vanished meanwhile: nothing to ask about, its users stay, the failure names it.
  OpenOffice("a");
  db().exec("update FOLIOARK_USER set NO = 99 where NO = 1");
  form->Button7Click();
  EXPECT_EQ(dialogs.lastMessage(),
            QStringLiteral("\"삭제할 업체이(가) 없습니다: NO 1 「A」. 이미 다른 곳에서 삭제되었습니다.\" 오류 발생"));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG where OFFICECODE = 'a'").toInt(), 2);
  db().exec("update FOLIOARK_USER set NO = 1 where NO = 99");

  // The question names and counts the logins that go with the office and what stays under its code,
  // 아니오 ready; "No" keeps everything.
  const QString question = QStringLiteral(
      "업체 A(a)을(를) 삭제합니다.\r\n"
      "함께 삭제되는 아이디 2개: a1(S, name a1), a2(M, name a2)\r\n"
      "이 업체코드로 남는 자료: 영업 메모(FOLIOARK_USER_HISTORY.OFFICECODE) 1건. 업체코드 a은(는) 이 자료가 남아 있는 "
      "동안 다른 업체에 주지 않습니다.\r\n"
      "선택한 아이디를 삭제할까요?.");
  dialogs.clear();
  dialogs.answer(false);
  form->Button7Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown.front().text, question);
  EXPECT_TRUE(dialogs.shown.front().defaultNo);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER").toInt(), 2);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG").toInt(), 3);

  dialogs.clear();
  dialogs.answer(true);
  form->Button7Click();
  EXPECT_EQ(dialogs.shown.front().text, question);
  EXPECT_EQ(dialogs.messages(), QStringList{"delete ok!"});
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER where OFFICECODE = 'a'").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG where OFFICECODE = 'a'").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG").toInt(), 1);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY").toInt(), 1);
  // The note stays under the code, which no other office is given while it does.
  ColumnValues next;
  next.insert("OFFICEDEPT", QStringLiteral("새 업체"));
  next.insert("OFFICECODE", "a");
  const QString retired = OfficeStore::OfficeCodeRetiredText(
      "a", "A", {{"FOLIOARK_USER_HISTORY", "OFFICECODE", QStringLiteral("영업 메모"), 1}});
  EXPECT_EQ(TestKit::ErrorOf([&] { OfficeStore::InsertOffice(db(), next); }), retired);
  AddOffice(3, "free", "Free", "1");  // nothing under its own code: it may change it, but not to this one
  FormEdit::Loaded free = LoadedNow(db(), FormEdit::Table::Offices, 3);
  EXPECT_EQ(TestKit::ErrorOf([&] { OfficeStore::UpdateOffice(db(), 3, next, free); }), retired);
  EXPECT_EQ(db().scalar("select OFFICECODE from FOLIOARK_USER where NO = 3").toString(), "free");
  // Once nothing holds it, the code is free again.
  db().exec("delete from FOLIOARK_USER_HISTORY where OFFICECODE = 'a'");
  OfficeStore::UpdateOffice(db(), 3, next, free);
  EXPECT_EQ(db().scalar("select count(*) from OfficeCodeRetired").toInt(), 0);

  // An office without users deletes too, and a code nothing holds is not kept.
  AddOffice(5, "lonely", "Lonely", "1");
  const OfficeStore::DeletePlan lonely = OfficeStore::PlanDelete(db(), 5);
  EXPECT_EQ(OfficeStore::DeleteQuestion(lonely), QStringLiteral("업체 Lonely(lonely)을(를) 삭제합니다.\r\n함께 삭제되는 아이디는 "
                                                                "없습니다.\r\n선택한 아이디를 삭제할까요?."));
  FormEdit::Loaded lonelyShown = LoadedNow(db(), FormEdit::Table::Offices, 5);
  EXPECT_EQ(OfficeStore::DeleteOffice(db(), lonely, lonelyShown), FormEdit::Written::Stored);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER where NO = 5").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from OfficeCodeRetired").toInt(), 0);
}

// The logins named in the question are the ones deleted: another station adding one meanwhile stops the
// delete.
TEST_F(OfficeConsoleTest, ALoginAddedAfterTheQuestionStopsTheDelete) {
  AddOffice(1, "a", "A", "1");
  AddUser(1, "a1", "a", "S", "p");
  const OfficeStore::DeletePlan plan = OfficeStore::PlanDelete(db(), 1);
  {
    SqlConnection station("station2", TestDb::params());
    ColumnValues user;
    for (const auto& [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ID", "a2"}, {"NAME", "n"}, {"PASSWORD", "p"}, {"OFFICEDEPT", "A"}, {"OFFICECODE", "a"}, {"TOOLNAME", "M"}})
      user.insert(k, v);
    OfficeStore::InsertUser(station, user);
  }
  FormEdit::Loaded shown = LoadedNow(db(), FormEdit::Table::Offices, 1);
  EXPECT_EQ(TestKit::ErrorOf([&] { OfficeStore::DeleteOffice(db(), plan, shown); }),
            QStringLiteral("물어본 뒤에 이 업체의 아이디나 업체코드가 바뀌었습니다. 아무것도 삭제하지 않았습니다. 다시 삭제하세요."));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER").toInt(), 1);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG").toInt(), 2);
}

// An office without program users whose orders, stock, notes, schools and suppliers stay under its code:
// the code is not changed (what holds it is named), the logins deleted with the office are named in the
// question, and once it is deleted its code is given to no other office while its rows stay.
TEST_F(OfficeConsoleTest, AnOfficesCodeTiesEveryTableThatHoldsIt) {
  TestDb::truncate({"BookOrder", "VorevAro", "OrderDetailMng_2", "DLSMng", "BALJUCOM"});
  AddOffice(1, "haneul", QStringLiteral("하늘소프트"), "0", "9");
  AddOffice(4, "daon", QStringLiteral("다온서가"), "5", "5");
  for (int i = 0; i < 6; ++i)
    db().exec("insert into BookOrder (orderno, isbn, title, orderofficecode, nappumofficecode, status) values "
              "(:n, '9788936434267', '아몬드', 'saebit', 'daon', '주문')",
              {{":n", QStringLiteral("HD24-0301-10000000%1").arg(i)}});
  db().exec("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT, OFFICECODE, HISTORY) values ('다온서가', 'daon', '미수금 30만원')");
  db().exec("insert into VorevAro (isbn, title, stock, officecode) values ('9791162540640', '구름빵', 3, 'daon')");
  db().exec("insert into OrderDetailMng_2 (odkey, odtitle, odofficecode) values ('od24-0301-100000000', '책', 'daon')");
  db().exec("insert into DLSMng (school, officecode) values ('다온초', 'daon')");
  db().exec("insert into BALJUCOM (baljucom, officecode) values ('다온 거래처', 'daon')");
  const std::vector<OfficeTables::Held> held = OfficeTables::HeldUnder(db(), "daon");
  EXPECT_EQ(OfficeTables::HeldText(held),
            QStringLiteral("영업 메모(FOLIOARK_USER_HISTORY.OFFICECODE) 1건, 주문건(OrderDetailMng_2.odofficecode) 1건, "
                           "재고 도서(VorevAro.officecode) 1건, 거래처(BALJUCOM.officecode) 1건, "
                           "신간 주문(BookOrder.nappumofficecode) 6건, 학교 거래처(DLSMng.officecode) 1건"));

  // 업체코드 daon → daon2: refused, naming what holds the code; nothing moves.
  OpenOffice("daon");
  form->Edit6->setText("daon2");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), AdminShared::FailureText(OfficeStore::OfficeCodeInUseText("daon", held, "daon2")));
  EXPECT_EQ(Stored("select OFFICECODE from FOLIOARK_USER where NO = :no", 4), "daon");
  EXPECT_EQ(db().scalar("select count(*) from BookOrder where nappumofficecode = 'daon'").toInt(), 6);

  // Three logins of the office: named and counted in the question, 아니오 ready.
  AddUser(11, "daon1", "daon", "S", "p");
  AddUser(12, "daon2m", "daon", "M", "p");
  AddUser(13, "daon3d", "daon", "D", "p");
  OpenOffice("daon");
  dialogs.clear();
  dialogs.answer(true);
  form->Button7Click();
  ASSERT_FALSE(dialogs.shown.empty());
  const QString question = dialogs.shown.front().text;
  EXPECT_TRUE(dialogs.shown.front().defaultNo);
  EXPECT_TRUE(question.contains(
      QStringLiteral("함께 삭제되는 아이디 3개: daon1(S, name daon1), daon2m(M, name daon2m), daon3d(D, name daon3d)")))
      << question.toStdString();
  EXPECT_TRUE(question.contains(QStringLiteral("이 업체코드로 남는 자료: ") + OfficeTables::HeldText(held)));
  EXPECT_TRUE(question.endsWith(QStringLiteral("선택한 아이디를 삭제할까요?.")));
  EXPECT_EQ(dialogs.messages(), QStringList{"delete ok!"});
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG where OFFICECODE = 'daon'").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER where OFFICECODE = 'daon'").toInt(), 0);

  // An office saved next under daon would list the deleted office's orders and notes as its own: refused.
  ColumnValues next;
  next.insert("OFFICEDEPT", QStringLiteral("새 업체"));
  next.insert("OFFICECODE", "daon");
  next.insert("ADMIN_LEVEL", "5");
  EXPECT_EQ(TestKit::ErrorOf([&] { OfficeStore::InsertOffice(db(), next); }),
            OfficeStore::OfficeCodeRetiredText("daon", QStringLiteral("다온서가"), held));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER where OFFICECODE = 'daon'").toInt(), 0);

  // The upgrade of a database names the rows whose code no office holds.
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) return;
  db().exec("insert into VorevAro (isbn, title, officecode) values ('9788932917245', '어린 왕자', 'ghost')");
  const QString upgrade = TestDb::DbScript("upgrade");
  EXPECT_TRUE(upgrade.contains("offices: BookOrder.nappumofficecode: 6 rows under the code 'daon' of the deleted office "
                               "다온서가 (the code is not given to another office while they stay)"))
      << upgrade.toStdString();
  EXPECT_TRUE(upgrade.contains("offices: VorevAro.officecode: 1 rows under the code 'ghost', which no office holds"))
      << upgrade.toStdString();
  TestDb::truncate({"BookOrder", "VorevAro", "OrderDetailMng_2", "DLSMng", "BALJUCOM"});
}

// A program user of any kind is stored only under a stored office's code; two stations, one renaming an
// office while the other adds a user under its code, never leave a user under a code no office holds.
TEST_F(OfficeConsoleTest, AUserIsStoredOnlyUnderAStoredOfficesCode) {
  AddOffice(1, "haneul", QStringLiteral("하늘소프트"), "0", "9");
  AddOffice(2, "daon", QStringLiteral("다온서가"), "5", "5");
  ColumnValues user;
  for (const auto& [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
           {"ID", "ghost1"}, {"NAME", "유령"}, {"PASSWORD", "p"}, {"OFFICEDEPT", "없는 업체"}, {"OFFICECODE", "ghost"},
           {"TOOLNAME", "S"}})
    user.insert(k, v);
  EXPECT_EQ(TestKit::ErrorOf([&] { OfficeStore::InsertUser(db(), user); }), OfficeStore::OfficeCodeUnknownText("ghost"));
  // Through the panel, as a clerk would type it.
  OpenOffice("daon");
  form->Edit19->setText(QStringLiteral("없는 업체"));
  form->Edit20->setText("ghost");
  form->Edit1->setText("ghost1");
  form->Edit2->setText(QStringLiteral("유령"));
  form->Edit3->setText("p");
  form->Button4Click();
  EXPECT_EQ(dialogs.lastMessage(), AdminShared::FailureText(OfficeStore::OfficeCodeUnknownText("ghost")));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG").toInt(), 0);
  // An office saved later under the code at level 9 has no clerk to give its level to.
  ColumnValues ghost;
  ghost.insert("OFFICEDEPT", QStringLiteral("유령 업체"));
  ghost.insert("OFFICECODE", "ghost");
  ghost.insert("ADMIN_LEVEL", "9");
  OfficeStore::InsertOffice(db(), ghost);
  EXPECT_FALSE(CheckLogin(db(), "ghost1", "p").ok);
  // A user moved to a code no office holds is refused too.
  user.insert("OFFICECODE", "daon");
  const qint64 no = OfficeStore::InsertUser(db(), user);
  ColumnValues moved = user;
  moved.insert("OFFICECODE", "nowhere");
  FormEdit::Loaded loadedUser = LoadedNow(db(), FormEdit::Table::ProgramUsers, no);
  EXPECT_EQ(TestKit::ErrorOf([&] { OfficeStore::UpdateUser(db(), no, moved, loadedUser); }),
            OfficeStore::OfficeCodeUnknownText("nowhere"));
  OfficeStore::DeleteUser(db(), no, loadedUser);

  // Two stations wait on the office table's key lock: one renames daon, the other adds a user under daon.
  ColumnValues renamed;
  renamed.insert("OFFICEDEPT", QStringLiteral("다온서가"));
  renamed.insert("OFFICECODE", "daon2");
  renamed.insert("ADMIN_LEVEL", "5");
  ColumnValues added = user;
  added.insert("ID", "daonkim");
  const std::function<void(SqlConnection&)> writes[2] = {
      [&](SqlConnection& c) {
        FormEdit::Loaded office = LoadedNow(c, FormEdit::Table::Offices, 2);
        OfficeStore::UpdateOffice(c, 2, renamed, office);
      },
      [&](SqlConnection& c) { OfficeStore::InsertUser(c, added); }};
  const std::array<QString, 2> errors = TwoStationsUnderTheKeyLock("FOLIOARK_USER", writes);
  // One of them went through; the other was refused for it.
  const bool renameWon = errors[0] == "<no error>";
  if (renameWon) {
    EXPECT_EQ(errors[1], OfficeStore::OfficeCodeUnknownText("daon"));
  } else {
    EXPECT_EQ(errors[1], "<no error>");
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("업체코드 daon(으)로 프로그램 사용자"))) << errors[0].toStdString();
  }
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG P where not exists "
                        "(select 1 from FOLIOARK_USER F where F.OFFICECODE = P.OFFICECODE)")
                .toInt(),
            0);
}

TEST_F(OfficeConsoleTest, DeleteTakesTheCodeOfTheOfficeRowNotTheTypedOne) {
  AddOffice(1, "a", "A", "1");
  AddOffice(2, "b", "B", "1");
  AddUser(1, "a1", "a", "S", "p");
  AddUser(2, "b1", "b", "S", "p");
  OpenOffice("a");
  form->Edit6->setText("b");  // typed over, not saved
  dialogs.answer(true);
  form->Button7Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"delete ok!"});
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG where OFFICECODE = 'a'").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG where OFFICECODE = 'b'").toInt(), 1);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER where OFFICECODE = 'b'").toInt(), 1);
}

TEST_F(OfficeConsoleTest, AddsEditsAndDeletesProgramUsers) {
  AddOffice(1, "a", "A", "1");
  AddUser(4, "first", "a", "M", "m-pass");
  OpenOffice("a");
  form->Edit19->setText("A");
  form->Edit20->setText("a");
  form->Edit1->setText("second");
  form->Edit2->setText(QStringLiteral("둘째"));
  form->Edit3->setText("pw2");
  form->ComboBox4->setCurrentIndex(1);  // D
  form->Button4Click();
  EXPECT_EQ(dialogs.lastMessage(), "insert ok!");
  EXPECT_EQ(Stored("select ID from FOLIOARK_USER_PRG where NO = :no", 5), "second");
  EXPECT_EQ(Stored("select TOOLNAME from FOLIOARK_USER_PRG where NO = :no", 5), "D");
  EXPECT_EQ(Stored("select PRG_REGDATE from FOLIOARK_USER_PRG where NO = :no", 5), "20240506");
  EXPECT_EQ(Stored("select PASSWORD from FOLIOARK_USER_PRG where NO = :no", 5), "pw2");  // sibling program's form
  // The list is not reloaded by an add.
  EXPECT_EQ(Column(form->AdvColumnGrid2, 1), QStringList{"first"});

  // A new user needs a password.
  form->Edit3->clear();
  form->Button4Click();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("비밀번호를 입력하세요!"));

  OpenOffice("a");
  OpenUser("second");
  form->Edit2->setText("renamed");
  form->Button3Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Stored("select NAME from FOLIOARK_USER_PRG where NO = :no", 5), "renamed");
  EXPECT_EQ(Stored("select PASSWORD from FOLIOARK_USER_PRG where NO = :no", 5), "pw2");
  EXPECT_EQ(Column(form->AdvColumnGrid2, 2), (QStringList{"name first", "renamed"}));

  OpenUser("second");
  dialogs.clear();
  dialogs.answer(true);
  form->Button6Click();
  EXPECT_EQ(dialogs.questions(), QStringList{QStringLiteral("선택한 프로그램을 삭제할까요?.")});
  EXPECT_EQ(dialogs.messages(), QStringList{"delete ok!"});
  EXPECT_EQ(Column(form->AdvColumnGrid2, 1), QStringList{"first"});
  // The panel no longer holds the deleted user: its values are no user's any more.
  EXPECT_EQ(form->Label31->text(), "");
  EXPECT_EQ(form->Edit1->text(), "");
  EXPECT_EQ(form->Edit2->text(), "");

  // The same user again, by either button: named as deleted here, nothing asked, nothing written; a 신규저장
  // files nothing of it.
  const QString deletedHere = QStringLiteral("\"%1할 프로그램 사용자이(가) 없습니다: NO 5 「second」. %2\" 오류 발생");
  dialogs.clear();
  form->Button6Click();
  form->Button3Click();
  form->Button4Click();
  EXPECT_TRUE(dialogs.questions().isEmpty());
  EXPECT_EQ(dialogs.messages(),
            (QStringList{deletedHere.arg(QStringLiteral("삭제"), QStringLiteral("이미 이 자리에서 삭제했습니다.")),
                         deletedHere.arg(QStringLiteral("수정"),
                                         QStringLiteral("이 자리에서 삭제했습니다. 아무것도 저장하지 않았습니다.")),
                         QStringLiteral("아이디를 입력하세요!")}));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_PRG").toInt(), 1);

  // A user another station deleted since the panel loaded it is named as deleted elsewhere.
  OpenUser("first");
  {
    SqlConnection station2(QStringLiteral("station2"), TestDb::params());
    station2.exec("delete from FOLIOARK_USER_PRG where NO = 4");
  }
  dialogs.clear();
  dialogs.answer(true);
  form->Button6Click();
  EXPECT_EQ(dialogs.messages(),
            (QStringList{QStringLiteral("\"삭제할 프로그램 사용자이(가) 없습니다: NO 4 「first」. 이미 다른 곳에서 "
                                        "삭제되었습니다.\" 오류 발생"),
                         QStringLiteral("검색결과가 없습니다. ")}));
}

// After the console's own delete of an office, nothing of it stays to be written: its row leaves the list,
// the panels, its logins and its notes' list are emptied, and a 수정 or 삭제 after it names the office (and
// the login the panel held, which went with it) as deleted here, not elsewhere.
TEST_F(OfficeConsoleTest, AnOfficeDeletedHereLeavesTheListAndThePanels) {
  AddOfficeToDeleteAndOneToKeep();
  form->Com_Select->setCurrentIndex(0);
  form->Edit21->setText("20000101");
  form->Btn_SrhClick();
  ASSERT_EQ(Column(form->AdvColumnGrid1, 1), (QStringList{"a", "keep"}));
  Click(form->AdvColumnGrid1, 0);
  form->AdvColumnGrid1Click();
  OpenUser("a2");
  ASSERT_EQ(form->AdvColumnGrid3->cell(0, 2), "note");
  form->Memo2->setPlainText("typed, then deleted");

  dialogs.clear();
  dialogs.answer(true);
  form->Button7Click();
  ASSERT_EQ(dialogs.messages(), QStringList{"delete ok!"});
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), QStringList{"keep"});
  for (QLineEdit* e : {form->Edit5, form->Edit6, form->Edit11, form->Edit19, form->Edit20, form->Edit1, form->Edit2})
    EXPECT_EQ(e->text(), "");
  EXPECT_EQ(form->Label28->text(), "");
  EXPECT_EQ(form->Label31->text(), "");
  EXPECT_EQ(form->Memo2->toPlainText(), "");
  ASSERT_EQ(form->AdvColumnGrid2->rowCount(), 1);
  EXPECT_EQ(form->AdvColumnGrid2->cell(0, 1), "");
  ASSERT_EQ(form->AdvColumnGrid3->rowCount(), 1);
  EXPECT_EQ(form->AdvColumnGrid3->cell(0, 2), "");
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY where OFFICECODE = 'a'").toInt(), 1);

  const QString office = QStringLiteral("\"%1할 업체이(가) 없습니다: NO 1 「A」. %2\" 오류 발생");
  const QString saveText = QStringLiteral("이 자리에서 삭제했습니다. 아무것도 저장하지 않았습니다.");
  dialogs.clear();
  form->Button1Click();
  form->Button7Click();
  form->Button3Click();
  form->Button2Click();
  EXPECT_TRUE(dialogs.questions().isEmpty());
  EXPECT_EQ(dialogs.messages(),
            (QStringList{office.arg(QStringLiteral("수정"), saveText),
                         office.arg(QStringLiteral("삭제"), QStringLiteral("이미 이 자리에서 삭제했습니다.")),
                         QStringLiteral("\"수정할 프로그램 사용자이(가) 없습니다: NO 2 「a2」. %1\" 오류 발생").arg(saveText),
                         QStringLiteral("업체명을 입력하세요!")}));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER").toInt(), 1);

  // A new listing starts afresh: its empty panel has nothing to save. Another office loaded, the buttons
  // are its.
  form->Btn_SrhClick();
  dialogs.clear();
  form->Button1Click();
  EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("수정할 대상이 없습니다.")});
  OpenOffice("keep");
  form->Edit5->setText("Kept");
  dialogs.clear();
  form->Button1Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(Stored("select OFFICEDEPT from FOLIOARK_USER where NO = :no", 2), "Kept");
}

TEST_F(OfficeConsoleTest, ValuesOutsideTheCombosSurviveASave) {
  AddOffice(1, "pub", "Publisher", "1", "4");
  db().exec("update FOLIOARK_USER set GRADE = 'Z', STATE = '', CONTRACT_UNIT = 'WEEK' where NO = 1");
  AddUser(1, "me", "pub", "S", "stored-secret");
  OpenOffice("pub");
  EXPECT_EQ(form->ComboBox2->currentIndex(), -1);
  EXPECT_EQ(form->ComboBox2->placeholderText(), "4");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Stored("select ADMIN_LEVEL from FOLIOARK_USER where NO = :no", 1), "4");
  EXPECT_EQ(Stored("select GRADE from FOLIOARK_USER where NO = :no", 1), "Z");
  EXPECT_EQ(Stored("select CONTRACT_UNIT from FOLIOARK_USER where NO = :no", 1), "WEEK");

  // A chosen level replaces it.
  form->ComboBox2->setCurrentIndex(5);
  form->Button1Click();
  EXPECT_EQ(Stored("select ADMIN_LEVEL from FOLIOARK_USER where NO = :no", 1), "9");

  OpenUser("me");
  EXPECT_EQ(form->ComboBox4->currentText(), "S");
  form->Button3Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Stored("select TOOLNAME from FOLIOARK_USER_PRG where NO = :no", 1), "S");
  EXPECT_EQ(Stored("select PASSWORD from FOLIOARK_USER_PRG where NO = :no", 1), "stored-secret");
}

TEST_F(OfficeConsoleTest, StoredPasswordsAreNeverShownAndOwnRowsAreHashed) {
  AddOffice(1, "a", "A", "1");
  AddUser(1, "own", "a", "S", "own-secret");
  AddUser(2, "marc", "a", "M", "marc-secret");
  OpenOffice("a");
  EXPECT_EQ(Column(form->AdvColumnGrid2, 3), (QStringList{AdminShared::kPasswordMask, AdminShared::kPasswordMask}));
  OpenUser("own");
  EXPECT_TRUE(form->Edit3->text().isEmpty());
  EXPECT_EQ(form->Edit3->echoMode(), QLineEdit::Password);
  for (const char* secret : {"own-secret", "marc-secret"})
    EXPECT_TRUE(ShownTextsContaining(form, secret).isEmpty()) << secret;

  // A new password of this program's own row is stored hashed, one of a sibling program's as typed.
  form->Edit3->setText(" new-own ");
  form->Button3Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  const QString stored = Stored("select PASSWORD from FOLIOARK_USER_PRG where NO = :no", 1);
  EXPECT_TRUE(PasswordHash::isHash(stored)) << stored.toStdString();
  EXPECT_TRUE(PasswordHash::verify("new-own", stored));
  EXPECT_TRUE(form->Edit3->text().isEmpty());
  OpenUser("marc");
  form->Edit3->setText("new-marc");
  form->Button3Click();
  EXPECT_EQ(Stored("select PASSWORD from FOLIOARK_USER_PRG where NO = :no", 2), "new-marc");
  for (const QString& secret : {stored, QString("new-marc"), QString("new-own")})
    EXPECT_TRUE(ShownTextsContaining(form, secret).isEmpty()) << secret.toStdString();

  // A new row copied from a loaded "S" row keeps that tool and is hashed too.
  OpenUser("own");
  form->Edit1->setText("own2");
  form->Edit3->setText("pw-own2");
  form->Button4Click();
  EXPECT_EQ(Stored("select TOOLNAME from FOLIOARK_USER_PRG where NO = :no", 3), "S");
  EXPECT_TRUE(PasswordHash::verify("pw-own2", Stored("select PASSWORD from FOLIOARK_USER_PRG where NO = :no", 3)));
}

TEST_F(OfficeConsoleTest, ANewClerkOfThisProgramIsMadeInTheConsoleAndLogsIn) {
  AddOffice(1, "a", "A", "1");
  AddUser(1, "marc", "a", "M", "marc-secret");
  OpenOffice("a");
  QStringList kinds;
  for (int i = 0; i < form->ComboBox4->count(); ++i) kinds << form->ComboBox4->itemText(i);
  EXPECT_EQ(kinds, (QStringList{"M", "D", "S"}));
  form->Edit19->setText("A");
  form->Edit20->setText("a");
  form->Edit1->setText("clerk");
  form->Edit2->setText(QStringLiteral("새 직원"));
  form->Edit3->setText("clerk-pw1");
  form->ComboBox4->setCurrentIndex(2);
  form->Button4Click();
  EXPECT_EQ(dialogs.lastMessage(), "insert ok!");
  const QString stored = Stored("select PASSWORD from FOLIOARK_USER_PRG where ID = 'clerk' and NO = :no", 2);
  EXPECT_TRUE(PasswordHash::isHash(stored)) << stored.toStdString();
  EXPECT_TRUE(ShownTextsContaining(form, "clerk-pw1").isEmpty());
  const LoginCheck login = CheckLogin(db(), "clerk", "clerk-pw1");
  EXPECT_TRUE(login.ok) << login.message.toStdString();
  EXPECT_EQ(login.row.officeCode, "a");
  EXPECT_FALSE(CheckLogin(db(), "clerk", "wrong").ok);
}

TEST_F(OfficeConsoleTest, RequestFlagReordersTheList) {
  db().exec("insert into FOLIOARK_Req_User (NO, Request, Regdate, Complete) values "
            "(1, 'old done', '2024-01-01', 'Y'), (2, 'open', '2024-02-01', 'N'), (3, 'new done', '2024-03-01', 'Y')");
  form->RequestTableRefresh();
  EXPECT_EQ(Column(form->AdvColumnGrid4, 0), (QStringList{"2", "3", "1"}));
  Click(form->AdvColumnGrid4, 1);
  form->AdvColumnGrid4Click();
  EXPECT_EQ(form->ComboBox10->currentText(), "Y");
  form->ComboBox10->setCurrentIndex(1);  // N
  form->ComboBox10Change();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Column(form->AdvColumnGrid4, 0), (QStringList{"3", "2", "1"}));

  // A request removed meanwhile is not confirmed.
  Click(form->AdvColumnGrid4, 2);
  db().exec("delete from FOLIOARK_Req_User where NO = 1");
  form->ComboBox10Change();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("수정할 요청사항이(가) 없습니다: NO 1 「old done」. 다른 곳에서 "
                                                  "삭제되었습니다. 아무것도 저장하지 않았습니다."));
}

TEST_F(OfficeConsoleTest, ClosingHidesAndKeepsTheLists) {
  AddOffice(1, "a", "A", "1");
  AddUser(1, "a1", "a", "S", "p");
  SearchName("A");
  form->close();
  QCoreApplication::processEvents();
  ASSERT_FALSE(form.isNull());
  EXPECT_FALSE(form->isVisible());
  form->show();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), QStringList{"a"});
}

TEST_F(OfficeConsoleTest, RendersWithoutCrashOrStrayDialog) {
  AddOffice(1, "haneul", QStringLiteral("하늘 본사"), "30", "9");
  AddOffice(2, "lib01", QStringLiteral("푸른 도서관"), "12", "3");
  AddUser(1, "admin", "haneul", "S", "secret");
  AddUser(2, "librarian", "lib01", "M", "secret");
  db().exec("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT, OFFICECODE, HISTORY, INSDATE) values "
            "('푸른 도서관', 'lib01', '계약 갱신 상담', '2024-04-01 10:00:00')");
  db().exec("insert into FOLIOARK_Req_User (NO, Request, Regdate, Complete) values (1, '엑셀 양식 추가', '2024-04-02', 'N')");
  form->RequestTableRefresh();
  form->Edit22->setText("20991231");
  form->Btn_SrhClick();
  Click(form->AdvColumnGrid1, 1);
  form->AdvColumnGrid1Click();
  Click(form->AdvColumnGrid2, 0);
  form->AdvColumnGrid2Click();
  Render(form, "TfrmAdminMng");
}

}  // namespace
