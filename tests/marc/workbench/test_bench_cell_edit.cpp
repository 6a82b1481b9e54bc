// Values typed into the subfield columns of a record grid going into the record (and from there through
// the apply step into MARCTEXT), the illustration codes of 008, and the tag sort of the ticked rows.
#include <QCheckBox>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <QLabel>
#include <QPushButton>

#include "BenchTestUtil.h"
#include "app/RadioGroup.h"
#include "marc/workbench/BenchCellEdit.h"

using namespace Bench;
using namespace BenchTest;

namespace {

QString Lines(const QStringList& lines) { return JoinLines(lines); }

class CellEditTest : public Fixture {
 protected:
  // Page 1 with one row holding the record, as a list search or a load leaves it.
  TfrmMarcDown* withRow(const QString& record, const QString& sno = QString()) {
    TfrmMarcDown* w = bench();
    Rows rows;
    QStringList row(kRecordCols);
    row[kNo] = QStringLiteral("1");
    row[kSno] = sno;
    row[kRecord] = record;
    rows << row;
    w->AdvStringGrid1->clearRows();
    w->AdvStringGrid1->appendRecordRows(rows);
    return w;
  }
  // Types the value into the cell of the column with this title and ends the edit.
  static void Type(TfrmMarcDown* w, TRecordGrid* g, const QString& title, const QString& value, int row = 0) {
    const int col = g->titles().indexOf(title);
    ASSERT_GE(col, 0) << title.toStdString();
    g->setCell(row, col, value);
    w->AdvStringGrid1EditCellDone(g, row, col);
  }
  // The row's ISO file as the download writes it, read by yaz-marcdump.
  TestKit::YazRun Downloaded(TfrmMarcDown* w) {
    QTemporaryDir dir;
    w->AdvStringGrid1->setChecked(0, true);
    w->RadioGroup3->setItemIndex(0);
    dialogs_.answer(dir.filePath("row"));
    w->BtnMarcDownClick();
    return TestKit::YazLines(dir.filePath("row.mrc"));
  }
};

}  // namespace

// The examples a cataloguer checks: what each typed value makes of the record.
TEST_F(CellEditTest, TypedValuesReachTheirFields) {
  const QString k000 = QStringLiteral("000nam k");
  const QString k008 = QStringLiteral("008140519s2014    ulk           000 f kor  %");  // no illustrations
  const struct {
    const char* what;
    QStringList before;
    QList<QPair<QString, QString>> typed;  // column title, value
    QStringList after;
  } cases[] = {
      {"a price goes into 020 ▼c and into a new 950",
       {k000, "020  $a8912345678$g03810%", "24510$a제목%&"},
       {{"가격", "15000"}},
       {k000, "020  $a8912345678$g03810:$c\\15000%", "24510$a제목%&", "9500 $b\\15000%"}},
      {"pages make a 300, the size then joins it",
       {k000, "24510$a제목%"},
       {{"페이지", "150"}, {"크기", "23"}},
       {k000, "24510$a제목%", "300  $a150 p.  ;$c23 cm%"}},
      {"portraits and photographs are c and o",
       {k000, k008, "300  $a123 p. ;$c23 cm%"},
       {{"삽도/삽화", "인물사진"}},
       {k000, "008140519s2014    ulkco         000 f kor  %", "300  $a123 p. :$b인물사진 ;$c23 cm%"}},
      {"a part number goes before the statement of responsibility and into 090 ▼c as a volume",
       {k000, "090  $a813.6$b홍13ㅎ%", "24510$a제목 :$b부제 /$d홍길동 지음%"},
       {{"245 n(권차)", "2"}},
       {k000, "090  $a813.6$b홍13ㅎ$cv.2%", "24510$a제목 :$b부제$n2 /$d홍길동 지음%"}},
      {"removing the only subfield drops the field",
       {k000, "090  $a813.6%", "24510$a제목%"},
       {{"090 a(분류)", ""}},
       {k000, "24510$a제목%"}},
      {"an emptied illustration cell clears 008/18-21",
       {k000, "008140519s2014    ulkab         000 f kor  %", "300  $a123 p. :$b삽화, 지도 ;$c23 cm%"},
       {{"삽도/삽화", ""}},
       {k000, k008, "300  $a123 p. ;$c23 cm%"}},
      {"the series on the ISBN list page",
       {k000, "24510$a제목%", "44000$a역사 총서 ;$v3%"},
       {{"440 a(총서명)", "새총서"}, {"440 v(총서번호)", "4"}},
       {k000, "24510$a제목%", "44000$a새총서 ;$v4%"}},
  };
  for (const auto& c : cases) {
    TfrmMarcDown* w = withRow(Lines(c.before));
    for (const auto& [title, value] : c.typed) Type(w, w->AdvStringGrid1, title, value);
    EXPECT_EQ(w->AdvStringGrid1->cell(0, kRecord), Lines(c.after)) << c.what;
    EXPECT_EQ(MemoText(w->Memo7), Lines(c.after)) << c.what;
    EXPECT_EQ(dialogs_.messages(), QStringList()) << c.what;
    dialogs_.clear();
  }
}

// A typed "$", "%", "&" or line break is data: the record keeps it in its field, and the ISO file of the
// row holds the value as typed and reads back cleanly.
TEST_F(CellEditTest, TypedMarksAndLineBreaksStayData) {
  const QString k000 = QStringLiteral("000nam k");
  TfrmMarcDown* w = withRow(Lines({k000, "020  $a8912345678$g03810%", "24510$a제목%", "44000$a역사 총서 ;$v3%"}));
  Type(w, w->AdvStringGrid1, "가격", "$15.00");
  Type(w, w->AdvStringGrid1, "440 a(총서명)", "100% 말\r\n& 글\n끝");
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kRecord),
            Lines({k000, "020  $a8912345678$g03810:$c\\＄15.00%", "24510$a제목%", "44000$a100％ 말|＆ 글|끝 ;$v3%",
                   "9500 $b\\＄15.00%"}));
  EXPECT_EQ(dialogs_.messages(), QStringList());

  const TestKit::YazRun yaz = Downloaded(w);
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_TRUE(yaz.out.contains("020    $a 8912345678 $g 03810: $c \\$15.00\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("440 00 $a 100% 말|& 글|끝 ; $v 3\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("950 0  $b \\$15.00\n")) << yaz.out.toStdString();
}

// A line or paragraph separator typed into a cell breaks the line like the other breaks, and a field or
// subfield mark in a typed value is dropped: the memo shows the record as the row holds it, the apply
// keeps every field whole, and the row's ISO file reads back cleanly.
TEST_F(CellEditTest, TypedSeparatorsStayInsideTheirField) {
  const QString k000 = QStringLiteral("000nam k");
  TfrmMarcDown* w = withRow(Lines({k000, "020  $a8912345678$g03810%", "24510$a제목%", "44000$a역사 총서 ;$v3%"}));
  Type(w, w->AdvStringGrid1, "440 a(총서명)", "말\u2029글\u2028끝");
  Type(w, w->AdvStringGrid1, "가격", "1\x1E" "5\x1D" "c0\x1F" "00");
  const QString expected = Lines({k000, "020  $a8912345678$g03810:$c\\15c000%", "24510$a제목%", "44000$a말|글|끝 ;$v3%",
                                  "9500 $b\\15c000%"});
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kRecord), expected);
  EXPECT_EQ(MemoText(w->Memo7), expected);
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kRecord), expected);
  EXPECT_EQ(dialogs_.messages(), QStringList());

  const TestKit::YazRun yaz = Downloaded(w);
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_TRUE(yaz.out.contains("440 00 $a 말|글|끝 ; $v 3\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("950 0  $b \\15c000\n")) << yaz.out.toStdString();
}

// A record stored while separators could still enter data shows them in the memo as "|", so that the
// apply keeps the field whole.
TEST_F(CellEditTest, StoredSeparatorsShowInTheMemoAsABar) {
  const QString k000 = QStringLiteral("000nam k");
  TfrmMarcDown* w = withRow(Lines({k000, "24510$a말\u2029글\u2028끝%"}));
  w->AdvStringGrid1->showInMemo(0);
  const QString expected = Lines({k000, "24510$a말|글|끝%"});
  EXPECT_EQ(MemoText(w->Memo7), expected);
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kRecord), expected);
  EXPECT_EQ(dialogs_.messages(), QStringList());
}

// The finer points of each field's punctuation: replaced, removed, added, on the first of two fields.
TEST(CellEditRecord, ReplaceRemoveAndAdd) {
  const struct {
    const char* line;
    const char* tag;
    char16_t code;
    const char* value;
    QStringList after;  // the lines of the field, sorted
  } cases[] = {
      {"300  $a123 p. :$b삽화 ;$c23 cm%", "300", u'a', "150", {"300  $a150 p. :$b삽화 ;$c23 cm%"}},
      {"300  $a123 p. :$b삽화 ;$c23 cm%", "300", u'b', "삽화, 지도", {"300  $a123 p. :$b삽화, 지도 ;$c23 cm%"}},
      {"300  $a123 p. :$b삽화 ;$c23 cm%", "300", u'c', "26", {"300  $a123 p. :$b삽화 ;$c26 cm%"}},
      {"300  $a123 p. :$b삽화%", "300", u'a', "", {"300  :$b삽화%"}},
      {"300  $a150 p.  ;$c23 cm%", "300", u'c', "", {"300  $a150 p. %"}},
      {"300  $a150 p.  ;$c23 cm%", "300", u'b', "삽화", {"300  $a150 p.  :$b삽화 ;$c23 cm%"}},
      {"44000$a총서명 ;$v제3권%", "440", u'a', "", {"44000;$v제3권%"}},
      {"44000$a총서명 ;$v제3권%", "440", u'v', "", {"44000$a총서명%"}},
      {"44000$a총서명%", "440", u'v', "7", {"44000$a총서명;$v7%"}},
      {"020  $a8912345678 :$c\\12000%", "020", u'c', "15000", {"020  $a8912345678:$c\\15000%"}},
      {"020  $a8912345678:$c\\12000%", "020", u'c', "", {"020  $a8912345678%"}},
      {"9500 $b\\12000$c1%", "950", u'b', "9000", {"9500 $b\\9000%"}},
      {"9500 $a정가%", "950", u'b', "9000", {"9500 $b\\9000$a정가%"}},
      {"090  $a813.6$b홍13ㅎ$cv.1%", "090", u'c', "제2권", {"090  $a813.6$b홍13ㅎ$c제2권%"}},
      {"090  $a813.6$cv.2%", "090", u'b', "홍13ㅎ", {"090  $a813.6$b홍13ㅎ$cv.2%"}},
      {"090  $b홍13ㅎ%", "090", u'a', "813.6", {"090  $a813.6$b홍13ㅎ%"}},
      {"056  $a813.6$26%", "056", u'a', "811.7", {"056  $a811.7$26%"}},
      {"24510$a제목.$n제1권,$p상권 /$d홍길동%", "245", u'n', "제2권", {"24510$a제목.$n제2권$p상권 /$d홍길동%"}},
      {"24510$a제목.$n제1권 /$d홍길동%", "245", u'n', "제2권", {"24510$a제목.$n제2권 /$d홍길동%"}},
      {"24510$a제목.$n제1권,$p상권 /$d홍길동%", "245", u'n', "", {"24510$a제목. /$d홍길동%"}},
      {"24510$a제목.$n제1권 /$d홍길동%", "245", u'p', "상권", {"24510$a제목.$n제1권,$p상권 /$d홍길동%"}},
      {"24510$a제목.$n제1권/$c홍길동%", "245", u'p', "상권", {"24510$a제목.$n제1권,$p상권 /$c홍길동%"}},
      {"24510$a제목.$n제1권,$p상권 /$d홍길동%", "245", u'p', "", {"24510$a제목.$n제1권 /$d홍길동%"}},
      {"24510$a제목.$n제1권,$p상권 /$d홍길동%", "245", u'p', "하권", {"24510$a제목.$n제1권,$p하권 /$d홍길동%"}},
      // Only the first of two fields changes.
      {"020  $a1111111111%\r\n020  $a2222222222%", "020", u'c', "9000",
       {"020  $a1111111111:$c\\9000%", "020  $a2222222222%"}},
      // A field the record lacks.
      {"24510$a제목%", "082", u'a', "895.7", {"082  $a895.7%", "24510$a제목%"}},
      {"24510$a제목%", "440", u'v', "3", {"24510$a제목%", "44000;$v3%"}},
      {"24510$a제목%", "300", u'b', "삽화", {"24510$a제목%", "300  :$b삽화 %"}},
      {"24510$a제목%", "090", u'c', "3", {"090  $cv.3%", "24510$a제목%"}},
  };
  for (const auto& c : cases) {
    const QString before = QStringLiteral("000nam k\r\n") + QString::fromUtf8(c.line);
    const RecordEdit e = EditRecord(before, QString::fromLatin1(c.tag), QChar(c.code), QString::fromUtf8(c.value));
    EXPECT_TRUE(e.carried) << c.line;
    EXPECT_EQ(e.record, JoinLines(QStringList{"000nam k"} + c.after)) << c.line << " " << c.tag << " " << c.value;
  }
}

// The field an edit empties goes, and so does a field of nothing but its tag and indicators; a field
// without subfield that holds data (stored so before) stays for the apply to ask about, since dropped its
// data would be lost unseen. Punctuation the edit itself leaves before a field's first subfield is told apart
// from what the field held before.
TEST(CellEditRecord, FieldsWithoutSubfieldAndWhatTheEditMakes) {
  const struct {
    QStringList before;
    const char* tag;
    char16_t code;
    const char* value;
    QStringList after;
    const char* made;
  } cases[] = {
      {{"090  $a813.6%", "500  %", "590  ＄a옮긴 주기％%", "24510$a제목%"}, "090", u'a', "",
       {"24510$a제목%", "590  ＄a옮긴 주기％%"}, ""},
      {{"24510$a제목%", "590  다른 마크의 주기%"}, "082", u'a', "895.7",
       {"082  $a895.7%", "24510$a제목%", "590  다른 마크의 주기%"}, ""},
      {{"24510$a제목%"}, "440", u'v', "3", {"24510$a제목%", "44000;$v3%"}, "44000;$v3%"},
      {{"300  $a123 p. :$b삽화%"}, "300", u'a', "", {"300  :$b삽화%"}, "300  :$b삽화%"},
      {{"300  ;$c23 cm%"}, "300", u'a', "150", {"300  $a150 p. ;$c23 cm%"}, ""},
      {{"300  ;$c23 cm%"}, "300", u'c', "26", {"300  ;$c26 cm%"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before.join(" | ").toStdString());
    const RecordEdit e = EditRecord(JoinLines(QStringList{"000nam k"} + c.before), QString::fromLatin1(c.tag),
                                    QChar(c.code), QString::fromUtf8(c.value));
    EXPECT_TRUE(e.carried);
    EXPECT_EQ(e.record, JoinLines(QStringList{"000nam k"} + c.after));
    EXPECT_EQ(e.madeOutside, QString::fromUtf8(c.made));
  }
}

TEST(CellEditRecord, IllustrationCodes) {
  const struct {
    const char* value;
    const char* codes;
  } cases[] = {
      {"삽화, 지도", "ab  "}, {"인물사진", "co  "},  {"삽도 지도 초상화 도표 악보", "abcd"},
      {"천연색", "    "},     {"연보, 가계도", "j   "}, {"만화집", "t   "},
  };
  for (const auto& c : cases) EXPECT_EQ(IllustrationCodes(QString::fromUtf8(c.value)), c.codes) << c.value;
}

// An edit the record cannot take leaves it as it was and says why; the other edit of the cell still goes.
TEST_F(CellEditTest, AnEditTheRecordCannotTakeLeavesItAndSaysWhy) {
  // No 008: 300 ▼b changes, the codes have nowhere to go.
  TfrmMarcDown* w = withRow(Lines({"000nam k", "300  $a123 p.%"}));
  Type(w, w->AdvStringGrid1, "삽도/삽화", "삽화");
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kRecord), Lines({"000nam k", "300  $a123 p.:$b삽화%"}));
  EXPECT_EQ(dialogs_.messages(), QStringList({"마크에 008 필드가 없어 삽도 부호(008/18-21)를 넣지 못했습니다."}));

  // A line that is no field: nothing changes, nothing is applied.
  dialogs_.clear();
  const QString broken = Lines({"000nam k", "", "24510$a제목%"});
  w = withRow(broken);
  Type(w, w->AdvStringGrid1, "분류(KDC)", "813.6");
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kRecord), broken);
  EXPECT_FALSE(w->AdvStringGrid1->isChecked(0));  // the apply would have ticked it
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"마크의 2번째 줄 \"\"의 태그가 숫자가 아니어서 셀에 입력한 값을 마크에 반영하지 못했습니다."}));

  // A part name needs a part number; with one, a 245 without /$d or /$c has no place for it.
  dialogs_.clear();
  const QString plain = Lines({"000nam k", "24510$a제목%"});
  w = withRow(plain);
  Type(w, w->AdvStringGrid1, "245 p(권차서명)", "상권");
  w->AdvStringGrid1->setCell(0, kPartNo, "1");
  Type(w, w->AdvStringGrid1, "245 p(권차서명)", "상권");
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kRecord), plain);
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"권차서명은 반드시 권차(245 $n)이 있어야 합니다.",
                         "245 필드에 $p을(를) 넣을 자리(앞에 올 /$d나 /$c)가 없어 \"상권\"을(를) 마크에 반영하지 못했습니다."}));

  // A row without a record (an ISBN not found) gets none from a cell.
  dialogs_.clear();
  w = withRow(QString());
  Type(w, w->AdvStringGrid1, "가격", "15000");
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kRecord), "");
  EXPECT_EQ(dialogs_.messages(), QStringList({"이 행에는 마크가 없어 셀에 입력한 값을 마크에 반영하지 못했습니다."}));

  // The series cells of the other pages are no 440 columns.
  dialogs_.clear();
  w->PageControl1->setCurrentIndex(0);
  TRecordGrid* g0 = w->AdvStringGrid2;
  g0->clearRows();
  g0->appendRecordRows({[&] {
    QStringList row(kRecordCols);
    row[kRecord] = Lines({"000nam k", "44000$a역사 총서 ;$v3%"});
    return row;
  }()});
  Type(w, g0, "총서명", "새총서");
  EXPECT_EQ(g0->cell(0, kRecord), Lines({"000nam k", "44000$a역사 총서 ;$v3%"}));
  EXPECT_EQ(g0->cell(0, kSeries), "새총서");
}

// A record typed or pasted into the record cell itself is read as one typed into the memo: a line in the
// editors' notation spells its fields (a "$" or "%" there, and a "▲" after a "\", data), a line of the cell's
// own notation stays as it is, and nothing else changes.
TEST_F(CellEditTest, ARecordTypedIntoItsCellIsReadAsTheMemoReadsIt) {
  TfrmMarcDown* w = withRow(Lines({"000nam k", "24510$a제목%"}));
  TRecordGrid* g = w->AdvStringGrid1;
  Type(w, g, "마크", Lines({"000nam k", "24510▼a제목 /▼d홍길동▲", "500  ▼a50% 할인, $12 \\▲ 표시▲", "590  $a▲ 표시%"}));
  EXPECT_EQ(g->cell(0, kRecord), Lines({"000nam k", "24510$a제목 /$d홍길동%", "500  $a50％ 할인, ＄12 ▲ 표시%", "590  $a▲ 표시%"}));
  EXPECT_EQ(dialogs_.shown.size(), 0u);
  EXPECT_FALSE(g->isChecked(0));  // not applied
}

// Typed into the grid with "DB저장" ticked: the stored record takes both edits of the price, and stays one.
TEST_F(CellEditTest, TheApplyStepStoresTheEdit) {
  Store(7, "9788936434120", "소년이 온다", "ofcA");
  TfrmMarcDown* w = bench();
  SetMemoText(w->Memo1, "9788936434120");
  w->AdvSearchEXEClick();
  w->Chk_DBUP2->setChecked(true);
  TRecordGrid* g = w->AdvStringGrid1;
  ASSERT_EQ(g->cell(0, kSno), "7");

  // As a user types it: the cell, Enter, and the edit is taken up after the editor closed.
  const int price = g->titles().indexOf("가격");
  g->setCurrentCell(0, price);
  g->edit(g->model()->index(0, price));
  auto* editor = g->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->selectAll();
  QTest::keyClicks(editor, "18000");
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_VERIFY(StoredRecord(7).contains("9500 $b\\18000%"));

  const QString stored = StoredRecord(7);
  EXPECT_TRUE(stored.contains("020  $a9788936434120:$c\\18000%\r\n")) << stored.toStdString();
  EXPECT_EQ(g->cell(0, kRecord), stored);
  EXPECT_EQ(g->cell(0, kPrice), "18000");
  EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), 1);
  EXPECT_EQ(w->StatusPanel1->text(), "수정 및 DB업데이트 완료.");
}

TEST_F(CellEditTest, TagSortOfTheTickedRows) {
  TfrmMarcDown* w = bench();
  TRecordGrid* g = w->AdvStringGrid1;
  const QString unsorted = Lines({"000nam k", "9500 $b\\15000%", "24510$a둘째%&"});
  Rows rows;
  for (const QString& r : {unsorted, unsorted, QStringLiteral("24510$a셋째%\r\n000nam k")}) {
    QStringList row(kRecordCols);
    row[kRecord] = r;
    rows << row;
  }
  g->clearRows();
  g->appendRecordRows(rows);

  w->AdvGlassButton40->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"일괄변환할 마크를 선택하지 않았습니다."}));
  EXPECT_EQ(g->cell(0, kRecord), unsorted);

  dialogs_.clear();
  g->setChecked(0, true);
  g->setChecked(2, true);
  w->AdvGlassButton40->click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"태그 정렬 완료"}));
  EXPECT_EQ(g->cell(0, kRecord), Lines({"000nam k", "24510$a둘째%&", "9500 $b\\15000%"}));
  EXPECT_EQ(g->cell(1, kRecord), unsorted);
  EXPECT_EQ(g->cell(2, kRecord), Lines({"000nam k", "24510$a셋째%"}));
  EXPECT_EQ(MemoText(w->Memo7), g->cell(2, kRecord));
  EXPECT_TRUE(w->isEnabled());
}
