// A "%" typed inside a field in the work bench's notation, with more of the field after it and a closing "%"
// ("500  $a50% 할인%"), reads both as data and as the field's end: every window that takes the bench's notation
// (the memos of page 0, page 1 and the project page, a record cell, the batch add) asks before anything changes,
// 아니오 ready, as the record editor asks about the same line; 예 keeps the sign as data, 아니오 changes nothing
// and says so. Never dropped with "완료".
#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>
#include <functional>

#include "BenchTestUtil.h"
#include "marc/editor/MakeMarc.h"
#include "marc/workbench/BatchICCD.h"
#include "marc/workbench/BenchApply.h"
#include "platform/Grid.h"

using namespace Bench;
using namespace BenchTest;

namespace {

const QString kTyped = QStringLiteral("500  $a50% 할인%");
const QString kKept = QStringLiteral("500  $a50％ 할인%");
const QString kDropped = QStringLiteral("500  $a50 할인%");

QString Question(const QString& where, const QString& asked) {
  return (where.isEmpty() ? QString() : where + ": ") +
         "필드 중간에 필드 끝 기호(%)가 있고 그 뒤에 같은 필드의 내용이 이어지는 줄이 있습니다:\r\n" + kTyped +
         "\r\n\r\n이 %를 필드 끝으로 읽으면 %는 없어지고 뒤의 내용이 필드에 붙습니다. 중간의 %를 데이터(50% 같은 글자)로 "
         "두고 " + asked;
}
const QString kDeclined = QStringLiteral("1행: 필드 중간에 필드 끝 기호(%)가 있는 줄이 있어 적용하지 않았습니다. 행의 마크와 DB의 "
                                         "마크는 그대로입니다.");

class PercentTest : public ThreeRecords {
 protected:
  QString Questions() const { return dialogs_.questions().join("\n--\n"); }
  // The page with records 1 to 3, "DB저장" ticked, the memo showing record 1.
  TfrmMarcDown* OnPage(int index) {
    TfrmMarcDown* w = nullptr;
    if (index == 3) {
      w = ProjectOpened({WorkRow(1, 1), WorkRow(2, 2)}, "jt_pct", "퍼센트 작업", "퍼센트");
    } else if (index == 0) {
      w = bench();
      w->PageControl1->setCurrentIndex(0);
      w->Edit1->setText(Isbn(1));
      w->AdvSearch2EXEClick();
      w->Chk_DBUP->setChecked(true);
    } else {
      w = Searched({1, 2, 3});
    }
    Click(w->activePage()->grid(), 0);
    return w;
  }
};

}  // namespace

TEST_F(PercentTest, APercentFollowedByMoreOfTheFieldIsAskedAboutInEveryWindowOfTheBenchsNotation) {
  const struct {
    const char* what;
    int page;
    // Types the line where the window takes it and presses its button.
    std::function<void(TfrmMarcDown*)> act;
    QString question;
    QString declined;  // the status after 아니오
    bool stores;       // the window stores in MARCTEXT (else the row alone takes the record)
  } cases[] = {
      {"page 0's memo, 수정Marc적용", 0,
       [](TfrmMarcDown* w) {
         SetMemoText(w->Memo2, MemoText(w->Memo2) + "\r\n" + kTyped + "\r\n");
         w->Btn_marcModUpdate->click();
       },
       Question("1행", "저장하시겠습니까?"), kDeclined, true},
      {"page 1's memo, 수정Marc업데이트", 1,
       [](TfrmMarcDown* w) {
         SetMemoText(w->Memo7, MemoText(w->Memo7) + "\r\n" + kTyped + "\r\n");
         w->Button27->click();
       },
       Question("1행", "저장하시겠습니까?"), kDeclined, true},
      {"the project page's memo, 수정Marc적용", 3,
       [](TfrmMarcDown* w) {
         SetMemoText(w->Memo6, MemoText(w->Memo6) + "\r\n" + kTyped + "\r\n");
         w->Button21->click();
       },
       Question("1행", "저장하시겠습니까?"), kDeclined, true},
      {"page 1's record cell typed over", 1,
       [](TfrmMarcDown* w) {
         TRecordGrid* g = w->AdvStringGrid1;
         g->model()->setData(g->model()->index(0, kRecord), g->cell(0, kRecord) + kTyped + "\r\n", Qt::EditRole);
         QCoreApplication::processEvents();
       },
       Question("1행", "행의 마크로 두시겠습니까?"),
       "1행: 필드 중간에 필드 끝 기호(%)가 있는 줄이 있어 마크 셀을 고치기 전으로 되돌렸습니다.", false},
      {"the batch add over the ticked rows", 1,
       [](TfrmMarcDown* w) {
         w->AdvStringGrid1->setAllChecked(true);
         w->AdvGlassButton2Click();
         frmBatchICCD->RadioButton1->click();
         frmBatchICCD->StringGrid1->setCell(0, 0, "500");
         frmBatchICCD->StringGrid1->setCell(0, 3, "$a50% 할인");
         frmBatchICCD->Button1Click();
       },
       Question({}, "추가하시겠습니까?"), {}, false},
  };
  for (const auto& c : cases) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (yes ? ": 예" : ": 아니오"));
      StartAgain();
      TfrmMarcDown* w = OnPage(c.page);
      TRecordGrid* g = w->activePage()->grid();
      const QString row = g->cell(0, kRecord);
      const QString stored = StoredRecord(1);
      w->setStatusText("앞의 상태");
      dialogs_.clear();
      dialogs_.answer(yes);
      c.act(w);
      EXPECT_EQ(Questions(), c.question);
      EXPECT_FALSE(dialogs_.shown.empty() || dialogs_.shown.front().text != c.question || !dialogs_.shown.front().defaultNo);
      const QString now = c.stores ? StoredRecord(1) : g->cell(0, kRecord);
      EXPECT_FALSE(now.contains(kDropped)) << now.toStdString();
      if (yes) {
        EXPECT_TRUE(now.contains("\r\n" + kKept + "\r\n") || now.endsWith("\r\n" + kKept)) << now.toStdString();
        if (c.stores) {
          EXPECT_EQ(w->StatusPanel1->text(), c.page == 3 ? QStringLiteral("수정 및 DB업데이트 완료. ") : StoredText());
          EXPECT_EQ(g->cell(0, kRecord), StoredRecord(1));
        }
      } else {
        EXPECT_EQ(g->cell(0, kRecord), row);
        EXPECT_EQ(StoredRecord(1), stored);
        EXPECT_EQ(w->StatusPanel1->text(), c.declined.isEmpty() ? QStringLiteral("앞의 상태") : c.declined);
        EXPECT_FALSE(dialogs_.messages().join("\n").contains("완료")) << dialogs_.messages().join("\n").toStdString();
      }
    }
  }
}

// The record editor asks about the same line (its "%" is data there, and the line a field without subfields),
// 아니오 ready, and 아니오 stores nothing: the bench's question follows its lead.
TEST_F(PercentTest, TheRecordEditorAsksAboutTheSameLine) {
  TfrmMarcDown* w = OnPage(1);
  const QString stored = StoredRecord(1);
  TfrmMakeMarc editor(w);
  SetMemoText(editor.Memo2, MemoText(editor.Memo2) + "\r\n" + kTyped);
  dialogs_.clear();
  dialogs_.answer(false);
  editor.Button1Click();
  EXPECT_EQ(Questions(), "서브필드(▼)가 없거나 첫 서브필드 앞에 데이터가 있는 필드가 있습니다:\r\n500  $a50% 할인%▲\r\n\r\n"
                         "ISO 파일에는 이 데이터를 쓸 수 없어 빼고 씁니다. 이대로 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown.back().defaultNo);
  EXPECT_EQ(StoredRecord(1), stored);
}

// Lines the bench has always read one way ask nothing: text typed after a field's end without a closing "%"
// joins the field, a doubled end is one end, and a "％" of the data is data.
TEST_F(PercentTest, LinesThatReadOneWayAskNothing) {
  const struct {
    QString typed, stored;
  } cases[] = {
      {"650 8$a한국 소설% 2", "650 8$a한국 소설 2%"},
      {"590  $a주기%%", "590  $a주기%"},
      {"590  $a50％ 할인%", "590  $a50％ 할인%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    StartAgain();
    TfrmMarcDown* w = OnPage(1);
    SetMemoText(w->Memo7, MemoText(w->Memo7) + "\r\n" + c.typed + "\r\n");
    w->Button27->click();
    EXPECT_EQ(Questions(), "");
    EXPECT_EQ(w->StatusPanel1->text(), StoredText());
    EXPECT_TRUE(StoredRecord(1).contains("\r\n" + c.stored + "\r\n")) << StoredRecord(1).toStdString();
  }
}
