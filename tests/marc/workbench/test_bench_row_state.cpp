// Each row of a record grid keeps the state its record was read in: two rows of one record (an ISBN list
// naming a book twice, a school sheet holding it twice, a project holding it in two work rows) never speak
// for each other, so a row whose record is older than the stored one asks before it writes over it, in the
// memo's apply, the record editor and a typed cell alike. Copies kept in named lists and projects without a
// state are read as taken in their own text. An edit that gives a record another stored record's ISBN asks,
// naming that record.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "BenchTestUtil.h"
#include "marc/editor/MarcEditStore.h"
#include "marc/record/MarcTextVersion.h"
#include "marc/workbench/BenchApply.h"
#include "marc/workbench/BenchLists.h"
#include "marc/workbench/BenchProjects.h"
#include "platform/SheetWriter.h"
#include "support/Asked.h"

using namespace Bench;
using namespace BenchTest;

namespace {

const QString kNote = QStringLiteral("590  $a첫 행에서 넣은 주기%");

class RowStateTest : public ThreeRecords {
 protected:
  // Page 2 with a school's sheet whose rows name these books, looked up, "DB저장" ticked.
  TfrmMarcDown* SheetLookedUp(const QList<int>& keys) {
    QList<QStringList> sheet = {{"no", "isbn", "서명", "저자", "출판사", "출판년도", "화폐", "가격"}};
    for (int i = 0; i < keys.size(); ++i)
      sheet << QStringList{QString::number(i + 1), Isbn(keys[i]), Title(keys[i]), "홍길동", "한빛출판사", "2015", "원", "15000"};
    const QString file = dir_.filePath(QStringLiteral("학교.xlsx"));
    SheetWriter::write(file, sheet, {1});
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(2);
    dialogs_.answer(file);
    w->Button8->click();
    w->Button9->click();
    w->Chk_DBUP3->setChecked(true);
    return w;
  }
  // Page 3 with a project whose work rows hold these stored records, "DB저장" ticked.
  TfrmMarcDown* ProjectOpened(const QList<int>& keys) {
    Rows work;
    for (int i = 0; i < keys.size(); ++i) work << WorkRow(i + 1, keys[i]);
    return ThreeRecords::ProjectOpened(work, "jt_rows", "두 행 목록", "두 행");
  }
  // A named list of the page's rows saved and loaded back into page 1.
  TfrmMarcDown* ListSavedAndLoaded(TfrmMarcDown* w) {
    w->AdvStringGrid1->setAllChecked(true);
    w->AdvGlassButton46->click();
    w->Edit14->setText("이어서 할 목록");
    w->AdvGlassButton48->click();
    EXPECT_EQ(dialogs_.lastMessage(), "임시저장 완료");
    w->AdvStringGrid1->resetToEmptyRow();
    LoadFirstList(w);
    return w;
  }
  static void LoadFirstList(TfrmMarcDown* w) {
    w->AdvGlassButton47->click();
    w->AdvColumnGrid1->setCurrentCell(0, 1);
    w->AdvColumnGrid1DblClick();
  }

  // "수정Marc적용" of the project page, "수정Marc업데이트" and "수정Marc적용" elsewhere.
  static void Apply(TfrmMarcDown* w) {
    const int page = w->PageControl1->currentIndex();
    (page == 3 ? w->Button21 : page == 2 ? w->Button33 : w->Button27)->click();
  }
  // Row `row` takes the memo's record with one more line, applied.
  static void ApplyWithLine(TfrmMarcDown* w, int row, const QString& line) {
    TRecordGrid* g = w->activePage()->grid();
    Click(g, row);
    QPlainTextEdit* memo = w->activePage()->memo();
    SetMemoText(memo, MemoText(memo) + "\r\n" + line);
    Apply(w);
  }
  QString Questions() const {
    return dialogs_.questions().join("\n--\n");
  }
  QString StoredIsbnOf(qint64 no) { return db().scalar("select ISBN from MARCTEXT where NO = :no", {{":no", no}}).toString(); }

  QTemporaryDir dir_;
};

}  // namespace

// Pages 1, 2 and 3, each with book 1 in its rows 1 and 3. Row 1 adds a note and stores it. Row 3, whose memo
// still holds the record as it was before, corrects the title: it asks before writing over row 1's note,
// 아니오 ready; 아니오 stores nothing and keeps row 3's edit in its row and memo, 예 stores it. Row 1 then
// holds what is no longer stored and asks in turn. The same through the record editor opened on row 3 and a
// price typed into row 3's cell: one question for the cell, though the price goes into two fields.
TEST_F(RowStateTest, TwoRowsOfOneRecordEachWriteOnlyOverWhatTheyRead) {
  enum class Edit { Memo, Editor, Cell };
  const struct {
    const char* what;
    std::function<TfrmMarcDown*()> open;
    Edit edit;
    bool copy;  // the rows are a project's copies
  } cases[] = {
      {"page 1, an ISBN list naming the book twice", [this] { return Searched({1, 2, 1}); }, Edit::Memo, false},
      {"page 2, a school sheet holding the ISBN in rows 1 and 3", [this] { return SheetLookedUp({1, 2, 1}); }, Edit::Memo,
       false},
      {"page 3, a project whose work rows 1 and 3 are the book", [this] { return ProjectOpened({1, 2, 1}); }, Edit::Memo,
       true},
      {"the record editor opened on row 3", [this] { return Searched({1, 2, 1}); }, Edit::Editor, false},
      {"a price typed into row 3", [this] { return Searched({1, 2, 1}); }, Edit::Cell, false},
      {"a price typed into row 3 of the project", [this] { return ProjectOpened({1, 2, 1}); }, Edit::Cell, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartAgain();
    TfrmMarcDown* w = c.open();
    TRecordGrid* g = w->activePage()->grid();
    QPlainTextEdit* memo = w->activePage()->memo();
    ASSERT_EQ(g->rowCount(), 3);
    ASSERT_EQ(g->cell(0, kSno), "1");
    ASSERT_EQ(g->cell(2, kSno), "1");
    // A project keeps its copies without the line break at their end.
    const QString before = c.copy ? Trim(Record(Isbn(1), Title(1))) : Record(Isbn(1), Title(1));
    ASSERT_EQ(g->cell(2, kRecord), before);

    dialogs_.clear();
    ApplyWithLine(w, 0, kNote);
    EXPECT_EQ(Questions(), "");
    EXPECT_TRUE(w->StatusPanel1->text().startsWith("수정 및 DB업데이트 완료.")) << w->StatusPanel1->text().toStdString();
    const QString withNote = StoredRecord(1);
    ASSERT_TRUE(withNote.contains(kNote)) << withNote.toStdString();

    // Row 3, still as read, is edited.
    Click(g, 2);
    EXPECT_EQ(MemoText(memo), before);
    std::unique_ptr<TfrmMakeMarc> editor(c.edit == Edit::Editor ? new TfrmMakeMarc(w) : nullptr);
    int price = 18000;
    const auto save = [&] {
      switch (c.edit) {
        case Edit::Memo: Apply(w); break;
        case Edit::Editor: editor->Button1Click(); break;
        case Edit::Cell:
          g->setCell(2, kPrice, QString::number(price));
          w->AdvStringGrid1EditCellDone(g, 2, kPrice);
          break;
      }
    };
    if (c.edit == Edit::Memo) SetMemoText(memo, MemoText(memo).replace(Title(1), "고친 서명"));
    if (c.edit == Edit::Editor) SetMemoText(editor->Memo2, MemoText(editor->Memo2).replace(Title(1), "고친 서명"));
    const QString where = c.edit == Edit::Editor ? QStringLiteral("NO 1") : QStringLiteral("3행(NO 1)");
    // Row 1 of this same window stored the change: the question names it, not another place
    // nor the copy on the project page.
    const QString page = w->PageControl1->tabText(w->PageControl1->currentIndex());
    const QString asked = c.edit == Edit::Editor
                              ? Asked::RecordChangedHere(where, "마크다운로드 창의 " + page + " 탭 1행")
                              : Asked::RecordChangedHere(where, "이 창의 1행");

    // 아니오: nothing is written; the edit stays where the clerk made it.
    dialogs_.clear();
    dialogs_.answer(false);
    save();
    EXPECT_EQ(Questions(), asked);
    ASSERT_FALSE(dialogs_.shown.empty());
    EXPECT_TRUE(dialogs_.shown[0].defaultNo);
    EXPECT_EQ(StoredRecord(1), withNote);
    switch (c.edit) {
      case Edit::Memo:
        EXPECT_TRUE(MemoText(memo).contains("고친 서명"));
        EXPECT_TRUE(g->cell(2, kRecord).contains("고친 서명"));
        EXPECT_EQ(w->StatusPanel1->text(), RowOnlyText());
        break;
      case Edit::Editor:
        EXPECT_TRUE(MemoText(editor->Memo2).contains("고친 서명"));
        EXPECT_EQ(g->cell(2, kRecord), before);
        break;
      case Edit::Cell:
        EXPECT_TRUE(g->cell(2, kRecord).contains("9500 $b\\18000%")) << g->cell(2, kRecord).toStdString();
        EXPECT_TRUE(g->cell(2, kRecord).contains(":$c\\18000%")) << g->cell(2, kRecord).toStdString();
        EXPECT_EQ(w->StatusPanel1->text(), RowOnlyText());
        break;
    }
    EXPECT_FALSE(g->cell(0, kRecord).contains("고친 서명"));

    // 예: row 3's record is stored.
    dialogs_.clear();
    dialogs_.answer(true);
    price = 19000;
    save();
    EXPECT_EQ(Questions(), asked);
    const QString ours = StoredRecord(1);
    EXPECT_FALSE(ours.contains(kNote)) << ours.toStdString();
    if (c.edit == Edit::Cell)
      EXPECT_TRUE(ours.contains("9500 $b\\19000%")) << ours.toStdString();
    else
      EXPECT_TRUE(ours.contains("24510$a고친 서명 :$b부제 /$d홍길동 지음%")) << ours.toStdString();
    EXPECT_EQ(g->cell(2, kRecord), ours);

    // Row 3 stores again without a question; row 1 now holds what is no longer stored.
    dialogs_.clear();
    price = 20000;
    save();
    EXPECT_EQ(Questions(), "");
    const QString again = StoredRecord(1);
    dialogs_.clear();
    dialogs_.answer(false);
    ApplyWithLine(w, 0, QStringLiteral("500  $a다시 넣은 주기%"));
    // Row 3 (or the editor opened on it) stored the change row 1 would write over: the question names it.
    EXPECT_EQ(Questions(), Asked::RecordChangedHere("1행(NO 1)", c.edit == Edit::Editor ? QStringLiteral("이 창의 마크수정 창")
                                                                                         : QStringLiteral("이 창의 3행")));
    EXPECT_EQ(StoredRecord(1), again);
    for (int k : {2, 3}) EXPECT_EQ(StoredRecord(k), Record(Isbn(k), Title(k))) << k;
  }
}

// A row keeps its state when the rows are sorted and another row is removed, and the named list it is saved
// into keeps that row's state, not another row's of the same record.
TEST_F(RowStateTest, ARowsStateFollowsItThroughSortsRemovalsAndAList) {
  TfrmMarcDown* w = Searched({1, 2, 1});
  TRecordGrid* g = w->AdvStringGrid1;
  ApplyWithLine(w, 0, kNote);
  ASSERT_TRUE(StoredRecord(1).contains(kNote));
  const QString withNote = StoredRecord(1);

  // Row 3 (as read) comes first, row 1 (as stored) last; book 2 goes.
  g->sortRows(kNo, Qt::DescendingOrder);
  ASSERT_EQ(g->cell(0, kNo), "3");
  g->removeRow(1);
  ASSERT_EQ(g->rowCount(), 2);
  ASSERT_EQ(g->cell(1, kRecord), withNote);

  dialogs_.clear();
  ApplyWithLine(w, 1, QStringLiteral("500  $a둘째 주기%"));
  EXPECT_EQ(Questions(), "");
  const QString stored = StoredRecord(1);
  EXPECT_TRUE(stored.contains("500  $a둘째 주기%"));

  dialogs_.clear();
  dialogs_.answer(false);
  ApplyWithLine(w, 0, QStringLiteral("500  $a셋째 주기%"));
  // Row 2 of this window stored that change; the question names it where the sort and the removal left it.
  EXPECT_EQ(Questions(), Asked::RecordChangedHere("1행(NO 1)", "이 창의 2행"));
  EXPECT_EQ(StoredRecord(1), stored);

  // Kept in a list and loaded again: the row as stored asks nothing, the row as read asks.
  g->setAllChecked(true);
  dialogs_.clear();
  ListSavedAndLoaded(w);
  ASSERT_EQ(g->rowCount(), 2);
  const int old = g->cell(0, kRecord).contains("셋째 주기") ? 0 : 1;
  ASSERT_TRUE(g->cell(old, kRecord).contains("셋째 주기"));
  dialogs_.clear();
  ApplyWithLine(w, 1 - old, QStringLiteral("500  $a넷째 주기%"));
  EXPECT_EQ(Questions(), "");
  EXPECT_TRUE(StoredRecord(1).contains("넷째 주기"));
  const QString fourth = StoredRecord(1);
  dialogs_.clear();
  dialogs_.answer(false);
  ApplyWithLine(w, old, QStringLiteral("500  $a다섯째 주기%"));
  // The list's other row stored the change in this window: named so, not as a change since the copy.
  EXPECT_EQ(Questions(), Asked::RecordChangedHere(QStringLiteral("%1행(NO 1)").arg(old + 1),
                                                  QStringLiteral("이 창의 %1행").arg(2 - old)));
  EXPECT_EQ(StoredRecord(1), fourth);
}

// A named list and a project saved by an earlier version carry no state. Their copies are read as taken in
// their own text: a copy of a record nobody changed since stores without a question (also where the project
// cut the line break off the copy's end), and one of a record another station changed since asks, saying the
// record changed since the copy was saved; 아니오 stores nothing.
TEST_F(RowStateTest, ACopySavedWithoutAStateIsReadAsTakenInItsOwnText) {
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  const QByteArray theirs = QStringLiteral("590  $a다른 PC에서 넣은 주기%\r\n").toUtf8();
  const struct {
    const char* what;
    std::function<TfrmMarcDown*()> open;
    bool editor;
  } cases[] = {
      {"a named list",
       [this] {
         TfrmMarcDown* w = Searched({1, 2, 3});
         w->AdvStringGrid1->setAllChecked(true);
         w->AdvGlassButton46->click();
         w->Edit14->setText("예전 목록");
         w->AdvGlassButton48->click();
         db().exec("update MARCTEMP set SNOVER = NULL");
         return w;
       },
       false},
      {"a project", [this] { return ProjectOpened({1, 2, 3}); }, false},
      {"the record editor on a named list's row",
       [this] {
         SaveList(db(), LoginContext, "예전 목록",
                  {{1, 1, Isbn(1), Isbn(1), Record(Isbn(1), Title(1))}, {2, 2, Isbn(2), Isbn(2), Record(Isbn(2), Title(2))}},
                  kNow.date());
         return bench();
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartAgain();
    TfrmMarcDown* w = c.open();
    EXPECT_EQ(db().scalar("select count(*) from MARCTEMP where SNOVER is not null").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from project_tmpMarc where snover is not null").toInt(), 0);
    station2.exec("update MARCTEXT set MARCFILE = concat(MARCFILE, :more) where NO = 2", {{":more", theirs}});
    const QString changed = StoredRecord(2);
    if (w->PageControl1->currentIndex() == 3) {
      w->AdvStringGrid6Click(0);
      w->Chk_DBUP4->setChecked(true);
      // The project keeps its copies trimmed.
      ASSERT_EQ(w->AdvStringGrid4->cell(0, kRecord), Trim(Record(Isbn(1), Title(1))));
    } else {
      w->PageControl1->setCurrentIndex(1);
      w->AdvStringGrid1->resetToEmptyRow();
      LoadFirstList(w);
      w->Chk_DBUP2->setChecked(true);
    }
    TRecordGrid* g = w->activePage()->grid();
    ASSERT_EQ(g->cell(0, kSno), "1");
    ASSERT_EQ(g->cell(1, kSno), "2");

    // Record 1 is as its copy: stored without a question.
    dialogs_.clear();
    ApplyWithLine(w, 0, QStringLiteral("500  $a사본에서 넣은 주기%"));
    EXPECT_EQ(Questions(), "");
    EXPECT_TRUE(StoredRecord(1).contains("사본에서 넣은 주기"));

    // Record 2 changed since its copy was taken.
    Click(g, 1);
    std::unique_ptr<TfrmMakeMarc> editor(c.editor ? new TfrmMakeMarc(w) : nullptr);
    QPlainTextEdit* memo = c.editor ? editor->Memo2 : w->activePage()->memo();
    SetMemoText(memo, MemoText(memo).replace(Title(2), "고친 서명"));
    dialogs_.clear();
    dialogs_.answer(false);
    if (c.editor)
      editor->Button1Click();
    else
      Apply(w);
    EXPECT_EQ(Questions(), Asked::CopyChanged(c.editor ? QStringLiteral("NO 2") : QStringLiteral("2행(NO 2)")));
    EXPECT_EQ(StoredRecord(2), changed);
  }
}

// The two questions a clerk reads before writing over a stored record that changed, word for word: of a row
// read from the table, and of a row holding a copy kept in a list.
TEST_F(RowStateTest, TheQuestionsAboutAChangedRecordSayWhatTheyKnow) {
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  TfrmMarcDown* w = Searched({1, 2, 3});
  const QByteArray more = QStringLiteral("500  $a다른 PC%\r\n").toUtf8();
  station2.exec("update MARCTEXT set MARCFILE = concat(MARCFILE, :more) where NO = 2", {{":more", more}});
  dialogs_.clear();
  dialogs_.answer(false);
  ApplyWithLine(w, 1, QStringLiteral("500  $a주기%"));
  EXPECT_EQ(Questions(), QStringLiteral("2행(NO 2): 이 마크를 읽은 뒤 다른 곳에서 DB의 마크가 바뀌었습니다. 저장하면 그 변경은 "
                                        "없어집니다.\r\n그래도 이 마크로 덮어쓰시겠습니까?"));

  StartAgain();
  w = Searched({1, 2, 3});
  ListSavedAndLoaded(w);
  station2.exec("update MARCTEXT set MARCFILE = concat(MARCFILE, :more) where NO = 3", {{":more", more}});
  dialogs_.clear();
  dialogs_.answer(false);
  ApplyWithLine(w, 2, QStringLiteral("500  $a주기%"));
  EXPECT_EQ(Questions(), QStringLiteral("3행(NO 3): 임시저장 목록이나 공동작업목록에 이 사본을 저장한 뒤 DB의 마크가 "
                                        "바뀌었습니다(이 사본으로 적용해 저장한 것도 포함). 저장하면 그 변경은 "
                                        "없어집니다.\r\n그래도 이 마크로 덮어쓰시겠습니까?"));
}

// Record 2's 020 corrected to record 3's ISBN: the apply of page 1 and of the project page and the editor's
// save ask, naming record 3, 아니오 ready; 아니오 stores nothing, 예 stores the record under that ISBN. An
// apply that keeps the ISBN asks nothing.
TEST_F(RowStateTest, AnIsbnCorrectedToAnotherRecordsIsAskedAbout) {
  const struct {
    const char* what;
    std::function<TfrmMarcDown*()> open;
    bool editor;
  } cases[] = {
      {"the ISBN list page's apply", [this] { return Searched({1, 2, 3}); }, false},
      {"the project page's apply", [this] { return ProjectOpened({1, 2, 3}); }, false},
      {"the record editor's save", [this] { return Searched({1, 2, 3}); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartAgain();
    TfrmMarcDown* w = c.open();
    TRecordGrid* g = w->activePage()->grid();

    // Another title, the same ISBN: no question.
    dialogs_.clear();
    Click(g, 0);
    SetMemoText(w->activePage()->memo(), MemoText(w->activePage()->memo()).replace(Title(1), "고친 서명"));
    Apply(w);
    EXPECT_EQ(Questions(), "");
    EXPECT_TRUE(StoredRecord(1).contains("고친 서명"));

    Click(g, 1);
    std::unique_ptr<TfrmMakeMarc> editor(c.editor ? new TfrmMakeMarc(w) : nullptr);
    QPlainTextEdit* memo = c.editor ? editor->Memo2 : w->activePage()->memo();
    SetMemoText(memo, MemoText(memo).replace(Isbn(2), Isbn(3)));
    const auto save = [&] {
      if (c.editor)
        editor->Button1Click();
      else
        Apply(w);
    };
    const QString where = c.editor ? QStringLiteral("NO 2") : QStringLiteral("2행(NO 2)");
    dialogs_.clear();
    dialogs_.answer(false);
    save();
    EXPECT_EQ(Questions(), where + QStringLiteral(": ISBN 9788936434123의 마크가 이미 저장되어 있습니다(NO 3).\r\n"
                                                  "저장하면 이 마크도 같은 ISBN이 되어 한 ISBN에 마크가 2건이 됩니다. "
                                                  "그래도 저장하시겠습니까?"));
    ASSERT_FALSE(dialogs_.shown.empty());
    EXPECT_TRUE(dialogs_.shown[0].defaultNo);
    EXPECT_EQ(StoredRecord(2), Record(Isbn(2), Title(2)));
    EXPECT_EQ(StoredIsbnOf(2), Isbn(2));

    dialogs_.clear();
    dialogs_.answer(true);
    save();
    EXPECT_EQ(Questions(), Asked::IsbnOfOthers(where, Isbn(3), {"3"}));
    EXPECT_TRUE(StoredRecord(2).contains("020  $a" + Isbn(3) + " :$c15000%"));
    EXPECT_EQ(StoredIsbnOf(2), Isbn(3));

    // Stored once under that ISBN, it is asked no more.
    dialogs_.clear();
    save();
    EXPECT_EQ(Questions(), "");
    EXPECT_EQ(StoredRecord(3), Record(Isbn(3), Title(3)));
  }
}

// The question names a change this same window stored, and which row of it: row 2 of a grid after row 1 of the
// same record stored it, the record editor left open on row 1 while row 1's memo is applied, a row after the
// editor's save, a row of page 1 after the project page's row stored it. A change another station stored
// after the window's own is another place's again. Word for word.
TEST_F(RowStateTest, AChangeThisWindowStoredItselfIsNamedAsSuch) {
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  TfrmMarcDown* w = Searched({1, 1});
  TRecordGrid* g = w->AdvStringGrid1;
  ApplyWithLine(w, 0, kNote);
  ASSERT_EQ(Questions(), "");

  dialogs_.clear();
  dialogs_.answer(false);
  ApplyWithLine(w, 1, QStringLiteral("500  $a둘째 행의 주기%"));
  EXPECT_EQ(Questions(), QStringLiteral("2행(NO 1): 이 마크를 읽은 뒤 이 창의 1행에서 DB의 마크를 바꿔 저장했습니다. 저장하면 "
                                        "그 변경은 없어집니다.\r\n그래도 이 마크로 덮어쓰시겠습니까?"));

  // The editor opened on row 1, left open while row 1's memo is applied.
  Click(g, 0);
  TfrmMakeMarc editor(w);
  ApplyWithLine(w, 0, QStringLiteral("500  $a메모에서 넣은 주기%"));
  const QString applied = StoredRecord(1);
  SetMemoText(editor.Memo2, MemoText(editor.Memo2).replace(Title(1), "편집기에서 고친 서명"));
  dialogs_.clear();
  dialogs_.answer(false);
  editor.Button1Click();
  EXPECT_EQ(Questions(), QStringLiteral("NO 1: 이 마크를 읽은 뒤 마크다운로드 창의 ISBN일괄검색 탭 1행에서 DB의 마크를 바꿔 "
                                        "저장했습니다. 저장하면 그 변경은 없어집니다.\r\n그래도 이 마크로 덮어쓰시겠습니까?"));
  EXPECT_EQ(StoredRecord(1), applied);

  // The editor stores; row 2 asks about the editor's change.
  dialogs_.clear();
  dialogs_.answer(true);
  editor.Button1Click();
  ASSERT_TRUE(StoredRecord(1).contains("편집기에서 고친 서명"));
  dialogs_.clear();
  dialogs_.answer(false);
  ApplyWithLine(w, 1, QStringLiteral("500  $a둘째 행의 주기%"));
  EXPECT_EQ(Questions(), QStringLiteral("2행(NO 1): 이 마크를 읽은 뒤 이 창의 마크수정 창에서 DB의 마크를 바꿔 저장했습니다. "
                                        "저장하면 그 변경은 없어집니다.\r\n그래도 이 마크로 덮어쓰시겠습니까?"));

  // Another station changes the record after the window's own change: another place's.
  station2.exec("update MARCTEXT set MARCFILE = concat(MARCFILE, :more) where NO = 1",
                {{":more", QStringLiteral("590  $a다른 PC%\r\n").toUtf8()}});
  dialogs_.clear();
  dialogs_.answer(false);
  ApplyWithLine(w, 1, QStringLiteral("500  $a둘째 행의 주기%"));
  EXPECT_EQ(Questions(), Asked::RecordChanged("2행(NO 1)"));
}

// A row of the project page stores the record; the row of page 1 that read it before asks, naming the page.
TEST_F(RowStateTest, AChangeStoredFromAnotherPageOfTheWindowNamesThatPage) {
  TfrmMarcDown* w = Searched({2});
  ASSERT_EQ(w->AdvStringGrid1->cell(0, kSno), "2");
  ProjectOpened({2});
  ApplyWithLine(w, 0, kNote);
  ASSERT_TRUE(StoredRecord(2).contains(kNote));
  w->PageControl1->setCurrentIndex(1);
  dialogs_.clear();
  dialogs_.answer(false);
  ApplyWithLine(w, 0, QStringLiteral("500  $a첫 쪽의 주기%"));
  EXPECT_EQ(Questions(), Asked::RecordChangedHere("1행(NO 2)", "이 창의 공동작업목록조회 탭 1행"));
}
