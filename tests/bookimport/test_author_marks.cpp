/*
 * Checks the author-mark button of the bibliographic upload form on a grid filled cell by cell,
 * with small code tables inserted before each test. The combo picks one of the Korean tables or
 * the Cutter table, and the radio group picks the KORMARC or USMARC column layout. The button
 * writes one mark per row into that layout's mark column. RowAuthor and MarkColumnsOf are also
 * called directly: the first picks a row's author from candidate columns, the second gives each
 * layout's title and mark columns.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>

#include "BookImportTestUtil.h"
#include "app/RadioGroup.h"
#include "bookimport/TALVERNBook.h"
#include "bookimport/TALVERNBookLogic.h"
#include "common/AuthorMark.h"
#include "platform/Grid.h"
#include "support/ScriptedDialogs.h"

using namespace TALVERNBook;

namespace {

class UploadMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &BookTest::CleanDb();
    fill("LEEJAESHUL2_AUTHORCODE", {{"길", "17"}, {"국", "22"}, {"영", "56"}});
    fill("LEEJAESHUL5_AUTHORCODE", {{"길", "15"}});
    // The empty code for 국 lets the tests show that a blank code is treated like a missing one.
    fill("LEEJAESHUL6_AUTHORCODE", {{"길", "14"}, {"국", ""}});
    fill("FIRST_CHAR_AUTHORCODE", {{"나", "ㄴ"}, {"춘", "ㅊ"}, {"한", "ㅎ"}, {"하", "ㅎ"}, {"김", "ㄱ"}});
    // Both 홍 and 홍길 are listed, and the 245 $d text 홍길동 yields 96, the longer entry.
    fill("JANGILSE_AUTHORCODE", {{"가", "11"}, {"김", "21"}, {"한", "91"}, {"홍", "95"}, {"홍길", "96"}});
    fill("ORIENT_AUTHORCODE", {{"가", "1"}, {"김", "19"}, {"한", "88"}, {"홍", "93"}});
    fill("CARTER_AUTHORCODE", {{"A", "111"}, {"Alpha", "150"}, {"Alpha B", "152"}, {"Smith", "664"}, {"Smith J", "665"}});
    form_ = new TfrmTALVERNBook;
  }
  void TearDown() override { delete form_; }
  void fill(const QString& table, const std::vector<std::pair<QString, QString>>& rows) {
    // Each pair is inserted as a gubun and its code, bound as parameters.
    for (const auto& [gubun, code] : rows)
      db_->exec("insert into " + table + " (gubun, code) values (:g, :c)", {{":g", gubun}, {":c", code}});
  }
  Grid* grid() { return form_->StringGrid1; }
  // Four KORMARC books: a 700 author; only a corporate name (and a 245 $d); no author at all; a
  // 900 author with blanks around it.
  void kormarcBooks() {
    grid()->setRowCount(4);
    grid()->setCell(0, 77, "홍길동");
    grid()->setCell(0, 25, "홍길동 지음");
    grid()->setCell(0, 21, "나무");
    grid()->setCell(1, 81, "한국출판협회");
    grid()->setCell(1, 25, "홍길동 지음");
    grid()->setCell(1, 21, "  (개정판) 춘향전");
    grid()->setCell(2, 21, "7번 방");
    grid()->setCell(3, 84, " 김영수 ");
    grid()->setCell(3, 21, "하늘");
    // Column 19 starts as "old" in every row so that each mark written over it shows.
    for (int r = 0; r < 4; ++r) grid()->setCell(r, 19, "old");
  }
  QStringList marks(int col) {
    QStringList out;
    for (int r = 0; r < grid()->rowCount(); ++r) out << grid()->cell(r, col);
    return out;
  }

  SqlConnection* db_ = nullptr;
  TfrmTALVERNBook* form_ = nullptr;
  ScriptedDialogs dialogs_;
};

}  // namespace

TEST_F(UploadMarksTest, EveryKoreanTableFillsTheMarkColumn) {
  const struct {
    int table;
    QStringList marks;
  } cases[] = {
      {kLeejaeshul2, {"홍17ㄴ", "한22(", "1ㅊ", "김56ㅎ"}},
      {kLeejaeshul5, {"홍15ㄴ", "한1(", "1ㅊ", "김1ㅎ"}},
      {kLeejaeshul6, {"홍14ㄴ", "한1(", "1ㅊ", "김1ㅎ"}},
      // 장일세: the number always comes from the 245 $d cell, the prefix from the chosen author.
      {kJangilse, {"홍96ㄴ", "ㅎ96(", "11ㅊ", "ㄱ11ㅎ"}},
      {kOrient, {"홍93ㄴ", "한88(", "1ㅊ", "김19ㅎ"}},
  };
  kormarcBooks();
  // All tables run on the same grid, each pass overwriting the marks of the one before.
  for (const auto& c : cases) {
    form_->Author_code_combo->setCurrentIndex(c.table);
    form_->Btn_MakeAuthorcodeClick();
    EXPECT_EQ(marks(19), c.marks) << "table " << c.table;
  }
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
  // The progress bar ends full once every row is done.
  EXPECT_EQ(form_->Gauge1->value(), form_->Gauge1->maximum());
}

TEST_F(UploadMarksTest, TheFifthTableTracesEachRowInTheNote) {
  kormarcBooks();
  const int before = form_->Memo1->blockCount();
  form_->Author_code_combo->setCurrentIndex(kLeejaeshul5);
  form_->Btn_MakeAuthorcodeClick();
  const QStringList lines = form_->Memo1->toPlainText().split(u'\n');
  // For each row the note gets the code-table query, the code found and the FIRST_CHAR query, in
  // that order.
  ASSERT_EQ(lines.size(), before + 12);  // three entries for each of the four rows
  EXPECT_EQ(lines.mid(before, 3), QStringList({"select * from LEEJAESHUL5_AUTHORCODE where gubun = '길'", "15",
                                               "select gubun, code from FIRST_CHAR_AUTHORCODE where gubun = '나'"}));
  EXPECT_EQ(lines[before + 4], "");  // no code for 국
}

TEST_F(UploadMarksTest, CutterSanbornSkipsRowsWithoutAnAuthorAndSaysWhich) {
  form_->RadioGroup1->item(kUsmarc)->click();
  grid()->setRowCount(4);
  grid()->setCell(0, 92, "Smith, John");
  grid()->setCell(0, 23, "lamp");
  grid()->setCell(1, 97, "alpha beta corp");
  grid()->setCell(1, 23, "zoo");
  grid()->setCell(2, 23, "no author");
  grid()->setCell(3, 34, "Orwell, George.");
  grid()->setCell(3, 23, "Nineteen");
  // Row 2 has no author column filled, so its "old" mark must survive.
  for (int r = 0; r < 4; ++r) grid()->setCell(r, 21, "old");
  form_->Author_code_combo->setCurrentIndex(kCutter);
  form_->Btn_MakeAuthorcodeClick();
  EXPECT_EQ(marks(21), QStringList({"S665l", "A665z", "old", "O152N"}));
  // The skipped row is named by its 1-based position, so index 2 is reported as the third row.
  EXPECT_EQ(dialogs_.messages(), QStringList({"저자가 없어 저자기호를 넣지 못한 자료: 1건\r\n(3번째 행)"}));
}

TEST_F(UploadMarksTest, ATableOnTheOtherLayoutUsesThatLayoutsColumns) {
  // A Korean table on a USMARC grid reads the USMARC author and title and writes 090 $b there.
  form_->RadioGroup1->item(kUsmarc)->click();
  grid()->setCell(0, 92, "홍길동");
  grid()->setCell(0, 23, "나무");
  grid()->setCell(0, 19, "082");
  // The combo is left as the form opens it, and 14 matches LEEJAESHUL6's code for 길.
  form_->Btn_MakeAuthorcodeClick();
  EXPECT_EQ(grid()->cell(0, 21), "홍14ㄴ");
  // Column 19 is KORMARC's mark column but not USMARC's, so the value there is left alone.
  EXPECT_EQ(grid()->cell(0, 19), "082");
}

TEST_F(UploadMarksTest, RowAuthorTakesTheFirstFilledChoice) {
  // Builds a cell reader over a column-to-text map, giving an empty string for any unlisted
  // column.
  const auto cells = [](std::map<int, QString> m) { return [m](int c) { return m.count(c) ? m.at(c) : QString(); }; };
  const MarkColumns& k = MarkColumnsOf(kKormarc);
  // The whitespace-only column 77 is skipped, and column 84 wins over 81 and is trimmed.
  EXPECT_EQ(RowAuthor(k, cells({{77, "  "}, {84, " 김 "}, {81, "협회"}})), "김");
  EXPECT_EQ(RowAuthor(k, cells({{85, "단체"}, {25, "홍길동 지음"}})), "단체");
  EXPECT_EQ(RowAuthor(k, cells({{25, " 홍길동 지음 "}})), "홍길동 지음");
  // With no candidate filled the author is empty, which is what makes the Cutter run skip a row.
  EXPECT_EQ(RowAuthor(k, cells({})), "");
  const MarkColumns& u = MarkColumnsOf(kUsmarc);
  EXPECT_EQ(RowAuthor(u, cells({{102, "Corp"}, {34, "X"}})), "Corp");
  // The two layouts swap columns: 21 is USMARC's mark but KORMARC's title.
  EXPECT_EQ(std::vector<int>({u.title, u.mark, k.title, k.mark}), std::vector<int>({23, 21, 21, 19}));
}
