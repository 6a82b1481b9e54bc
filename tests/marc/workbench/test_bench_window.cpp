// The work bench window: how it opens, its record grids (title box, sorting), the record memos with F3
// and Esc, the page its tools act on, and pictures of its pages.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "BenchTestUtil.h"
#include "FakeRecordRows.h"
#include "app/RadioGroup.h"
#include "marc/workbench/MarcToExcel.h"

using namespace Bench;
using namespace BenchTest;

namespace {

// Fixture for the window's tests; its helpers load rows straight into a grid and press column
// titles, so the sort and memo tests run without a database search.
class WindowTest : public Fixture {
 protected:
  // Rows as a search leaves them: key, title, year and record of each.
  static void Fill(TRecordGrid* g, const QList<QStringList>& keyTitleYear) {
    Rows rows;
    for (const QStringList& k : keyTitleYear) {
      // Each row starts as kRecordCols empty cells, so columns other than the key, title, year and
      // record stay blank; the record's ISBN is "97889" plus the key, so key "10" gives "9788910",
      // which the sort test reads back.
      QStringList row(kRecordCols);
      row[kSno] = k[0];
      row[kTitle] = k[1];
      row[kPubYear] = k[2];
      row[kRecord] = Record("97889" + k[0], k[1]);
      rows << row;
    }
    // Clearing first makes Fill replace the grid's rows rather than add to them; numberRows then
    // writes 1, 2, 3 into kNo in the order given, which shows later where each sorted row came
    // from.
    g->clearRows();
    g->appendRecordRows(rows);
    g->numberRows(kNo);
  }
  static QStringList Column(const Grid* g, int col) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->cell(r, col);
    return out;
  }
  static void ClickTitle(Grid* g, int col, Qt::KeyboardModifiers mods = {}) {
    QHeaderView* h = g->horizontalHeader();
    // The click lands 5 pixels inside the section's left edge at half the header's height, clear
    // of the border with the column before.
    const QPoint at(h->sectionViewportPosition(col) + 5, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, at);
  }
};

}  // namespace

TEST_F(WindowTest, OpensOnTheIsbnListPageWithItsChoicesSet) {
  TfrmMarcDown* w = bench();
  EXPECT_EQ(w->windowTitle(), "마크다운로드");
  EXPECT_EQ(w->PageControl1->count(), 4);
  EXPECT_EQ(w->PageControl1->currentIndex(), 1);
  EXPECT_EQ(w->PageControl1->tabText(2), "공동작업등록");
  EXPECT_EQ(w->AdvStringGrid1->colCount(), 26);
  EXPECT_EQ(w->AdvStringGrid4->colCount(), 30);
  EXPECT_EQ(w->AdvStringGrid1->title(19), "440 a(총서명)");
  EXPECT_EQ(w->AdvStringGrid2->title(19), "총서명");
  EXPECT_EQ(w->AdvStringGrid4->title(29), "수정등록일");
  EXPECT_EQ(w->RadioGroup6->itemIndex(), 0);
  EXPECT_EQ(w->Author_code_combo->currentText(), "이재철 6표");
  EXPECT_EQ(w->Author_code_combo1->currentIndex(), -1);
  EXPECT_EQ(w->RadioGroup3->itemIndex(), 1);
  EXPECT_EQ(w->Edit11->text(), "jt_20240305070809");
  EXPECT_EQ(w->Label25->text(), "0");
  EXPECT_EQ(w->Label2->text(), "5");
  EXPECT_EQ(w->Button27->text(), "수정Marc업데이트");
  EXPECT_FALSE(w->Chk_DBUP3->isVisibleTo(w));
  EXPECT_EQ(w->StringGrid5->titles(), QStringList({"No", "DDC", "LC", "SUBJECT"}));
  EXPECT_EQ(w->StatusPanel0->text(), "마크다운로드");
}

TEST_F(WindowTest, ToolsActOnThePageThatIsShowing) {
  TfrmMarcDown* w = bench();
  EXPECT_EQ(RecordBench(), w);
  const struct {
    int page;
    TRecordGrid* grid;
    QPlainTextEdit* memo;
  } pages[] = {{0, w->AdvStringGrid2, w->Memo2}, {1, w->AdvStringGrid1, w->Memo7},
               {2, w->AdvStringGrid3, w->Memo8}, {3, w->AdvStringGrid4, w->Memo6}};
  for (const auto& p : pages) {
    w->PageControl1->setCurrentIndex(p.page);
    // The cast takes the active rows to be a TRecordPage, whose grid() and memo() are compared
    // with each page's own widgets.
    auto* active = static_cast<TRecordPage*>(w->ActiveRecordGrid());
    EXPECT_EQ(active->grid(), p.grid);
    EXPECT_EQ(active->memo(), p.memo);
  }
  // Cells by column number, the ticked rows and the memo, as a tool sees them.
  Fill(w->AdvStringGrid4, {{"1", "가", "2001"}, {"2", "나", "2002"}, {"3", "다", "2003"}});
  TRecordRows* rows = RecordBench()->ActiveRecordGrid();
  rows->setChecked(0, true);
  rows->setChecked(2, true);
  // Ticked rows come back as indices in row order: ticking 0 and then 2 gives {0, 2}.
  EXPECT_EQ(rows->tickedRows(), QList<int>({0, 2}));
  rows->setRecord(2, "000nam k\r\n");
  rows->setMemoText(rows->record(2));
  EXPECT_EQ(MemoText(w->Memo6), "000nam k\r\n");
  EXPECT_EQ(rows->title(kCallMark), "090 b(저자기호)");

  // A test puts its own stand-in in the bench's place.
  FakeRecordBench fake;
  fake.page(1).addRecord("000nam k\r\n", true);
  // SetRecordBench changes what RecordBench returns; nullptr brings back the open window, and once
  // the window is deleted RecordBench gives nullptr.
  SetRecordBench(&fake);
  EXPECT_EQ(RecordBench()->ActiveRecordGrid()->tickedCount(), 1);
  SetRecordBench(nullptr);
  EXPECT_EQ(RecordBench(), w);
  delete w;
  EXPECT_EQ(RecordBench(), nullptr);
}

TEST_F(WindowTest, TheTitleBoxAndTheColumnTitlesMoveWholeRows) {
  TfrmMarcDown* w = bench();
  TRecordGrid* g = w->AdvStringGrid1;
  Fill(g, {{"9", "나", "10"}, {"10", "가", "9"}, {"2", "가", "10"}, {"11", "다", "9"}});

  // The check column's title ticks every row on one click and clears them on the next: 4, then 0.
  ClickTitle(g, kCheck);
  EXPECT_EQ(g->checkedCount(), 4);
  ClickTitle(g, kCheck);
  EXPECT_EQ(g->checkedCount(), 0);

  // Year, then title as a further key: the years sort as numbers; rows keep their numbers and records.
  g->setChecked(1, true);
  ClickTitle(g, kPubYear);
  ClickTitle(g, kTitle, Qt::ShiftModifier);
  // Years 10, 9, 10, 9 sorted as numbers put keys 10 and 11 (year 9) first; the shift-clicked
  // title then orders "가" (10) before "다" (11) and "가" (2) before "나" (9), and kNo follows its
  // rows as 2, 4, 3, 1.
  EXPECT_EQ(Column(g, kSno), QStringList({"10", "11", "2", "9"}));
  EXPECT_EQ(Column(g, kNo), QStringList({"2", "4", "3", "1"}));
  EXPECT_TRUE(g->isChecked(0));
  EXPECT_EQ(g->cell(0, kRecord), Record("9788910", "가"));

  // The key sorts as text, the year as numbers.
  ClickTitle(g, kSno);
  // As text "10" < "11" < "2" < "9", the order the year sort already left; the second click
  // reverses it.
  EXPECT_EQ(Column(g, kSno), QStringList({"10", "11", "2", "9"}));
  ClickTitle(g, kSno);
  EXPECT_EQ(Column(g, kSno), QStringList({"9", "2", "11", "10"}));
  ClickTitle(g, kPubYear);
  EXPECT_EQ(Column(g, kPubYear), QStringList({"9", "9", "10", "10"}));

  // Clicking a row shows its record in the page's memo.
  const QRect cell = g->visualRect(g->model()->index(3, kTitle));
  // Clicking row 3's title cell is what loads that row's record into Memo7.
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(MemoText(w->Memo7), g->cell(3, kRecord));
  EXPECT_EQ(MemoText(w->Memo7), Record("97889" + g->cell(3, kSno), g->cell(3, kTitle)));
}

TEST_F(WindowTest, F3OpensTheLookupWithTheSelectionAndEscClosesIt) {
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(3);
  SetMemoText(w->Memo6, "24510$a역사 이야기%");
  QTextCursor c = w->Memo6->textCursor();
  c.setPosition(7);
  // Positions 7 to 9 select the two characters after "24510$a", which F3 copies into the lookup
  // box.
  c.setPosition(9, QTextCursor::KeepAnchor);
  w->Memo6->setTextCursor(c);
  w->Memo6->setFocus();
  QTest::keyClick(w->Memo6, Qt::Key_F3);
  EXPECT_TRUE(w->Panel2->isVisible());
  EXPECT_EQ(w->Edit13->text(), "역사");
  QTest::keyClick(w->Memo6, Qt::Key_Escape);
  // Esc hides the lookup panel and leaves the memo's text as it was.
  EXPECT_FALSE(w->Panel2->isVisible());
  EXPECT_EQ(MemoText(w->Memo6), "24510$a역사 이야기%");

  c.clearSelection();
  w->Memo6->setTextCursor(c);
  // With no selection the lookup still opens, with an empty box.
  QTest::keyClick(w->Memo6, Qt::Key_F3);
  EXPECT_EQ(w->Edit13->text(), "");
}

TEST_F(WindowTest, EveryPageRendersWithoutCrashOrStrayDialog) {
  Store(1, "9788936434120", "소년이 온다", "ofcA");
  TfrmMarcDown* w = bench();
  w->resize(1270, 750);
  w->AdvSearchEXEClick();
  w->AdvStringGrid1->setCurrentCell(0, 6);
  SetMemoText(w->Memo7, w->AdvStringGrid1->cell(0, kRecord));
  for (int p = 0; p < 4; ++p) {
    w->PageControl1->setCurrentIndex(p);
    // Each of the four pages is shown and saved as a picture at the window's fixed size, with a
    // searched row and its record in place.
    TestKit::SavePicture(w, QStringLiteral("marcdown_page%1").arg(p));
  }
  // The Excel export window is built, sized and shown by itself, apart from the bench.
  TfrmMarcToExcel toExcel;
  toExcel.resize(720, 396);
  toExcel.show();
  TestKit::SavePicture(&toExcel, "marctoexcel");
}
