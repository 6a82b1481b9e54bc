// The record memo and the row its record belongs to: whatever way the current row changes (keys, a tick,
// a drag, a cell edit ended on another row, a removal, a new fill), "수정Marc업데이트" and "수정Marc적용"
// write the memo's record only into the row it came from, and no other row's stored record changes.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "BenchTestUtil.h"
#include "marc/workbench/BenchLists.h"
#include "marc/workbench/BenchProjects.h"

using namespace Bench;
using namespace BenchTest;

namespace {

QString Isbn(int k) { return QStringLiteral("978893643412%1").arg(k); }
QString Title(int k) { return QStringLiteral("서명 %1").arg(k); }

class MemoRowTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    TestDb::truncate({"MARCTEMP", "projectMng", "project_excel", "project_tmpMarc"});
    for (int k = 1; k <= 3; ++k) Store(k, Isbn(k), Title(k), "ofcA");
  }
  // Page 1 with the stored records of these keys, in this order, "DB저장" ticked.
  TfrmMarcDown* Searched(const QList<int>& keys) {
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(1);
    QStringList isbns;
    for (int k : keys) isbns << Isbn(k);
    SetMemoText(w->Memo1, isbns.join("\r\n"));
    w->AdvSearchEXEClick();
    w->Chk_DBUP2->setChecked(true);
    return w;
  }
  // Page 3 with a project whose work rows hold the stored records 1 to 3, "DB저장" ticked.
  TfrmMarcDown* ProjectOpened() {
    Rows work;
    for (int k = 1; k <= 3; ++k) {
      QStringList row(kWorkCols);
      row[kNo] = QString::number(k);
      row[kSno] = QString::number(k);
      row[kIsbn] = Isbn(k);
      row[kTitle] = Title(k);
      row[kRecord] = Record(Isbn(k), Title(k));
      work << row;
    }
    RegisterProject(db(), {"jt_memo", "메모 목록", "user1", "ofcA"}, {{"1", Isbn(1), Title(1)}}, work, kNow);
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(3);
    w->Edit12->setText("메모");
    w->Button13->click();
    w->AdvStringGrid6Click(0);
    w->Chk_DBUP4->setChecked(true);
    return w;
  }
  static QPoint At(TRecordGrid* g, int row, int col) { return g->visualRect(g->model()->index(row, col)).center(); }
  static void Click(TRecordGrid* g, int row, int col = kTitle) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, At(g, row, col));
  }
  static void ClickBox(TRecordGrid* g, int row) {
    const QRect r = g->visualRect(g->model()->index(row, kCheck));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
  }
  // Types the value into the cell as a clerk does and ends the edit by clicking another row.
  static void TypeThenClick(TRecordGrid* g, int row, const QString& title, const QString& value, int clicked) {
    const int col = static_cast<int>(g->titles().indexOf(title));
    Click(g, row, col);
    g->edit(g->model()->index(row, col));
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, value);
    Click(g, clicked);
  }
  static int KeyOf(TRecordGrid* g, int row) { return g->cell(row, kSno).toInt(); }
};

}  // namespace

// Each way the current row changes, then the apply with "DB저장": the memo shows the current row's record
// (or nothing after a new fill, when the apply refuses), and every stored record is still its own.
TEST_F(MemoRowTest, TheApplyWritesTheMemoOnlyIntoTheRowItCameFrom) {
  const QString refused = QStringLiteral("메모의 마크가 어느 행의 것인지 알 수 없어 적용하지 않았습니다. 마크를 넣을 행을 클릭한 뒤 다시 적용하세요.");
  const struct {
    const char* what;
    std::function<TfrmMarcDown*()> act;
    int editedKey;  // a stored record the case changes on purpose (a cell edit), else 0
    bool refuses;
  } cases[] = {
      {"arrow keys move the current row two rows down",
       [this] {
         TfrmMarcDown* w = Searched({1, 2, 3});
         Click(w->AdvStringGrid1, 0);
         QTest::keyClick(w->AdvStringGrid1, Qt::Key_Down);
         QTest::keyClick(w->AdvStringGrid1, Qt::Key_Down);
         EXPECT_EQ(w->AdvStringGrid1->currentRowIndex(), 2);
         return w;
       },
       0, false},
      {"another row's box is ticked",
       [this] {
         TfrmMarcDown* w = Searched({1, 2, 3});
         Click(w->AdvStringGrid1, 0);
         ClickBox(w->AdvStringGrid1, 1);
         EXPECT_TRUE(w->AdvStringGrid1->isChecked(1));
         return w;
       },
       0, false},
      {"a price typed into row 1 and ended by a click on row 2",
       [this] {
         TfrmMarcDown* w = Searched({1, 2, 3});
         TypeThenClick(w->AdvStringGrid1, 0, "가격", "20000", 1);
         EXPECT_TRUE(TestKit::WaitUntil([&] { return StoredRecord(1).contains("9500 $b\\20000%"); }));
         return w;
       },
       1, false},
      {"a class number typed into row 1 and ended by a click on row 3",
       [this] {
         TfrmMarcDown* w = Searched({1, 2, 3});
         TypeThenClick(w->AdvStringGrid1, 0, "분류(KDC)", "911.05", 2);
         EXPECT_TRUE(TestKit::WaitUntil([&] { return StoredRecord(1).contains("056  $a911.05$26%"); }));
         return w;
       },
       1, false},
      {"row 2 is dragged by its number below row 3",
       [this] {
         TfrmMarcDown* w = Searched({1, 2, 3});
         TRecordGrid* g = w->AdvStringGrid1;
         Click(g, 0);
         TestKit::DragTo(g->viewport(), At(g, 1, kNo), At(g, 2, kNo) + QPoint(0, 3));
         EXPECT_EQ(KeyOf(g, 2), 2);
         return w;
       },
       0, false},
      {"the memo is edited and its row removed with \"선택한 행 제거(1개)\"",
       [this] {
         TfrmMarcDown* w = Searched({1, 2, 3});
         Click(w->AdvStringGrid1, 0);
         SetMemoText(w->Memo7, MemoText(w->Memo7).replace(Title(1), "고친 서명"));
         dialogs_.answer(true);
         w->AdvGlassButton45->click();
         EXPECT_EQ(w->AdvStringGrid1->rowCount(), 2);
         return w;
       },
       0, false},
      {"a new search fills the grid anew",
       [this] {
         TfrmMarcDown* w = Searched({1, 2, 3});
         Click(w->AdvStringGrid1, 0);
         SetMemoText(w->Memo1, Isbn(3) + "\r\n" + Isbn(2));
         w->AdvSearchEXEClick();
         return w;
       },
       0, true},
      {"a named list is loaded",
       [this] {
         SaveList(db(), LoginContext, "보관 목록",
                  {{3, 1, Isbn(3), Isbn(3), Record(Isbn(3), Title(3))}, {2, 2, Isbn(2), Isbn(2), Record(Isbn(2), Title(2))}},
                  kNow.date());
         TfrmMarcDown* w = Searched({1, 2, 3});
         Click(w->AdvStringGrid1, 0);
         w->AdvGlassButton47->click();
         w->AdvColumnGrid1->setCurrentCell(0, 1);
         w->AdvColumnGrid1DblClick();
         EXPECT_EQ(KeyOf(w->AdvStringGrid1, 0), 3);
         return w;
       },
       0, true},
      {"project page: arrow key down",
       [this] {
         TfrmMarcDown* w = ProjectOpened();
         Click(w->AdvStringGrid4, 0);
         QTest::keyClick(w->AdvStringGrid4, Qt::Key_Down);
         return w;
       },
       0, false},
      {"project page: the project is opened again",
       [this] {
         TfrmMarcDown* w = ProjectOpened();
         Click(w->AdvStringGrid4, 1);
         w->AdvStringGrid6Click(0);
         return w;
       },
       0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestKit::DeleteWindows<WorkWindow>();
    TestDb::truncate({"MARCTEMP", "projectMng", "project_excel", "project_tmpMarc", "MARCTEXT"});
    for (int k = 1; k <= 3; ++k) Store(k, Isbn(k), Title(k), "ofcA");
    dialogs_.clear();

    TfrmMarcDown* w = c.act();
    TRecordPage* p = w->activePage();
    TRecordGrid* g = p->grid();
    const int current = g->currentRowIndex();
    if (c.refuses) {
      EXPECT_EQ(p->memoText(), "");
    } else {
      ASSERT_GE(current, 0);
      EXPECT_EQ(p->memoText(), g->cell(current, kRecord));
    }
    dialogs_.clear();
    (p == w->page(3) ? w->Button21 : w->Button27)->click();

    if (c.refuses) {
      EXPECT_EQ(dialogs_.messages(), QStringList({refused}));
    } else {
      EXPECT_EQ(dialogs_.messages(), QStringList());
      EXPECT_TRUE(w->StatusPanel1->text().startsWith("수정 및 DB업데이트 완료.")) << w->StatusPanel1->text().toStdString();
    }
    for (int k = 1; k <= 3; ++k) {
      if (k == c.editedKey) {
        EXPECT_TRUE(StoredRecord(k).contains("$a" + Title(k) + " :")) << k;
        continue;
      }
      EXPECT_EQ(StoredRecord(k), Record(Isbn(k), Title(k))) << k;
    }
    EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), 3);
  }
}

// A row without stored record: a click empties the memo, and the record typed there goes into that row,
// stored as a new record whose key the row keeps.
TEST_F(MemoRowTest, ARecordTypedForANotFoundIsbnGoesIntoItsRow) {
  TfrmMarcDown* w = Searched({1});
  SetMemoText(w->Memo1, Isbn(1) + "\r\n9788936434129");
  w->AdvSearchEXEClick();
  TRecordGrid* g = w->AdvStringGrid1;
  ASSERT_EQ(g->rowCount(), 2);
  ASSERT_EQ(g->cell(1, kSno), "");
  Click(g, 0);
  Click(g, 1);
  EXPECT_EQ(MemoText(w->Memo7), "");
  SetMemoText(w->Memo7, Record("9788936434129", "새 책"));
  w->Button27->click();
  EXPECT_EQ(g->cell(1, kSno), "4");
  EXPECT_EQ(StoredRecord(4), Record("9788936434129", "새 책"));
  EXPECT_EQ(StoredRecord(1), Record(Isbn(1), Title(1)));
}

// The memo of a row the record editor wrote back is that row's, wherever the current row was.
TEST_F(MemoRowTest, TheEditorsRowBecomesTheMemosRow) {
  TfrmMarcDown* w = Searched({1, 2, 3});
  TRecordGrid* g = w->AdvStringGrid1;
  Click(g, 0);
  auto* editor = new TfrmMakeMarc(w);
  Click(g, 2);
  editor->Memo2->setPlainText(MemoText(editor->Memo2).replace(Title(1), "편집기 서명"));
  editor->Button1Click();
  delete editor;
  EXPECT_EQ(g->currentRowIndex(), 0);
  EXPECT_EQ(MemoText(w->Memo7), g->cell(0, kRecord));
  dialogs_.clear();
  w->Button27->click();
  EXPECT_TRUE(StoredRecord(1).contains("$a편집기 서명 :"));
  EXPECT_EQ(StoredRecord(3), Record(Isbn(3), Title(3)));
}
