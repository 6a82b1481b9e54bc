// The record memo and the row its record belongs to: whatever way the current row changes (keys, a tick,
// a drag, a cell edit ended on another row, a removal, a new fill), "수정Marc업데이트" and "수정Marc적용"
// write the memo's record only into the row it came from, and no other row's stored record changes.
// Whatever writes the record of the memo's own row (a second search, a batch form, the author marks,
// registration numbers, a typed cell), the memo shows the new record; an empty memo is never applied.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

#include "BenchTestUtil.h"
#include "app/RadioGroup.h"
#include "common/AuthorMark.h"
#include "marc/record/MarcTextVersion.h"
#include "marc/record/StoredRecord.h"
#include "marc/workbench/BatchICCD.h"
#include "marc/workbench/BatchNonFlexable.h"
#include "marc/workbench/BatchSpaceCommaInsertDel.h"
#include "marc/workbench/BenchApply.h"
#include "marc/workbench/BenchLists.h"
#include "marc/workbench/BenchProjects.h"
#include "marc/workbench/RegNumIns.h"
#include "platform/TextCodec.h"
#include "support/Asked.h"

using namespace Bench;
using namespace BenchTest;

namespace {

class MemoRowTest : public ThreeRecords {
 protected:
  // Page 3 with a project whose work rows hold the stored records 1 to 3, "DB저장" ticked. With
  // lastNotFound the third row was registered before its record was stored: key 0, no title, no record.
  TfrmMarcDown* ProjectOpened(bool lastNotFound = false) {
    Rows work;
    for (int k = 1; k <= 3; ++k) work << WorkRow(k, k, !(lastNotFound && k == 3));
    return ThreeRecords::ProjectOpened(work, "jt_memo", "메모 목록", "메모");
  }
  static QPoint At(TRecordGrid* g, int row, int col) { return g->visualRect(g->model()->index(row, col)).center(); }
  static void ClickBox(TRecordGrid* g, int row) {
    const QRect r = g->visualRect(g->model()->index(row, kCheck));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
  }
  // Types the value into the cell as a clerk does (an empty one deletes what the cell held) and ends the edit
  // by clicking another row.
  static void TypeThenClick(TRecordGrid* g, int row, const QString& title, const QString& value, int clicked) {
    const int col = static_cast<int>(g->titles().indexOf(title));
    Click(g, row, col);
    g->edit(g->model()->index(row, col));
    // The editor open now: one of an earlier edit may still wait to be deleted.
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_TRUE(editor);
    editor->selectAll();
    if (value.isEmpty())
      QTest::keyClick(editor, Qt::Key_Delete);
    else
      QTest::keyClicks(editor, value);
    Click(g, clicked);
  }
  static int KeyOf(TRecordGrid* g, int row) { return g->cell(row, kSno).toInt(); }
  // "수정Marc적용" of the project page, "수정Marc업데이트" elsewhere.
  static void ApplyOnPageShowing(TfrmMarcDown* w) {
    (w->activePage() == w->page(3) ? w->Button21 : w->Button27)->click();
  }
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
    StartAgain();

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
    ApplyOnPageShowing(w);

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

// Each path that writes the record of the memo's own row, with the row clicked first and "DB저장" ticked:
// the memo shows the record written, and the apply right after stores that record, not the one before.
TEST_F(MemoRowTest, EveryWriteOfTheMemosRowShowsInTheMemoAndTheApplyStoresIt) {
  // Row 0 clicked, then rows 0 and 1 ticked in a way that leaves row 0 current.
  const auto firstTwoTicked = [](TfrmMarcDown* w) {
    TRecordGrid* g = w->activePage()->grid();
    Click(g, 0);
    g->setChecked(0, true);
    g->setChecked(1, true);
    return w;
  };
  const auto periodAfter245 = [this](TfrmMarcDown* w) {
    w->AdvGlassButton3Click();
    frmBatchSpaceCommaInsertDel->Edit1->setText("245");
    frmBatchSpaceCommaInsertDel->RadioButton1->setChecked(true);
    frmBatchSpaceCommaInsertDel->Button2Click();
    EXPECT_EQ(dialogs_.lastMessage(), "일괄변환완료");
    return w;
  };
  const struct {
    const char* what;
    std::function<TfrmMarcDown*()> act;
    int memoRow;         // the row the memo belongs to afterwards
    const char* marker;  // a text the written record holds and the one before did not
  } cases[] = {
      {"project page: \"마크 다시 검색\" fills the clicked row registered without record",
       [this] {
         TfrmMarcDown* w = ProjectOpened(true);
         Click(w->AdvStringGrid4, 2);
         EXPECT_EQ(MemoText(w->Memo6), "");
         w->Button3->click();
         EXPECT_EQ(KeyOf(w->AdvStringGrid4, 2), 3);
         return w;
       },
       2, "$a서명 3 :"},
      {"page 1: \"구두점/띄어쓰기\" adds a period to 245 of the current row and another",
       [&] { return periodAfter245(firstTwoTicked(Searched({1, 2, 3}))); },
       0, "지음.%"},
      {"project page: \"구두점/띄어쓰기\" adds a period to 245",
       [&] { return periodAfter245(firstTwoTicked(ProjectOpened())); },
       0, "지음.%"},
      {"page 1: \"일괄변환 고정장\" changes the leader",
       [&] {
         TfrmMarcDown* w = firstTwoTicked(Searched({1, 2, 3}));
         w->AdvGlassButton1Click();
         frmBatchNonFlexable->ticks()[0]->setChecked(true);
         frmBatchNonFlexable->StringGrid1->setCell(0, 0, "c");
         frmBatchNonFlexable->Button1Click();
         EXPECT_EQ(dialogs_.lastMessage(), "일괄변환완료");
         return w;
       },
       0, "000cam k"},
      {"page 1: \"추가/수정/복사/삭제\" renames a field (the memo follows the last row written)",
       [&] {
         TfrmMarcDown* w = firstTwoTicked(Searched({1, 2, 3}));
         w->AdvGlassButton2Click();
         frmBatchICCD->RadioButton3->click();
         frmBatchICCD->StringGrid1->setCell(0, 0, "500");
         frmBatchICCD->StringGrid2->setCell(0, 0, "590");
         frmBatchICCD->StringGrid2->setCell(0, 1, " ");
         frmBatchICCD->StringGrid2->setCell(0, 2, " ");
         frmBatchICCD->Button1Click();
         EXPECT_EQ(dialogs_.lastMessage(), "일괄-부분수정완료");
         return w;
       },
       1, "590  $a"},
      {"page 1: \"일괄저자기호삽입\"",
       [&] {
         TestDb::truncate({"LEEJAESHUL6_AUTHORCODE", "MARCTEXT"});
         db().exec("insert into LEEJAESHUL6_AUTHORCODE (gubun, code) values ('길', '14')");
         for (int k = 1; k <= 3; ++k)
           Store(k, Isbn(k), Title(k), "ofcA", "20240101", Record(Isbn(k), Title(k), "홍길동", {"1001 $a홍길동%"}));
         TfrmMarcDown* w = firstTwoTicked(Searched({1, 2, 3}));
         w->Author_code_combo1->setCurrentIndex(kLeejaeshul6);
         w->advbtn_batchauthorcodeinsertClick();
         return w;
       },
       1, "$b홍14서"},
      {"page 1: registration numbers and prices from a worksheet",
       [&] {
         Store(4, "9788936434120", "구름빵", "ofcA");
         TfrmMarcDown* w = bench();
         w->PageControl1->setCurrentIndex(1);
         SetMemoText(w->Memo1, "9788936434120");
         w->AdvSearchEXEClick();
         w->Chk_DBUP2->setChecked(true);
         Click(w->AdvStringGrid1, 0);
         w->AdvGlassButton4Click();
         EXPECT_TRUE(frmRegNumIns->LoadSheet(TestKit::FixturePath("workbench/regnum.xlsx")));
         frmRegNumIns->Edit1->setText("049");
         frmRegNumIns->Edit2->setText("001");
         frmRegNumIns->Edit3->setText("049");
         dialogs_.answer(true);
         frmRegNumIns->Button2Click();
         return w;
       },
       0, "$lEM0002"},
      {"page 1: the record cell of the current row typed over",
       [&] {
         TfrmMarcDown* w = Searched({1, 2, 3});
         TRecordGrid* g = w->AdvStringGrid1;
         Click(g, 0);
         const QModelIndex at = g->model()->index(0, kRecord);
         g->model()->setData(at, g->cell(0, kRecord).replace(Title(1), "셀에서 고친 서명"));
         return w;
       },
       0, "$a셀에서 고친 서명 :"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartAgain();

    TfrmMarcDown* w = c.act();
    TRecordPage* p = w->activePage();
    TRecordGrid* g = p->grid();
    EXPECT_EQ(g->memoRow(), c.memoRow);
    if (g->memoRow() != c.memoRow) continue;
    const QString written = g->cell(c.memoRow, kRecord);
    const int key = KeyOf(g, c.memoRow);
    QStringList others;
    for (int k = 1; k <= 3; ++k) others << StoredRecord(k);
    EXPECT_TRUE(written.contains(QString::fromUtf8(c.marker))) << written.toStdString();
    EXPECT_EQ(p->memoText(), written);

    dialogs_.clear();
    ApplyOnPageShowing(w);
    EXPECT_EQ(dialogs_.messages(), QStringList());
    EXPECT_TRUE(w->StatusPanel1->text().startsWith("수정 및 DB업데이트 완료.")) << w->StatusPanel1->text().toStdString();
    EXPECT_EQ(StoredRecord(key), SortedRecordText(written));
    EXPECT_EQ(g->cell(c.memoRow, kRecord), SortedRecordText(written));
    for (int k = 1; k <= 3; ++k) {
      if (k == key) continue;
      EXPECT_EQ(StoredRecord(k), others[k - 1]) << k;
    }
  }
}

// A memo left empty (a row without record clicked, or the text cleared) is never applied: the row and its
// stored record keep their record, nothing new is stored, and the clerk is told which row.
TEST_F(MemoRowTest, AnEmptyMemoIsRefusedNamingItsRow) {
  const struct {
    const char* what;
    std::function<TfrmMarcDown*()> act;
    int row;
  } cases[] = {
      {"page 1: a stored record's memo cleared",
       [this] {
         TfrmMarcDown* w = Searched({1, 2, 3});
         Click(w->AdvStringGrid1, 1);
         SetMemoText(w->Memo7, "\r\n");
         return w;
       },
       1},
      {"page 1: a row without record",
       [this] {
         TfrmMarcDown* w = Searched({1});
         SetMemoText(w->Memo1, Isbn(1) + "\r\n9788936434129");
         w->AdvSearchEXEClick();
         Click(w->AdvStringGrid1, 1);
         return w;
       },
       1},
      {"project page: a stored record's memo cleared",
       [this] {
         TfrmMarcDown* w = ProjectOpened();
         Click(w->AdvStringGrid4, 2);
         SetMemoText(w->Memo6, "");
         return w;
       },
       2},
      {"project page: a row registered without record",
       [this] {
         TfrmMarcDown* w = ProjectOpened(true);
         Click(w->AdvStringGrid4, 2);
         return w;
       },
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartAgain();

    TfrmMarcDown* w = c.act();
    TRecordPage* p = w->activePage();
    TRecordGrid* g = p->grid();
    ASSERT_EQ(g->memoRow(), c.row);
    const QStringList rowBefore = g->rowTexts(c.row);
    dialogs_.clear();
    w->setStatusText("앞의 상태");
    ApplyOnPageShowing(w);

    EXPECT_EQ(dialogs_.messages(), QStringList({EmptyMemoText(c.row)}));
    EXPECT_EQ(w->StatusPanel1->text(), EmptyMemoText(c.row));
    EXPECT_EQ(g->rowTexts(c.row), rowBefore);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(StoredRecord(k), Record(Isbn(k), Title(k))) << k;
    EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), 3);
  }
  EXPECT_EQ(EmptyMemoText(2), "3행: 메모에 마크가 없어 적용하지 않았습니다. 행의 마크와 DB의 마크는 그대로입니다.");
}

// A memo that holds no field (what a select-and-delete or the Korean input's full-width blank leaves) is
// refused as an empty one is, on the ISBN list page and on the project page with "DB저장"; a line that
// does not begin with a tag (a field cut by a pasted break, a tag typed away) is refused naming it.
// Nothing changes: neither the row nor any stored record.
TEST_F(MemoRowTest, AMemoWithoutAFieldIsRefusedAndALineWithoutATagIsNamed) {
  QStringList cut = SplitLines(Record(Isbn(2), Title(2)));
  cut.insert(cut.size() - 1, "590  $a첫 줄");
  cut.insert(cut.size() - 1, "둘째 줄%");
  QStringList untagged = SplitLines(Record(Isbn(2), Title(2)));
  untagged.replace(untagged.indexOf("260  $a서울 :$b한빛출판사,$c2015.%"), "뒤 :$b한빛출판사,$c2015.%");
  const struct {
    const char* what;
    QString memo;
    int taglessLine;  // -1: no field at all
  } memos[] = {
      {"a no-break space", "\u00A0", -1},
      {"an ideographic space", "\u3000", -1},
      {"a lone field end", "%", -1},
      {"blanks, marks and a leader", "  \r\n\u00A0%\r\n000nam k\r\n&\r\n\u3000", -1},
      // A tag with nothing in it: indicators, codes and blanks of any script are no data.
      {"a tag alone", "24510", -1},
      {"a tag and its field end", "24510%", -1},
      {"a subfield code alone", "245  $a%", -1},
      {"a tag and a no-break space", "245\u00A0", -1},
      {"a zero-width space behind the code", "24510$a\u200B%", -1},
      {"ideographic blanks and a Hangul filler", "24510$a\u3000\u3164%", -1},
      {"ten empty 245s", JoinLines(QStringList(10, "24510")), -1},
      {"controls of a bad paste", QStringLiteral("24510$a") + QChar(0) + "\x1B\x7F\uFEFF%", -1},
      {"a field cut in two", JoinLines(cut), int(cut.size()) - 2},
      {"a tag typed away", JoinLines(untagged), int(untagged.indexOf("뒤 :$b한빛출판사,$c2015.%"))},
  };
  for (const auto& m : memos) {
    for (int page : {1, 3}) {
      SCOPED_TRACE(std::string(m.what) + (page == 1 ? ", ISBN list page" : ", project page"));
      StartAgain();
      TfrmMarcDown* w = page == 1 ? Searched({1, 2, 3}) : ProjectOpened();
      TRecordGrid* g = w->activePage()->grid();
      Click(g, 1);
      SetMemoText(w->activePage()->memo(), m.memo);
      const QStringList rowBefore = g->rowTexts(1);
      dialogs_.clear();
      w->setStatusText("앞의 상태");
      ApplyOnPageShowing(w);

      const QString said = m.taglessLine < 0 ? EmptyMemoText(1)
                                             : TaglessLineText(1, m.taglessLine, SplitLines(m.memo)[m.taglessLine]);
      EXPECT_EQ(dialogs_.messages(), QStringList({said}));
      EXPECT_EQ(w->StatusPanel1->text(), said);
      EXPECT_EQ(g->rowTexts(1), rowBefore);
      for (int k = 1; k <= 3; ++k) EXPECT_EQ(StoredRecord(k), Record(Isbn(k), Title(k))) << k;
      EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), 3);
    }
  }
  EXPECT_EQ(TaglessLineText(1, 16, "둘째 줄%"),
            "2행: 메모의 17번째 줄 \"둘째 줄%\"이(가) 태그(세 자리)로 시작하지 않아 적용하지 않았습니다. 행의 마크와 DB의 "
            "마크는 그대로입니다.");
}

// Field, subfield and record marks typed or pasted into the memo are left out of the record, a line or
// paragraph separator pasted into a field stays in it as "|", a price's "$" and a "%" or "&" typed as data
// stay data: what is stored and written to the ISO file is the field as the clerk sees it, and the file
// reads back cleanly.
TEST_F(MemoRowTest, MarksTypedOrPastedIntoTheMemoStayOutOfTheRecord) {
  TfrmMarcDown* w = Searched({1, 2, 3});
  TRecordGrid* g = w->AdvStringGrid1;
  Click(g, 1);
  QString typed = MemoText(w->Memo7);
  // Marks, and the controls a bad paste brings: NUL, ESC, SOH, tab, DEL, a byte-order mark, half a pair.
  typed.replace("$a서명 2 :$b부제", QStringLiteral("$a서명\x1E 2\x1D :$b부\x1Fx") + QChar(0) + "\x1B\x01\t\x7F\uFEFF" +
                                          QChar(0xDC00) + "제");
  typed.replace("9500 $b", QStringLiteral("590  $a첫째\u2028둘째 앞") + QChar(0) + "뒤 ＄12 ％ ＆%\r\n9500 $b");
  SetMemoText(w->Memo7, typed);
  // Pasted at the end of the 590 line: a new field whose data holds a paragraph separator.
  QTextCursor at = w->Memo7->document()->find("＆%");
  ASSERT_FALSE(at.isNull());
  at.clearSelection();
  w->Memo7->setTextCursor(at);
  QGuiApplication::clipboard()->setText(QStringLiteral("\n650 8$a바다\u2029이야기%"));
  w->Memo7->paste();
  EXPECT_TRUE(MemoText(w->Memo7).contains(QStringLiteral("590  $a첫째\u2028둘째 앞") + QChar(0) +
                                          "뒤 ＄12 ％ ＆%\r\n650 8$a바다|이야기%\r\n9500 $b"))
      << MemoText(w->Memo7).toStdString();
  w->Button27->click();

  QStringList lines = SplitLines(Record(Isbn(2), Title(2)));
  lines.replace(lines.indexOf("24510$a서명 2 :$b부제 /$d홍길동 지음%"), "24510$a서명 2 :$b부x제 /$d홍길동 지음%");
  lines.insert(lines.size() - 1, "590  $a첫째|둘째 앞뒤 ＄12 ％ ＆%");
  lines.insert(lines.size() - 1, "650 8$a바다|이야기%");
  const QString expected = JoinLines(lines);
  EXPECT_EQ(dialogs_.messages(), QStringList());
  EXPECT_EQ(w->StatusPanel1->text(), StoredText());
  EXPECT_EQ(g->cell(1, kRecord), expected);
  EXPECT_EQ(StoredRecord(2), expected);

  QTemporaryDir dir;
  g->setAllChecked(false);
  g->setChecked(1, true);
  w->RadioGroup3->setItemIndex(0);
  dialogs_.answer(dir.filePath("typed"));
  w->BtnMarcDownClick();
  const TestKit::YazRun yaz = TestKit::YazLines(dir.filePath("typed.mrc"));
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_TRUE(yaz.out.contains("245 10 $a 서명 2 : $b 부x제 / $d 홍길동 지음\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("590    $a 첫째|둘째 앞뒤 $12 % &\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("650  8 $a 바다|이야기\n")) << yaz.out.toStdString();
}

// A line in an editor's notation ("▼" before a subfield code, "▲" at the field's end, a "$" or "%" of the data
// as typed, a "▲" of the data after a "\"), pasted or typed into the memo, is stored as the fields it spells;
// a pasted one shows in the memo's own notation at once. A line of the memo's own notation whose data hold a
// "▲" stays as it is, and so does the check's reading of it. The row's ISO file is read whole by
// yaz-marcdump and MARC::Record.
TEST_F(MemoRowTest, ALineInTheEditorsNotationIsStoredAsTheFieldsItSpells) {
  TfrmMarcDown* w = Searched({1, 2, 3});
  TRecordGrid* g = w->AdvStringGrid1;
  Click(g, 1);
  const QString longNote = "500  $a" + QString(300, u'긴') + "%";
  QTextCursor at = w->Memo7->document()->find(longNote);
  ASSERT_FALSE(at.isNull());
  at.clearSelection();
  w->Memo7->setTextCursor(at);
  QGuiApplication::clipboard()->setText(QStringLiteral("\n500  ▼a다른 마크에서 옮긴 주기▲\r\n590  ▼a50% off, $12 \\▲ 표시▲"));
  w->Memo7->paste();
  EXPECT_TRUE(MemoText(w->Memo7).contains(longNote + "\r\n500  $a다른 마크에서 옮긴 주기%\r\n590  $a50％ off, ＄12 ▲ 표시%\r\n"))
      << MemoText(w->Memo7).toStdString();
  // Typed in the editor's notation, and a line of the memo's own notation whose data hold a "▲".
  QString typed = MemoText(w->Memo7);
  typed.replace("9500 $b", QStringLiteral("653  ▼a다른 마크▲\r\n653  $a▲ 표시는 그대로%\r\n9500 $b"));
  SetMemoText(w->Memo7, typed);
  w->advbtn_error_checkClick();
  const QString report = w->Memo5->toPlainText();
  for (const char* said : {"Tag 500 =>", "Tag 590", "Tag 653", "서브필드가 없음"})
    EXPECT_FALSE(report.contains(QString::fromUtf8(said))) << report.toStdString();
  w->Button27->click();

  QStringList lines = SplitLines(Record(Isbn(2), Title(2)));
  for (const char* line : {"500  $a다른 마크에서 옮긴 주기%", "590  $a50％ off, ＄12 ▲ 표시%", "653  $a다른 마크%",
                           "653  $a▲ 표시는 그대로%"})
    lines.insert(lines.size() - 1, QString::fromUtf8(line));
  const QString expected = JoinLines(lines);
  EXPECT_EQ(dialogs_.messages(), QStringList());
  EXPECT_EQ(StoredRecord(2), expected);
  EXPECT_EQ(g->cell(1, kRecord), expected);

  QTemporaryDir dir;
  g->setAllChecked(false);
  g->setChecked(1, true);
  w->RadioGroup3->setItemIndex(0);
  dialogs_.answer(dir.filePath("typed"));
  w->BtnMarcDownClick();
  EXPECT_EQ(dialogs_.lastMessage(), "다운로드 완료");
  const TestKit::YazRun yaz = TestKit::YazLines(dir.filePath("typed.mrc"));
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  const TestKit::MarcRecordRun perl = TestKit::MarcRecordLines(dir.filePath("typed.mrc"));
  EXPECT_EQ(TestKit::MarcRecordProblems(perl), "");
  for (const char* field : {"500    $a 다른 마크에서 옮긴 주기\n", "590    $a 50% off, $12 ▲ 표시\n", "653    $a 다른 마크\n",
                            "653    $a ▲ 표시는 그대로\n"}) {
    EXPECT_TRUE(yaz.out.contains(QString::fromUtf8(field))) << yaz.out.toStdString();
    EXPECT_TRUE(perl.out.contains(QString::fromUtf8(field))) << perl.out.toStdString();
  }
}

namespace {
// What yaz-marcdump reads of an ISO file the bench wrote: an ANSI file as written; a UNICODE one, whose
// directories count UTF-16 units, with its numbers counted again in bytes (its marks as written).
TestKit::YazRun ReadByYaz(const QString& path, bool unicode) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  QByteArray bytes = f.readAll();
  f.close();
  if (unicode) {
    QString units = TextCodec::decode(bytes, TextCodec::Encoding::Utf16LE);
    if (units.startsWith(QChar(0xFEFF))) units.remove(0, 1);
    if (units.endsWith(QStringLiteral("\r\n"))) units.chop(2);
    QString why;
    bytes = TextCodec::toAnsi(::StoredRecord::Cp949Counted(units, ::StoredRecord::Count::Utf16Units, why));
    EXPECT_EQ(why, "");
    const QString counted = path + QStringLiteral(".cp949");
    QFile out(counted);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    return TestKit::YazLines(counted);
  }
  return TestKit::YazLines(path);
}
}  // namespace

// A stored record holding a field without data ("500  %") and a line whose tag is "5$a": the row's ISO files,
// ANSI and UNICODE, leave both out, the done message names the second, and yaz-marcdump and MARC::Record read
// each file whole without a warning.
TEST_F(MemoRowTest, FieldsNoReaderTakesAreLeftOutOfTheRowsIsoFile) {
  QStringList lines = SplitLines(Record(Isbn(2), Title(2)));
  lines.insert(lines.size() - 1, "500  %");
  lines.insert(lines.size() - 1, "5$a다른 마크의 주기%");
  db().exec("update MARCTEXT set MARCFILE = :m where NO = 2", {{":m", JoinLines(lines).toUtf8()}});
  TfrmMarcDown* w = Searched({1, 2, 3});
  TRecordGrid* g = w->AdvStringGrid1;
  g->setAllChecked(false);
  g->setChecked(1, true);
  QTemporaryDir dir;
  for (const int format : {0, 1}) {
    SCOPED_TRACE(format == 0 ? "ANSI" : "UNICODE");
    w->RadioGroup3->setItemIndex(format);
    const QString name = dir.filePath(format == 0 ? "ansi" : "unicode");
    dialogs_.answer(name);
    w->BtnMarcDownClick();
    EXPECT_EQ(dialogs_.lastMessage(),
              "다운로드 완료\r\n\r\n읽는 프로그램이 받아들이지 않는 필드는 다음과 같이 썼습니다:\r\n"
              "2번 행: 「5$a다른 마크의 주기」: 태그가 세 자리 숫자나 영문자가 아니어서 이 필드를 넣지 않았습니다.");
    const TestKit::YazRun yaz = ReadByYaz(name + ".mrc", format == 1);
    EXPECT_EQ(TestKit::YazProblems(yaz), "");
    const TestKit::MarcRecordRun perl = TestKit::MarcRecordLines(format == 1 ? name + ".mrc.cp949" : name + ".mrc");
    EXPECT_EQ(TestKit::MarcRecordProblems(perl), "");
    EXPECT_EQ(perl.records, 1);
    for (const QString& read : {yaz.out, perl.out}) {
      EXPECT_TRUE(read.contains("500    $a " + QString(300, u'긴') + "\n")) << read.toStdString();
      EXPECT_TRUE(read.contains("950 0  $b \\15000\n")) << read.toStdString();
      EXPECT_FALSE(read.contains("5$a")) << read.toStdString();
      EXPECT_FALSE(read.contains("500   \n")) << read.toStdString();
    }
  }
}

// A cataloguer's ordinary day: End on a line of the memo, then typing. What is typed after a field's end
// (a subfield behind 260, a second end behind 440, a word behind the last line) goes into that field: the
// apply stores it there, the row and the memo show it so, and the row's ANSI and UNICODE exports are read
// whole. Applied again, the row's own record is written over without a question.
TEST_F(MemoRowTest, TextTypedAfterAFieldsEndIsStoredInsideThatField) {
  TfrmMarcDown* w = Searched({1, 2, 3});
  TRecordGrid* g = w->AdvStringGrid1;
  Click(g, 1);
  const auto typeAtEndOf = [&](const QString& lineStart, const QString& keys) {
    QTextCursor at = w->Memo7->document()->find(lineStart);
    ASSERT_FALSE(at.isNull()) << lineStart.toStdString();
    at.clearSelection();
    w->Memo7->setTextCursor(at);
    QTest::keyClick(w->Memo7, Qt::Key_End);
    QTest::keyClicks(w->Memo7, keys);
  };
  typeAtEndOf("260  ", "$ePrinted again");
  typeAtEndOf("44000", "%");
  typeAtEndOf("9500 ", " won");
  QStringList lines = SplitLines(Record(Isbn(2), Title(2)));
  const QString l260 = "260  $a서울 :$b한빛출판사,$c2015.%";
  ASSERT_EQ(SplitLines(MemoText(w->Memo7)).mid(11), QStringList({l260 + "$ePrinted again", lines[12], lines[13] + "%",
                                                                  lines[14], "9500 $b\\15000% won"}));
  w->Button27->click();
  lines.replace(lines.indexOf(l260), "260  $a서울 :$b한빛출판사,$c2015.$ePrinted again%");
  lines.last() = "9500 $b\\15000 won%";
  const QString expected = JoinLines(lines);
  EXPECT_EQ(dialogs_.messages(), QStringList());
  EXPECT_EQ(w->StatusPanel1->text(), StoredText());
  EXPECT_EQ(StoredRecord(2), expected);
  EXPECT_EQ(g->cell(1, kRecord), expected);
  EXPECT_EQ(SplitLines(MemoText(w->Memo7)), lines);
  for (int k : {1, 3}) EXPECT_EQ(StoredRecord(k), Record(Isbn(k), Title(k))) << k;

  w->Button27->click();
  EXPECT_EQ(dialogs_.messages(), QStringList());
  EXPECT_EQ(StoredRecord(2), expected);

  QTemporaryDir dir;
  g->setAllChecked(false);
  g->setChecked(1, true);
  for (const int format : {0, 1}) {
    SCOPED_TRACE(format == 0 ? "ANSI" : "UNICODE");
    w->RadioGroup3->setItemIndex(format);
    const QString name = dir.filePath(format == 0 ? "ansi" : "unicode");
    dialogs_.answer(name);
    w->BtnMarcDownClick();
    EXPECT_EQ(dialogs_.lastMessage(), "다운로드 완료");
    const TestKit::YazRun yaz = ReadByYaz(name + ".mrc", format == 1);
    EXPECT_EQ(TestKit::YazProblems(yaz), "");
    EXPECT_TRUE(yaz.out.contains("260    $a 서울 : $b 한빛출판사, $c 2015. $e Printed again\n")) << yaz.out.toStdString();
    EXPECT_TRUE(yaz.out.contains("440 00 $a 역사 총서 ; $v 3\n")) << yaz.out.toStdString();
    EXPECT_TRUE(yaz.out.contains("500    $a " + QString(300, u'긴') + "\n")) << yaz.out.toStdString();
    EXPECT_TRUE(yaz.out.contains("950 0  $b \\15000 won\n")) << yaz.out.toStdString();
  }
}

// While a clerk holds a record (in a page's memo or in the record editor), another station stores a change
// to it. The apply or the save asks before writing over that change, 아니오 ready, naming the row; no
// leaves the stored record as the other station left it, yes stores the clerk's record. A record nobody
// else changed is stored without a question. A row holding a copy kept in a list or a project asks that the
// record changed since the copy was saved; once it stored, it asks as a row read from the table does.
TEST_F(MemoRowTest, AnotherStationsChangeIsAskedAboutBeforeItIsWrittenOver) {
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  const QByteArray note = QStringLiteral("590  $a다른 PC에서 넣은 주기%\r\n").toUtf8();
  const auto changeElsewhere = [&](int key) {
    station2.exec("update MARCTEXT set MARCFILE = concat(MARCFILE, :more), EDITDATE = '20240305080000' where NO = :no",
                  {{":more", note}, {":no", key}});
  };
  // The ISBN list page's rows as a named list saved them and loads them back.
  const auto listLoaded = [this] {
    TfrmMarcDown* w = Searched({1, 2, 3});
    w->AdvStringGrid1->setAllChecked(true);
    w->AdvGlassButton46->click();
    w->Edit14->setText("이어서 할 목록");
    w->AdvGlassButton48->click();
    w->AdvStringGrid1->resetToEmptyRow();
    w->AdvGlassButton47->click();
    w->AdvColumnGrid1->setCurrentCell(0, 1);
    w->AdvColumnGrid1DblClick();
    return w;
  };
  // A named list kept before the other station's change, loaded after it: the list's copy carries the
  // state it was taken from, not the state the record is in when the list is loaded.
  const auto listKeptBefore = [this, &changeElsewhere] {
    TfrmMarcDown* w = Searched({1, 2, 3});
    w->AdvStringGrid1->setAllChecked(true);
    w->AdvGlassButton46->click();
    w->Edit14->setText("어제 저장한 목록");
    w->AdvGlassButton48->click();
    changeElsewhere(2);
    w->AdvStringGrid1->resetToEmptyRow();
    w->AdvGlassButton47->click();
    w->AdvColumnGrid1->setCurrentCell(0, 1);
    w->AdvColumnGrid1DblClick();
    return w;
  };
  // A project's work rows saved before the change, opened again after it.
  const auto projectKeptBefore = [this, &changeElsewhere] {
    TfrmMarcDown* w = ProjectOpened();
    dialogs_.answer(true);
    w->Button23->click();
    EXPECT_EQ(w->Label40->text(), "업데이트완료");
    changeElsewhere(2);
    w->AdvStringGrid6Click(0);
    w->Chk_DBUP4->setChecked(true);
    return w;
  };
  const struct {
    const char* what;
    std::function<TfrmMarcDown*()> open;
    bool editor;
    QString where;
    bool copy;
    bool changedWhileKept = false;
  } cases[] = {
      {"the ISBN list page's apply", [this] { return Searched({1, 2, 3}); }, false, "2행(NO 2)", false},
      {"the apply to a row of a named list", listLoaded, false, "2행(NO 2)", true},
      {"the project page's apply", [this] { return ProjectOpened(); }, false, "2행(NO 2)", true},
      {"the record editor's save", [this] { return Searched({1, 2, 3}); }, true, "NO 2", false},
      {"the apply to a row of a named list kept before the change", listKeptBefore, false, "2행(NO 2)", true, true},
      {"the project page's apply to rows saved before the change", projectKeptBefore, false, "2행(NO 2)", true, true},
      {"the record editor's save on a row of a list kept before the change", listKeptBefore, true, "NO 2", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartAgain();
    TfrmMarcDown* w = c.open();
    dialogs_.clear();
    ASSERT_EQ(w->activePage()->grid()->cell(1, kSno), "2");
    TRecordGrid* g = w->activePage()->grid();
    Click(g, 1);
    std::unique_ptr<TfrmMakeMarc> editor(c.editor ? new TfrmMakeMarc(w) : nullptr);
    QPlainTextEdit* memo = c.editor ? editor->Memo2 : w->activePage()->memo();
    SetMemoText(memo, MemoText(memo).replace(Title(2), "고친 서명"));
    const auto save = [&] {
      if (c.editor)
        editor->Button1Click();
      else
        ApplyOnPageShowing(w);
    };
    const QString theirs = Record(Isbn(2), Title(2)) + QString::fromUtf8(note);
    if (!c.changedWhileKept) changeElsewhere(2);
    const QString asked = c.copy ? Asked::CopyChanged(c.where) : Asked::RecordChanged(c.where);

    // No: the other station's change stays.
    dialogs_.clear();
    dialogs_.answer(false);
    save();
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, "question");
    EXPECT_EQ(dialogs_.shown[0].text, asked);
    EXPECT_TRUE(dialogs_.shown[0].defaultNo);
    EXPECT_EQ(StoredRecord(2), theirs);
    if (c.editor) {
      EXPECT_EQ(g->cell(1, kRecord), Record(Isbn(2), Title(2)));
    } else {
      EXPECT_EQ(w->StatusPanel1->text(), RowOnlyText());
    }

    // Yes: the clerk's record is stored.
    dialogs_.clear();
    dialogs_.answer(true);
    save();
    EXPECT_EQ(dialogs_.shown.size(), c.editor ? 2u : 1u);
    EXPECT_EQ(dialogs_.shown.at(0).text, asked);
    EXPECT_TRUE(StoredRecord(2).contains("고친 서명")) << StoredRecord(2).toStdString();
    EXPECT_FALSE(StoredRecord(2).contains("다른 PC에서 넣은 주기")) << StoredRecord(2).toStdString();
    const QString ours = StoredRecord(2);
    EXPECT_EQ(g->cell(1, kRecord), ours);

    // Stored again with nobody else between: no question. Then another change is asked about again.
    dialogs_.clear();
    save();
    for (const auto& shown : dialogs_.shown) EXPECT_NE(shown.kind, "question") << shown.text.toStdString();
    changeElsewhere(2);
    dialogs_.clear();
    dialogs_.answer(false);
    save();
    ASSERT_GE(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, Asked::RecordChanged(c.where));
    EXPECT_EQ(StoredRecord(2), ours + QString::fromUtf8(note));
    for (int k : {1, 3}) EXPECT_EQ(StoredRecord(k), Record(Isbn(k), Title(k))) << k;
  }
}

// The batch "추가" form reads its content as the editor reads a memo: typed as its help shows it, the
// field gets its subfield and no "▼" character, and a control pasted with it stays out; a content of
// nothing but blanks and marks is refused before any record changes. The records go out to an ISO file
// that reads cleanly.
TEST_F(MemoRowTest, TheBatchAddReadsTheEditorsMarksAndRefusesAFieldOfNothing) {
  TfrmMarcDown* w = Searched({1, 2, 3});
  TRecordGrid* g = w->AdvStringGrid1;
  g->setAllChecked(true);
  TfrmBatchICCD f;
  f.PrepareGrids();
  f.RadioButton1->click();
  f.StringGrid1->setCell(0, 0, "590");
  for (const QString& nothing : {QStringLiteral("\u00A0"), QStringLiteral("▼a\u3000▲"), QStringLiteral("$a\u200B")}) {
    f.StringGrid1->setCell(0, 3, nothing);
    dialogs_.clear();
    f.Button1Click();
    EXPECT_EQ(dialogs_.messages(),
              QStringList({"추가할 필드에 태그, 지시기호, 식별기호와 빈칸 말고는 내용이 없습니다. 내용을 넣으세요."}));
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(g->cell(k - 1, kRecord), Record(Isbn(k), Title(k))) << k;
  }

  f.StringGrid1->setCell(0, 0, "500");
  f.StringGrid1->setCell(0, 3, QStringLiteral("▼a색인") + QChar(0) + "\x1B수록▲");
  dialogs_.clear();
  f.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "일괄-태그 추가 완료");
  for (int k = 1; k <= 3; ++k) {
    QStringList lines = SplitLines(Record(Isbn(k), Title(k)));
    lines.insert(lines.indexOf("9500 $b\\15000%"), "500  $a색인수록%");
    EXPECT_EQ(g->cell(k - 1, kRecord), JoinLines(lines)) << k;
  }

  QTemporaryDir dir;
  w->RadioGroup3->setItemIndex(0);
  dialogs_.answer(dir.filePath("added"));
  w->BtnMarcDownClick();
  const TestKit::YazRun yaz = TestKit::YazLines(dir.filePath("added.mrc"));
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_EQ(yaz.out.count("500    $a 색인수록\n"), 3) << yaz.out.toStdString();
}

// A line typed into the memo in neither notation ("500  다른 마크의 주기%": a field without subfield) or with text
// before its first subfield is asked about before the apply, naming both lines as the memo shows them, 아니오
// ready, on the ISBN list page and on the project page. No leaves the row, its memo and every stored record as
// they were and the status says so; yes stores the record as typed. Without "DB저장" the question is about the
// row alone.
TEST_F(MemoRowTest, AFieldWithoutSubfieldIsAskedAboutBeforeTheApply) {
  const QStringList outside = {"500  다른 마크의 주기%", "590  옮긴 $a주기%"};
  EXPECT_EQ(DataOutsideQuestionText(1, outside, true),
            "2행: 서브필드($)가 없거나 첫 서브필드 앞에 데이터가 있는 필드가 있습니다:\r\n"
            "500  다른 마크의 주기%\r\n590  옮긴 $a주기%\r\n\r\n"
            "ISO 파일에는 이 데이터를 쓸 수 없어 빼고 씁니다. 이대로 저장하시겠습니까?");
  EXPECT_EQ(DataOutsideDeclinedText(1),
            "2행: 서브필드가 없거나 첫 서브필드 앞에 데이터가 있는 필드가 있어 적용하지 않았습니다. 행의 마크와 DB의 마크는 "
            "그대로입니다.");
  QStringList lines = SplitLines(Record(Isbn(2), Title(2)));
  for (const QString& l : outside) lines.insert(lines.size() - 1, l);
  const QString typed = JoinLines(lines);
  for (int page : {1, 3}) {
    for (bool store : {true, false}) {
      if (page == 3 && !store) continue;
      SCOPED_TRACE(std::string(page == 1 ? "ISBN list page" : "project page") + (store ? "" : ", row only"));
      StartAgain();
      TfrmMarcDown* w = page == 1 ? Searched({1, 2, 3}) : ProjectOpened();
      if (!store) w->Chk_DBUP2->setChecked(false);
      TRecordGrid* g = w->activePage()->grid();
      Click(g, 1);
      SetMemoText(w->activePage()->memo(), typed);
      const QStringList rowBefore = g->rowTexts(1);
      w->setStatusText("앞의 상태");
      dialogs_.answer(false);
      ApplyOnPageShowing(w);

      ASSERT_EQ(dialogs_.shown.size(), 1u);
      EXPECT_EQ(dialogs_.shown[0].kind, "question");
      EXPECT_EQ(dialogs_.shown[0].text,
                store ? DataOutsideQuestionText(1, outside, true)
                      : QString(DataOutsideQuestionText(1, outside, true)).replace("저장하시겠습니까?", "행에 적용하시겠습니까?"));
      EXPECT_TRUE(dialogs_.shown[0].defaultNo);
      EXPECT_EQ(w->StatusPanel1->text(), DataOutsideDeclinedText(1));
      EXPECT_EQ(g->rowTexts(1), rowBefore);
      EXPECT_EQ(MemoText(w->activePage()->memo()), typed);
      for (int k = 1; k <= 3; ++k) EXPECT_EQ(StoredRecord(k), Record(Isbn(k), Title(k))) << k;

      dialogs_.clear();
      dialogs_.answer(true);
      ApplyOnPageShowing(w);
      EXPECT_EQ(dialogs_.shown.size(), 1u);
      EXPECT_EQ(dialogs_.messages(), QStringList());
      EXPECT_EQ(g->cell(1, kRecord), typed);
      EXPECT_EQ(StoredRecord(2), store ? typed : Record(Isbn(2), Title(2)));
      EXPECT_EQ(w->StatusPanel1->text(), !store ? RowOnlyText() : page == 1 ? StoredText() : ProjectStoredText());
    }
  }
}

// A record stored with a field without subfield (as a paste in the bench's notation into an editor used to
// store it): a price typed into its row asks once for both of the price's fields, naming that field, 아니오
// ready. No leaves the record, the price cell and the stored record as they were; yes stores the price with
// the field kept, never dropped unseen. The punctuation an edit itself puts before a field's first subfield (a
// series title cleared before its number) is not asked about.
TEST_F(MemoRowTest, ATypedCellAsksAboutAFieldWithoutSubfieldBeforeItStoresIt) {
  const QString field = "590  ＄a다른 마크에서 옮긴 주기％%";
  QStringList lines = SplitLines(Record(Isbn(2), Title(2)));
  lines.insert(lines.size() - 1, field);
  const QString stored = JoinLines(lines);
  db().exec("update MARCTEXT set MARCFILE = :m where NO = 2", {{":m", stored.toUtf8()}});
  TfrmMarcDown* w = Searched({1, 2, 3});
  TRecordGrid* g = w->AdvStringGrid1;
  const QStringList rowBefore = g->rowTexts(1);
  w->setStatusText("앞의 상태");
  dialogs_.answer(false);
  TypeThenClick(g, 1, "가격", "20000", 0);
  ASSERT_TRUE(TestKit::WaitUntil([&] { return w->StatusPanel1->text() != "앞의 상태"; }));
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, DataOutsideQuestionText(1, {field}, true));
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(w->StatusPanel1->text(), DataOutsideDeclinedText(1));
  EXPECT_EQ(g->rowTexts(1), rowBefore);
  EXPECT_EQ(StoredRecord(2), stored);

  dialogs_.clear();
  dialogs_.answer(true);
  TypeThenClick(g, 1, "가격", "20000", 0);
  ASSERT_TRUE(TestKit::WaitUntil([&] { return StoredRecord(2).contains("9500 $b\\20000%"); }));
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.messages(), QStringList());
  lines.replace(lines.indexOf("020  $a" + Isbn(2) + " :$c15000%"), "020  $a" + Isbn(2) + ":$c\\20000%");
  lines.last() = "9500 $b\\20000%";
  EXPECT_EQ(StoredRecord(2), JoinLines(lines));
  EXPECT_EQ(g->cell(1, kRecord), JoinLines(lines));
  EXPECT_EQ(g->cell(1, kPrice), "20000");

  // Row 1's series title cleared: "44000;$v3%" is the edit's own, and nothing is asked.
  dialogs_.clear();
  TypeThenClick(g, 0, "440 a(총서명)", "", 2);
  ASSERT_TRUE(TestKit::WaitUntil([&] { return StoredRecord(1).contains("44000;$v3%"); }));
  EXPECT_EQ(dialogs_.shown.size(), 0u);
  EXPECT_EQ(StoredRecord(1), QString(Record(Isbn(1), Title(1))).replace("44000$a역사 총서 ;$v3%", "44000;$v3%"));
}

// The batch "추가" form reads a content in the editors' notation as the editors read a memo line: a "$" or
// "%" there is data, a "\▲", "\↔", "\▼" a sign of the data; the rows get the field it spells, and their ISO
// file is read whole with the data as typed. A content that spells no subfield (in either notation) or has
// text before its first is asked about, 아니오 ready, before any record changes.
TEST_F(MemoRowTest, TheBatchAddReadsItsContentAsTheEditorsReadAMemoLine) {
  TfrmMarcDown* w = Searched({1, 2, 3});
  TRecordGrid* g = w->AdvStringGrid1;
  g->setAllChecked(true);
  TfrmBatchICCD f;
  f.PrepareGrids();
  f.RadioButton1->click();
  f.StringGrid1->setCell(0, 0, "590");
  const struct {
    QString content, shown;
  } asked[] = {
      {"다른 마크의 주기", "590  다른 마크의 주기▲"},
      {"$a50% 할인▲", "590  $a50% 할인▲"},
      {"옮긴 ▼a주기", "590  옮긴 ▼a주기▲"},
  };
  for (const auto& a : asked) {
    SCOPED_TRACE(a.content.toStdString());
    f.StringGrid1->setCell(0, 3, a.content);
    dialogs_.clear();
    dialogs_.answer(false);
    f.Button1Click();
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, "서브필드(▼)가 없거나 첫 서브필드 앞에 데이터가 있는 필드가 있습니다:\r\n" + a.shown +
                                          "\r\n\r\nISO 파일에는 이 데이터를 쓸 수 없어 빼고 씁니다. 이대로 추가하시겠습니까?");
    EXPECT_TRUE(dialogs_.shown[0].defaultNo);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(g->cell(k - 1, kRecord), Record(Isbn(k), Title(k))) << k;
  }

  f.StringGrid1->setCell(0, 3, "▼a50% off, $12 \\▲ 표시, 한\\↔영 \\▼10▲");
  dialogs_.clear();
  f.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"일괄-태그 추가 완료"}));
  for (int k = 1; k <= 3; ++k) {
    QStringList lines = SplitLines(Record(Isbn(k), Title(k)));
    lines.insert(lines.size() - 1, "590  $a50％ off, ＄12 ▲ 표시, 한↔영 ▼10%");
    EXPECT_EQ(g->cell(k - 1, kRecord), JoinLines(lines)) << k;
  }

  QTemporaryDir dir;
  w->RadioGroup3->setItemIndex(0);
  dialogs_.answer(dir.filePath("added"));
  w->BtnMarcDownClick();
  EXPECT_EQ(dialogs_.lastMessage(), "다운로드 완료");
  const TestKit::YazRun yaz = TestKit::YazLines(dir.filePath("added.mrc"));
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_EQ(yaz.out.count("590    $a 50% off, $12 ▲ 표시, 한↔영 ▼10\n"), 3) << yaz.out.toStdString();
  const TestKit::MarcRecordRun perl = TestKit::MarcRecordLines(dir.filePath("added.mrc"));
  EXPECT_EQ(TestKit::MarcRecordProblems(perl), "");
  EXPECT_EQ(perl.out.count("590    $a 50% off, $12 ▲ 표시, 한↔영 ▼10\n"), 3) << perl.out.toStdString();
}
