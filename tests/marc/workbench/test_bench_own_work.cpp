// The station's own writes of a stored record in its other windows (the new-record form replacing the
// records of an ISBN, the record editor opened from the second database's download window) are its own
// here too: a row of the work bench and an editor that read the record, and hold no typing of the clerk's
// since, follow the record as stored and store over it without a question; one holding the clerk's typing
// keeps it, and its store asks, naming this station's work, never "다른 곳에서". Another station's change is
// asked about as ever.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <memory>

#include "BenchTestUtil.h"
#include "marc/editor/MarcEditLogic.h"
#include "marc/editor/NewMarc.h"
#include "marc/workbench/MarcDownRk.h"
#include "support/Asked.h"

using namespace Bench;
using namespace BenchTest;

namespace {

const QString kNote = QStringLiteral("590  $a이 행에서 넣은 주기%");
const QString kMade = QStringLiteral("신규마크생성에서 만든 서명");

class OwnWorkTest : public ThreeRecords {
 protected:
  // The new-record form of this station stores a record of book k's ISBN, and 예 replaces the stored one.
  void ReplacedInTheNewRecordForm(int k) {
    const QString made = Record(Isbn(k), kMade);
    TfrmNewMarc form;
    form.setBoxTexts(MarcEdit::ReadRecord(made).boxes);
    form.showRecord(made);
    dialogs_.clear();
    dialogs_.answer(true);
    form.Button1Click();
    ASSERT_EQ(dialogs_.lastMessage(), "업데이트완료");
    ASSERT_TRUE(StoredRecord(k).contains(kMade));
    dialogs_.clear();
  }
  static void Apply(TfrmMarcDown* w) {
    const int page = w->PageControl1->currentIndex();
    (page == 3 ? w->Button21 : page == 2 ? w->Button33 : w->Button27)->click();
  }
  // Row `row` of the page showing: its memo takes one more line (typed, not applied).
  static void TypeLine(TfrmMarcDown* w, int row, const QString& line) {
    Click(w->activePage()->grid(), row);
    QPlainTextEdit* memo = w->activePage()->memo();
    SetMemoText(memo, MemoText(memo) + "\r\n" + line);
  }
  QString Questions() const { return dialogs_.questions().join("\n--\n"); }
};

}  // namespace

// The case: page 1 lists NO 2; this station's new-record form replaces it (예). The row and its memo
// show the record as stored, and a note applied to the row stores without a question, over it. A change
// another station stores after that is asked about as another place's.
TEST_F(OwnWorkTest, ARecordTheNewRecordFormReplacedIsFollowedByTheRowThatReadIt) {
  TfrmMarcDown* w = Searched({2, 1});
  TRecordGrid* g = w->AdvStringGrid1;
  Click(g, 0);
  ASSERT_EQ(g->cell(0, kSno), "2");
  g->setChecked(0, false);

  ReplacedInTheNewRecordForm(2);
  const QString replaced = StoredRecord(2);
  EXPECT_EQ(g->cell(0, kRecord), replaced);
  // Its columns as the table now holds them.
  EXPECT_EQ(db().rows("select TITLE, ISBN from MARCTEXT where NO = 2"), Rows({{g->cell(0, kTitle), g->cell(0, kIsbn)}}));
  EXPECT_TRUE(g->cell(0, kTitle).startsWith(kMade));
  EXPECT_EQ(MemoText(w->Memo7), replaced);
  // Nothing else of the row or the grid moves.
  EXPECT_FALSE(g->isChecked(0));
  EXPECT_EQ(g->cell(1, kRecord), Record(Isbn(1), Title(1)));

  dialogs_.clear();
  TypeLine(w, 0, kNote);
  Apply(w);
  EXPECT_EQ(Questions(), "");
  EXPECT_TRUE(w->StatusPanel1->text().startsWith("수정 및 DB업데이트 완료.")) << w->StatusPanel1->text().toStdString();
  const QString noted = StoredRecord(2);
  EXPECT_TRUE(noted.contains(kNote)) << noted.toStdString();
  EXPECT_TRUE(noted.contains(kMade)) << noted.toStdString();

  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  station2.exec("update MARCTEXT set MARCFILE = concat(MARCFILE, :more) where NO = 2",
                {{":more", QStringLiteral("500  $a다른 PC에서 넣은 주기%\r\n").toUtf8()}});
  dialogs_.clear();
  dialogs_.answer(false);
  TypeLine(w, 0, QStringLiteral("500  $a또 넣은 주기%"));
  Apply(w);
  EXPECT_EQ(Questions(), Asked::RecordChanged("1행(NO 2)"));
  EXPECT_TRUE(StoredRecord(2).contains("다른 PC에서 넣은 주기"));
}

// Where the clerk had typed when the new-record form replaced the record (a note typed into the memo and
// not applied, a row applied without "DB저장", the project page's copy, the record editor's memo), the typing
// stays and the store asks, naming this station's work, 아니오 ready: 아니오 keeps the replaced record, 예 stores
// the clerk's.
TEST_F(OwnWorkTest, TypingHeldWhenTheStationReplacedTheRecordStaysAndItsStoreNamesTheWork) {
  const QString asked = Asked::RecordChangedHere("1행(NO 2)", "이 자리의 신규마크생성 창");
  const struct {
    const char* what;
    std::function<TfrmMarcDown*()> open;
    std::function<void(TfrmMarcDown*)> type;
    bool editor;
  } cases[] = {
      {"a note typed into page 1's memo", [this] { return Searched({2}); },
       [](TfrmMarcDown* w) { TypeLine(w, 0, kNote); }, false},
      {"a note applied to page 1's row without DB저장",
       [this] { return Searched({2}); },
       [](TfrmMarcDown* w) {
         w->Chk_DBUP2->setChecked(false);
         TypeLine(w, 0, kNote);
         Apply(w);
         w->Chk_DBUP2->setChecked(true);
       },
       false},
      {"the project page's row", [this] { return ProjectOpened({WorkRow(1, 2)}, "jt_own", "자리 작업", "자리"); },
       [](TfrmMarcDown* w) { TypeLine(w, 0, kNote); }, false},
      {"the record editor opened on page 1's row", [this] { return Searched({2}); }, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartAgain();
    TfrmMarcDown* w = c.open();
    TRecordGrid* g = w->activePage()->grid();
    Click(g, 0);
    std::unique_ptr<TfrmMakeMarc> editor(c.editor ? new TfrmMakeMarc(w) : nullptr);
    if (editor) SetMemoText(editor->Memo2, MemoText(editor->Memo2) + "\r\n590  ▼a편집기에서 넣은 주기▲");
    if (c.type) c.type(w);
    const QString typed = g->cell(0, kRecord);

    ReplacedInTheNewRecordForm(2);
    const QString replaced = StoredRecord(2);
    if (editor) {
      // The typing is the editor's: the row, which holds none, follows.
      EXPECT_EQ(g->cell(0, kRecord), replaced);
      EXPECT_TRUE(MemoText(editor->Memo2).contains("편집기에서 넣은 주기"));
    } else {
      EXPECT_EQ(g->cell(0, kRecord), typed);
      EXPECT_TRUE(MemoText(w->activePage()->memo()).contains(kNote));
    }

    const auto store = [&] {
      if (editor)
        editor->Button1Click();
      else
        Apply(w);
    };
    dialogs_.answer(false);
    store();
    EXPECT_EQ(Questions(), editor ? Asked::RecordChangedHere("NO 2", "이 자리의 신규마크생성 창") : asked);
    ASSERT_FALSE(dialogs_.shown.empty());
    EXPECT_TRUE(dialogs_.shown[0].defaultNo);
    EXPECT_EQ(StoredRecord(2), replaced);

    dialogs_.clear();
    dialogs_.answer(true);
    store();
    const QString ours = StoredRecord(2);
    EXPECT_FALSE(ours.contains(kMade)) << ours.toStdString();
    EXPECT_TRUE(ours.contains(editor ? QStringLiteral("590  $a편집기에서 넣은 주기%") : kNote)) << ours.toStdString();
  }
}

// The record editor opened from the second database's download window (on the work bench's current row)
// holds no typing when the new-record form replaces the record: it shows the record as stored, and its save
// of an edit made then stores without a question; the bench's row follows both.
TEST_F(OwnWorkTest, TheEditorOpenedFromTheSecondDatabasesDownloadFollowsTheStationsReplace) {
  TfrmMarcDown* w = Searched({2});
  Click(w->AdvStringGrid1, 0);
  auto* rk = new TfrmMarcDown_rk;
  rk->StringGrid1DblClick();
  TfrmMakeMarc* editor = frmMakeMarc.data();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(MemoText(editor->Memo2).contains(Title(2)));

  ReplacedInTheNewRecordForm(2);
  EXPECT_TRUE(MemoText(editor->Memo2).contains(kMade)) << MemoText(editor->Memo2).toStdString();
  EXPECT_FALSE(MemoText(editor->Memo2).contains(Title(2)));

  SetMemoText(editor->Memo2, MemoText(editor->Memo2).replace(kMade, QStringLiteral("편집기에서 고친 서명")));
  dialogs_.clear();
  editor->Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"DB update Ok"}));
  EXPECT_EQ(Questions(), "");
  const QString saved = StoredRecord(2);
  EXPECT_TRUE(saved.contains("24510$a편집기에서 고친 서명 :$b부제 /$d홍길동 지음%")) << saved.toStdString();
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kRecord), saved);

  // The row stores over the editor's save without a question either.
  dialogs_.clear();
  TypeLine(w, 0, kNote);
  Apply(w);
  EXPECT_EQ(Questions(), "");
  EXPECT_TRUE(StoredRecord(2).contains(kNote));
}
