// What the record door lets in: a record with a field whose data holds something beyond its indicators,
// subfield codes and blanks of any script, every line beginning with a tag; typed text entered by the
// typed-text rule; the columns and the ISBNs a record may be stored under.
#include <gtest/gtest.h>

#include "marc/record/RecordDoor.h"
#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"
#include "support/TestKit.h"

using RecordDoor::Inspection;
using RecordDoor::Source;

// Lines of a tag and nothing else the reader would call data: refused, whatever blank stands in them.
TEST(RecordDoor, AFieldHoldsDataOnlyBeyondIndicatorsCodesAndBlanks) {
  const struct {
    QString line;
    bool data;
  } cases[] = {
      {"24510", false},
      {"24510%", false},
      {"245  $a%", false},
      {"24510$a$b%&", false},
      {"245\u00A0\u00A0$a\u00A0%", false},    // no-break
      {"24510$a\u200B\u200C\u2060%", false},  // zero-width
      {"24510$a\u3000%", false},              // ideographic
      {"24510$a\u3164\uFFA0%", false},        // Hangul fillers
      {"24510$a\u2003\u202F\u205F%", false},  // blanks of other scripts
      {"24510$a\uFEFF\u00AD%", false},        // byte-order mark, soft hyphen
      {"000nam k", false},                    // the leader
      {"$a제목%", false},                     // no tag
      {"00100001%", true},                    // a control field's data follows its tag
      {"008                                        %", false},
      {"24510$a제목%", true},
      {"24510$a.%", true},
      {"245 1제목%", true},                   // data typed without a subfield mark
      {"500  $a＄%", true},                   // a dollar of the data
      {"020  $a9788936434120%", true},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordDoor::HoldsData(c.line), c.data) << c.line.toStdString();
}

TEST(RecordDoor, ARecordWithoutAFieldOrWithATaglessLineIsRefusedNamingIt) {
  const QString good = JoinLines({"000nam k", "00100001%", "020  $a9788936434120%", "24510$a제목 /$d지은이%"});
  const struct {
    const char* what;
    QString typed;
    Inspection::Fault fault;
    int line;
  } cases[] = {
      {"a sound record", good, Inspection::Fault::None, -1},
      {"a tag alone", "24510", Inspection::Fault::NoField, -1},
      {"ten empty 245s", JoinLines(QStringList(10, "24510")), Inspection::Fault::NoField, -1},
      {"ten lines of no-break spaces", JoinLines(QStringList(10, "\u00A0\u00A0\u00A0")), Inspection::Fault::NoField, -1},
      {"a leader and blanks", "000nam k\r\n  \r\n\u3000", Inspection::Fault::NoField, -1},
      {"a field end typed with controls", QStringLiteral("245  $a") + QChar(0) + "\x1B%", Inspection::Fault::NoField, -1},
      {"a 245 cut by a pasted paragraph separator is not cut", "24510$a제목\u2029부제%", Inspection::Fault::None, -1},
      {"a line without a tag", good + "부제 :$b뒤%", Inspection::Fault::TaglessLine, 4},
      {"a blank line is passed over", good + "\r\n   \r\n", Inspection::Fault::None, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Inspection i = RecordDoor::Inspect(c.typed, Source::Typed);
    EXPECT_EQ(i.fault, c.fault);
    EXPECT_EQ(i.line, c.line);
    if (c.fault == Inspection::Fault::None) {
      EXPECT_EQ(RecordDoor::Admit(i, "1행").text(), i.text);
    } else {
      EXPECT_EQ(TestKit::ErrorOf([&] { RecordDoor::Admit(i, "1행"); }), RecordDoor::RefusedText(i, "1행"));
    }
  }
  EXPECT_EQ(RecordDoor::RefusedText(RecordDoor::Inspect("24510%", Source::Typed), "3행(NO 7)"),
            "3행(NO 7): 태그, 지시기호, 식별기호와 빈칸 말고는 내용이 있는 필드가 없어 저장하지 않았습니다.");
  EXPECT_EQ(RecordDoor::RefusedText(RecordDoor::Inspect(good + "부제 :$b뒤%", Source::Typed), "no 4",
                                    "변환을 멈췄습니다."),
            "no 4: 5번째 줄 \"부제 :$b뒤%\"이(가) 태그(세 자리)로 시작하지 않아 변환을 멈췄습니다.");
}

// Typed text enters by the typed-text rule; a record read or built is taken as it stands, and one in the
// ISO form as its text form.
TEST(RecordDoor, TypedTextEntersAndARecordMadeStaysAsItStands) {
  const QString typed = QStringLiteral("24510$a앞\x1E뒤\t끝") + QChar(0xD800) + "\x7F :$b부\x1Fx제%\r\n";
  EXPECT_EQ(RecordDoor::Inspect(typed, Source::Typed).text, "24510$a앞뒤끝 :$b부x제%\r\n");
  const QString made = "24510$a앞\t뒤%\r\n";
  EXPECT_EQ(RecordDoor::Inspect(made, Source::Made).text, made);
  const QString text = JoinLines({"000nam k", "24510$a제목%"});
  EXPECT_EQ(RecordDoor::Inspect(TMARC(text).MarcStr(), Source::Typed).text, TMARC(text).RawMarc());
}

// The columns come from the record by the one columns routine; the ISBNs it may be stored under are
// every whole ISBN of its 020 ▼a, the columns' own first.
TEST(RecordDoor, TheColumnsAndIsbnsOfARecord) {
  const RecordDoor::Admitted a = RecordDoor::Admit(
      JoinLines({"000cam a", "020  $a0914378287 (v. 1)%", "020  $a0914378295%", "020  $a0914378260 (pbk.)%",
                 "020  $z9780000000002%", "24510$aThe complete works /$cEditors.%", "260  $aNew York :$bPub,$c1985.%"}),
      Source::Made, {});
  EXPECT_EQ(a.columns().isbn, "9780914378280");
  EXPECT_EQ(a.isbns(), QStringList({"9780914378280", "9780914378297", "9780914378266"}));
  EXPECT_EQ(a.columns().title, "The complete works");
  EXPECT_EQ(a.columns().author, "Editors.");
  EXPECT_EQ(a.bytes(), a.text().toUtf8());
  // Without a whole ▼a, the ▼z ones.
  EXPECT_EQ(RecordDoor::Admit(JoinLines({"020  $a12345%", "020  $z8936434128%", "24510$a제목%"}), Source::Made, {}).isbns(),
            QStringList({"9788936434120"}));
}
