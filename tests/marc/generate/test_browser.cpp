/*
 * These tests drive the KDC/DDC browser form over small class tables that are refilled in the test
 * database before each test. On the drill-down pages, a click on a line of one memo fills the next
 * memo and the value edit. The keyword pages search captions anywhere and codes by prefix. The
 * copy buttons put a value on the clipboard. Each test builds its own form, and dialogs_ collects
 * the messages the form raises so the tests can check them.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include "marc/generate/KDCDDC.h"
#include "platform/TextUtil.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

namespace {

class BrowserTest : public ::testing::Test {
 protected:
  // Both tables are truncated before the inserts, so each test sees exactly these rows and no
  // leftovers from other tests.
  void SetUp() override {
    SqlConnection& db = TestDb::ensure();
    TestDb::truncate({"KDC_TABLE", "DDC_TABLE"});
    // '981' has "81" in its caption but not as a prefix, which lets the keyword test tell caption
    // matches from code matches. '813.7' gives the drill-down a code longer than three characters.
    db.exec("insert into KDC_TABLE (CODE, CONTENTS) values ('800', '문학'), ('810', '한국문학'), ('813', '한국소설'), "
            "('813.7', '한국소설 - 현대'), ('840', '영미문학'), ('843', '영미소설'), ('900', '역사'), ('981', '아시아 81개 지역')");
    db.exec("insert into DDC_TABLE (CODE, CONTENTS) values ('800', 'Literature'), ('823', 'English fiction'), "
            "('895.7', 'Korean literature'), ('895.73', 'Korean fiction')");
    form_ = new TfrmKDCDDC;
  }
  // The fixture owns the form and deletes it after each test.
  void TearDown() override { delete form_; }

  // Clicks the memo's line as the user does: the caret lands on it and the memo's click runs.
  void clickLine(QPlainTextEdit* memo, int line) {
    // The caret is put on the block first and the click point is taken from the caret's rectangle,
    // so the click lands on that line whatever the font. The click goes to the viewport, which is
    // the widget a QPlainTextEdit takes mouse input on.
    QTextCursor c(memo->document()->findBlockByNumber(line));
    memo->setTextCursor(c);
    const QPoint at = memo->cursorRect(c).center() + QPoint(4, 0);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, at);
  }
  static QStringList lines(const QPlainTextEdit* m) { return SplitLines(m->toPlainText()); }

  TfrmKDCDDC* form_ = nullptr;
  ScriptedDialogs dialogs_;
};

TEST_F(BrowserTest, DrillsDownFromTheMainClasses) {
  form_->show();
  EXPECT_EQ(lines(form_->Memo1).size(), 10);
  clickLine(form_->Memo1, 8);  // "800  문학"
  EXPECT_EQ(form_->Edit1->text(), "800");
  EXPECT_EQ(lines(form_->Memo2),
            QStringList({"800  문학", "810  한국문학", "813  한국소설", "813.7  한국소설 - 현대", "840  영미문학", "843  영미소설"}));
  clickLine(form_->Memo2, 3);  // 813.7
  EXPECT_EQ(form_->Edit1->text(), "813");
  EXPECT_EQ(lines(form_->Memo3), QStringList({"810  한국문학", "813  한국소설", "813.7  한국소설 - 현대"}));
  clickLine(form_->Memo3, 0);
  EXPECT_EQ(form_->Edit1->text(), "810");
  TestKit::SavePicture(form_, "kdc_ddc");

  clickLine(form_->Memo4, 8);
  EXPECT_EQ(lines(form_->Memo5), QStringList({"800  Literature", "823  English fiction", "895.7  Korean literature",
                                              "895.73  Korean fiction"}));
  clickLine(form_->Memo5, 3);
  EXPECT_EQ(form_->Edit2->text(), "895");
  EXPECT_EQ(lines(form_->Memo6), QStringList({"895.7  Korean literature", "895.73  Korean fiction"}));

  // Coming back to a drill-down page empties its lower levels; the value stays.
  form_->PageControl1->setCurrentIndex(1);
  // Coming back to page 0 is what clears the lower memos, while Edit1 keeps "810".
  form_->PageControl1->setCurrentIndex(0);
  EXPECT_TRUE(form_->Memo2->toPlainText().isEmpty());
  EXPECT_EQ(form_->Edit1->text(), "810");
}

// "81" matches 810, 813 and 813.7 by prefix and 981 by its caption. The quote in "O'Brien" finds
// nothing and raises no dialog. A lone "%" lists every KDC row.
TEST_F(BrowserTest, KeywordsMatchCaptionsAnywhereAndNumbersByPrefix) {
  form_->PageControl1->setCurrentIndex(1);
  const struct {
    const char* word;
    QStringList found;
  } cases[] = {
      {"소설", {"813  한국소설", "813.7  한국소설 - 현대", "843  영미소설"}},
      {"81", {"810  한국문학", "813  한국소설", "813.7  한국소설 - 현대", "981  아시아 81개 지역"}},
      {"O'Brien", {}},
      {"%", {"800  문학", "810  한국문학", "813  한국소설", "813.7  한국소설 - 현대", "840  영미문학", "843  영미소설", "900  역사",
             "981  아시아 81개 지역"}},
  };
  for (const auto& c : cases) {
    form_->Edit4->setText(QString::fromUtf8(c.word));
    // Return in the keyword edit runs the same search as the button.
    QTest::keyClick(form_->Edit4, Qt::Key_Return);
    EXPECT_EQ(lines(form_->Memo7), c.found) << c.word;
  }
  // None of the searches above, the empty result included, raised a message.
  EXPECT_TRUE(dialogs_.shown.empty());
  // A keyword of blanks only is refused with a message.
  form_->Edit4->setText("  ");
  form_->Button4Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색어를 입력해주세요");
  form_->Edit5->setText("fiction");
  form_->Button5Click();
  EXPECT_EQ(lines(form_->Memo8), QStringList({"823  English fiction", "895.73  Korean fiction"}));
  // The form is shown before clickLine, so the memo has real geometry for the caret rectangle and
  // the click.
  form_->show();
  clickLine(form_->Memo8, 1);
  // A keyword hit fills the value edit with the first three characters of the code, as the
  // drill-down does: 895.73 gives 895.
  EXPECT_EQ(form_->Edit6->text(), "895");
  form_->PageControl1->setCurrentIndex(3);
  TestKit::SavePicture(form_, "kdc_ddc_keyword");
}

TEST_F(BrowserTest, CopiesTheValueEvenWhenEmpty) {
  // The value is trimmed before copying: " 813 " reaches the clipboard as "813".
  form_->Edit3->setText(" 813 ");
  form_->Button3Click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "813");
  // Edit1 is still empty in a fresh form; the copy goes ahead, the clipboard ends up empty and the
  // same message is shown.
  form_->Button1Click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
  EXPECT_EQ(dialogs_.messages(), QStringList({"클립보드에 복사되었습니다.", "클립보드에 복사되었습니다."}));
}

}  // namespace
