// The batch tools on the work bench itself: the author marks of the ticked rows, the openers of the
// batch forms, the work bench held still while a form works on its rows, and pictures of the forms.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "BenchTestUtil.h"
#include "app/RadioGroup.h"
#include "common/AuthorMark.h"
#include "marc/workbench/BatchICCD.h"
#include "marc/workbench/BatchNonFlexable.h"
#include "marc/workbench/BatchPass.h"
#include "marc/workbench/BatchSpaceCommaInsertDel.h"
#include "marc/workbench/RegNumIns.h"
#include "support/TestKit.h"

using namespace Bench;
using namespace BenchTest;

namespace {

// Only four code rows are stored: enough for a Leejaeshul6 mark of 홍길동/한국사 and a Cutter mark of
// SmithJohn, and nothing more.
class BatchBench : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    TestDb::truncate({"CARTER_AUTHORCODE", "JANGILSE_AUTHORCODE", "ORIENT_AUTHORCODE", "LEEJAESHUL2_AUTHORCODE",
                      "LEEJAESHUL5_AUTHORCODE", "LEEJAESHUL6_AUTHORCODE", "FIRST_CHAR_AUTHORCODE"});
    for (const auto& [table, gubun, code] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"LEEJAESHUL6_AUTHORCODE", "길", "14"},
             {"CARTER_AUTHORCODE", "Smi", "642"},
             {"CARTER_AUTHORCODE", "Smith", "643"},
             {"FIRST_CHAR_AUTHORCODE", "한", "ㅎ"}})
      db().exec(QStringLiteral("insert into %1 (gubun, code) values (:g, :c)").arg(QLatin1String(table)),
                {{":g", QString::fromUtf8(gubun)}, {":c", QString::fromUtf8(code)}});
  }
  // Rows of page 1 holding these records, all ticked but the last.
  void Fill(const QList<QStringList>& records) {
    // Each row is kRecordCols wide and holds only the joined record. Other columns stay empty, so
    // every mark or check below comes from the record alone.
    Rows rows;
    for (const QStringList& r : records) {
      QStringList row(kRecordCols);
      row[kRecord] = JoinLines(r);
      rows << row;
    }
    bench()->AdvStringGrid1->clearRows();
    bench()->AdvStringGrid1->appendRecordRows(rows);
    for (int r = 0; r + 1 < records.size(); ++r) bench()->AdvStringGrid1->setChecked(r, true);
  }
  QString RecordAt(int row) { return bench()->AdvStringGrid1->cell(row, kRecord); }
};

// kTwoScripts has a Latin 100 and a Korean 700, so the Korean author is 홍길동 and the Latin author
// is SmithJohn. kNoAuthor has no name field at all.
const QStringList kTwoScripts = {"000nam k", "020  $a9788936434120%", "090  $a813.6$b옛마크$cv.2%",
                                 "1001 $aSmith, John%", "24510$a한국사%", "7001 $a홍길동,$e옮김%&"};
const QStringList kNoAuthor = {"000nam k", "24510$a한국사%&"};

}  // namespace

// Fill ticks rows 0 and 1 and leaves row 2 unticked, so only row 0 can be marked and row 1 is
// skipped.
TEST_F(BatchBench, AuthorMarksOfTheTickedRows) {
  TfrmMarcDown* w = bench();
  Fill({kTwoScripts, kNoAuthor, kTwoScripts});
  w->advbtn_batchauthorcodeinsertClick();
  EXPECT_EQ(dialogs_.lastMessage(), "삽입할 저자기호를 선택하세요!");  // page 1 starts with no table

  w->Author_code_combo1->setCurrentIndex(kLeejaeshul6);
  for (int run = 0; run < 2; ++run) {  // a second run gives the same mark, not a doubled one
    dialogs_.clear();
    w->advbtn_batchauthorcodeinsertClick();
    // The summary counts one processed row (0) and one skipped row (1), and the note names the
    // skipped row by its 1-based number.
    EXPECT_EQ(dialogs_.messages(),
              QStringList{"저자기호 추가완료\r\n\r\n1건 처리, 1건 건너뜀, 0건 실패\r\n2번째 행: 저자명이 없어 저자기호를 넣지 않았습니다."});
    QStringList marked = kTwoScripts;
    marked[2] = "090  $a813.6$b홍14ㅎ$cv.2%";
    EXPECT_EQ(RecordAt(0), JoinLines(marked));
    // The mark is also written to the call-mark cell, and the memo of the active page shows row
    // 0's updated record.
    EXPECT_EQ(w->AdvStringGrid1->cell(0, kCallMark), "홍14ㅎ");
    EXPECT_EQ(RecordAt(1), JoinLines(kNoAuthor));
    EXPECT_EQ(RecordAt(2), JoinLines(kTwoScripts));  // not ticked
    EXPECT_EQ(w->activePage()->memoText(), RecordAt(0));
  }

  // Item 1 of AuthorCodeSelect together with the Cutter table makes the pass read the Latin
  // author. Row 0 then gets S643 from "SmithJohn" plus 한 from 한국사, and row 1's note now names the
  // missing romanised author.
  w->AuthorCodeSelect->setItemIndex(1);
  w->Author_code_combo1->setCurrentIndex(kCutter);
  dialogs_.clear();
  w->advbtn_batchauthorcodeinsertClick();
  EXPECT_EQ(dialogs_.lastMessage(),
            "저자기호 추가완료\r\n\r\n1건 처리, 1건 건너뜀, 0건 실패\r\n2번째 행: 로마자 저자명이 없어 저자기호를 넣지 않았습니다.");
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kCallMark), "S643한");
}

// Each opener shows a single instance of its form and gives it a size only when the form is first
// created. A second opener of the same form reuses it, which is why the resized 600×300 survives.
TEST_F(BatchBench, OpenersShowOneFormEach) {
  TfrmMarcDown* w = bench();
  w->AdvGlassButton1Click();
  ASSERT_TRUE(frmBatchNonFlexable);
  EXPECT_EQ(frmBatchNonFlexable->size(), QSize(702, 353));
  frmBatchNonFlexable->resize(600, 300);
  w->AdvGlassButton6->click();  // the same form, from page 0's button, keeps its size
  EXPECT_EQ(frmBatchNonFlexable->size(), QSize(600, 300));
  EXPECT_EQ(TestKit::OpenWindows<TfrmBatchNonFlexable>().size(), 1);

  w->AdvGlassButton2Click();
  ASSERT_TRUE(frmBatchICCD);
  EXPECT_EQ(frmBatchICCD->size(), QSize(719, 439));
  EXPECT_EQ(frmBatchICCD->StringGrid2->titles(), QStringList({"태그", "지시1", "지시2", "식별기호/내용"}));
  EXPECT_EQ(frmBatchICCD->StringGrid1->cell(0, 1), " ");
  w->AdvGlassButton3Click();
  ASSERT_TRUE(frmBatchSpaceCommaInsertDel);
  EXPECT_EQ(frmBatchSpaceCommaInsertDel->size(), QSize(697, 567));
  w->Button16Click();
  ASSERT_TRUE(frmRegNumIns);
  EXPECT_EQ(frmRegNumIns->size(), QSize(590, 440));
  w->AdvGlassButton4Click();
  EXPECT_EQ(frmRegNumIns->size(), QSize(590, 440));

  // The forms stay when the work bench goes, and then say so.
  delete w;
  ASSERT_TRUE(frmBatchNonFlexable);
  // Ticking column 0 and filling its cell gives Button1Click something to do, so the message shown
  // must be the no-bench text rather than a nothing-selected warning.
  frmBatchNonFlexable->ticks()[0]->setChecked(true);
  frmBatchNonFlexable->StringGrid1->setCell(0, 0, "c");
  dialogs_.clear();
  frmBatchNonFlexable->Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{TBatchPass::NoBenchText()});
}

// Fill ticks rows 0 to 2 of page 1; row 3 is an empty record and stays unticked. The pass disables
// the bench for the length of run, so the close inside the callback is refused. Afterwards the
// window is still open and enabled, and only the three ticked rows carry the changed leader.
TEST_F(BatchBench, TheWorkBenchStaysWhileAFormWorksOnItsRows) {
  TfrmMarcDown* w = bench();
  Fill({kNoAuthor, kNoAuthor, kNoAuthor, {}});
  w->PageControl1->setCurrentIndex(1);
  TfrmBatchNonFlexable f;
  f.show();
  TBatchPass pass(&f);
  ASSERT_TRUE(pass.begin());
  bool enabledDuring = true;
  pass.run(
      [&](TBatchRow& r) {
        enabledDuring = enabledDuring && w->isEnabled();
        w->close();  // refused while the pass runs
        r.lines[0] = "000cam k";
      },
      QStringLiteral("일괄변환완료"));
  ASSERT_TRUE(frmMarcDown);
  EXPECT_FALSE(enabledDuring);
  EXPECT_TRUE(w->isEnabled());
  EXPECT_TRUE(w->isVisible());
  for (int r = 0; r < 3; ++r) EXPECT_EQ(RecordAt(r), JoinLines({"000cam k", "24510$a한국사%&"})) << r;
}

// Each header section must be at least its caption width plus 8 pixels. Each tick box's centre,
// measured from the grid's left edge, must fall inside its own section.
TEST_F(BatchBench, CaptionsShowWholeAndTheFormsRenderWithoutCrashOrStrayDialog) {
  bench()->AdvGlassButton1Click();
  frmBatchNonFlexable->StringGrid1Click(6);
  frmBatchNonFlexable->ticks()[6]->setChecked(true);
  frmBatchNonFlexable->StringGrid1->setCell(0, 6, "ulk");
  // Every caption shows whole ("기술목록형식" is the longest) with its tick box above it, all inside the group.
  const QHeaderView* keys = frmBatchNonFlexable->StringGrid1->horizontalHeader();
  const QFontMetrics fm(keys->font());
  for (int c = 0; c < TFixedFieldEdits::kColumns; ++c) {
    EXPECT_GE(keys->sectionSize(c), fm.horizontalAdvance(frmBatchNonFlexable->StringGrid1->title(c)) + 8) << c;
    const int centre = frmBatchNonFlexable->ticks()[c]->geometry().center().x() - frmBatchNonFlexable->StringGrid1->x();
    EXPECT_GT(centre, keys->sectionPosition(c)) << c;
    EXPECT_LT(centre, keys->sectionPosition(c) + keys->sectionSize(c)) << c;
  }
  EXPECT_LE(frmBatchNonFlexable->StringGrid1->geometry().right(), frmBatchNonFlexable->GroupBox1->width());
  TestKit::SavePicture(frmBatchNonFlexable, "batch-fixed-fields");
  frmBatchNonFlexable->Button3Click();
  TestKit::SaveImage(frmBatchNonFlexable->grab().toImage(), "batch-fixed-fields-help");

  bench()->AdvGlassButton2Click();
  frmBatchICCD->RadioButton5->click();
  TestKit::SaveImage(frmBatchICCD->grab().toImage(), "batch-field-edits");

  bench()->AdvGlassButton3Click();
  TestKit::SaveImage(frmBatchSpaceCommaInsertDel->grab().toImage(), "batch-spacing");

  bench()->AdvGlassButton4Click();
  // The sheet path is built from an environment variable that names the source directory, and the
  // picture is taken again at 590×440 to show the form at its opening size.
  frmRegNumIns->LoadSheet(qEnvironmentVariable("FOLIOARK_SOURCE_DIR") + "/tests/fixtures/workbench/regnum.xlsx");
  TestKit::SaveImage(frmRegNumIns->grab().toImage(), "batch-registration-numbers");
  frmRegNumIns->resize(590, 440);
  TestKit::SaveImage(frmRegNumIns->grab().toImage(), "batch-registration-numbers-small");
}
