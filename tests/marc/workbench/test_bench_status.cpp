// What the work bench says after a save: the status line tells what the last apply did (a refused row named,
// never an earlier "완료"), and an ISBN typed into a row's ISBN cell is put back with a message where nothing
// would store it, or kept where the work list stores it.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "BenchTestUtil.h"
#include "marc/workbench/BenchApply.h"

using namespace Bench;
using namespace BenchTest;

namespace {

class StatusTest : public ThreeRecords {
 protected:
  void SetUp() override {
    ThreeRecords::SetUp();
    Store(4, Isbn(4), Title(4), "ofcB");
  }
  static QString Refused(int row) {
    return QStringLiteral("%1행(NO 4): 다른 업체(ofcB)의 마크여서 이 업체에서는 수정할 수 없습니다. 저장하지 않았습니다.").arg(row + 1);
  }
  // Adds a note to the row's record in the page's memo and applies it ("수정Marc적용" of the project page,
  // "수정Marc업데이트" of page 1).
  void NoteApplied(TfrmMarcDown* w, int row) {
    TRecordGrid* g = w->activePage()->grid();
    Click(g, row);
    QPlainTextEdit* memo = w->activePage()->memo();
    // On a line of its own: the project's copy keeps no line break after its last field.
    SetMemoText(memo, MemoText(memo) + "\r\n590  $a주기%\r\n");
    (w->activePage() == w->page(3) ? w->Button21 : w->Button27)->click();
  }
  // Types the value into the cell as a clerk does, ends the edit by clicking another row, and waits until the
  // window has taken the edit up (it says so in the status line).
  static void TypeThenClick(TfrmMarcDown* w, TRecordGrid* g, int row, int col, const QString& value, int clicked) {
    Click(g, row, col);
    g->edit(g->model()->index(row, col));
    // The cell's own editor (an earlier one may wait to be deleted).
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, value);
    w->setStatusText(QString());
    Click(g, clicked);
    EXPECT_TRUE(TestKit::WaitUntil([&] { return !w->StatusPanel1->text().isEmpty(); }));
  }
};

}  // namespace

// Row 1 (this office's record) is applied and stored, then row 2 (another office's) is refused: the status no
// longer says "완료" but names row 2's refusal, on page 1, through a typed cell and on the project page.
TEST_F(StatusTest, AfterARefusedApplyTheStatusNamesTheRowAndNotAnEarlierDone) {
  TfrmMarcDown* w = Searched({1, 4});
  ASSERT_EQ(w->AdvStringGrid1->cell(1, kSno), "4");
  NoteApplied(w, 0);
  EXPECT_EQ(w->StatusPanel1->text(), StoredText());
  dialogs_.clear();
  NoteApplied(w, 1);
  EXPECT_EQ(dialogs_.messages(), QStringList({Refused(1)}));
  EXPECT_EQ(w->StatusPanel1->text(), Refused(1));

  // A price typed into row 2 goes into its record and is applied: refused the same way.
  NoteApplied(w, 0);
  EXPECT_EQ(w->StatusPanel1->text(), StoredText());
  dialogs_.clear();
  w->AdvStringGrid1->setCell(1, kPrice, "20000");
  w->AdvStringGrid1EditCellDone(w->AdvStringGrid1, 1, kPrice);
  EXPECT_EQ(dialogs_.messages(), QStringList({Refused(1)}));
  EXPECT_EQ(w->StatusPanel1->text(), Refused(1));
  EXPECT_EQ(StoredRecord(4), Record(Isbn(4), Title(4)));

  StartAgain();
  Store(4, Isbn(4), Title(4), "ofcB");
  w = ProjectOpened({WorkRow(1, 1), WorkRow(2, 4)}, "jt_status", "상태 목록", "상태");
  NoteApplied(w, 0);
  EXPECT_EQ(w->StatusPanel1->text(), ProjectStoredText());
  dialogs_.clear();
  NoteApplied(w, 1);
  EXPECT_EQ(dialogs_.messages(), QStringList({Refused(1)}));
  EXPECT_EQ(w->StatusPanel1->text(), Refused(1));
  EXPECT_EQ(StoredRecord(4), Record(Isbn(4), Title(4)));
}

// An ISBN typed into the ISBN cell of a row that holds a record (page 1, a project's row) would be stored
// nowhere, since the cell shows the ISBN the record's 020 gives it: it goes back, and the message and the
// status say why. In a project's work row without a record the ISBN is the row's only key: it stays, the
// status says so, and the work list saves it.
TEST_F(StatusTest, AnIsbnTypedIntoTheIsbnCellIsPutBackOrKeptForTheWorkList) {
  const QString typed = QStringLiteral("9788901234567");
  const QString refused = QStringLiteral(
      "1행: ISBN 칸에 입력한 9788901234567은(는) 마크에 반영되지 않아 저장하지 않고 되돌렸습니다. ISBN은 메모에서 마크의 020 "
      "$a를 고친 뒤 적용해 바꾸세요.");
  TfrmMarcDown* w = Searched({1, 2});
  TypeThenClick(w, w->AdvStringGrid1, 0, kIsbn, typed, 1);
  EXPECT_EQ(dialogs_.messages(), QStringList({refused}));
  EXPECT_EQ(w->StatusPanel1->text(), refused);
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kIsbn), Isbn(1));
  EXPECT_EQ(db().rows("select ISBN from MARCTEXT where NO = 1"), Rows({{Isbn(1)}}));
  EXPECT_EQ(StoredRecord(1), Record(Isbn(1), Title(1)));

  StartAgain();
  w = ProjectOpened({WorkRow(1, 1), WorkRow(2, 2, false)}, "jt_isbncell", "ISBN 칸", "ISBN 칸");
  TRecordGrid* g = w->AdvStringGrid4;
  TypeThenClick(w, g, 0, kIsbn, typed, 1);
  EXPECT_EQ(dialogs_.messages(), QStringList({refused}));
  EXPECT_EQ(g->cell(0, kIsbn), Isbn(1));
  dialogs_.clear();
  TypeThenClick(w, g, 1, kIsbn, typed, 0);
  EXPECT_EQ(dialogs_.messages(), QStringList());
  EXPECT_EQ(w->StatusPanel1->text(),
            "2행: ISBN을 9788901234567(으)로 고쳤습니다. 마크가 없는 작업목록 행이어서 작업목록을 등록하거나 저장할 때 이 "
            "ISBN이 저장됩니다.");
  EXPECT_EQ(g->cell(1, kIsbn), typed);
  dialogs_.answer(true);
  w->Button23->click();
  EXPECT_EQ(db().rows("select no, isbn from project_tmpMarc where projectcode = 'jt_isbncell' order by no"),
            Rows({{"1", Isbn(1)}, {"2", typed}}));
}
