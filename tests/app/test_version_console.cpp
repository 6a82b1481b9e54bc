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
    TestDb::truncate({"VERSION"});
  }
  QString Stored(const QString& target) {
    return db().scalar("select version from VERSION where TARGET = :t", {{":t", target}}).toString();
  }
  ScriptedDialogs dialogs;
};

TEST_F(VersionConsoleTest, ShowsAndSavesTheSiblingVersions) {
  db().exec("insert into VERSION (TARGET, version) values ('marc', '1.2'), ('dupchk', '3.4'), ('vorevaro', '9.9')");
  TfrmVersion form;
  EXPECT_EQ(form.Edit1->text(), "1.2");
  EXPECT_EQ(form.Edit2->text(), "3.4");
  form.Edit1->setText(" 1.3 ");
  form.Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  form.Edit2->setText("3.5");
  form.Button2Click();
  EXPECT_EQ(Stored("marc"), "1.3");
  EXPECT_EQ(Stored("dupchk"), "3.5");
  EXPECT_EQ(Stored("vorevaro"), "9.9");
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
  form.Edit1->setText("1404");
  form.Button1Click();
  EXPECT_EQ(Stored("marc"), "1404");
  form.Edit1->setText("2.0");
  AdminTest::Render(&form, "TfrmVersion");
}

TEST_F(VersionConsoleTest, MissingRowIsNotReportedAsUpdated) {
  db().exec("insert into VERSION (TARGET, version) values ('marc', '1.2')");
  TfrmVersion form;
  EXPECT_TRUE(form.Edit2->text().isEmpty());
  form.Edit2->setText("1.0");
  form.Button2Click();
  EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("\"수정할 대상이 없습니다.\" 오류 발생")});
  EXPECT_EQ(db().scalar("select count(*) from VERSION").toInt(), 1);
}

}  // namespace
