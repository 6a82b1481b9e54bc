// The line edits of the batch tools, as tables of records before and after.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <functional>

#include "marc/workbench/FieldEdits.h"
#include "marc/workbench/FixedFieldEdits.h"
#include "marc/workbench/RegNumEdits.h"
#include "marc/workbench/SpacingEdits.h"
#include "platform/AppError.h"
#include "support/TestKit.h"

namespace {

// A record as the work bench holds it: control fields, repeated 020 and 700, Korean values, ISBD
// punctuation, the record end on the last line.
const QStringList kRecord = {
    QStringLiteral("000nam1k"),
    QStringLiteral("001KMO201500001%"),
    QStringLiteral("00520150101093000%"),
    QStringLiteral("007ta%"),
    QStringLiteral("008150101s2015    ulk           000 f kor  %"),
    QStringLiteral("020  $a9788912345678$g03810:$c\\15000%"),
    QStringLiteral("020  $a8912345670%"),
    QStringLiteral("056  $a813.6$25%"),
    QStringLiteral("082  $a895.734$223%"),
    QStringLiteral("090  $a$b홍12ㄱ%"),
    QStringLiteral("24510$a한국의 역사 :$b고대편 /$d홍길동 지음%"),
    QStringLiteral("260  $a서울 :$b출판사,$c2015.%"),
    QStringLiteral("300  $a250p. :$b삽화 ;$c25cm%"),
    QStringLiteral("500  $a부록 수록%"),
    QStringLiteral("653  $a역사$a한국$a고대%"),
    QStringLiteral("653  $a두번째%"),
    QStringLiteral("700 1$a김철수,$e옮김%"),
    QStringLiteral("950  $b\\15000%&"),
};

// Takes the list by value, so the caller's list, usually kRecord, is never changed. A negative
// index counts from the end: -1 on the 18 lines of kRecord becomes 17, the 950 line that carries
// the record end.
QStringList With(QStringList l, int at, const QString& line) {
  if (at < 0) at += l.size();
  l[at] = line;
  return l;
}
// Puts the line before the one now at that index. For example, at 14 in kRecord it lands between
// the 500 at 13 and the first 653, which is the place the tests expect a new 500.
QStringList Inserted(QStringList l, int at, const QString& line) {
  l.insert(at, line);
  return l;
}
// Later lines move up by one. So Removed(Removed(kRecord, 14), 14) drops both 653 lines: the
// second 653 slides into index 14 after the first removal.
QStringList Removed(QStringList l, int at) {
  l.removeAt(at);
  return l;
}

// One table row: a label printed when the row fails, the lines given to the edit, the edit itself
// (it changes the list in place), and the lines expected after it.
struct Case {
  const char* what;
  QStringList before;
  std::function<void(QStringList&)> op;
  QStringList after;
};

// Each case edits its own copy of before, so no case sees what an earlier one did. EXPECT_EQ
// rather than ASSERT lets every row run and report, even after one fails.
void RunCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    QStringList lines = c.before;
    c.op(lines);
    EXPECT_EQ(lines, c.after) << c.what;
  }
}

// Marks each listed column as ticked and stores its value. A column named twice keeps the later
// value. Columns not listed keep the defaults of Choice.
TFixedFieldEdits::Choice Fixed(std::initializer_list<std::pair<int, QString>> ticks) {
  TFixedFieldEdits::Choice c;
  for (const auto& [col, value] : ticks) {
    c.ticked[col] = true;
    c.value[col] = value;
  }
  return c;
}

// The choice is captured by value, and every run first requires Check to return an empty message.
// A row can therefore only pass with a choice the form itself would accept.
std::function<void(QStringList&)> FixedOp(std::initializer_list<std::pair<int, QString>> ticks) {
  const TFixedFieldEdits::Choice c = Fixed(ticks);
  return [c](QStringList& l) {
    EXPECT_EQ(TFixedFieldEdits::Check(c), QString());
    TFixedFieldEdits(c).apply(l);
  };
}

}  // namespace

TEST(FixedFieldEdits, PositionsAndIndexNote) {
  const QString k008 = kRecord[4];
  // kRecord with an index note placed after its only 500 (index 13), the layout that setting index
  // 1 is expected to produce.
  const QStringList withNote = Inserted(kRecord, 14, QStringLiteral("500  $a색인수록%"));
  // Leader columns map onto "000nam1k" after the tag. Column 0 writes the n (giving "000cam1k"),
  // column 3 the 1 and column 5 the final k, and "공백" writes a space. Values equal to those
  // present, as in the second row, leave the record unchanged. Place values are padded to three
  // characters, so "ko" becomes "ko " in the 008. The short leader row shows that a column beyond
  // a line's length is not written and the line is not lengthened.
  RunCases({
      {"status c and encoding blank", kRecord, FixedOp({{0, "c"}, {3, "공백"}}), With(kRecord, 0, "000cam k")},
      {"type, level and form", kRecord, FixedOp({{1, "a"}, {2, " m "}, {5, "k"}}), kRecord},
      {"form blank", kRecord, FixedOp({{5, "공백"}}), With(kRecord, 0, "000nam1 ")},
      {"place pads to three", kRecord, FixedOp({{6, "ko"}}), With(kRecord, 4, "008150101s2015    ko            000 f kor  %")},
      {"place of three and date type", kRecord, FixedOp({{6, "ulk"}, {4, "r"}}),
       With(kRecord, 4, "008150101r2015    ulk           000 f kor  %")},
      {"place blank", kRecord, FixedOp({{6, "공백"}}), With(kRecord, 4, "008150101s2015                  000 f kor  %")},
      {"index 1 adds the note once", kRecord, FixedOp({{7, "1"}}), With(withNote, 4, "008150101s2015    ulk           001 f kor  %")},
      {"index 1 run again adds nothing", With(withNote, 4, "008150101s2015    ulk           001 f kor  %"),
       FixedOp({{7, "1"}}), With(withNote, 4, "008150101s2015    ulk           001 f kor  %")},
      {"index 1 with the note inside a 504", Inserted(kRecord, 14, "504  $a참고문헌과 색인수록%"), FixedOp({{7, "1"}}),
       With(Inserted(kRecord, 14, "504  $a참고문헌과 색인수록%"), 4, "008150101s2015    ulk           001 f kor  %")},
      {"index 0 removes the 500 note", withNote, FixedOp({{7, "0"}}), kRecord},
      {"index 0 takes the word out of a 504", Inserted(kRecord, 14, "504  $a참고문헌과 색인수록%"), FixedOp({{7, "0"}}),
       Inserted(kRecord, 14, "504  $a참고문헌과 %")},
      {"index 0 removes only the later of two notes",
       Inserted(Inserted(kRecord, 13, "500  $a색인수록%"), 14, "500  $a본문 끝에 색인수록%"), FixedOp({{7, "0"}}),
       Inserted(kRecord, 13, "500  $a색인수록%")},
      {"index blank writes a blank and keeps notes", withNote, FixedOp({{7, "공백"}}),
       With(withNote, 4, "008150101s2015    ulk           00  f kor  %")},
      {"a note after the first tag above 504 is not seen", Inserted(kRecord, 15, "650  $a색인수록%"), FixedOp({{7, "1"}}),
       With(Inserted(withNote, 16, "650  $a색인수록%"), 4, "008150101s2015    ulk           001 f kor  %")},
      {"note in a record whose notes are last keeps the end mark last",
       {"000nam k", "008150101s2015    ulk           000 f kor  %", "24510$a제목%&"}, FixedOp({{7, "1"}}),
       {"000nam k", "008150101s2015    ulk           001 f kor  %", "24510$a제목%", "500  $a색인수록%&"}},
      {"short leader and 008 keep their lengths", {"000na", "008150101s20%"}, FixedOp({{3, "1"}, {6, "ko"}, {0, "c"}}),
       {"000ca", "008150101s20%"}},
      {"an empty record stays empty", {}, FixedOp({{0, "c"}, {7, "1"}}), {}},
  });
}

// Check returns only the first message that applies, and an empty string when the choice is
// usable. The last row shows that "공백" is accepted for column 3, although the status column
// refuses it with its one-character message.
TEST(FixedFieldEdits, ChecksBeforeAnyRow) {
  struct {
    TFixedFieldEdits::Choice choice;
    QString message;
  } cases[] = {
      {Fixed({}), "최소 1개 이상은 체크하셔야 합니다."},
      {Fixed({{0, "c"}, {3, ""}}), "입력수준에 선택한 값이 없습니다. 확인바랍니다."},
      {Fixed({{5, "   "}}), "목록기술형식에 선택한 값이 없습니다. 확인바랍니다."},
      {Fixed({{6, "-air"}}), "발행국명에는 3자리 값만 넣을 수 있습니다. 확인바랍니다."},
      {Fixed({{0, "공백"}}), "레코드상태에는 1자리 값만 넣을 수 있습니다. 확인바랍니다."},
      {Fixed({{0, "c"}, {3, "공백"}, {6, "ulk"}, {7, "1"}}), ""},
  };
  // The expected message doubles as the failure label, so a failing row names itself.
  for (const auto& c : cases) EXPECT_EQ(TFixedFieldEdits::Check(c.choice), c.message) << c.message.toStdString();
}

// Index 1 must look through the record's tags to place its note. A tag that is not an integer
// stops apply with an error, whose text TestKit::ErrorOf returns.
TEST(FixedFieldEdits, ATagThatIsNoNumberStopsTheRecord) {
  QStringList lines = {"000nam k", "008150101s2015    ulk           000 f kor  %", "LDR  $ax%"};
  EXPECT_EQ(TestKit::ErrorOf([&] { TFixedFieldEdits(Fixed({{7, "1"}})).apply(lines); }),
            "태그 칸에는 정수만 넣을 수 있습니다: LDR");
}

// Checks the sizes and selected entries of the code lists behind the columns: 593 place codes with
// "공백" first, 5 status codes, and form codes ending in "공백". Some codes, such as "gnb", carry an
// empty meaning.
TEST(FixedFieldEdits, CodeLists) {
  EXPECT_EQ(TFixedFieldEdits::CodeList(6).size(), 593);
  EXPECT_EQ(TFixedFieldEdits::CodeList(6).first().code, "공백");
  EXPECT_EQ(TFixedFieldEdits::CodeList(6).first().meaning, "발행국 미상");
  EXPECT_EQ(TFixedFieldEdits::CodeList(0).size(), 5);
  EXPECT_EQ(TFixedFieldEdits::CodeList(5).last().code, "공백");
  // Counts place codes that are four characters long and start with a hyphen.
  int hyphenFour = 0;
  for (const auto& r : TFixedFieldEdits::CodeList(6)) {
    if (r.code == u"ko") {
      EXPECT_EQ(r.meaning, "대한민국");
    }
    if (r.code == u"gnb") {
      EXPECT_EQ(r.meaning, "");
    }
    if (r.code.size() == 4 && r.code.startsWith(u'-')) ++hyphenFour;
  }
  EXPECT_EQ(hyphenFour, 16);
}

namespace {

// By default the target is empty, the delete is whole rather than partial, and the edit must
// report Written. Every run first requires Check to accept the choice, then compares the outcome
// that apply returns.
std::function<void(QStringList&)> FieldOp(TFieldEdits::Op op, TFieldEdits::Entry source, TFieldEdits::Entry target = {},
                                          bool partial = false, TFieldEdits::Outcome expected = TFieldEdits::Outcome::Written) {
  TFieldEdits::Choice c;
  c.op = op;
  c.partial = partial;
  c.source = source;
  c.target = target;
  return [c, expected](QStringList& l) {
    EXPECT_EQ(TFieldEdits::Check(c), QString());
    EXPECT_EQ(TFieldEdits(c).apply(l), expected);
  };
}

// The order differs from EntryOf: content comes second here, indicators last. So E("920", {}, "1",
// "2") gives indicators 1 and 2, which the record writes as "92012".
TFieldEdits::Entry E(const QString& tag, const QString& content = {}, const QString& i1 = {}, const QString& i2 = {}) {
  return TFieldEdits::EntryOf(tag, i1, i2, content);
}

}  // namespace

TEST(FieldEdits, AddCopyRenameDelete) {
  using Op = TFieldEdits;
  // The 056 keeps its $2 but its $a is empty, which makes the copy fall back to 082.
  const QStringList empty056 = With(kRecord, 7, "056  $a$25%");
  // Some traces. Adding a 999 goes past the last tag, so "&" leaves the 950 and ends the new line.
  // Renaming the first 653 to 920 moves it into tag order: Removed(kRecord, 14).mid(0, 16) keeps
  // the lines through the 700, and the 92012 line comes next, before the 950. Renaming 950 to 021
  // puts it after the two 020 lines and hands "&" to the 700. A partial delete of ":$c" removes
  // only the colon and keeps $c. A source content of "a" without "$" is accepted too.
  RunCases({
      {"add follows the last 500", kRecord, FieldOp(Op::kAdd, E("500", "$a색인수록")),
       Inserted(kRecord, 14, "500  $a색인수록%")},
      {"add behind the last tag keeps the end mark last", kRecord, FieldOp(Op::kAdd, E("999", "$a끝", "1")),
       With(kRecord, -1, "950  $b\\15000%") << "9991 $a끝%&"},
      {"add typed as the help shows it, the marks as the editor shows them", kRecord,
       FieldOp(Op::kAdd, E("500", "▼a색인수록▲")), Inserted(kRecord, 14, "500  $a색인수록%")},
      {"add of a pasted content: controls, a byte-order mark and ISO marks left out", kRecord,
       FieldOp(Op::kAdd, E("590", QStringLiteral("▼a앞") + QChar(0) + "\x1B\t뒤\x7F\uFEFF\x1E끝\x1D")),
       Inserted(kRecord, 14, "590  $a앞뒤끝%")},
      {"add to an empty record", {}, FieldOp(Op::kAdd, E("500", "$a메모")), {"500  $a메모%"}},

      {"copy 056 a into the empty 090 a", kRecord, FieldOp(Op::kCopy, E("056", "$a"), E("090", "$a")),
       With(kRecord, 9, "090  $a813.6$b홍12ㄱ%")},
      {"copy falls back to 082 when 056 a is empty", empty056, FieldOp(Op::kCopy, E("056", "a"), E("090", "$a")),
       With(empty056, 9, "090  $a895.734$b홍12ㄱ%")},
      {"copy into a record without 090 makes one", Removed(kRecord, 9), FieldOp(Op::kCopy, E("056", "$a"), E("090", "$a")),
       kRecord.mid(0, 9) + QStringList{"090  $a813.6%"} + kRecord.mid(10)},
      {"copy into a 090 without a changes nothing", With(kRecord, 9, "090  $b홍12ㄱ%"),
       FieldOp(Op::kCopy, E("056", "$a"), E("090", "$a")), With(kRecord, 9, "090  $b홍12ㄱ%")},
      {"copy finds the subfield mark, not the letter", {"24510$aabc :$bxyz%", "740  $a%"},
       FieldOp(Op::kCopy, E("245", "$b"), E("740", "$a")), {"24510$aabc :$bxyz%", "740  $axyz%"}},
      {"copy of a value without an end mark", {"500  $a끝 없음", "740  $a%"},
       FieldOp(Op::kCopy, E("500", "$a"), E("740", "$a")), {"500  $a끝 없음", "740  $a끝 없음%"}},

      {"rename the first 653 only", kRecord, FieldOp(Op::kRename, E("653"), E("920", {}, "1", "2")),
       Removed(kRecord, 14) .mid(0, 16) + QStringList{"92012$a역사$a한국$a고대%", "950  $b\\15000%&"}},
      {"rename to a 100 the record has is skipped", Inserted(kRecord, 10, "1001 $a홍길동%"),
       FieldOp(Op::kRename, E("700"), E("100", {}, "1"), false, TFieldEdits::Outcome::Skipped),
       Inserted(kRecord, 10, "1001 $a홍길동%")},
      {"rename of the last line keeps the end mark last", kRecord, FieldOp(Op::kRename, E("950"), E("021")),
       kRecord.mid(0, 7) + QStringList{"021  $b\\15000%"} + kRecord.mid(7, 9) +
           QStringList{"700 1$a김철수,$e옮김%&"}},
      {"rename without the source tag", kRecord, FieldOp(Op::kRename, E("246"), E("247")), kRecord},

      {"partial delete of c in 020", kRecord, FieldOp(Op::kDelete, E("020", "$c"), {}, true),
       With(kRecord, 5, "020  $a9788912345678$g03810:%")},
      {"partial delete of the colon in front of c", kRecord, FieldOp(Op::kDelete, E("020", ":$c"), {}, true),
       With(kRecord, 5, "020  $a9788912345678$g03810$c\\15000%")},
      {"partial delete without an end mark ends", {"020  $a1$c2"}, FieldOp(Op::kDelete, E("020", "$c"), {}, true),
       {"020  $a1"}},
      {"partial delete of the only subfield keeps the field", {"082  $a895%"}, FieldOp(Op::kDelete, E("082", "$a"), {}, true),
       {"082  %"}},
      {"whole delete of every 653", kRecord, FieldOp(Op::kDelete, E("653")), Removed(Removed(kRecord, 14), 14)},
      {"whole delete of the last field keeps the end mark", kRecord, FieldOp(Op::kDelete, E("950")),
       With(Removed(kRecord, 17), -1, "700 1$a김철수,$e옮김%&")},
  });
}

// A content in the editors' notation is read as the editors read a memo line ("$" and "%" data, a sign after a
// "\" data); one without their signs is the tagged text form as typed. The add asks about a field whose data
// stands outside its subfields, naming it as the editors show it.
TEST(FieldEdits, ContentsAreReadInTheNotationTheyAreWrittenIn) {
  // Once a content holds ▼ or ▲, the whole of it is read in editor notation. Each ▲ becomes "%", a
  // bare "$" or "%" turns into full-width data (＄, ％), and a backslash makes the next sign data.
  // Two backslashes give one backslash, and the ▼ after them still opens subfield b. A content
  // with neither sign stays as typed.
  const struct {
    const char* typed;
    const char* content;
  } cases[] = {
      {"▼a색인수록▲", "$a색인수록%"},
      {"$a색인수록", "$a색인수록"},
      {"▼a50% off, $12 \\▲ 표시, 한\\↔영 \\▼10▲", "$a50％ off, ＄12 ▲ 표시, 한↔영 ▼10%"},
      {"▼a경로 C:\\\\▼b뒤", "$a경로 C:\\$b뒤"},
      {"$a경로 C:\\dir ▲ 표시", "＄a경로 C:\\dir % 표시"},
      {"$a경로 C:\\dir", "$a경로 C:\\dir"},
      {":▼c", ":$c"},
      {"$c", "$c"},
  };
  // The label is the typed content, so a failing row shows its input.
  for (const auto& c : cases)
    EXPECT_EQ(E("500", QString::fromUtf8(c.typed)).content, QString::fromUtf8(c.content)) << c.typed;

  // The question is asked only when data stands before the first subfield or there is no subfield
  // at all. It shows the field in editor notation with ▲ added. It is empty for a content that
  // starts with a subfield and for the control tag 001.
  EXPECT_EQ(TFieldEdits::AddOutsideQuestion(E("590", "다른 마크의 주기")),
            "서브필드(▼)가 없거나 첫 서브필드 앞에 데이터가 있는 필드가 있습니다:\r\n590  다른 마크의 주기▲\r\n\r\n"
            "ISO 파일에는 이 데이터를 쓸 수 없어 빼고 씁니다. 이대로 추가하시겠습니까?");
  EXPECT_EQ(TFieldEdits::AddOutsideQuestion(E("590", "▼a주기")), "");
  EXPECT_EQ(TFieldEdits::AddOutsideQuestion(E("001", "KMO7")), "");
}

TEST(FieldEdits, Checks) {
  // Expected for contents that hold only blanks and marks. The rows below count a no-break space,
  // a zero-width space, an ideographic space and the Hangul filler as blanks, and they also refuse
  // an empty 001 or 008.
  const QString kNothingToAdd = "추가할 필드에 태그, 지시기호, 식별기호와 빈칸 말고는 내용이 없습니다. 내용을 넣으세요.";
  struct {
    TFieldEdits::Op op;
    bool partial;
    TFieldEdits::Entry s, t;
    QString message;
  } cases[] = {
      {TFieldEdits::kNone, false, {}, {}, "작업을 선택하세요"},
      {TFieldEdits::kAdd, false, E("50", "$a1"), {}, "태그가 없거나 3자리가 아니거나 또는 식별기호/내용 항목이 없습니다."},
      // A field of nothing but blanks and marks (the form used to take an empty 001 or 008 too).
      {TFieldEdits::kAdd, false, E("008"), {}, kNothingToAdd},
      {TFieldEdits::kAdd, false, E("001"), {}, kNothingToAdd},
      {TFieldEdits::kAdd, false, E("590", "\u00A0"), {}, kNothingToAdd},
      {TFieldEdits::kAdd, false, E("245", "▼a\u200B\u3000▲", "1", "0"), {}, kNothingToAdd},
      {TFieldEdits::kAdd, false, E("500", "$a \u3164"), {}, kNothingToAdd},
      {TFieldEdits::kAdd, false, E("008", "240101s2024"), {}, ""},
      {TFieldEdits::kCopy, false, E("056", "$"), E("090", "$a"),
       "원본테이블의 태그가 없거나 3자리가 아니거나 또는 식별기호/내용 항목이 없습니다."},
      {TFieldEdits::kCopy, false, E("056", "$a"), E("09", "$a"),
       "대상테이블의 태그가 없거나 3자리가 아니거나 또는 식별기호/내용 항목이 없습니다."},
      {TFieldEdits::kRename, false, E("653"), E(""), "대상테이블의 태그가 없거나 3자리가 아닙니다."},
      {TFieldEdits::kDelete, true, E("020"), {}, "원본테이블의 태그가 없거나 3자리가 아니거나 또는 식별기호/내용 항목이 없습니다."},
      {TFieldEdits::kDelete, false, E("0201"), {}, "원본테이블의 태그가 없거나 3자리가 아닙니다."},
  };
  // Every row starts from a fresh Choice, so fields a row does not set keep their defaults.
  for (const auto& c : cases) {
    TFieldEdits::Choice choice;
    choice.op = c.op;
    choice.partial = c.partial;
    choice.source = c.s;
    choice.target = c.t;
    EXPECT_EQ(TFieldEdits::Check(choice), c.message) << c.message.toStdString();
  }
}

// Dls returns whether the record already had a 090. It writes the KDC into 090 $a, keeps a $c and
// drops the $b. In these rows it also removes the 001 and 007 lines, which is why indices 3 and
// then 1 are removed. When the 001 was the last line, the end mark passes to the new 090. Two 090
// lines collapse into one that keeps the first line's $c.
TEST(FieldEdits, Dls) {
  struct {
    const char* what;
    QStringList before;
    QString kdc;
    bool had090;
    QStringList after;
  } cases[] = {
      {"090 with a, b and c keeps c", With(kRecord, 9, "090  $a813.6$b홍12ㄱ$c2%"), "813.7", true,
       Removed(Removed(With(kRecord, 9, "090  $a813.7$c2%"), 3), 1)},
      {"090 without c is made anew", kRecord, "813.6", true, Removed(Removed(With(kRecord, 9, "090  $a813.6%"), 3), 1)},
      {"no 090 gets one in tag order", Removed(kRecord, 9), "813.6", false,
       Removed(Removed(With(kRecord, 9, "090  $a813.6%"), 3), 1)},
      {"two 090 lines", {"000nam k", "090  $ax$c1%", "090  $ay%", "24510$a제목%&"}, "813", true,
       {"000nam k", "090  $a813$c1%", "24510$a제목%&"}},
      {"only control fields", {"000nam k", "001X%&"}, "813", false, {"000nam k", "090  $a813%&"}},
  };
  // Each row works on its own copy, and both the return value and the lines are checked under the
  // row's label.
  for (const auto& c : cases) {
    QStringList lines = c.before;
    EXPECT_EQ(TFieldEdits::Dls(lines, c.kdc), c.had090) << c.what;
    EXPECT_EQ(lines, c.after) << c.what;
  }
}

TEST(FieldEdits, ATagThatIsNoNumberWhereAFieldGoesNamesItsTable) {
  // A typed tag is named by the entry table it was typed in; a record's own by its tag.
  const QStringList fine = {"000nam k", "24510$a제목%"};
  // Holds a record line tagged LDR; apply must read the tag to find where a field goes.
  const QStringList odd = {"000nam k", "LDR  $ax%", "24510$a제목%"};
  const struct {
    const char* what;
    TFieldEdits::Op op;
    TFieldEdits::Entry s, t;
    QStringList lines;
    QString message;
  } cases[] = {
      {"add, typed", TFieldEdits::kAdd, E("5x0", "$a메모"), {}, fine, "[원본] 태그 칸에는 정수만 넣을 수 있습니다: 5x0"},
      {"add, record", TFieldEdits::kAdd, E("500", "$a메모"), {}, odd, "태그 칸에는 정수만 넣을 수 있습니다: LDR"},
      {"copy, typed target", TFieldEdits::kCopy, E("245", "$a"), E("7a0", "$a"), fine,
       "[대상] 태그 칸에는 정수만 넣을 수 있습니다: 7a0"},
      {"rename, typed target", TFieldEdits::kRename, E("245"), E("2 5"), fine,
       "[대상] 태그 칸에는 정수만 넣을 수 있습니다: 2 5"},
  };
  // A tag typed in an entry table gets the prefix [원본] or [대상] in the error; a record's own tag
  // gets no prefix.
  for (const auto& c : cases) {
    TFieldEdits::Choice choice;
    choice.op = c.op;
    choice.source = c.s;
    choice.target = c.t;
    // These tags pass Check because they are three characters long. They only fail when apply
    // needs them as numbers, so ASSERT stops here if Check begins refusing them first.
    ASSERT_EQ(TFieldEdits::Check(choice), QString()) << c.what;
    QStringList lines = c.lines;
    EXPECT_EQ(TestKit::ErrorOf([&] { TFieldEdits(choice).apply(lines); }), c.message) << c.what;
  }
  QStringList lines = {"000nam k", "LDR  $ax%", "24510$a제목%"};
  // Dls reads tags in the same way and stops with the same error text.
  EXPECT_EQ(TestKit::ErrorOf([&] { TFieldEdits::Dls(lines, "813.7"); }), "태그 칸에는 정수만 넣을 수 있습니다: LDR");
}

TEST(SpacingEdits, Lines) {
  using S = TSpacingEdits;
  // A 245 with no blanks beside its ISBD marks, for the colon rows below.
  const QString k245 = "24510$a한국의 역사:$b고대편/$d홍길동 지음%";
  // MarkBlanks is called with three flags. (false, true, false) adds a blank after the mark,
  // (true, true, false) adds blanks on both sides, and (true, true, true) removes them; a blank
  // already present is not doubled. PeriodAtEnd trims the tag it is given (" 500 " finds 500) and
  // works only just before the field end, even on the line with "&". Units300 leaves words such as
  // "map" and "pv" and other tags alone. Blank653 also trims blanks at the ends of the line.
  RunCases({
      {"blank after a colon", {k245}, [](QStringList& l) { S::MarkBlanks(l, ":", false, true, false); },
       {"24510$a한국의 역사: $b고대편/$d홍길동 지음%"}},
      {"blank after a colon run twice", {"24510$a한국의 역사: $b고대편%"},
       [](QStringList& l) { S::MarkBlanks(l, ":", false, true, false); }, {"24510$a한국의 역사: $b고대편%"}},
      {"blanks on both sides of =", {"24510$a제목=$x Title%"}, [](QStringList& l) { S::MarkBlanks(l, "=", true, true, false); },
       {"24510$a제목 = $x Title%"}},
      {"blanks removed", {"24510$a제목 = $x Title%"}, [](QStringList& l) { S::MarkBlanks(l, "=", true, true, true); },
       {"24510$a제목=$x Title%"}},

      {"period added once", {"500  $a부록 수록%", "500  $a끝.%", "504  $a참고%"},
       [](QStringList& l) { S::PeriodAtEnd(l, "500", S::Period::Add); }, {"500  $a부록 수록.%", "500  $a끝.%", "504  $a참고%"}},
      {"period removed only before the field end", {"500  $a끝.%", "500  $a가.나%"},
       [](QStringList& l) { S::PeriodAtEnd(l, " 500 ", S::Period::Remove); }, {"500  $a끝%", "500  $a가.나%"}},
      {"period on the last line goes before the field end", {"950  $b\\15000%&"},
       [](QStringList& l) { S::PeriodAtEnd(l, "950", S::Period::Add); }, {"950  $b\\15000.%&"}},
      {"period removed on the last line", {"950  $b\\15000.%&"},
       [](QStringList& l) { S::PeriodAtEnd(l, "950", S::Period::Remove); }, {"950  $b\\15000%&"}},

      {"300 spaced", {"300  $a250p. :$b삽화 ;$c25cm%"}, [](QStringList& l) { S::Units300(l, S::Spacing::Spaced); },
       {"300  $a250 p. :$b삽화 ;$c25 cm%"}},
      {"300 joined", {"300  $a250 p. :$b삽화 ;$c25 cm%"}, [](QStringList& l) { S::Units300(l, S::Spacing::Joined); },
       {"300  $a250p. :$b삽화 ;$c25cm%"}},
      {"300 spaced where pages are spaced already", {"300  $a250 p. ;$c25cm%"},
       [](QStringList& l) { S::Units300(l, S::Spacing::Spaced); }, {"300  $a250 p. ;$c25 cm%"}},
      {"300 words keep their letters", {"300  $a1 map :$bmaps, pv ;$c30cm%", "500  $a12p%"},
       [](QStringList& l) { S::Units300(l, S::Spacing::Spaced); }, {"300  $a1 map :$bmaps, pv ;$c30 cm%", "500  $a12p%"}},
      {"300 units removed", {"300  $a250 p. :$b삽화 ;$c25 cm%"},
       [](QStringList& l) { S::RemoveUnits300(l, true, true); }, {"300  $a250 :$b삽화 ;$c25%"}},
      {"300 pages removed, maps stay", {"300  $a3 parts, 250p :$bmaps ;$c25cm%"},
       [](QStringList& l) { S::RemoveUnits300(l, true, false); }, {"300  $a3 parts, 250 :$bmaps ;$c25cm%"}},

      {"653 spaced", {"653  $a역사$a한국  $a고대%"}, [](QStringList& l) { S::Blank653(l, S::Spacing::Spaced); },
       {"653  $a역사 $a한국 $a고대%"}},
      {"653 spaced twice is the same", {"653  $a역사 $a한국 $a고대%"},
       [](QStringList& l) { S::Blank653(l, S::Spacing::Spaced); }, {"653  $a역사 $a한국 $a고대%"}},
      {"653 joined", {" 653  $a역사 $a한국   $a고대% "}, [](QStringList& l) { S::Blank653(l, S::Spacing::Joined); },
       {"653  $a역사$a한국$a고대%"}},

      {"ISBD of 245 with b, d and two e", {"24510$a제목$b부제$d홍길동 지음$e김철수 옮김$e이영희 그림%"},
       [](QStringList& l) { S::Punctuation(l, true, false); }, {"24510$a제목:$b부제/$d홍길동 지음;$e김철수 옮김;$e이영희 그림%"}},
      {"ISBD keeps an e after a comma", {"24510$a제목$d홍길동 지음,$e김철수 옮김$e그림%"},
       [](QStringList& l) { S::Punctuation(l, true, false); }, {"24510$a제목/$d홍길동 지음,$e김철수 옮김;$e그림%"}},
      {"ISBD all or nothing per form", {"260  $a서울:$b가$b나$c2015%", "020  $a1$c\\1%", "650  $a$b%"},
       [](QStringList& l) { S::Punctuation(l, true, false); }, {"260  $a서울:$b가$b나,$c2015%", "020  $a1:$c\\1%", "650  $a$b%"}},
      {"pv after the numbers", {"300  $a250 p :$bmaps%", "300  $a9 p%"}, [](QStringList& l) { S::Punctuation(l, false, true); },
       {"300  $a250 p. :$bmaps%", "300  $a9 p%"}},
      {"pv leaves a line with p. alone and marks volumes", {"300  $a2 v :$bpv, 250 p.%"},
       [](QStringList& l) { S::Punctuation(l, false, true); }, {"300  $a2 v. :$bpv, 250 p.%"}},
  });
}

TEST(RegNumEdits, Items) {
  // Each item is a tag and a subfield code, so registration, shelf mark and acquisition number all
  // go into 049 here.
  TRegNumEdits::Settings s;
  s.reg = {"049", "l"};
  s.shelf = {"049", "f"};
  s.acq = {"049", "c"};
  // Settings and row are captured by value, so each case runs against the values they held when op
  // was called.
  const auto op = [](const TRegNumEdits::Settings& s, TRegNumEdits::SheetRow row) {
    return [s, row](QStringList& l) { TRegNumEdits(s).apply(l, row); };
  };
  TRegNumEdits::SheetRow reg;
  // The blanks around the number are trimmed when it is written, giving $lEM123.
  reg.reg = " EM123 ";
  TRegNumEdits::SheetRow shelf;
  shelf.shelf = "R";
  TRegNumEdits::SheetRow price;
  price.price = "12000";
  TRegNumEdits::SheetRow acq;
  acq.acq = "A-77";
  // Acquisition goes into 001 with no code, replacing the whole control content or creating the
  // line after the leader.
  TRegNumEdits::Settings acq001 = s;
  acq001.acq = {"001", ""};
  TRegNumEdits::Settings acqNoCode = s;
  TRegNumEdits::Settings newFields;
  // The last two items set the indicators of a new field: " " and "1" give "049 1".
  newFields.reg = {"049", "l", " ", "1"};
  TRegNumEdits::SheetRow all;
  all.reg = "EM1";
  // Written as it stands into 020 $c and 950 $b, including the backslash and the comma.
  all.price = "\\12,000";
  TRegNumEdits::SheetRow marks;
  marks.reg = "EM$1";
  marks.shelf = "R&D\n2";
  marks.price = "$15";
  // Some traces. Every $l collapses into one, placed first. A shelf mark replaces $f and
  // everything after it. A price goes into 020 as ":$c" and into $b of a 9500 that is created in
  // tag order, and the "&" moves to the 9500 when it is the new last line. The lines are sorted by
  // tag even when no cell writes anything. Sheet "$" and "&" become full-width data, and a line
  // break becomes "|".
  RunCases({
      {"registration replaces l", {"000nam k", "049  $lEM001$c1%"}, op(s, reg), {"000nam k", "049  $lEM123$c1%"}},
      {"registration replaces every l at the first", {"049  $c1$lEM001$lEM002%"}, op(s, reg), {"049  $c1$lEM123%"}},
      {"registration put first", {"049  $c1%"}, op(s, reg), {"049  $lEM123$c1%"}},
      {"registration in a new 049", {"000nam k", "020  $a1%", "245  $a제목%&"}, op(s, reg),
       {"000nam k", "020  $a1%", "049  $lEM123%", "245  $a제목%&"}},
      {"shelf mark replaces f and what follows", {"049  $lEM1$fOLD$x9%"}, op(s, shelf), {"049  $lEM1$fR%"}},
      {"shelf mark appended", {"049  $lEM1%&"}, op(s, shelf), {"049  $lEM1$fR%&"}},
      {"acquisition replaces c", {"049  $lEM1$c3$fR%"}, op(s, acq), {"049  $lEM1$cA-77$fR%"}},
      {"acquisition into 001", {"000nam k", "001KMO1%", "245  $a제목%"}, op(acq001, acq),
       {"000nam k", "001A-77%", "245  $a제목%"}},
      {"acquisition makes 001", {"000nam k", "245  $a제목%&"}, op(acq001, acq), {"000nam k", "001A-77%", "245  $a제목%&"}},
      {"price into 020 and a new 950", {"000nam k", "020  $a9788992649650%", "24510$a제목%&"}, op(s, price),
       {"000nam k", "020  $a9788992649650:$c12000%", "24510$a제목%", "9500 $b12000%&"}},
      {"price replaces c and b", {"020  $a1:$c\\15000%", "9500 $b\\15000$c비매품%"}, op(s, price),
       {"020  $a1:$c12000%", "9500 $b12000$c비매품%"}},
      {"price without 020", {"000nam k", "9500 $a1%"}, op(s, price), {"000nam k", "020  :$c12000%", "9500 $b12000$a1%"}},
      {"empty cells change nothing", {"049  $lEM001%", "020  $a1%"}, op(acqNoCode, TRegNumEdits::SheetRow{}),
       {"020  $a1%", "049  $lEM001%"}},
      {"new field with its indicators, lines sorted by tag", {"245  $a제목%", "000nam k"}, op(newFields, all),
       {"000nam k", "020  :$c\\12,000%", "049 1$lEM1%", "245  $a제목%", "9500 $b\\12,000%"}},
      {"marks and line breaks of the sheet stay data", {"000nam k", "020  $a1%"}, op(s, marks),
       {"000nam k", "020  $a1:$c＄15%", "049  $lEM＄1$fR＆D|2%", "9500 $b＄15%"}},
  });
}

TEST(RegNumEdits, ChecksAndTwins) {
  // Passes the items in the order registration, acquisition, shelf, which is the order Check takes
  // them.
  const auto check = [](TRegNumEdits::Item reg, TRegNumEdits::Item acq, TRegNumEdits::Item shelf) {
    return TRegNumEdits::Check({reg, acq, shelf});
  };
  // Check requires three-character tags, accepts only 049 for the shelf mark, and demands an
  // acquisition code unless its tag is 001. All-empty settings pass.
  EXPECT_EQ(check({"49", "l"}, {}, {}), "등록번호 삽입 Tag는 3자리입니다.");
  EXPECT_EQ(check({}, {"0490", "c"}, {}), "수서번호 삽입 Tag는 3자리입니다.");
  EXPECT_EQ(check({}, {}, {"090", "f"}), "별치기호 Tag는 049입니다.");
  EXPECT_EQ(check({"049", "l"}, {"049", ""}, {"049", "f"}), "수서번호의 sub Tag(식별기호)를 입력하세요.");
  EXPECT_EQ(check({"049", "l"}, {"001", ""}, {"049", "f"}), "");
  EXPECT_EQ(check({}, {}, {}), "");

  // "b" stands for a blank indicator; any other value is kept.
  EXPECT_EQ(TRegNumEdits::Indicator("b"), " ");
  EXPECT_EQ(TRegNumEdits::Indicator("1"), "1");

  // Rows and worksheet cells meet by the key of their ISBN, or its twin, however either was written.
  const TIsbnRows rows({"", "89-3291-724-8 (pbk.)", "9788932917245", "8932917248", "979-11-6254-064-0",
                        "9791090636071", "1090636075", "가나다"});
  // Row 0 is empty and never matches. Row 1 is written with hyphens and "(pbk.)" but is still
  // found by its bare ten digits.
  EXPECT_EQ(rows.find("8932917248"), 1);
  EXPECT_EQ(rows.find("978-89-329-1724-5"), 1);  // the twin of row 1 comes before row 2's own ISBN
  EXPECT_EQ(rows.find(" ISBN 9788932917245 "), 1);
  // No ten digits name a 979-11 book: valid ones name a 978 book, and a wrong check character names none.
  EXPECT_EQ(rows.find("1162540648"), -1);
  EXPECT_EQ(rows.find("1162540640"), -1);
  EXPECT_EQ(rows.find("9791162540640"), 4);
  // A 979-10 ISBN has no ISBN-10: the ten digits cut from it are another book's.
  EXPECT_EQ(rows.find("979-10-90636-07-1"), 5);
  EXPECT_EQ(rows.find("1090636075"), 6);
  // On its own, a 979-10 row is not found by the ten digits cut from it; only a row that holds
  // those digits itself matches them.
  EXPECT_EQ(TIsbnRows({"9791090636071"}).find("1090636075"), -1);
  EXPECT_EQ(rows.find("893291724"), -1);  // never a part of a longer number
  EXPECT_EQ(rows.find("가나다"), -1);     // a cell without a number pairs with nothing
  EXPECT_EQ(rows.find(""), -1);           // nor an empty worksheet ISBN
}

// Both fixtures hold the same six rows, so one set of expectations covers .xls and .xlsx. Numeric
// cells come back as digit strings, and text cells keep their commas and backslash.
TEST(RegNumEdits, WorksheetsOfBothKinds) {
  for (const char* name : {"regnum.xls", "regnum.xlsx"}) {
    const QString file = qEnvironmentVariable("FOLIOARK_SOURCE_DIR") + QStringLiteral("/tests/fixtures/workbench/") + name;
    const QList<TRegNumEdits::SheetRow> rows = ReadRegNumSheet(file);
    ASSERT_EQ(rows.size(), 6) << name;
    EXPECT_EQ(rows[0].isbn, "9788932917245") << name;  // a numeric cell, all its digits
    EXPECT_EQ(rows[0].price, "12000") << name;          // a number shown with grouped thousands
    EXPECT_EQ(rows[1].isbn, "8936434128") << name;
    EXPECT_EQ(rows[1].price, "15,000") << name;         // a text keeps its commas
    EXPECT_EQ(rows[2].isbn, "") << name;
    EXPECT_EQ(rows[5].price, "\\13,000") << name;
    EXPECT_EQ(rows[0].no, "1") << name;
    EXPECT_EQ(rows[0].title, "어린 왕자") << name;
    EXPECT_EQ(rows[0].shelf, "R") << name;
    EXPECT_EQ(rows[1].shelf, "") << name;
  }
  // A file that is no workbook is refused whole.
  const QString text = qEnvironmentVariable("TMPDIR") + QStringLiteral("/not_a_workbook.xls");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("no,ISBN\r\n1,9788932917245\r\n");
  f.close();
  EXPECT_THROW(ReadRegNumSheet(text), AppError);
}
