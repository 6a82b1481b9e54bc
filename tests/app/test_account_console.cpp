/*
 * Tests the account console TfrmAdmin against a USER_INFO_C table emptied before each test. Rows
 * are written straight to the table with AddAccount. The form is then driven by filling its boxes
 * and calling its click handlers directly. Results are read back through Stored, the grid's
 * columns and the messages that ScriptedDialogs records. Search picks a field and keyword before
 * the search button. Open picks a grid row and loads it into the panel, and "수정" (Button1Click)
 * later writes that panel back. "신규저장" (Button2Click) stores a new account.
 */
#include <gtest/gtest.h>
#include <QLabel>

#include <QListWidget>

#include "app/AccountStore.h"
#include "app/AdminForm.h"
#include "app/AdminShared.h"
#include "AdminTestUtil.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

using namespace AdminTest;

namespace {

// The password "secret-" plus the ID lets tests prove the panel never shows it and an edit keeps
// it. The fixed LASTLOGIN lets them prove an edit leaves it as stored. The office code is "c" plus
// the ID, so searching office codes for "clee" finds lee02.
void AddAccount(int no, const QString& id, const QString& name, const QString& dept, const QString& level = "2",
                const QString& grade = "G") {
  db().exec("insert into USER_INFO_C (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, GRADE, ADMIN_LEVEL, REGDATE, "
            "MENU1, MENU2, MENU3, LASTLOGIN) values (:no, :id, :n, :pw, :d, :c, :g, :l, '20230101', 'y', 'y', 'y', "
            "'2024-01-02 03:04:05')",
            {{":no", no}, {":id", id}, {":n", name}, {":pw", "secret-" + id}, {":d", dept}, {":c", "c" + id}, {":g", grade},
             {":l", level}});
}

// The column name is spliced into the statement text because a column cannot be bound. Only the
// key NO is bound.
QString Stored(const char* column, int no) {
  return db().scalar(QStringLiteral("select %1 from USER_INFO_C where NO = :no").arg(QLatin1String(column)), {{":no", no}})
      .toString();
}

class AccountConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDb::ensure();
    // An empty table lets the first new account get NO 1 in NewAccountsTakeLargestKeyPlusOne.
    TestDb::truncate({"USER_INFO_C"});
    form = new TfrmAdmin();
    form->show();
  }
  // form is a QPointer, so a form that is already destroyed leaves it null, and deleting null does
  // nothing.
  void TearDown() override { delete form.data(); }
  void Search(int field, const QString& keyword) {
    form->Com_Select->setCurrentIndex(field);
    form->Ed_Keyword->setText(keyword);
    form->Btn_SrhClick();
  }
  void Open(int row) {
    Click(form->SMDBGrid1, row);
    form->SMDBGrid1CellClick();
  }
  // Records each message the form shows, read back through messages() and lastMessage().
  ScriptedDialogs dialogs;
  QPointer<TfrmAdmin> form;
};

// By these cases, field 0 searches OFFICEDEPT, 1 OFFICECODE, 2 NAME and 3 ID, and keywords holding
// a quote still match. In the ID field, "%" lists all three accounts. Label1 shows the number of
// rows found.
TEST_F(AccountConsoleTest, SearchesEachFieldAndAQuote) {
  AddAccount(1, "kim01", QStringLiteral("김철수"), QStringLiteral("하늘도서관"));
  AddAccount(2, "lee02", QStringLiteral("이영희"), "O'Reilly books");
  AddAccount(3, "park'3", QStringLiteral("박민수"), QStringLiteral("바다도서관"));
  struct Case {
    int field;
    QString keyword;
    QStringList ids;
  } cases[] = {
      {0, QStringLiteral("도서관"), {"kim01", "park'3"}},
      {0, "O'Reilly", {"lee02"}},
      {1, "clee", {"lee02"}},
      {2, QStringLiteral("영희"), {"lee02"}},
      {3, "k'", {"park'3"}},
      {3, "%", {"kim01", "lee02", "park'3"}},
  };
  for (const Case& c : cases) {
    Search(c.field, c.keyword);
    EXPECT_EQ(Column(form->SMDBGrid1, 1), c.ids) << c.keyword.toStdString();
    EXPECT_EQ(form->Label1->text(), QString::number(c.ids.size()));
  }
  // None of the searches above showed a message. Only the blank keyword below does, and it is
  // refused.
  EXPECT_TRUE(dialogs.messages().isEmpty());
  form->Ed_Keyword->setText("  ");
  form->Btn_SrhClick();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("검색키워드를 입력"));
}

// A new account's NO is the largest stored NO plus one. On the empty table it is 1; once NO 10
// exists, the next is 11. The ID " new " is stored trimmed. GRADE and ADMIN_LEVEL default to "G"
// and "0". Service item 8, when checked, stores MENU9 = 'y'.
TEST_F(AccountConsoleTest, NewAccountsTakeLargestKeyPlusOne) {
  form->Edit1->setText(" new ");
  form->Edit2->setText(QStringLiteral("새사람"));
  form->Edit3->setText("pw");
  form->Edit5->setText(QStringLiteral("새업체"));
  form->Edit6->setText("newco");
  form->cbSelectServiceMng->item(8)->setCheckState(Qt::Checked);
  form->Button2Click();
  EXPECT_EQ(dialogs.lastMessage(), "insert ok!");
  EXPECT_EQ(Stored("ID", 1), "new");
  EXPECT_EQ(Stored("GRADE", 1), "G");
  EXPECT_EQ(Stored("ADMIN_LEVEL", 1), "0");
  EXPECT_EQ(Stored("MENU9", 1), "y");
  AddAccount(10, "ten", "Ten", "T");
  // Edit2, Edit5 and Edit6 still hold the first account's values, so only the ID and password need
  // typing again.
  form->Edit1->setText("next");
  form->Edit3->setText("pw");
  form->Button2Click();
  EXPECT_EQ(Stored("ID", 11), "next");
  // The panel names the account just stored.
  EXPECT_EQ(form->Label28->text(), "11");
}

// Each case gets an ID of its own so no case collides with a row stored before. Clearing the
// dialogs makes each case show exactly one message. A refused fee stores no row at all. For
// example, "1,000" stores 1000, and "2147483648" is one past the largest accepted value.
TEST_F(AccountConsoleTest, AFeeIsStoredOnlyAsAWholeNumber) {
  int n = 0;
  for (const FeeCase& c : FeeCases()) {
    const QString id = QStringLiteral("fee%1").arg(++n);
    form->Edit1->setText(id);
    form->Edit2->setText(QStringLiteral("새사람"));
    form->Edit3->setText("pw");
    form->Edit5->setText(QStringLiteral("새업체"));
    form->Edit6->setText("newco");
    form->Edit11->setText(QString::fromUtf8(c.typed));
    dialogs.clear();
    form->Button2Click();
    EXPECT_EQ(dialogs.messages(), QStringList{c.said}) << c.typed;
    const QVariant stored = db().scalar("select MONTHLY_PAY from USER_INFO_C where ID = :id", {{":id", id}});
    EXPECT_EQ(stored.isValid(), c.said == "insert ok!") << c.typed;
    if (stored.isValid()) {
      EXPECT_EQ(stored.toString(), c.stored) << c.typed;
    }
  }
}

// Each required box is blanked in turn while the others hold "x". Two blanks count as empty, and
// the table stays empty throughout.
TEST_F(AccountConsoleTest, RequiredValuesWriteNothing) {
  const struct {
    QLineEdit* edit;
    QString message;
  } cases[] = {{form->Edit1, QStringLiteral("아이디를 입력하세요!")},
               {form->Edit2, QStringLiteral("담당자 이름을 입력하세요!")},
               {form->Edit3, QStringLiteral("비밀번호를 입력하세요!")},
               {form->Edit5, QStringLiteral("업체명을 입력하세요!")},
               {form->Edit6, QStringLiteral("업체코드를 입력하세요!")}};
  for (const auto& c : cases) {
    for (const auto& other : cases) other.edit->setText("x");
    c.edit->setText("  ");
    form->Button2Click();
    EXPECT_EQ(dialogs.lastMessage(), c.message);
  }
  EXPECT_EQ(db().scalar("select count(*) from USER_INFO_C").toInt(), 0);
  // "수정" before any account was loaded fails on the empty key.
  for (const auto& c : cases) c.edit->setText("x");
  // With no account loaded, the key is empty, and "수정" reports it as an invalid integer.
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("\"'' is not a valid integer value\" 오류 발생"));
}

// ADMIN_LEVEL 4 and GRADE X are values the combos do not list, so both combos show -1, yet a save
// keeps them as stored. A blank password box keeps the stored password.
TEST_F(AccountConsoleTest, EditKeepsPasswordAndValuesOutsideTheCombos) {
  AddAccount(1, "pub", "Publisher", "P", "4", "X");
  AddAccount(2, "lib", "Library", "L", "3", "A");
  Search(3, "");
  Search(3, "pub");
  Open(0);
  EXPECT_EQ(form->Edit1->text(), "pub");
  EXPECT_EQ(form->Edit8->text(), "2024-01-02 03:04:05");
  EXPECT_EQ(form->ComboBox2->currentIndex(), -1);
  EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
  EXPECT_TRUE(form->Edit3->text().isEmpty());
  EXPECT_TRUE(ShownTextsContaining(form, "secret-pub").isEmpty());
  form->Edit2->setText("Renamed");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Stored("NAME", 1), "Renamed");
  EXPECT_EQ(Stored("ADMIN_LEVEL", 1), "4");
  EXPECT_EQ(Stored("GRADE", 1), "X");
  EXPECT_EQ(Stored("PASSWORD", 1), "secret-pub");
  EXPECT_EQ(Stored("LASTLOGIN", 1), "2024-01-02 03:04:05");

  // A typed password replaces the stored one; the box does not keep it.
  form->Edit3->setText("changed");
  form->Button1Click();
  EXPECT_EQ(Stored("PASSWORD", 1), "changed");
  EXPECT_TRUE(form->Edit3->text().isEmpty());

  // Services follow the account loaded last.
  db().exec("update USER_INFO_C set MENU2 = '', MENU3 = '' where NO = 2");
  Search(3, "lib");
  Open(0);
  // Loading "lib" sets the combo to its level 3. Its services follow its MENU columns: MENU1 'y'
  // checks item 0, while the MENU2 just blanked leaves item 1 unchecked.
  EXPECT_EQ(form->ComboBox2->currentText(), "3");
  EXPECT_EQ(form->cbSelectServiceMng->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(form->cbSelectServiceMng->item(1)->checkState(), Qt::Unchecked);

  // The account was deleted meanwhile: a failure, not "update ok!".
  db().exec("delete from USER_INFO_C where NO = 2");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(),
            QStringLiteral("\"수정할 계정이(가) 없습니다: NO 2 「lib」%1\" 오류 발생").arg(". 다른 곳에서 삭제되었습니다. 아무것도 저장하지 않았습니다."));
}

// Which account lands in row 0 depends on the grid's order. The test therefore reads the loaded
// key from Label28 and checks that account's name afterwards.
TEST_F(AccountConsoleTest, AClickOnAVanishedAccountEmptiesThePanel) {
  AddAccount(1, "pub", "Publisher", "P");
  AddAccount(2, "lib", "Library", "L");
  Search(3, "b");  // both ids
  Open(0);
  const QString loaded = form->Label28->text();
  ASSERT_FALSE(loaded.isEmpty());
  const QString gone = form->SMDBGrid1->cell(1, 0);
  db().exec("delete from USER_INFO_C where NO = :no", {{":no", gone.toInt()}});
  // Clicking a row whose account was deleted behind the grid clears the panel and its key. The
  // later "수정" then has nothing loaded to write over.
  Open(1);
  EXPECT_TRUE(form->Label28->text().isEmpty());
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  form->Edit1->setText("x");
  form->Edit2->setText("y");
  form->Edit3->setText("z");
  form->Edit5->setText("d");
  form->Edit6->setText("c");
  form->Button1Click();  // nothing loaded: the account loaded before is not written over
  EXPECT_NE(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Stored("NAME", loaded.toInt()), loaded == "1" ? "Publisher" : "Library");
}

// Renders the loaded form. Each service row must be at least 18 pixels tall and lie wholly inside
// the list's viewport.
TEST_F(AccountConsoleTest, ServiceBoxesAreDrawnWhole) {
  AddAccount(1, "kim01", QStringLiteral("김철수"), QStringLiteral("하늘도서관"), "9");
  AddAccount(2, "lee02", QStringLiteral("이영희"), QStringLiteral("바다도서관"), "3");
  Search(0, QStringLiteral("도서관"));
  Open(0);
  Render(form, "TfrmAdmin");
  // Each service's box is drawn whole: its row is as tall as the box, and every row is in view.
  QListWidget* services = form->cbSelectServiceMng;
  for (int i = 0; i < services->count(); ++i) {
    const QRect row = services->visualItemRect(services->item(i));
    EXPECT_GE(row.height(), 18) << i;
    EXPECT_TRUE(services->viewport()->rect().contains(row)) << i;
  }
}

}  // namespace

// " Clerk " is refused against the stored "clerk", so the table's comparison ignores letter case
// and outer blanks. The refusal names the trimmed ID. Changing another account to that ID is
// refused too, while saving an account with its own ID succeeds.
TEST_F(AccountConsoleTest, AnIdThatExistsIsNotStoredASecondTime) {
  AddAccount(1, "clerk", "Clerk", "A");
  AddAccount(2, "other", "Other", "B");
  const auto fill = [&](const QString& id) {
    form->Edit1->setText(id);
    form->Edit2->setText(QStringLiteral("담당"));
    form->Edit3->setText("pw");
    form->Edit5->setText(QStringLiteral("업체"));
    form->Edit6->setText("co");
  };
  const QString taken =
      QStringLiteral("\"아이디 Clerk은(는) 이미 등록된 아이디입니다. 다른 아이디를 입력하세요.\" 오류 발생");
  // "신규저장" of an ID that exists (letter case and blanks as the table compares them).
  fill(" Clerk ");
  form->Button2Click();
  EXPECT_EQ(dialogs.lastMessage(), taken);
  EXPECT_EQ(db().scalar("select count(*) from USER_INFO_C").toInt(), 2);
  EXPECT_EQ(Stored("PASSWORD", 1), "secret-clerk");

  // "수정" of another account to that ID is refused; its own ID saves.
  Search(3, "other");
  Open(0);
  form->Edit1->setText("Clerk");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), taken);
  EXPECT_EQ(Stored("ID", 2), "other");
  form->Edit1->setText("other");
  form->Edit2->setText("renamed");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(Stored("NAME", 2), "renamed");

  // A new ID is stored once; pressed again it is refused.
  fill("fresh");
  form->Button2Click();
  EXPECT_EQ(dialogs.lastMessage(), "insert ok!");
  fill("fresh");
  form->Button2Click();
  EXPECT_EQ(dialogs.lastMessage(),
            QStringLiteral("\"아이디 fresh은(는) 이미 등록된 아이디입니다. 다른 아이디를 입력하세요.\" 오류 발생"));
  EXPECT_EQ(db().scalar("select count(*) from USER_INFO_C where ID = 'fresh'").toInt(), 1);

  // Two stations adding one ID at once store it once.
  ColumnValues account;
  // The same column values go to both stations, so both inserts carry the ID "twin".
  for (const auto& [k, v] : {std::pair{"ID", "twin"}, {"NAME", "n"}, {"PASSWORD", "pw"}, {"OFFICEDEPT", "A"},
                             {"OFFICECODE", "a"}})
    account.insert(k, v);
  const std::function<void(SqlConnection&)> writes[2] = {
      [&](SqlConnection& c) { AccountStore::Insert(c, account); },
      [&](SqlConnection& c) { AccountStore::Insert(c, account); }};
  // Both inserts wait on the table's key lock and then run together. Exactly one row must be
  // stored, and the other station must get AccountStore's text for a taken ID.
  OneOfTwoStationsStores("USER_INFO_C", writes, "select count(*) from USER_INFO_C where ID = 'twin'",
                         AccountStore::IdTakenText("twin"));
}
