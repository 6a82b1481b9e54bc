// A field's end is the end of its line. Text typed after a field's end joins that field, by the typed-text
// rule and in every ISO writer alike, so that the record a clerk typed is the record a reader reads, and a
// record stored so by an earlier version is written whole; a record made elsewhere (a file, a conversion)
// that holds such a line is refused by the door, naming the line.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "marc/record/MarcExport.h"
#include "marc/record/RecordDoor.h"
#include "marc/record/StoredRecord.h"
#include "marc/record/marcP.h"
#include "marc/record/marcPA.h"
#include "marc/record/marcPR.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"
#include "support/TestKit.h"

using RecordDoor::Inspection;
using RecordDoor::Source;
using TextCodec::Encoding;

namespace {

// A record as catalogues hold them around the line under test: control fields with 003/006/007, a short
// 008, a repeated 650, a long contents note, Korean text and a price whose "$" is data.
QStringList Around(const QString& line, bool last) {
  QStringList l = {"000nam k",
                   "001KMO0001%",
                   "003KR-SeNL%",
                   "006m     o  d        %",
                   "007ta%",
                   "008240305s2024%",
                   "020  $a9788936434120 :$c＄15.00%",
                   "24510$a한국 현대 소설 :$b단편집 /$d홍길동 지음%",
                   "505 0$a" + QString(2000, u'목') + "%",
                   "650 8$a한국 소설%",
                   "650 8$a단편 소설%"};
  if (last) {
    l << line;
  } else {
    l.insert(9, line);
    l << "9500 $b＄15.00%&";
  }
  return l;
}

}  // namespace

// Typed after a field's end, text joins that field before its end; a record end behind such an end stays
// the record's end on the last line. Lines whose end closes them (blanks, a record end a sort left behind)
// and lines without an end stay as they were typed. The text is the same after a second pass and wherever
// a sort moves its lines.
TEST(FieldEnds, TextTypedAfterAFieldsEndJoinsThatField) {
  const struct {
    const char* what;
    QString typed, text;
    bool last;
  } cases[] = {
      {"typed after the end", "650 8$a한국 현대 소설% 2", "650 8$a한국 현대 소설 2%", false},
      {"a subfield typed after the end", "260  $a서울 :$b출판사,$c2000.%$ePrinted again",
       "260  $a서울 :$b출판사,$c2000.$ePrinted again%", false},
      {"stored so by an earlier version", "650 8$a한국 현대 소설% 2%", "650 8$a한국 현대 소설 2%", false},
      {"several ends", "500  $a주기%%", "500  $a주기%", false},
      {"several ends and blanks", "500  $a주기% %%  ", "500  $a주기 %", false},
      {"a control field", "00120240101%X", "00120240101X%", false},
      {"a record end typed after on another line", "650 8$a소설%& 2", "650 8$a소설 2%", false},
      {"typed after the record end", "9500 $b＄15.00%& 2", "9500 $b＄15.00 2%&", true},
      {"typed before the record end", "9500 $b＄15.00% 2&", "9500 $b＄15.00 2%&", true},
      {"the last line without a record end", "9500 $b＄15.00% 2", "9500 $b＄15.00 2%", true},
      {"closed", "650 8$a소설%", "650 8$a소설%", false},
      {"blanks after the end", "650 8$a소설%   ", "650 8$a소설%   ", false},
      {"a record end a sort left behind", "650 8$a소설%&", "650 8$a소설%&", false},
      {"no end", "650 8$a소설", "650 8$a소설", false},
      {"signs of the data", "650 8$a100％ 할인 AT&T%", "650 8$a100％ 할인 AT&T%", false},
      {"the record end", "9500 $b＄15.00%&", "9500 $b＄15.00%&", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString typed = JoinLines(Around(c.typed, c.last));
    const QString text = JoinLines(Around(c.text, c.last));
    EXPECT_EQ(MarcTypedToText(typed), text);
    EXPECT_EQ(MarcTypedToText(text), text);
    EXPECT_EQ(LinesWithFieldEndInside(typed), c.typed == c.text ? QList<qsizetype>() : QList<qsizetype>{c.last ? 11 : 9});
    EXPECT_EQ(LinesWithFieldEndInside(text), QList<qsizetype>());
    // Moved to the other end of the record, the line stays as it is.
    EXPECT_EQ(JoinFieldEnds(JoinLines(Around(c.text, !c.last))), JoinLines(Around(c.text, !c.last)));
  }
  // Line breaks, blank lines and the leader stay where they were.
  const QString lf = "000nam k\n\n24510$a제목% 부제\r\n\r\n650 8$a소설%\n";
  EXPECT_EQ(MarcTypedToText(lf), "000nam k\n\n24510$a제목 부제%\r\n\r\n650 8$a소설%\n");
  // A piece typed into a line is taken as it stands: its line is joined once it is read as a record.
  EXPECT_EQ(MarcTypedPieceToText(u"소설% 2"), "소설% 2");
}

// A record stored with text after a field's end (by an earlier version) is written by every writer as the
// record it joins: byte for byte the joined record's ISO form, no field mark inside a field, read whole by
// yaz-marcdump; the joined record is read back from that form line for line.
TEST(FieldEnds, EveryWriterWritesTheFieldTheTextJoins) {
  QStringList stored = Around("650 8$a한국 현대 소설% 2%", false);
  stored.insert(8, "260  $a서울 :$b출판사,$c2000.%$ePrinted again");
  stored.insert(9, "500  $a주기%%");
  QStringList joined = Around("650 8$a한국 현대 소설 2%", false);
  joined.insert(8, "260  $a서울 :$b출판사,$c2000.$ePrinted again%");
  joined.insert(9, "500  $a주기%");
  const QString old = JoinLines(stored), now = JoinLines(joined);
  ASSERT_EQ(JoinFieldEnds(old), now);

  const QString units = TMARC(now).MarcStr();
  ASSERT_FALSE(units.isEmpty());
  EXPECT_EQ(TMARC(old).MarcStr(), units);
  EXPECT_FALSE(StoredRecord::HoldsMarksInsideFields(units));
  EXPECT_EQ(SplitLines(TMARC(units).RawMarc()), joined.mid(0, joined.size() - 1) + QStringList{"9500 $b＄15.00%"});
  EXPECT_EQ(ATMARC(old).MarcStr(), ATMARC(now).MarcStr());
  for (const auto format : {MarcExport::DownFormat::Ansi, MarcExport::DownFormat::Unicode})
    EXPECT_EQ(MarcExport::IsoFile({old}, format).bytes, MarcExport::IsoFile({now}, format).bytes);

  QTemporaryDir dir;
  for (const auto& [e, yaz] : {std::pair{Encoding::Ansi, "CP949"}, std::pair{Encoding::Utf8, "UTF-8"}}) {
    SCOPED_TRACE(yaz);
    const QByteArray bytes = e == Encoding::Utf8 ? old.toUtf8() : TextCodec::toAnsi(old);
    const QByteArray iso = RTMARC(bytes, e).MarcStr();
    EXPECT_EQ(iso, RTMARC(e == Encoding::Utf8 ? now.toUtf8() : TextCodec::toAnsi(now), e).MarcStr());
    const QString path = dir.filePath(QString::fromLatin1(yaz) + ".mrc");
    EXPECT_EQ(TestKit::YazProblemsOfWritten(path, iso, yaz), "");
    const QString out = TestKit::YazLines(path, yaz).out;
    EXPECT_TRUE(out.contains("650  8 $a 한국 현대 소설 2\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("260    $a 서울 : $b 출판사, $c 2000. $e Printed again\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("500    $a 주기\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("950 0  $b $15.00\n")) << out.toStdString();
  }
}

// A record made elsewhere that holds text after a field's end is refused by name, as a line without a tag
// is: the broken public file whose records came in as one line holding the raw record, with its field
// ends and subfield marks inside it. Typed, the same text is joined and let in.
TEST(FieldEnds, AMadeRecordWithTextAfterAFieldsEndIsRefusedNamingTheLine) {
  // Its base address is no base address, so no reader takes it for an ISO record.
  const QByteArray raw = "00127     2299937   4500245008900000\x1E" "01\x1F" "aThe pragmatic programmer : \x1F"
                         "bfrom journeyman to master /\x1F" "cAndrew Hunt, David Thomas.\x1E\x1D";
  const QString line = RTMARC(raw, Encoding::Utf8).RawMarcText();
  ASSERT_EQ(line, "00127     2299937   4500245008900000%01$aThe pragmatic programmer : $bfrom journeyman to master "
                  "/$cAndrew Hunt, David Thomas.%&");
  const Inspection made = RecordDoor::Inspect(line, Source::Made);
  EXPECT_EQ(made.fault, Inspection::Fault::FieldEndInside);
  EXPECT_EQ(made.line, 0);
  EXPECT_EQ(RecordDoor::RefusedText(made, "3행"),
            "3행: 1번째 줄 \"00127     2299937   4500245008900000%01$…\"에 필드 끝(%) 뒤에 내용이 있어 저장하지 "
            "않았습니다.");
  EXPECT_EQ(TestKit::ErrorOf([&] { RecordDoor::Admit(made, "3행"); }), RecordDoor::RefusedText(made, "3행"));

  // Named where the refusal is about, far into a long line.
  const QString note = "000nam k\r\n24510$a제목%\r\n505 0$a" + QString(60, u'목') + "%$t장 제목%\r\n";
  const Inspection far = RecordDoor::Inspect(note, Source::Made);
  EXPECT_EQ(far.line, 2);
  EXPECT_EQ(RecordDoor::RefusedText(far, "no 4", "변환을 멈췄습니다."),
            "no 4: 3번째 줄 \"…" + QString(30, u'목') + "%$t장 제목%\"에 필드 끝(%) 뒤에 내용이 있어 변환을 멈췄습니다.");

  // Sound made records pass: a record end a sort left behind a field, an ISO record.
  const QString sound = JoinLines(Around("650 8$a소설%&", false));
  EXPECT_TRUE(RecordDoor::Inspect(sound, Source::Made).ok());
  EXPECT_TRUE(RecordDoor::Inspect(TMARC(sound).MarcStr(), Source::Made).ok());

  // Typed, the text after the end joins the field.
  const Inspection typed = RecordDoor::Inspect(JoinLines(Around("650 8$a소설% 2", false)), Source::Typed);
  EXPECT_TRUE(typed.ok());
  EXPECT_EQ(typed.text, JoinLines(Around("650 8$a소설 2%", false)));
}

// A "%" that more of its field follows, up to a "%" closing the line, reads both as data and as the field's
// end: such a line is found (and the windows ask about it), its "%" can be kept as data, and the editors do not
// read it as a line of the tagged text form. Text after an end without a closing "%", doubled ends, a record
// end and blanks read one way and are not found.
TEST(FieldEnds, APercentThatMoreOfTheFieldFollowsIsFoundAndCanBeKeptAsData) {
  const struct {
    const char* what;
    QString line;
    qsizetype at;  // -1: none
    QString asData;
  } cases[] = {
      {"data", "500  $a50% 할인%", 9, "500  $a50％ 할인%"},
      {"stored so by an earlier version", "650 8$a한국 현대 소설% 2%", 15, "650 8$a한국 현대 소설％ 2%"},
      {"a record end after the closing one", "500  $a50% 할인%&", 9, "500  $a50％ 할인%&"},
      {"blanks after the closing one", "500  $a50% 할인%  ", 9, "500  $a50％ 할인%  "},
      {"a subfield after it", "260  $a서울,$c2000.%$e2쇄%", 17, "260  $a서울,$c2000.％$e2쇄%"},
      {"a record end and text after it", "650 8$a소설%& 2%", 9, "650 8$a소설％& 2%"},
      {"two, and a doubled end", "500  $a50% 할인 10% 더%%", 9, "500  $a50％ 할인 10％ 더%%"},
      {"a control field", "00120240101%X%", 11, "00120240101％X%"},
      {"text after the end, no closing one", "650 8$a소설% 2", -1, "650 8$a소설% 2"},
      {"doubled ends", "500  $a주기%%", -1, "500  $a주기%%"},
      {"ends and blanks", "500  $a주기% %%  ", -1, "500  $a주기% %%  "},
      {"a record end a sort left behind", "650 8$a소설%&", -1, "650 8$a소설%&"},
      {"one end", "650 8$a소설%", -1, "650 8$a소설%"},
      {"a sign of the data", "650 8$a100％ 할인%", -1, "650 8$a100％ 할인%"},
      {"no tag", "  50% 할인%", -1, "  50% 할인%"},
  };
  QStringList lines;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PercentInsideField(c.line), c.at);
    EXPECT_EQ(PercentInsideAsData(c.line), c.asData);
    // Kept as data, the line reads one way.
    EXPECT_EQ(PercentInsideField(c.asData), -1);
    if (c.at >= 0) {
      EXPECT_FALSE(SpellsRawMarcLine(c.line));
      lines << c.line;
    }
  }
  QStringList all;
  for (const auto& c : cases) all << c.line;
  const QString text = JoinLines(all);
  QStringList found = lines;
  for (QString& l : found) l = Trim(l);
  EXPECT_EQ(LinesWithPercentInside(text), found);
  QStringList kept;
  for (const auto& c : cases) kept << c.asData;
  EXPECT_EQ(WithPercentInsideAsData(text), JoinLines(kept));
}
