/*
 * Exercises the MarcLines helpers that read and edit a record held as a list of text lines, in
 * which '%' ends a field and '&' ends the record. Each Case pairs an operation with the text it
 * returns and the lines it should leave. TableOfCases runs every case on its own copy of the
 * lines, so one case's edits never reach another. Small helpers turn bools, counts and possibly
 * null strings into text, so every result compares as a string. SplitAndJoin checks how text is
 * cut into lines and put back together.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "marc/record/RecordLines.h"

using namespace MarcLines;

namespace {

// A record as the work bench holds it: control fields 001 to 008, repeated 020 and 700, Korean values,
// ISBD punctuation before subfields, the record end on the last line.
const QStringList kRecord = {
    QStringLiteral("000nam k"),
    QStringLiteral("001KMO201500001%"),
    QStringLiteral("003KOR%"),
    QStringLiteral("00520150101093000%"),
    QStringLiteral("006a    ||||||||||%"),
    QStringLiteral("007ta%"),
    QStringLiteral("008150101s2015    ulk           000 f kor  %"),
    QStringLiteral("020  $a9788912345678$g03810:$c\\15000%"),
    QStringLiteral("020  $a8912345670%"),
    QStringLiteral("056  $a813.6$25%"),
    QStringLiteral("090  $a813.6$b홍12ㄱ%"),
    QStringLiteral("24510$a한국의 역사 :$b고대편 /$d홍길동 지음%"),
    QStringLiteral("260  $a서울 :$b출판사,$c2015.%"),
    QStringLiteral("700 1$a홍길동%"),
    QStringLiteral("700 1$a김철수,$e옮김%&"),
};
// Indices into kRecord: the 008, the first and second 020, the 090, the 245 and the last 700.
// Reordering kRecord means changing these too.
constexpr int k008 = 6, k020 = 7, k020b = 8, k090 = 10, k245 = 11, k700b = 14;

// A copy of kRecord with one line replaced. It serves as the expected lines after an edit that
// touches only that line.
QStringList With(int at, const QString& line) {
  QStringList l = kRecord;
  l[at] = line;
  return l;
}

// op gets a mutable copy of lines; after it runs, the copy is compared with after, or with the
// untouched lines when after is empty.
struct Case {
  const char* what;
  QStringList lines;
  // Works on the lines and says what it found (a value, an index, true/false).
  std::function<QString(QStringList&)> op;
  QString result;
  QStringList after;  // empty: the lines as they were
};

QString B(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
QString N(qsizetype n) { return QString::number(n); }
// A null string (subfield absent) shows as "(none)", while an empty one (subfield present but
// empty) stays "", so the two cases can be told apart.
QString V(const QString& s) { return s.isNull() ? QStringLiteral("(none)") : s; }

}  // namespace

TEST(RecordLines, TableOfCases) {
  // Its data has 11 characters, positions 0 to 10. Position 11 falls on the '%' field end, which
  // Set008 will not overwrite, and position 18 is beyond the line.
  const QString short008 = QStringLiteral("008150101s2015%");
  const Case cases[] = {
      // tags
      {"tag as it stands", kRecord, [](QStringList& l) { return TagOf(l[k245]).toString(); }, "245", {}},
      {"tag of a short line", {"00"}, [](QStringList& l) { return TagOf(l[0]).toString(); }, "00", {}},
      {"tag after trimming", {"  040  $aABC%"}, [](QStringList& l) { return TrimmedTagOf(l[0]).toString(); }, "040", {}},
      {"tag number", kRecord, [](QStringList& l) {
         int n = -1;
         // TagNumber parses "008" into 8 and reports success, so the case expects "true8".
         const bool ok = TagNumber(l[k008], n);
         return B(ok) + N(n);
       }, "true8", {}},
      {"tag that is no number", {"24a10$a%"}, [](QStringList& l) { int n = 0; return B(TagNumber(l[0], n)); }, "false", {}},
      {"first and last of a repeated tag", kRecord,
       [](QStringList& l) { return N(FirstLine(l, u"700")) + u',' + N(LastLine(l, u"700")); }, "13,14", {}},
      {"control fields found by tag", kRecord,
       [](QStringList& l) { return N(FirstLine(l, u"003")) + u',' + N(FirstLine(l, u"006")) + u',' + N(LastLine(l, u"007")); },
       "2,4,5", {}},
      {"a missing tag", kRecord, [](QStringList& l) { return N(FirstLine(l, u"950")) + N(LastLine(l, u"950")); }, "-1-1", {}},
      {"a tag found only when trimmed", {"000nam k", " 040  $aA%"},
       [](QStringList& l) { return N(FirstLine(l, u"040")) + u',' + N(FirstLine(l, u"040", TagRead::Trimmed)); }, "-1,1", {}},

      // subfield values
      {"value up to the next subfield", kRecord, [](QStringList& l) { return SubfieldValue(l[k245], u'a'); }, "한국의 역사 :", {}},
      {"value up to the field end", kRecord, [](QStringList& l) { return SubfieldValue(l[k245], u'd'); }, "홍길동 지음", {}},
      {"value before the field and record end", kRecord, [](QStringList& l) { return SubfieldValue(l[k700b], u'e'); }, "옮김", {}},
      {"value of a line without field end", {"500  $a참고문헌 & 색인&"},
       [](QStringList& l) { return SubfieldValue(l[0], u'a'); }, "참고문헌 & 색인", {}},
      {"a missing subfield", kRecord, [](QStringList& l) { return V(SubfieldValue(l[k245], u'x')); }, "(none)", {}},
      {"an empty subfield", {"245  $a$b부제%"}, [](QStringList& l) { return V(SubfieldValue(l[0], u'a')); }, "", {}},
      {"the first of a repeated subfield", {"041  $akor$aeng%"}, [](QStringList& l) { return SubfieldValue(l[0], u'a'); }, "kor", {}},
      {"a mark at the line's end is no subfield", {"245  $a제목$"},
       [](QStringList& l) { return N(SubfieldAt(l[0], u'a')) + N(SubfieldAt(l[0], u'b')); }, "5-1", {}},

      // replace and insert subfields
      {"replace a value", kRecord, [](QStringList& l) { return B(ReplaceSubfield(l[k090], u'b', QStringLiteral("김34ㅊ"))); },
       "true", With(k090, "090  $a813.6$b김34ㅊ%")},
      {"replace in the first of two 020 lines only", kRecord,
       [](QStringList& l) { return B(ReplaceSubfield(l[FirstLine(l, u"020")], u'c', QStringLiteral("\\18000"))); }, "true",
       With(k020, "020  $a9788912345678$g03810:$c\\18000%")},
      {"replace a missing subfield changes nothing", kRecord,
       [](QStringList& l) { return B(ReplaceSubfield(l[k020b], u'c', QStringLiteral("\\1"))); }, "false", {}},
      {"set adds before the field end", kRecord,
       [](QStringList& l) {
         // SetSubfield returns nothing, so the case returns an empty string to match its empty
         // expected result.
         SetSubfield(l[k020b], u'c', QStringLiteral("\\12000"));
         return QString();
       },
       "", With(k020b, "020  $a8912345670$c\\12000%")},
      {"set before field and record end", kRecord,
       [](QStringList& l) {
         SetSubfield(l[k700b], u'4', QStringLiteral("trl"));
         return QString();
       },
       "", With(k700b, "700 1$a김철수,$e옮김$4trl%&")},
      {"insert behind a value", kRecord,
       [](QStringList& l) {
         // SubfieldAt gives the index of the '$' before b; adding 2 skips "$b" to the value's
         // start. ValueEnd finds where "고대편 /" ends, just before "$d", and ▼n goes in there.
         InsertSubfield(l[k245], ValueEnd(l[k245], SubfieldAt(l[k245], u'b') + 2), u'n', QStringLiteral("제2권"));
         return QString();
       },
       "", With(k245, "24510$a한국의 역사 :$b고대편 /$n제2권$d홍길동 지음%")},

      // fields
      {"insert before the first higher tag", kRecord,
       [](QStringList& l) { return N(InsertField(l, QStringLiteral("049  $lEM0001%"))); }, "9",
       [] {
         // 049 lands at index 9, before 056, the first tag higher than its own.
         QStringList l = kRecord;
         l.insert(9, "049  $lEM0001%");
         return l;
       }()},
      {"insert a control field", kRecord, [](QStringList& l) { return N(InsertField(l, QStringLiteral("004x%"))); }, "3",
       [] {
         // Control fields are ordered by number too: 004 goes before 005, at index 3.
         QStringList l = kRecord;
         l.insert(3, "004x%");
         return l;
       }()},
      {"insert with no higher tag appends", kRecord,
       [](QStringList& l) {
         // 950 is higher than every tag, so it is appended at index 15 after the last 700, which
         // still carries '&'. PutEndMarkLast then moves the mark to the new last line.
         const qsizetype at = InsertField(l, QStringLiteral("950  $b\\15000%"));
         PutEndMarkLast(l);
         return N(at);
       },
       "15",
       [] {
         QStringList l = kRecord;
         // The '&' leaves the 700 and closes the appended 950.
         l[k700b] = "700 1$a김철수,$e옮김%";
         l << "950  $b\\15000%&";
         return l;
       }()},
      {"insert with no higher tag may leave the lines", {"000nam k", "020  $a1%"},
       [](QStringList& l) { return N(InsertField(l, QStringLiteral("040  $aX%"), WhenNoneHigher::Skip)); }, "-1", {}},
      {"a line whose tag is no number is passed over", {"000nam k", "0x0  $a1%", "245  $aT%"},
       [](QStringList& l) { return N(InsertField(l, QStringLiteral("040  $aX%"))); }, "2",
       {"000nam k", "0x0  $a1%", "040  $aX%", "245  $aT%"}},
      {"a field whose tag is no number is not put in", kRecord,
       [](QStringList& l) { return N(InsertField(l, QStringLiteral("A00  $aX%"))); }, "-1", {}},
      {"remove a repeated field", kRecord, [](QStringList& l) { return N(RemoveFields(l, u"700")); }, "2", kRecord.mid(0, 13)},

      // leader and 008
      {"leader status", kRecord, [](QStringList& l) { return B(SetLeader(l[0], 5, u'c')); }, "true", With(0, "000cam k")},
      {"leader/18", kRecord, [](QStringList& l) { return B(SetLeader(l[0], 18, u'a')); }, "true", With(0, "000nam a")},
      {"a leader position the line does not keep", kRecord, [](QStringList& l) { return B(SetLeader(l[0], 8, u'x')); },
       "false", {}},
      {"a short leader line is left", {"000nam"}, [](QStringList& l) { return B(SetLeader(l[0], 17, u'1')); }, "false", {}},
      {"008 positions 18-21", kRecord, [](QStringList& l) { return B(Set008(l[k008], 18, u"ab  ")); }, "true",
       With(k008, "008150101s2015    ulkab         000 f kor  %")},
      {"008 place of publication", kRecord, [](QStringList& l) { return B(Set008(l[k008], 15, u"ko ")); }, "true",
       With(k008, "008150101s2015    ko            000 f kor  %")},
      {"a short 008 line is left unharmed", With(k008, short008),
       [](QStringList& l) { return B(Set008(l[k008], 18, u"ab  ")); }, "false", {}},
      {"the field end of a short 008 is no position", With(k008, short008),
       [](QStringList& l) { return B(Set008(l[k008], 11, u"9")); }, "false", {}},
      {"008 stops at position 39", kRecord, [](QStringList& l) { return B(Set008(l[k008], 38, u"abc")); }, "false", {}},
      {"008 carrying the record end", {"008150101s2015    ulk           000 f kor  %&"},
       [](QStringList& l) { return B(Set008(l[0], 39, u"d")); }, "true",
       {"008150101s2015    ulk           000 f kor d%&"}},

      // the record end
      {"the end mark comes off a line", {"700 1$a김철수%& "}, [](QStringList& l) { return B(TakeEndMark(l[0])); }, "true",
       {"700 1$a김철수%"}},
      {"an & inside a value is data", {"245  $aTom & Jerry%"}, [](QStringList& l) { return B(TakeEndMark(l[0])); }, "false",
       {}},
      {"the end mark moves to the last line", {"000nam k", "245  $aA%&", "090  $bB%"},
       [](QStringList& l) {
         PutEndMarkLast(l);
         return QString();
       },
       "", {"000nam k", "245  $aA%", "090  $bB%&"}},
      {"a record without end mark gets one", {"000nam k", "245  $aA%"},
       [](QStringList& l) {
         PutEndMarkLast(l);
         return QString();
       },
       "", {"000nam k", "245  $aA%&"}},
  };
  // A fresh copy per case keeps c.lines, and kRecord behind it, as they were for later cases.
  for (const Case& c : cases) {
    QStringList lines = c.lines;
    EXPECT_EQ(c.op(lines), c.result) << c.what;
    // An empty after stands for "unchanged": the lines must equal the ones the case began with.
    EXPECT_EQ(lines, c.after.isEmpty() ? c.lines : c.after) << c.what;
  }
}

TEST(RecordLines, SplitAndJoin) {
  // \r\n, \n and a lone \r each end a line, and the final line end leaves no empty last line.
  EXPECT_EQ(Split(QStringLiteral("000nam k\r\n245  $a제목%\n260  $b출판사%\r500  $a주기%&\r\n")),
            QStringList({"000nam k", "245  $a제목%", "260  $b출판사%", "500  $a주기%&"}));
  // A null string gives no lines, not one empty line.
  EXPECT_EQ(Split(QString()), QStringList());
  // Join ends every line with \r\n, including the last.
  EXPECT_EQ(Join({"000nam k", "245  $a제목%"}), QStringLiteral("000nam k\r\n245  $a제목%\r\n"));
}
