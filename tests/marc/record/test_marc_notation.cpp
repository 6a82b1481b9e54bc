// The two notations a clerk types records in: the tagged text form of the work bench ("$", "%", "&" as
// marks) and the on-screen form of the editors ("▼", "▲", "↔" as marks). Every line of the text form shows
// as an on-screen line that reads back as it was, whatever its data hold; a line written in one notation and
// typed or pasted where the other is used is read in its own; data outside a field's subfields is told.
#include <gtest/gtest.h>

#include "marc/record/RecordLines.h"
#include "marc/record/marcP.h"

namespace {

struct Shown {
  const char* what;
  QString raw;
  bool last;  // the record's last line: an "&" ending it is the record's end
  QString display;
};

const Shown kShown[] = {
    {"a ↔ of the data", "44000$a한↔영 대역 총서%", false, "44000▼a한\\↔영 대역 총서▲"},
    {"a ▲ of the data", "500  $a▲ 표시는 개정된 항목%", false, "500  ▼a\\▲ 표시는 개정된 항목▲"},
    {"a ▼ of the data before digits", "500  $a가격 ▼10％ 인하%", false, "500  ▼a가격 \\▼10% 인하▲"},
    {"the data's $, %, & and ＆", "500  $aR&D ＆ more, ＄12, 50％%", false, "500  ▼aR&D ＆ more, $12, 50%▲"},
    {"a price after a backslash", "9500 $b\\15000%", false, "9500 ▼b\\15000▲"},
    {"a backslash before the field's end", "500  $a끝 \\%", false, "500  ▼a끝 \\\\▲"},
    {"backslashes before a sign of the data and before another",
     "500  $a역슬래시 \\▲, \\\\%", false, "500  ▼a역슬래시 \\\\\\▲, \\\\\\\\▲"},
    {"a backslash before a subfield", "500  $a앞\\$b뒤%", false, "500  ▼a앞\\\\▼b뒤▲"},
    {"the record's end", "650 8$a한국 소설%&", true, "650 8▼a한국 소설▲↔"},
    {"an & of the data before the record's end", "650 8$aR&%&", true, "650 8▼aR&▲↔"},
    {"a ↔ of the data before the record's end", "650 8$a끝 ↔%&", true, "650 8▼a끝 \\↔▲↔"},
    {"an & of the data ending a line that is not the last", "650 8$aR&%&", false, "650 8▼aR&▲&"},
    {"a field without subfield whose data holds the on-screen marks", "500  ▼a주기▲%", false, "500  \\▼a주기\\▲▲"},
    {"a field without subfield whose data holds the text form's signs", "500  ＄a옮긴 주기％%", false,
     "500  $a옮긴 주기%▲"},
};

}  // namespace

TEST(MarcNotation, EveryTextFormLineShowsAsAnOnScreenLineThatReadsBackAsItWas) {
  for (const Shown& c : kShown) {
    SCOPED_TRACE(c.what);
    const QString display = RawMarcLineToDisplay(c.raw, c.last);
    EXPECT_EQ(display, c.display);
    EXPECT_EQ(DisplayLineToRawMarc(display), c.raw);
    // As the editors read a memo line: an on-screen line is never taken for a text form line.
    EXPECT_FALSE(SpellsRawMarcLine(display));
    EXPECT_EQ(DisplayTypedToRawMarc(display), c.raw);
  }
}

TEST(MarcNotation, ALineIsReadInTheNotationItSpells) {
  const struct {
    QString line;
    bool raw;
    bool display;
  } cases[] = {
      {"500  $a다른 마크에서 옮긴 주기%", true, false},
      {"650 8$a한국 소설%&", true, false},
      {"  500  $a주기%  ", true, false},
      {"500$a주기%", true, false},
      {"001KMO7%", true, false},
      {"44000$a한↔영 대역 총서%", true, false},
      {"500  $a▲ 표시는 개정된 항목%", true, false},
      {"500  $a50% off%", false, false},  // a "%" inside: no line of the text form
      {"500  $a주기", false, false},
      {"500  $a주기▲", false, false},
      {"5$a주기%", false, false},
      {"500  주기%", false, false},
      {"000nam k", false, false},
      {"500  ▼a주기▲", false, true},
      {"500  ▼a주기", false, true},
      {"500▼a주기▲", false, true},
      {"650 8▼a한국 소설▲↔", false, true},
      {"500  ▼a가격 $12▲", false, true},
      {"001KMO7▲", false, true},
      {"500  ▼a주기▲%", false, false},  // ends as the text form's lines end
      {"500  \\▼a주기▲", false, false},
      {"500  주기▲", false, false},
      {"001KMO7\\▲", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    EXPECT_EQ(SpellsRawMarcLine(c.line), c.raw);
    EXPECT_EQ(SpellsDisplayLine(c.line), c.display);
  }

  // The editors' memo: a line copied from the work bench's memo is read in its notation, every other line in
  // the on-screen form, where "$" and "%" are data.
  EXPECT_EQ(DisplayTypedToRawMarc("500  $a다른 마크에서 옮긴 주기%\r\n500  ▼a50% off, $15▲\n500  주기"),
            "500  $a다른 마크에서 옮긴 주기%\r\n500  $a50％ off, ＄15%\n500  주기");
  // Pasted into an editor: shown in the on-screen form.
  EXPECT_EQ(RawMarcLinesToDisplay("\r\n500  $a50％ off ▲%\r\n650 8$a한국 소설%&\r\n$12 할인"),
            "\r\n500  ▼a50% off \\▲▲\r\n650 8▼a한국 소설▲↔\r\n$12 할인");
  // Where the text form is used (the work bench's memo, a record cell): a line copied from an editor is read in
  // the on-screen form, every other line as it stands.
  EXPECT_EQ(DisplayLinesToRawMarc("500  ▼a50% off, $15 \\▲▲\r\n500  $a▲ 표시%\r\n24510$a제목%"),
            "500  $a50％ off, ＄15 ▲%\r\n500  $a▲ 표시%\r\n24510$a제목%");
  EXPECT_EQ(MarcTypedToText(QStringLiteral("000nam k\r\n24510▼a제목 /▼d홍길동 지음▲\r\n500  $a▲ 표시%")),
            "000nam k\r\n24510$a제목 /$d홍길동 지음%\r\n500  $a▲ 표시%");
}

TEST(MarcNotation, DataOutsideTheSubfieldsIsTold) {
  using MarcLines::Outside;
  const struct {
    QString line;
    Outside outside;
  } cases[] = {
      {"500  다른 마크의 주기%", Outside::NoSubfield},
      {"500  ＄a다른 마크에서 옮긴 주기％%", Outside::NoSubfield},
      {"500가%", Outside::NoSubfield},
      {"500  주기 $a본문%", Outside::BeforeFirstSubfield},
      {"500  %", Outside::None},
      {"5001 %&", Outside::None},
      {"500   $a본문%", Outside::None},
      {"500$a주기%", Outside::None},
      {"24510$a제목%", Outside::None},
      {"001KMO7%", Outside::None},
      {"000nam k", Outside::None},
      {"5$a주기%", Outside::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    EXPECT_EQ(MarcLines::DataOutsideSubfields(c.line), c.outside);
  }
}
