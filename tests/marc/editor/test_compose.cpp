// The editors' record composition, the view of a stored record and the templates, without widgets.
#include <gtest/gtest.h>

#include "marc/editor/MarcEditLogic.h"
#include "marc/editor/MarcTemplates.h"
#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"
#include "support/TestKit.h"

using namespace MarcEdit;

namespace {

// A fixed clock. The edit form writes 005 as 20240305000000 and the new-record form as
// 20240305070809. Both take 240305 as the 008 date entered when the date box holds no date.
const QDateTime kNow(QDate(2024, 3, 5), QTime(7, 8, 9));
// Default options: 005 gets no time of day and the fields get no second sort.
const ComposeOptions kEditForm{};
// The new-record form's options: the clock's time goes into 005 and the fields are sorted again.
const ComposeOptions kNewForm{.timeIn005 = true, .sortAgain = true};

// 008 data of the design boxes behind the date entered.
const QString kDesign008 = QStringLiteral("s") + QString(33, u' ');

// Each call takes fresh design boxes because ComposeRecord writes box texts back. The memo is a
// copy because ComposeRecord drops its blank lines in place.
Composition Compose(QStringList memo, const QStringList& hidden = {}, const ComposeOptions& o = kEditForm) {
  FixedBoxes boxes = DesignBoxes();
  return ComposeRecord(boxes, memo, hidden, kNow, o);
}

// The lines of a record after the leader, 001, 005 and 008 lines.
QStringList FieldLines(const Composition& c) { return SplitLines(c.record).mid(4); }

// A stored record with a field the memo does not show (007), an old date entered and an "&" in the data,
// as read from an ISO record (no record end sign, a line break after every line).
const QString kStored = QStringLiteral(
    "000nam k\r\n"
    "001KMO1%\r\n"
    "00520200101123456%\r\n"
    "007ta%\r\n"
    "008140519s2014    ulk           000 f kor  %\r\n"
    "020  $a9788936434120 :$c13000%\r\n"
    "24500$a제목 /$d지은이%\r\n"
    "500  $aAT&T%\r\n"
    "650 8$a한국 소설%\r\n");

}  // namespace

// The new form's opening template composed with untouched boxes. Every line without a field end
// gets "%", and the trailing " &" of the template's last line becomes the record end "%&".
TEST(MarcCompose, NewRecordTemplateWithTheDesignBoxes) {
  FixedBoxes boxes = DesignBoxes();
  QStringList memo = OpeningTemplate(Editor::NewForm);
  const Composition c = ComposeRecord(boxes, memo, {}, kNow, kNewForm);
  ASSERT_TRUE(c.ok());
  // The leader and 008 come from the design boxes. The 008 holds the date 240305 and then 34
  // characters of box data, and 001 is empty because box 26 is.
  const QStringList expected = {
      "000nam  ",
      "001%",
      "00520240305070809%",
      "008240305" + kDesign008 + "%",
      "020  $a $g :$c%",
      "056  $a$2%",
      "08204$a$2%",
      "100  $a,$d%",
      "110  $a.$b%",
      "24500$a =$x :$b .$n ,$p /$d ;$e%",
      "250  $a /$b%",
      "260  $a :$b,$c%",
      "300  $a p.:$b ;$c cm. +$e%",
      "44000$a ;$v%",
      "500  $a%",
      "501  $a%",
      "5020 $a--$b :$c,$d%",
      "504  $a%",
      "50500$a%",
      "520  $a%",
      "653  $a%",
      "7001 $a,$d %&",
  };
  EXPECT_EQ(c.record, JoinLines(expected));
  // The record end sits on the last field, before the final line break that JoinLines also adds.
  EXPECT_TRUE(c.record.endsWith("%&\r\n"));
}

// Memo lines use the on-screen marks ▼, ▲ and ↔, and the composed record holds $, % and & in their
// place. Each case lists only the lines after the control fields.
TEST(MarcCompose, FieldAndRecordMarksThe700RuleAndTheSort) {
  const struct {
    const char* name;
    QStringList memo;
    ComposeOptions options;
    QStringList fields;
  } cases[] = {
      {"middle lines get a field end, the last line both ends",
       {"245  ▼a제목▲", "500  ▼a주기"}, kEditForm, {"245  $a제목%", "500  $a주기%&"}},
      {"a field end is not doubled", {"245  ▼a제목▲"}, kEditForm, {"245  $a제목%&"}},
      {"a typed record end is not doubled", {"245  ▼a제목▲↔"}, kEditForm, {"245  $a제목%&"}},
      {"a record end sorted into the middle leaves its line",
       {"653  ▼a역사↔", "700  ▼a이▲", "650 1▼a주제▲"}, kEditForm, {"650 1$a주제%", "653  $a역사%", "700  $a이%&"}},
      {"a template's \"&\" after a blank", {"7001 ▼a,▼d &", "100  ▼a가"}, kEditForm, {"100  $a가%", "7001 $a,$d %&"}},
      {"an \"&\" inside the data stays", {"500  ▼aAT&T▲", "520  ▼a요약"}, kEditForm, {"500  $aAT&T%", "520  $a요약%&"}},
      {"701 to 709 are saved as 700, 710 is not",
       {"701  ▼a가▲", "709  ▼a나▲", "710  ▼a기관▲"}, kEditForm, {"700  $a가%", "700  $a나%", "710  $a기관%&"}},
      {"the edit form keeps the order of the first sort",
       {"701  ▼aA▲", "700 1▼aB▲"}, kEditForm, {"700 1$aB%", "700  $aA%&"}},
      {"the new record form sorts again, the record end stays last",
       {"701  ▼aA▲", "7001 ▼aC↔", "700 1▼aB▲"}, kNewForm, {"7001 $aC%", "700 1$aB%", "700  $aA%&"}},
      {"repeated fields keep the cataloguer's order",
       {"650  ▼aABD▲", "650  ▼aabc▲", "020  ▼a1▲"}, kEditForm, {"020  $a1%", "650  $aABD%", "650  $aabc%&"}},
      {"the author before the translator, in both forms",
       {"7001 ▼a홍길동▲", "24500▼a책 /▼d홍길동 지음 ;▼e김철수 옮김▲", "7001 ▼a김철수▲"}, kEditForm,
       {"24500$a책 /$d홍길동 지음 ;$e김철수 옮김%", "7001 $a홍길동%", "7001 $a김철수%&"}},
      {"the author before the translator, the new record form",
       {"7001 ▼a홍길동▲", "7001 ▼a김철수▲", "24500▼a책▲"}, kNewForm, {"24500$a책%", "7001 $a홍길동%", "7001 $a김철수%&"}},
      {"a lone record end is no field", {"245  ▼a제목▲", "↔"}, kEditForm, {"245  $a제목%&"}},
  };
  // Each case composes with its own options on fresh boxes through Compose.
  for (const auto& c : cases) {
    const Composition got = Compose(c.memo, {}, c.options);
    ASSERT_TRUE(got.ok()) << c.name;
    EXPECT_EQ(FieldLines(got), c.fields) << c.name;
  }
}

// Besides the typed lines, the hidden 003 and 007 are placed by tag among the composed lines. The
// 005 is written new with the edit form's zero time.
TEST(MarcCompose, BoxLinesReplaceTypedOnesAndHiddenFieldsComeBack) {
  QStringList memo = {"008aaa", "245  ▼a제목▲", "008bbb", "001X%", "000cam a", "", "  "};
  FixedBoxes boxes = DesignBoxes();
  const Composition c = ComposeRecord(boxes, memo, {"007ta%", "003KOM%"}, kNow, kEditForm);
  ASSERT_TRUE(c.ok());
  // The last typed 000, 001 and 008 make way for the boxes' lines; an earlier 008 stays beside them.
  EXPECT_EQ(SplitLines(c.record), QStringList({"000nam  ", "001%", "003KOM%", "00520240305000000%", "007ta%",
                                               "008240305" + kDesign008 + "%", "008aaa%", "245  $a제목%&"}));
  // The memo loses its blank lines.
  EXPECT_EQ(memo, QStringList({"008aaa", "245  ▼a제목▲", "008bbb", "001X%", "000cam a"}));
}

// Leader boxes are trimmed, an empty one becomes one blank, and the result is written back into
// the box. The 001 box goes in untrimmed. Boxes 1, 12, 24, 21 and 2 give "c", "a", "m", " " and
// "k", so the leader reads "000cam k".
TEST(MarcCompose, LeaderAndDatesFromTheBoxes) {
  FixedBoxes boxes = DesignBoxes();
  boxes[1] = " c ";
  boxes[21] = "";
  boxes[2] = " k";
  boxes[25] = "r";  // leader/19 is shown, never saved
  boxes[26] = " KMO1 ";
  // A date of entry written YY.MM.DD goes into 008/00-05 as 140519.
  boxes[27] = "14.05.19";
  QStringList memo = {"245  ▼a제목▲"};
  Composition c = ComposeRecord(boxes, memo, {}, kNow, kEditForm);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(SplitLines(c.record).mid(0, 4),
            QStringList({"000cam k", "001 KMO1 %", "00520240305000000%", "008140519" + kDesign008 + "%"}));
  EXPECT_EQ(boxes[1], "c");
  EXPECT_EQ(boxes[21], " ");
  EXPECT_EQ(boxes[2], "k");
  // A date box without a date of entry: today's.
  boxes[27] = "..";
  c = ComposeRecord(boxes, memo, {}, kNow, kNewForm);
  EXPECT_EQ(SplitLines(c.record).mid(2, 2), QStringList({"00520240305070809%", "008240305" + kDesign008 + "%"}));
}

// A failing box stops the composition with its message and box number and leaves the record empty.
// Box 19, box 9 and an empty box 22 are padded with blanks; a short text in boxes 22, 3, 10, 18,
// 16 or 15 fails. For example, box 19 "a" becomes "a   " at 008/18, so 008/06-39 reads "s", 11
// blanks, "a   " and 18 blanks, 34 characters in all.
TEST(MarcCompose, FixedFieldWidths) {
  auto blanks = [](int n) { return QString(n, u' '); };
  const struct {
    std::vector<std::pair<int, QString>> typed;
    int failedBox;   // 0: composed
    QString result;  // the failure message, or 008/06-39 when composed
    std::vector<std::pair<int, QString>> after;  // box texts afterwards
  } cases[] = {
      {{{22, "19"}}, 22, "발행년은 반드시 4자리. 확인바람", {{22, "19"}}},
      {{{22, ""}, {3, " 2024 "}}, 0, "s" + blanks(4) + "2024" + blanks(25), {{22, "    "}, {3, "2024"}}},
      {{{3, "202"}}, 3, "발행년2는 반드시 4자리. 확인바람", {}},
      {{{10, "ko"}}, 10, "발행국코드는 반드시 3자리. 확인바람", {{10, "ko"}}},
      {{{10, "ko "}}, 0, "s" + blanks(8) + "ko " + blanks(22), {}},
      {{{19, "a"}}, 0, "s" + blanks(11) + "a   " + blanks(18), {{19, "a   "}}},
      {{{19, "abcde"}}, 19, "삽도표시는 반드시 4자리. 확인바람", {{19, "abcde"}}},
      {{{9, "b"}}, 0, "s" + blanks(17) + "b " + blanks(14), {{9, "b "}}},
      {{{18, "1"}}, 18, "대학부호는 반드시 2자리. 확인바람", {}},
      {{{16, "ko"}}, 16, "언어부호는 반드시 3자리. 확인바람", {}},
      {{{15, "x"}}, 15, "기관부호는 반드시 2자리. 확인바람", {}},
      // A box without a width test goes in whole and moves the later positions.
      {{{20, "st"}, {16, "kor"}}, 0, "st" + blanks(28) + "kor  ", {}},
      // The first box that fails ends it; earlier boxes are already filled, later ones untouched.
      {{{20, ""}, {22, "1"}, {16, "k"}}, 22, "발행년은 반드시 4자리. 확인바람", {{20, " "}, {22, "1"}, {16, "k"}}},
  };
  // Fresh design boxes for each case, so no box changed by an earlier case carries over.
  for (const auto& c : cases) {
    FixedBoxes boxes = DesignBoxes();
    for (const auto& [box, text] : c.typed) boxes[box] = text;
    QStringList memo = {"245  ▼a제목▲"};
    const Composition got = ComposeRecord(boxes, memo, {}, kNow, kEditForm);
    const std::string label = c.result.toStdString();
    EXPECT_EQ(got.failedBox, c.failedBox) << label;
    if (c.failedBox == 0) {
      EXPECT_EQ(SplitLines(got.record).at(3), "008240305" + c.result + "%") << label;
    } else {
      EXPECT_EQ(got.failure, c.result);
      EXPECT_TRUE(got.record.isEmpty());
    }
    // The after texts show what ComposeRecord wrote back into the boxes, also when it failed.
    for (const auto& [box, text] : c.after) EXPECT_EQ(boxes[box], text) << label << " box " << box;
  }
}

// ReadRecord splits a stored record. The leader and 008 go into boxes and 001 into box 26. The
// dates of 008/00-05 and 005 go into boxes 27 and 28 as dotted dates. Fields after 008 go into the
// memo in on-screen marks, and 007 goes into the hidden list.
TEST(MarcRecordView, BoxesAndMemoOfAStoredRecord) {
  const RecordView v = ReadRecord(kStored);
  EXPECT_TRUE(v.error.isEmpty());
  // For example, 008/07-10 "2014" goes to box 22, 008/15-17 "ulk" to box 10 and 008/35-37 "kor" to
  // box 16.
  const std::pair<int, QString> expected[] = {
      {1, "n"},    {12, "a"},   {24, "m"},   {21, " "},       {2, "k"},       {25, " "},      {20, "s"},
      {22, "2014"}, {3, "    "}, {10, "ulk"}, {19, "    "},    {23, " "},      {4, " "},       {9, "  "},
      {18, "  "},  {13, " "},   {5, "0"},    {8, "0"},        {17, "0"},      {14, " "},      {6, "f"},
      {7, " "},    {16, "kor"}, {15, "  "},  {26, "KMO1"},    {27, "14.05.19"}, {28, "2020.01.01"}, {11, "08.11.21 "},
  };
  for (const auto& [box, text] : expected) EXPECT_EQ(v.boxes[box], text) << box;
  EXPECT_EQ(v.memo.lines, QStringList({"020  ▼a9788936434120 :▼c13000▲", "24500▼a제목 /▼d지은이▲", "500  ▼aAT&T▲",
                                       "650 8▼a한국 소설▲"}));
  // Control fields other than 001, 005 and 008 are kept aside, so a save can put them back.
  EXPECT_EQ(v.memo.hidden, QStringList({"007ta%"}));

  // From the ISO form, whose leader also holds leader/19.
  QString iso = TMARC(kStored).MarcStr();
  // The ISO string starts with the leader, so index 19 is leader/19, which ReadRecord shows in box
  // 25.
  iso[19] = u'r';
  const RecordView fromIso = ReadRecord(iso);
  EXPECT_EQ(fromIso.boxes[25], "r");
  // Read from the ISO form, the "&" of the data comes in as data ("＆"), never as the record end.
  QStringList isoLines = v.memo.lines;
  // The memo expected from the ISO read: the same lines, with the data "&" as the fullwidth "＆".
  isoLines.replaceInStrings(QStringLiteral("AT&T"), QStringLiteral("AT＆T"));
  EXPECT_EQ(fromIso.memo.lines, isoLines);
  EXPECT_EQ(fromIso.memo.hidden, v.memo.hidden);
}

// An 008 cut before its "%" fills only as many boxes as it has characters, and the "%" never
// enters a box. On save, a blank agency box of one or no characters becomes two blanks. A
// two-letter language box fails its three-letter check.
TEST(MarcRecordView, AShort008LeavesTheFieldMarkOutOfTheBoxes) {
  const QString data40 = QStringLiteral("140519s2014    ulk           000 f kor  ");
  ASSERT_EQ(data40.size(), 40);
  const struct {
    int length;
    QString language, agency;  // boxes of 008/35-37 and 008/38-39 as read
    QString failure;           // of the save; empty: saved as the 40 characters of data40
  } cases[] = {
      {40, "kor", "  ", ""},
      {39, "kor", " ", ""},
      {38, "kor", "", ""},
      {37, "ko", "", "언어부호는 반드시 3자리. 확인바람"},
  };
  for (const auto& c : cases) {
    QString stored = kStored;
    // Replaces the whole 40-character 008 data with its first c.length characters and keeps the
    // "%".
    stored.replace(QStringLiteral("008") + data40 + u'%', QStringLiteral("008") + data40.left(c.length) + u'%');
    RecordView v = ReadRecord(stored);
    EXPECT_EQ(v.boxes[16], c.language) << c.length;
    EXPECT_EQ(v.boxes[15], c.agency) << c.length;
    QStringList memo = v.memo.lines;
    const Composition got = ComposeRecord(v.boxes, memo, v.memo.hidden, kNow, kEditForm);
    EXPECT_EQ(got.failure, c.failure) << c.length;
    if (c.failure.isEmpty()) {
      EXPECT_EQ(SplitLines(got.record).at(4), QStringLiteral("008") + data40 + u'%') << c.length;
    }
  }
}

// Per these cases, KORMARC keeps a stored class other than "2" and turns "2" or an empty class
// into "1". USMARC keeps "2" and turns "3" or an empty class into "2".
TEST(MarcRecordKind, TheStoredClassStaysUnlessTheKindWasChanged) {
  const struct {
    const char* stored;
    RecordKind shown;
    const char* saved;
  } cases[] = {
      {"3", kKormarc, "3"}, {"4", kKormarc, "4"}, {"1", kKormarc, "1"}, {"2", kUsmarc, "2"},
      {"3", kUsmarc, "2"},  {"2", kKormarc, "1"}, {"", kKormarc, "1"},  {"", kUsmarc, "2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GubunToStore(c.stored, c.shown), c.saved) << c.stored << " " << c.shown;
}

// The blank line is skipped. With no 001, 005 or 008, both date boxes read ".." and the 001 and
// 008 boxes stay empty.
TEST(MarcRecordView, MissingLinesAndTheRecordEnd) {
  const RecordView v = ReadRecord(QStringLiteral("000nam k\r\n245  $a제목%\r\n\r\n653  $a역사 & 문화%&\r\n"));
  EXPECT_EQ(v.boxes[27], "..");
  EXPECT_EQ(v.boxes[28], "..");
  EXPECT_EQ(v.boxes[26], "");
  EXPECT_EQ(v.boxes[20], "");
  EXPECT_EQ(v.boxes[15], "");
  // Only the record's end shows as "↔": an "&" of the data stays one.
  EXPECT_EQ(v.memo.lines, QStringList({"245  ▼a제목▲", "653  ▼a역사 & 문화▲↔"}));
}

// ReadRecord reports a non-numeric tag in error and still returns the memo, while MemoOf throws
// AppError with the same message.
TEST(MarcRecordView, ALineWithoutANumericTag) {
  const QString raw = QStringLiteral("000nam k\r\n245  $a제목%\r\nab1  $a무엇%\r\n");
  const RecordView v = ReadRecord(raw);
  EXPECT_EQ(v.error, "태그 칸에는 정수만 넣을 수 있습니다: ab1");
  // Shown, so that the user can mend it before a save.
  EXPECT_EQ(v.memo.lines, QStringList({"245  ▼a제목▲", "ab1  ▼a무엇▲"}));
  try {
    MemoOf(raw);
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "태그 칸에는 정수만 넣을 수 있습니다: ab1");
  }
}

// The text form and its ISO form are each read and composed with the edit form's options. The
// result differs from kStored only in 005 and in the record end added to the last field.
TEST(MarcRecordView, AStoredRecordRoundTripsApartFromTheTransactionDate) {
  for (const QString& stored : {kStored, TMARC(kStored).MarcStr()}) {
    RecordView v = ReadRecord(stored);
    QStringList memo = v.memo.lines;
    const Composition c = ComposeRecord(v.boxes, memo, v.memo.hidden, kNow, kEditForm);
    ASSERT_TRUE(c.ok());
    QString expected = kStored;
    expected.replace("00520200101123456%", "00520240305000000%").replace("한국 소설%\r\n", "한국 소설%&\r\n");
    if (stored != kStored) expected.replace("AT&T", "AT＆T");  // the ISO form's data "&" read as data
    EXPECT_EQ(c.record, expected);
    // Read back, it shows the same.
    EXPECT_EQ(MemoOf(c.record).lines.mid(0, 3), v.memo.lines.mid(0, 3));
    // Read back, the last field shows the record end as "↔" after its "▲".
    EXPECT_EQ(MemoOf(c.record).lines.last(), "650 8▼a한국 소설▲↔");
    EXPECT_EQ(MemoOf(c.record).hidden, QStringList({"007ta%"}));
  }
}

// RebuildTemplate returns a list that differs from the same form's opening template, as the
// KORMARC edit form's 082 line without "▲" shows. The USMARC lists have 14 lines.
TEST(MarcTemplates, TheEditorsSkeletons) {
  EXPECT_EQ(OpeningTemplate(Editor::EditForm).size(), 18);
  EXPECT_EQ(OpeningTemplate(Editor::EditForm).last(), "700  ▼a,▼d.▲");
  EXPECT_EQ(OpeningTemplate(Editor::NewForm).at(2), "08204▼a▼2▲");
  EXPECT_EQ(OpeningTemplate(Editor::NewForm).at(11), "501  ▼a");
  // "재작성" with KORMARC in the edit form is not its opening template.
  const QStringList& editKor = RebuildTemplate(Editor::EditForm, true);
  EXPECT_EQ(editKor.size(), 18);
  EXPECT_EQ(editKor.at(2), "08204▼a▼2");
  EXPECT_EQ(editKor.at(8), "300  ▼a p.:▼b ;▼c cm. +▼e.▲");
  EXPECT_EQ(editKor.last(), "7001 ▼a,▼d &");
  EXPECT_EQ(RebuildTemplate(Editor::NewForm, true).last(), "700  ▼a,▼d.↔");
  const QStringList& editUs = RebuildTemplate(Editor::EditForm, false);
  ASSERT_EQ(editUs.size(), 14);
  EXPECT_EQ(editUs.at(3), "24510▼a :▼b /▼c.");
  EXPECT_EQ(editUs.last(), "653  ▼a. &");
  const QStringList& newUs = RebuildTemplate(Editor::NewForm, false);
  ASSERT_EQ(newUs.size(), 14);
  EXPECT_EQ(newUs.at(12), "650  ▼a▼z▼x▲");
  EXPECT_EQ(newUs.last(), "653  ▼a↔");
}

// WithSubjectHeading adds "650 1▼a" plus the heading plus "▲" in tag order, and an empty heading
// gives an empty ▼a. The "↔" stays on the line that had it, and ComposeRecord later puts the
// record end on the last field.
TEST(MarcTemplates, SubjectHeadingGoesInSorted) {
  EXPECT_EQ(WithSubjectHeading({"245  ▼a제목▲", "700  ▼a이름▲↔"}, "Korea--History"),
            QStringList({"245  ▼a제목▲", "650 1▼aKorea--History▲", "700  ▼a이름▲↔"}));
  // The record end can end up inside the memo; the save takes it off that line.
  EXPECT_EQ(WithSubjectHeading({"245  ▼a제목▲", "653  ▼a역사↔"}, ""),
            QStringList({"245  ▼a제목▲", "650 1▼a▲", "653  ▼a역사↔"}));
}
