/*
 * Drives the version form against a real VERSION table: the form loads the marc and dupchk
 * versions into two boxes, and each button writes its own box back to its own row. The tests check
 * that input is trimmed, and that blank or non-numeric input is refused with a message and leaves
 * the row unchanged. They also check that a missing row is reported rather than inserted, and that
 * a version changed on another connection since loading is asked about before being overwritten.
 * Dialogs are scripted, so each box shown is recorded and each question takes the next queued
 * answer.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "AdminTestUtil.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "app/VersionForm.h"

using namespace AdminTest;

namespace {

class VersionConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDb::ensure();
    // Emptying VERSION here lets each test insert exactly the rows it needs.
    TestDb::truncate({"VERSION"});
  }
  QString Stored(const QString& target) {
    // Reads the row straight from the database, so a test sees what was written, not what the form
    // holds.
    return db().scalar("select version from VERSION where TARGET = :t", {{":t", target}}).toString();
  }
  ScriptedDialogs dialogs;
};

TEST_F(VersionConsoleTest, ShowsAndSavesTheSiblingVersions) {
  // The vorevaro row has no box on the form and must come through both saves unchanged.
  db().exec("insert into VERSION (TARGET, version) values ('marc', '1.2'), ('dupchk', '3.4'), ('vorevaro', '9.9')");
  TfrmVersion form;
  EXPECT_EQ(form.Edit1->text(), "1.2");
  EXPECT_EQ(form.Edit2->text(), "3.4");
  // Padding is stripped before storing, so " 1.3 " is stored as "1.3".
  form.Edit1->setText(" 1.3 ");
  form.Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  form.Edit2->setText("3.5");
  form.Button2Click();
  EXPECT_EQ(Stored("marc"), "1.3");
  EXPECT_EQ(Stored("dupchk"), "3.5");
  EXPECT_EQ(Stored("vorevaro"), "9.9");
  // Input of blanks only counts as empty, and the stored 1.3 stays.
  form.Edit1->setText("   ");
  form.Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("마크프로그램 버전 입력란이 비었습니다!"));
  form.Edit2->clear();
  form.Button2Click();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("복본검색프로그램 버전 입력란이 비었습니다!"));
  EXPECT_EQ(Stored("marc"), "1.3");
  // Only what an updater can compare is stored.
  for (const char* typed : {"abc", "1.2b", "1..2", "v2", "1.2."}) {
    form.Edit1->setText(typed);
    form.Button1Click();
    EXPECT_EQ(dialogs.lastMessage(),
              QStringLiteral("버전은 숫자로, 또는 점으로 나눈 숫자로 입력하세요 (예: 7.1, 1.4.0.10): %1").arg(typed));
  }
  EXPECT_EQ(Stored("marc"), "1.3");
  // A single number with no dot is an accepted version.
  form.Edit1->setText("1404");
  form.Button1Click();
  EXPECT_EQ(Stored("marc"), "1404");
  form.Edit1->setText("2.0");
  AdminTest::Render(&form, "TfrmVersion");
}

TEST_F(VersionConsoleTest, MissingRowIsNotReportedAsUpdated) {
  // Only the marc row exists, so the second box loads empty and its save finds no row to change.
  db().exec("insert into VERSION (TARGET, version) values ('marc', '1.2')");
  TfrmVersion form;
  EXPECT_TRUE(form.Edit2->text().isEmpty());
  form.Edit2->setText("1.0");
  form.Button2Click();
  EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("\"수정할 대상이 없습니다.\" 오류 발생")});
  // The failed save added no dupchk row.
  EXPECT_EQ(db().scalar("select count(*) from VERSION").toInt(), 1);
}

// Two stations: B stores a version after A's console showed the rows. A's save of a box, changed or not,
// asks before it puts its version over B's (아니오 ready, B's kept); 예 writes, and a save after that goes
// over what A stored. A version B stored that A types too is simply stored.
TEST_F(VersionConsoleTest, AVersionStoredElsewhereSinceIsAskedAbout) {
  db().exec("insert into VERSION (TARGET, version) values ('marc', '1.2'), ('dupchk', '3.4')");
  TfrmVersion form;
  // A second connection with the same parameters plays the other station.
  SqlConnection stationB(QStringLiteral("stationB"), TestDb::params());
  stationB.exec("update VERSION set version = '1.5' where TARGET = 'marc'");
  stationB.exec("update VERSION set version = '3.6' where TARGET = 'dupchk'");

  form.Edit1->setText("1.3");
  // The queued 아니오 declines the question, so B's 1.5 must remain.
  dialogs.answer(false);
  form.Button1Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "question");
  EXPECT_TRUE(dialogs.shown[0].defaultNo);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("이 창이 마크프로그램 버전을 불러온 뒤에 다른 곳에서 고쳤습니다: "
                                                  "「1.2」 → 「1.5」\r\n저장하면 그 변경은 없어집니다. 그래도 "
                                                  "저장하시겠습니까?"));
  EXPECT_EQ(Stored("marc"), "1.5");

  // The box as loaded, pressed unchanged: B's version is not put back unasked either.
  dialogs.clear();
  dialogs.answer(false);
  form.Button2Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("복본검색프로그램 버전") + QStringLiteral(
                                                 "을 불러온 뒤에 다른 곳에서 고쳤습니다: 「3.4」 → 「3.6」")));
  EXPECT_EQ(Stored("dupchk"), "3.6");

  dialogs.clear();
  // Answered 예, the save writes 1.3 over B's 1.5.
  dialogs.answer(true);
  form.Button1Click();
  EXPECT_EQ(dialogs.messages(), QStringList({"update ok!"}));
  EXPECT_EQ(Stored("marc"), "1.3");
  dialogs.clear();
  // The form now compares against the 1.3 it stored itself, so this save asks nothing and the one
  // box shown is the confirmation.
  form.Edit1->setText("1.4");
  form.Button1Click();
  EXPECT_EQ(dialogs.messages(), QStringList({"update ok!"}));
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(Stored("marc"), "1.4");

  stationB.exec("update VERSION set version = '1.6' where TARGET = 'marc'");
  dialogs.clear();
  // B changed the row, but to the value A types, so nothing would be lost and no question is
  // shown.
  form.Edit1->setText("1.6");
  form.Button1Click();
  EXPECT_EQ(dialogs.messages(), QStringList({"update ok!"}));
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(Stored("marc"), "1.6");
}

}  // namespace
