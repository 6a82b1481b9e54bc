// The batch forms over a stand-in of the work bench: the pass frame (active grid, ticked rows, checks
// before any change, the end message also after an error), each form's own checks and columns, and the
// registration-number form over .xls and .xlsx worksheets.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "marc/workbench/BatchICCD.h"
#include "marc/workbench/BatchNonFlexable.h"
#include "marc/workbench/BatchPass.h"
#include "marc/workbench/BatchSpaceCommaInsertDel.h"
#include "marc/workbench/RegNumIns.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "support/ScriptedDialogs.h"
#include "support/TestKit.h"
#include "FakeRecordRows.h"

namespace {

const QStringList kLines = {"000nam1k",
                            "001KMO0001%",
                            "007ta%",
                            "008150101s2015    ulk           000 f kor  %",
                            "020  $a9788932917245 :$c\\15000%",
                            "049  $lEM0000001$f아동%",
                            "056  $a813.6$26%",
                            "090  $a813.6$b홍14ㅎ$cv.2%",
                            "24510$a어린 왕자$b부제$d생텍쥐페리 지음$e김철수 옮김%",
                            "300  $a250p. :$b삽화 ;$c23cm%",
                            "653  $a동화$a프랑스%",
                            "9500 $b\\15000%&"};
QString Record() { return JoinLines(kLines); }
QString Record(int at, const QString& line) {
  QStringList l = kLines;
  l[at] = line;
  return JoinLines(l);
}

class BatchForms : public ::testing::Test {
 protected:
  void SetUp() override { SetRecordBench(&bench_); }
  void TearDown() override {
    SetRecordBench(nullptr);
    TestKit::DeleteWindows<WorkWindow>();
  }
  FakeRecordRows& page(int i) { return bench_.page(i); }

  FakeRecordBench bench_;
  ScriptedDialogs dialogs_;
};

void Tick(TfrmBatchNonFlexable& f, int col, const QString& value) {
  f.ticks()[col]->setChecked(true);
  f.StringGrid1->setCell(0, col, value);
}

}  // namespace

TEST_F(BatchForms, FixedFieldsOnTheTickedRowsOfThePageShowing) {
  for (int i = 0; i < 3; ++i) page(1).addRecord(Record());
  page(1).addRecord(Record(), false);
  page(0).addRecord(Record());
  TfrmBatchNonFlexable f;
  Tick(f, 0, "c");
  Tick(f, 3, "공백");
  f.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"일괄변환완료"});
  for (int r = 0; r < 3; ++r) EXPECT_EQ(page(1).record(r), Record(0, "000cam k")) << r;
  EXPECT_EQ(page(1).record(3), Record());  // not ticked
  EXPECT_EQ(page(0).record(0), Record());  // another page

  // The form stays open; the next press acts on the page then showing.
  bench_.show(0);
  f.Button1Click();
  EXPECT_EQ(page(0).record(0), Record(0, "000cam k"));
}

TEST_F(BatchForms, NothingChangesBeforeEveryCheckPassed) {
  page(1).addRecord(Record());
  page(1).addRecord(Record(), false);
  TfrmBatchNonFlexable f;
  f.Button1Click();  // nothing ticked in the form and no checks fail before the rows are counted
  EXPECT_EQ(dialogs_.lastMessage(), "최소 1개 이상은 체크하셔야 합니다.");
  Tick(f, 6, "-air");
  f.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "발행국명에는 3자리 값만 넣을 수 있습니다. 확인바랍니다.");
  EXPECT_EQ(page(1).record(0), Record());

  page(1).setChecked(0, false);
  dialogs_.clear();
  f.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"일괄변환할 마크를 선택하지 않았습니다."});

  // No work bench at all.
  SetRecordBench(nullptr);
  dialogs_.clear();
  f.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{TBatchPass::NoBenchText()});
}

TEST_F(BatchForms, CodeListsLeaveNoRowsOfALongerOne) {
  TfrmBatchNonFlexable f;
  f.StringGrid1Click(6);
  EXPECT_EQ(f.StringGrid2->rowCount(), 593);
  EXPECT_EQ(f.StringGrid2->cell(0, 0), "공백");
  f.StringGrid1Click(0);
  EXPECT_EQ(f.StringGrid2->rowCount(), 5);
  EXPECT_EQ(f.StringGrid2->cell(4, 0), "p");
  f.StringGrid1->setCurrentCell(0, 0);
  f.StringGrid2Click(1);
  EXPECT_EQ(f.StringGrid1->cell(0, 0), "c");
}

TEST_F(BatchForms, AnErrorEndsThePassWithTheCountsAndTheRow) {
  page(1).addRecord(Record());
  page(1).addRecord(Record(9, "LDR  $ax%"));
  page(1).addRecord(Record());
  TfrmBatchNonFlexable f;
  Tick(f, 7, "1");
  f.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            "일괄변환완료\r\n\r\n1건 처리, 0건 건너뜀, 0건 실패\r\n\r\n2번째 행에서 오류로 멈췄습니다.\r\n태그 칸에는 정수만 넣을 수 있습니다: LDR");
  EXPECT_NE(page(1).record(0), Record());  // done before stays done
  EXPECT_EQ(page(1).record(1), Record(9, "LDR  $ax%"));
  EXPECT_EQ(page(1).record(2), Record());
}

TEST_F(BatchForms, FieldEditsShowEachRecordInTheMemo) {
  page(1).addRecord(Record());
  page(1).addRecord(Record(3, "653  $a둘째%"));
  page(1).addRecord(Record(), false);
  TfrmBatchICCD f;
  f.PrepareGrids();
  f.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "작업을 선택하세요");
  f.RadioButton3->click();
  EXPECT_TRUE(f.CheckBox1->isChecked());
  EXPECT_FALSE(f.Memo1->isHidden());
  f.StringGrid1->setCell(0, 0, "653");
  f.StringGrid2->setCell(0, 0, "920");
  f.StringGrid2->setCell(0, 1, "1");
  f.StringGrid2->setCell(0, 2, "2");
  page(1).setCurrentRow(2);
  f.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "일괄-부분수정완료");
  QStringList renamed = kLines;
  renamed.removeAt(10);
  renamed.insert(10, "92012$a동화$a프랑스%");
  EXPECT_EQ(page(1).record(0), JoinLines(renamed));
  EXPECT_EQ(page(1).memoText(), page(1).record(1));  // the last record written
  EXPECT_EQ(page(1).currentRow(), 1);                  // and its row current, for an apply after the pass
}

// A content the forms cannot make one field of (two pasted lines, a field end inside it) is refused before
// any record changes, saying what is wrong with it, and no completion is said. A content closed by its own
// field end is one field.
TEST_F(BatchForms, AContentThatMakesNoSingleFieldIsRefusedBeforeAnyChange) {
  page(1).addRecord(Record());
  page(1).addRecord(Record());
  const QString lines = "원본테이블의 식별기호/내용이 여러 줄이어서 한 필드로 넣을 수 없습니다. 한 줄로 입력하세요.";
  const QString inside = "원본테이블의 식별기호/내용 중간에 필드 끝 기호(▲ 또는 %)가 있어 한 필드로 넣을 수 없습니다. "
                         "필드 끝 기호는 내용의 맨 끝에만 둘 수 있습니다.";
  TfrmBatchICCD f;
  f.PrepareGrids();
  f.RadioButton1->click();
  f.StringGrid1->setCell(0, 0, "500");
  const struct {
    QString content, said;
  } adds[] = {
      {"$a첫째 줄\r\n$a둘째 줄", lines},
      {"▼a첫째 줄\n500  ▼a둘째 줄▲", lines},
      {"$a첫째 줄\r500  $a둘째 줄%", lines},
      {"▼a주기▲ 더", inside},
      // A "%" of the tagged text form that more of the content follows may be data: asked about instead of
      // refused, and 아니오 changes nothing.
      {"$a50% 할인", {}},
      {"$a주기%%", inside},
  };
  for (const auto& c : adds) {
    SCOPED_TRACE(c.content.toStdString());
    f.StringGrid1->setCell(0, 3, c.content);
    dialogs_.clear();
    if (c.said.isEmpty()) dialogs_.answer(false);
    f.Button1Click();
    EXPECT_EQ(dialogs_.messages(), c.said.isEmpty() ? QStringList() : QStringList{c.said});
    EXPECT_EQ(dialogs_.questions().size(), c.said.isEmpty() ? 1 : 0);
    for (int r = 0; r < 2; ++r) EXPECT_EQ(page(1).record(r), Record()) << r;
  }

  // The copy's target mark goes into a field with the value behind it.
  f.RadioButton2->click();
  f.StringGrid1->setCell(0, 0, "056");
  f.StringGrid1->setCell(0, 3, "$a");
  f.StringGrid2->setCell(0, 0, "091");
  for (const auto& [target, said] :
       {std::pair<QString, QString>{"$a\r\n$b", "대상테이블의 식별기호/내용이 여러 줄이어서 한 필드로 넣을 수 없습니다. 한 줄로 입력하세요."},
        {"▼a▲", "대상테이블의 식별기호/내용에 필드 끝 기호(▲ 또는 %)가 있어 한 필드로 넣을 수 없습니다."}}) {
    f.StringGrid2->setCell(0, 3, target);
    dialogs_.clear();
    f.Button1Click();
    EXPECT_EQ(dialogs_.messages(), QStringList{said});
    for (int r = 0; r < 2; ++r) EXPECT_EQ(page(1).record(r), Record()) << r;
  }
  f.StringGrid2->setCell(0, 3, "$a");
  dialogs_.clear();
  f.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"일괄-부분복사완료"});
  QStringList copied = kLines;
  copied.insert(8, "091  $a813.6%");
  for (int r = 0; r < 2; ++r) EXPECT_EQ(page(1).record(r), JoinLines(copied)) << r;

  f.RadioButton1->click();
  f.StringGrid1->setCell(0, 0, "500");
  f.StringGrid1->setCell(0, 3, "▼a색인수록▲");
  dialogs_.clear();
  f.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"일괄-태그 추가 완료"});
  QStringList added = copied;
  added.insert(added.indexOf("653  $a동화$a프랑스%"), "500  $a색인수록%");
  for (int r = 0; r < 2; ++r) EXPECT_EQ(page(1).record(r), JoinLines(added)) << r;

  // A fixed position takes no mark and no line break.
  TfrmBatchNonFlexable fixed;
  Tick(fixed, 6, "k%r");
  dialogs_.clear();
  fixed.Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"발행국명에는 마크 기호($, %)나 줄바꿈을 넣을 수 없습니다. 확인바랍니다."});
  Tick(fixed, 6, "k\nr");
  fixed.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "발행국명에는 마크 기호($, %)나 줄바꿈을 넣을 수 없습니다. 확인바랍니다.");
  fixed.ticks()[6]->setChecked(false);
  Tick(fixed, 0, "$");
  fixed.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "레코드상태에는 마크 기호($, %)나 줄바꿈을 넣을 수 없습니다. 확인바랍니다.");
  for (int r = 0; r < 2; ++r) EXPECT_EQ(page(1).record(r), JoinLines(added)) << r;
}

TEST_F(BatchForms, DlsChecksEveryKdcFirst) {
  for (int i = 0; i < 3; ++i) {
    const int r = page(1).addRecord(Record());
    page(1).setCell(r, Bench::kKdc, i == 2 ? " " : "813.7");
    page(1).setCell(r, Bench::kCallClass, "813.6");
    page(1).setCell(r, Bench::kCallMark, "홍14ㅎ");
    page(1).setCell(r, Bench::kCallVol, "v.2");
  }
  TfrmBatchICCD f;
  f.PrepareGrids();
  f.RadioButton5->click();
  f.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "필수 입력 분류(kdc)가 누락된 레코드가 있습니다. ");
  EXPECT_EQ(page(1).record(0), Record());

  page(1).setChecked(2, false);
  f.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "DLS 변환완료");
  QStringList dls = kLines;
  dls[7] = "090  $a813.7$cv.2%";
  dls.removeAt(2);
  dls.removeAt(1);
  EXPECT_EQ(page(1).record(0), JoinLines(dls));
  EXPECT_EQ(page(1).cell(0, Bench::kCallClass), "813.7");
  EXPECT_EQ(page(1).cell(0, Bench::kCallMark), "");
  EXPECT_EQ(page(1).cell(0, Bench::kCallVol), "");
  EXPECT_EQ(page(1).cell(2, Bench::kCallMark), "홍14ㅎ");
}

TEST_F(BatchForms, SpacingAndPunctuation) {
  page(1).addRecord(Record());
  TfrmBatchSpaceCommaInsertDel f;
  f.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "작업할 구두점을 선택해주세요");
  f.Edit1->setText("50");
  f.Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "Tag명에 정확하게 Tag를 입력해주세요.");
  f.Edit1->setText("950");
  f.Button2Click();  // the period goes before the field end, not behind the record end
  f.Button3Click();
  f.CheckBox4->setChecked(true);
  f.Button4Click();
  f.RadioButton5->setChecked(true);
  f.Button7Click();
  f.Button7Click();
  EXPECT_EQ(dialogs_.lastMessage(), "일괄변환완료");
  QStringList expected = kLines;
  expected[4] = "020  $a9788932917245 :$c\\15000%";
  expected[8] = "24510$a어린 왕자:$b부제/$d생텍쥐페리 지음;$e김철수 옮김%";
  expected[9] = "300  $a250 p. :$b삽화 ;$c23 cm%";
  expected[10] = "653  $a동화 $a프랑스%";
  expected[11] = "9500 $b\\15000.%&";
  EXPECT_EQ(page(1).record(0), JoinLines(expected));
}

namespace {

QString Fixture(const char* name) {
  return qEnvironmentVariable("FOLIOARK_SOURCE_DIR") + QStringLiteral("/tests/fixtures/workbench/") + name;
}

// Records of the worksheet's ISBNs as the grid holds them: an ISBN-13, an ISBN-13 whose worksheet row
// gives its ISBN-10, an ISBN-10 whose worksheet row gives its ISBN-13, and a row without ISBN.
void FillForSheet(FakeRecordRows& p) {
  const struct {
    const char* isbn;
    QStringList lines;
  } rows[] = {
      {"9788932917245", {"000nam k", "020  $a9788932917245%", "049  $lEM0000001$c1%", "24510$a어린 왕자%&"}},
      {"9788936434120", {"000nam k", "020  $a9788936434120 :$c\\9000%", "24510$a구름빵%", "9500 $b\\9000%&"}},
      {"979-11-6254-064-0", {"000nam k", "24510$a나무%", "700 1$a홍길동%&"}},
      {"", {"000nam k", "24510$a제목만%&"}},
  };
  for (const auto& r : rows) {
    const int at = p.addRecord(JoinLines(r.lines), false);
    p.setCell(at, Bench::kIsbn, r.isbn);
  }
}

}  // namespace

TEST_F(BatchForms, RegistrationNumbersFromBothKindsOfWorksheet) {
  for (const char* name : {"regnum.xls", "regnum.xlsx"}) {
    bench_ = FakeRecordBench();
    FillForSheet(page(1));
    dialogs_.clear();
    TfrmRegNumIns f;
    ASSERT_TRUE(f.LoadSheet(Fixture(name))) << name;
    EXPECT_EQ(f.Label3->text(), "6") << name;
    EXPECT_EQ(f.AdvColumnGrid1->cell(0, TfrmRegNumIns::kIsbn), "9788932917245") << name;
    EXPECT_EQ(f.AdvColumnGrid1->cell(0, TfrmRegNumIns::kDone), "X") << name;

    f.Edit1->setText("049");
    f.Edit2->setText("049");  // with no code: refused, it would take ▼l
    f.Edit3->setText("049");
    f.Button2Click();
    EXPECT_EQ(dialogs_.lastMessage(), "수서번호의 sub Tag(식별기호)를 입력하세요.") << name;
    EXPECT_EQ(page(1).record(0), JoinLines({"000nam k", "020  $a9788932917245%", "049  $lEM0000001$c1%", "24510$a어린 왕자%&"}));

    f.Edit2->setText("001");
    page(1).setCurrentRow(3);
    dialogs_.answer(true);
    f.Button2Click();
    EXPECT_EQ(dialogs_.shown.back().kind, "message");
    EXPECT_EQ(dialogs_.lastMessage(),
              "작업완료\r\n\r\n마크를 찾지 못한 엑셀 행 1건:\r\n4행 (no 4, ISBN 9788990000002)\r\n\r\n"
              "ISBN이 비어 있는 엑셀 행 1건은 넣지 않았습니다.")
        << name;
    EXPECT_EQ(f.Label12->text(), "2") << name;
    // Rows 1 and 6 share an ISBN: the later one's values stand.
    EXPECT_EQ(page(1).record(0), JoinLines({"000nam k", "001A-001%", "020  $a9788932917245:$c\\13,000%",
                                            "049  $lEM0006$c1$fR%", "24510$a어린 왕자%", "9500 $b\\13,000%&"}))
        << name;
    EXPECT_EQ(page(1).cell(0, Bench::kRegNo), "EM0006") << name;
    EXPECT_EQ(page(1).record(1), JoinLines({"000nam k", "001A-002%", "020  $a9788936434120 :$c15,000%",
                                            "049  $lEM0002%", "24510$a구름빵%", "9500 $b15,000%&"}))
        << name;
    EXPECT_EQ(page(1).record(2), JoinLines({"000nam k", "049  $lEM0005%", "24510$a나무%", "700 1$a홍길동%&"})) << name;
    EXPECT_EQ(page(1).record(3), JoinLines({"000nam k", "24510$a제목만%&"})) << name;
    EXPECT_EQ(f.AdvColumnGrid1->cell(2, TfrmRegNumIns::kDone), "X") << name;
    EXPECT_EQ(f.AdvColumnGrid1->cell(5, TfrmRegNumIns::kDone), "O") << name;
    // The memo shows the record written last, and its row is the current one.
    EXPECT_EQ(page(1).memoText(), page(1).record(0)) << name;
    EXPECT_EQ(page(1).currentRow(), 0) << name;
  }
}

// A file that is no workbook, loaded over a worksheet: refused, and nothing of the worksheet before stays to
// be applied to the records.
TEST_F(BatchForms, AFileThatIsNoWorkbookChangesNothing) {
  FillForSheet(page(1));
  const QString before = page(1).record(0);
  TfrmRegNumIns f;
  ASSERT_TRUE(f.LoadSheet(Fixture("regnum.xlsx")));
  const QString bad = qEnvironmentVariable("TMPDIR") + QStringLiteral("/목록.xlsx");
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("ISBN,가격\r\n9788932917245,12000\r\n");
  file.close();
  dialogs_.answer(bad);
  f.Button1Click();
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업이 취소되었습니다. Data확인요망-")) << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(f.Label3->text(), "0");
  EXPECT_EQ(f.AdvColumnGrid1->cell(0, TfrmRegNumIns::kIsbn), "");
  f.Edit1->setText("049");
  dialogs_.clear();
  dialogs_.answer(true);
  f.Button2Click();
  EXPECT_EQ(page(1).record(0), before);

  // The work bench gone: the form says so and writes nothing.
  SetRecordBench(nullptr);
  f.Edit1->setText("049");
  dialogs_.clear();
  f.Button2Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{TBatchPass::NoBenchText()});
}

TEST_F(BatchForms, ALongListOfSkippedRowsShowsItsFirstReasons) {
  for (int i = 0; i < 25; ++i) page(1).addRecord(Record(10, "1001 $a홍길동%"));
  TfrmBatchICCD f;
  f.PrepareGrids();
  f.RadioButton3->click();
  f.StringGrid1->setCell(0, 0, "700");
  f.StringGrid2->setCell(0, 0, "100");
  f.Button1Click();
  const QStringList lines = dialogs_.lastMessage().split("\r\n");
  ASSERT_EQ(lines.size(), 24);
  EXPECT_EQ(lines[0], "일괄-부분수정완료");
  EXPECT_EQ(lines[2], "0건 처리, 25건 건너뜀, 0건 실패");
  EXPECT_EQ(lines[3], "1번째 행: 100 태그가 이미 있어 700 태그를 바꾸지 않았습니다.");
  EXPECT_EQ(lines[23], "... 외 5건");
  EXPECT_EQ(page(1).record(0), Record(10, "1001 $a홍길동%"));
}
