/*
 * These tests check the two record builders against fixed expected lines: one builds record text
 * from an upload row, the other from a held row. They also check the piece splitter the builders
 * use for list cells. Rows come from GenTest::RowOf and the clock from GenTest::Now, so 001, 005
 * and the date in 008 are constant. Built records are also read back through the record model and
 * the ISO export, and the exported files are checked with yaz-marcdump and TestKit's record
 * reader.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "GenTestUtil.h"
#include "marc/generate/HeldMarc.h"
#include "marc/generate/UploadedMarc.h"
#include "marc/record/MarcExport.h"
#include "marc/record/marcP.h"
#include "marc/record/marcPR.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"
#include "support/TestKit.h"

using GenTest::LineStarting;
using GenTest::LinesStarting;
using GenTest::Now;

namespace {

// The type defaults to KORMARC. Messages the builder sends to its callback are appended to shown
// when a list is given and dropped otherwise. For example, the ISBN_ETC pieces in
// ListsPricesAndBreaks arrive here.
QStringList Upload(const QMap<QString, QString>& cells, int type = UploadedMarc::kKormarc, QStringList* shown = nullptr) {
  UploadedMarc::Options o;
  o.marcType = type;
  return UploadedMarc::Build(GenTest::RowOf(UploadedMarc::Columns(), cells), o, Now(),
                             [shown](const QString& m) { if (shown) *shown << m; });
}

// The stored text a batch writes for the same row.
QString UploadText(const QMap<QString, QString>& cells, int type = UploadedMarc::kKormarc) {
  // Builds with no message callback. The tests compare its text with the line list joined by
  // JoinLines.
  UploadedMarc::Options o;
  o.marcType = type;
  return UploadedMarc::BuildText(GenTest::RowOf(UploadedMarc::Columns(), cells), o, Now(), {});
}

// The first lookup gives a number for a character of the author, the second a mark for a character
// of the title. A missing key gives an empty string through QMap::value.
HeldMarc::AuthorLookups Lookups(const QMap<QString, QString>& numbers, const QMap<QString, QString>& works) {
  return {[numbers](const QString& c) { return numbers.value(c); }, [works](const QString& c) { return works.value(c); }};
}

// Uses the default options; the lookups are empty unless given.
QStringList Held(const QMap<QString, QString>& cells, const HeldMarc::AuthorLookups& lookups = {}) {
  return HeldMarc::Build(GenTest::RowOf(HeldMarc::Columns(), cells), {}, Now(), lookups);
}

// The title as the record model reads it back from the stored text.
QString TitleRead(const QStringList& lines) { return Trim(TMARC(JoinLines(lines)).GetTagItem("245", "a", false)); }

// 008 of today (2024-06-07) with the given parts; the data part is 40 characters for a four-character year.
QString F008(const QString& year, const QString& place, const QString& illus, const QString& p29, const QString& lang) {
  // Builds "008", then "240607" (today as yymmdd), then "s", the year, 4 blanks, the place, the
  // illustration code, 10 blanks, six characters from position 29, the language, 2 blanks and "%".
  // With a four-character year that is 6+1+4+4+3+1+10+6+3+2 = 40 data characters; a five-character
  // year makes 41.
  return "008240607s" + year + "    " + place + illus + QString(10, u' ') + p29 + lang + "  %";
}

}  // namespace

// Quotes keep the separator inside a piece, CR LF splits like the separator, empty pieces are
// dropped, blanks around a piece are kept, and an unclosed quote leaves the text whole.
TEST(Splitter, PiecesQuotesAndBreaks) {
  const struct {
    const char* text;
    char16_t sep;
    QStringList pieces;
  } cases[] = {
      {"a|\"b|c\"|'d|e'||f", u'|', {"a", "\"b|c\"", "'d|e'", "f"}},
      {"x\r\ny|z", u'|', {"x", "y", "z"}},
      {" a | b ", u'|', {" a ", " b "}},
      {"|||", u'|', {}},
      {"\"open|x", u'|', {"\"open|x"}},
      {"소설, 한국", u',', {"소설", " 한국"}},
  };
  for (const auto& c : cases) EXPECT_EQ(GenText::SplitPieces(QString::fromUtf8(c.text), c.sep), c.pieces) << c.text;
}

// Under KORMARC the leader ends "nam k". The price appears both as 020 $c and as 950 $b, after a
// backslash. 056 gets $25 and 082 gets $223. Each name in the bar list becomes its own 7001 line.
// The place 파주 gives "ggk" in 008.
TEST(UploadedBuilder, KoreanRecordWhole) {
  QStringList shown;
  const QStringList lines = Upload({{"BNO", "17"},
                                    {"T_000_A_TYPE2", "1"},
                                    {"T_020_A_ISBN", "9788912345678"},
                                    {"T_020_G_ISBN", "03810"},
                                    {"T_950_0B_B_PRICE", "15000"},
                                    {"T_056_A_CALL", "813.7"},
                                    {"T_082_A_CALL", "895.7"},
                                    {"T_245_A_TITLE", "한국의 책"},
                                    {"T_245_D_AUTH", "홍길동 지음"},
                                    {"T_260_A_PUB_LOCATION", "파주"},
                                    {"T_260_B_PUBLICATION", "한빛출판"},
                                    {"T_260_C_PUBYEAR", "2020"},
                                    {"T_300_A_PAGE", "312"},
                                    {"T_300_B_INSET", "삽화"},
                                    {"T_300_C_SZ_HIGH", "23"},
                                    {"T_500_A_GENERAL_NOTE_2", "색인 수록"},
                                    {"T_700_A_AUTHNAME", "홍길동|김철수"}},
                                   UploadedMarc::kKormarc, &shown);
  EXPECT_EQ(lines, QStringList({"000nam k", "00117%", "00520240607102030%", F008("2020", "ggk", "a", "001   ", "kor"),
                                "020  $a9788912345678$g03810 :$c\\15000%", "056  $a813.7$25%", "082  $a895.7$223%",
                                "1001 $a홍길동%", "24500$a한국의 책 /$d홍길동 지음%", "260  $a파주 :$b한빛출판,$c2020%",
                                "300  $a312 p.  :$b삽화 ;$c23 cm%", "500  $a색인 수록%", "7001 $a홍길동%",
                                "7001 $a김철수%", "9500 $b\\15000%"}));
  // "008" plus 40 data characters plus the closing "%".
  EXPECT_EQ(lines[3].size(), 3 + 40 + 1);
  EXPECT_TRUE(shown.isEmpty());
  // The title reads back through the record model without the " /" that comes before $d.
  EXPECT_EQ(TitleRead(lines), "한국의 책");
}

// Under USMARC the leader ends "nam a". The currency from PRICE_BK comes before the price with no
// backslash. No 056 line is written for an empty call number. The indicator columns "0B" and "B0"
// give "4900 " and "650 0".
TEST(UploadedBuilder, UsmarcRecordWhole) {
  const QStringList lines = Upload({{"BNO", "18"},
                                    {"T_000_A_TYPE2", "2"},
                                    {"T_020_A_ISBN", "0451524934"},
                                    {"T_950_0B_B_PRICE", "12.5"},
                                    {"T_950_0B_B_PRICE_BK", "USD"},
                                    {"T_082_A_CALL", "823.912"},
                                    {"T_245_A_TITLE", "Nineteen eighty-four"},
                                    {"T_245_C_ETC_TITLE", "George Orwell."},
                                    {"T_260_A_PUB_LOCATION", "London"},
                                    {"T_260_B_PUBLICATION", "Penguin"},
                                    {"T_260_C_PUBYEAR", "1950"},
                                    {"T_490_0B_A_TITLE", "Penguin classics"},
                                    {"T_650_B0_A_SUBJECT_TITLE", "Dystopias"}},
                                   UploadedMarc::kUsmarc);
  EXPECT_EQ(lines, QStringList({"000nam a", "00118%", "00520240607102030%", F008("1950", "usa", " ", "000 0 ", "eng"),
                                "020  $a0451524934 :$cUSD12.5%", "082  $a823.912$223%",
                                "24500$aNineteen eighty-four /$cGeorge Orwell.%", "260  $aLondon :$bPenguin,$c1950%",
                                "4900 $aPenguin classics%", "650 0$aDystopias%", "9500 $bUSD12.5%"}));
  EXPECT_EQ(TitleRead(lines), "Nineteen eighty-four");
}

// The place code depends on the group and the type together. New York gives "ulk" under KORMARC
// group 2 and "usa" under USMARC. Group 1 has "000   " at position 29, the other groups "000 0 ".
// An empty group falls back to Korean.
TEST(UploadedBuilder, PlaceLanguageAndYearOf008) {
  const struct {
    int type;
    const char* group;
    const char* place;
    const char* year;
    QString expected;
  } cases[] = {
      {UploadedMarc::kKormarc, "1", "서울특별시", "2021", F008("2021", "ulk", " ", "000   ", "kor")},
      {UploadedMarc::kKormarc, "2", "New York", "2021", F008("2021", "ulk", " ", "000 0 ", "eng")},
      {UploadedMarc::kUsmarc, "2", "London", "2021", F008("2021", "usa", " ", "000 0 ", "eng")},
      {UploadedMarc::kUsmarc, "2", "New York", "2021", F008("2021", "usa", " ", "000 0 ", "eng")},
      {UploadedMarc::kUsmarc, "2", "UK", "2021", F008("2021", "enk", " ", "000 0 ", "eng")},
      {UploadedMarc::kKormarc, "3", "北京", "2021", F008("2021", "cc ", " ", "000 0 ", "chi")},
      {UploadedMarc::kKormarc, "11", "", "2021", F008("2021", "tha", " ", "000 0 ", "th ")},
      {UploadedMarc::kKormarc, "", "부산", "", F008("    ", "bnk", " ", "000   ", "kor")},
      // Groups without codes of their own: a whole 008, place and language blank.
      {UploadedMarc::kKormarc, "5", "서울", "2021", F008("2021", "   ", " ", "000 0 ", "   ")},
      {UploadedMarc::kKormarc, "13", "서울", "2021", F008("2021", "   ", " ", "000 0 ", "   ")},
      // A year of five characters is kept whole and shifts what follows.
      {UploadedMarc::kKormarc, "1", "서울", "2020.", F008("2020.", "ulk", " ", "000   ", "kor")},
  };
  for (const auto& c : cases) {
    const QStringList lines =
        Upload({{"BNO", "1"}, {"T_000_A_TYPE2", c.group}, {"T_260_A_PUB_LOCATION", c.place}, {"T_260_C_PUBYEAR", c.year}}, c.type);
    EXPECT_EQ(LineStarting(lines, "008"), c.expected) << c.group << " " << c.place;
  }
}

// KORMARC writes the indicator column "20" as it is. USMARC writes no 245 line from that column
// but does take "04". Given a plain title and a "12" title, USMARC writes "A book" with indicators
// 00. In the last row, $x follows " =", names within a list are joined by ",", and the CAUTH names
// follow ";".
TEST(UploadedBuilder, TitleIndicatorsByType) {
  const struct {
    int type;
    QMap<QString, QString> cells;
    const char* line;
  } cases[] = {
      {UploadedMarc::kKormarc, {{"T_245_20_A_TITLE", "그 책"}}, "24520$a그 책%"},
      {UploadedMarc::kUsmarc, {{"T_245_20_A_TITLE", "The book"}}, "<none>"},
      {UploadedMarc::kUsmarc, {{"T_245_04_A_TITLE", "The book"}}, "24504$aThe book%"},
      {UploadedMarc::kUsmarc, {{"T_245_A_TITLE", "Plain"}, {"T_245_12_A_TITLE", "A book"}}, "24500$aA book%"},
      {UploadedMarc::kKormarc,
       {{"T_245_A_TITLE", "본서"}, {"T_245_X_EQUALITY_TITLE", "Main"}, {"T_245_E_AUTH", "갑|을"}, {"T_245_E_CAUTH", "병|정"}},
       "24500$a본서 =$xMain,$e갑,$e을;$e병,$e정%"},
  };
  for (const auto& c : cases) {
    QMap<QString, QString> cells = c.cells;
    // Every row gets a BNO, as in all the other uploads.
    cells["BNO"] = "1";
    EXPECT_EQ(LineStarting(Upload(cells, c.type), "245"), QString::fromUtf8(c.line)) << c.line;
  }
}

// Set ISBNs are trimmed, get indicator 1 and a "(세트)" suffix. An ",(v.2)" tail on an other-ISBN
// piece becomes $g, and both other-ISBN pieces go to the callback. A blank price writes no $b, so
// 950 holds only the set price as $c.
TEST(UploadedBuilder, ListsPricesAndBreaks) {
  QStringList shown;
  const QMap<QString, QString> cells = {{"BNO", "3"},
                                        {"T_020_A_ISBN", "9788912345678"},
                                        {"T_020_A_ISBN_ST", "9788900000004 | 9788900000005"},
                                        {"T_020_A_ISBN_ETC", "9788900000011|9788900000028,(v.2)"},
                                        {"T_950_0B_B_PRICE", "  "},
                                        {"T_950_0B_C_SET_PRICE", "30000"},
                                        {"T_653_A_TOPICWORD", "동화|어린이"},
                                        {"T_500_A_GENERAL_NOTE_1", "첫 줄\r\n둘째 줄\n셋째"},
                                        {"T_260_C_PUBYEAR", "20\r\n21"}};
  const QStringList lines = Upload(cells, UploadedMarc::kKormarc, &shown);
  EXPECT_EQ(LinesStarting(lines, "020"),
            QStringList({"020  $a9788912345678%", "0201 $a9788900000004(세트)%", "0201 $a9788900000005(세트)%",
                         "020  $a9788900000011%", "020  $a9788900000028$g(v.2)%"}));
  EXPECT_EQ(shown, QStringList({"9788900000011", "9788900000028,(v.2)"}));
  EXPECT_EQ(LineStarting(lines, "9500"), "9500 $c30000%");
  EXPECT_EQ(LineStarting(lines, "653"), "653  $a동화$a어린이%");
  EXPECT_EQ(LineStarting(lines, "500"), "500  $a첫 줄|둘째 줄|셋째%");
  // Breaks inside the year become "|" too: "20\r\n21" fills 008 positions 10 to 14 with "20|21".
  EXPECT_EQ(LineStarting(lines, "008").mid(10, 5), "20|21");
  // What a batch stores is the same record, every line followed by CR LF.
  EXPECT_EQ(UploadText(cells), JoinLines(lines));
  EXPECT_EQ(UploadText(cells, UploadedMarc::kUsmarc), JoinLines(Upload(cells, UploadedMarc::kUsmarc)));
}

// Cells that hold a mark of the record text, a line break (a line or paragraph separator too) or a mark of
// the ISO form: each stays data on its own line, the record reads back field by field from its ISO export,
// and yaz-marcdump reads the export cleanly.
TEST(Builders, MarksAndLineBreaksInCellsStayData) {
  // In the record text, %, $ and & become their full-width forms, every kind of line break becomes
  // "|", and the three control characters are dropped. The ISO export restores the marks as typed.
  const struct {
    QString cell, text, iso;  // the cell, as the record text holds it, as the ISO export holds it
  } cases[] = {
      {"100% 한국사", "100％ 한국사", "100% 한국사"}, {"가격 $15.00", "가격 ＄15.00", "가격 $15.00"},
      {"말 & 글", "말 ＆ 글", "말 & 글"},           {"줄\r\n바꿈", "줄|바꿈", "줄|바꿈"},
      {"줄\n바꿈", "줄|바꿈", "줄|바꿈"},            {"줄\r바꿈", "줄|바꿈", "줄|바꿈"},
      {"끝%", "끝％", "끝%"},
      {"줄\u2028바꿈", "줄|바꿈", "줄|바꿈"},       {"줄\u2029바꿈", "줄|바꿈", "줄|바꿈"},
      {"가\x1F나\x1E다\x1D라", "가나다라", "가나다라"},
  };
  // Holds the exported files; QTemporaryDir removes it when the test ends.
  QTemporaryDir dir;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell.toStdString());
    const QStringList uploaded = Upload({{"BNO", "1"},
                                         {"T_020_A_ISBN", "9788912345678"},
                                         {"T_950_0B_B_PRICE", c.cell},
                                         {"T_245_A_TITLE", c.cell},
                                         {"T_245_D_AUTH", "홍길동"},
                                         {"T_500_A_GENERAL_NOTE_1", c.cell},
                                         {"T_653_A_TOPICWORD", c.cell + "|역사"}});
    const QStringList held = Held({{"IBNO", "1"},
                                   {"T_000_A_TYPE2", "1"},
                                   {"T_020_A_ISBN", "9788912345678"},
                                   {"T_245_A_TITLE", c.cell},
                                   {"T_245_D_AUTH", "홍길동"},
                                   {"T_500_A_GENERAL_NOTE_1", c.cell},
                                   {"T_950_B_PRIC", c.cell}});
    EXPECT_EQ(LineStarting(uploaded, "245"), "24500$a" + c.text + " /$d홍길동%");
    EXPECT_EQ(LineStarting(uploaded, "500"), "500  $a" + c.text + "%");
    // The upload puts the price into 020 $c after a backslash, so the cell's text is checked there
    // as well.
    EXPECT_EQ(LineStarting(uploaded, "020"), "020  $a9788912345678 :$c\\" + c.text + "%");
    // A line break in a "|" list parts its pieces, as the bar does.
    const bool broken = c.cell.contains(u'\r') || c.cell.contains(u'\n') || c.cell.contains(u'\u2028') ||
                        c.cell.contains(u'\u2029');
    // A line break splits a bar list as the bar does, so the note and 653 differ for those cells.
    EXPECT_EQ(LineStarting(uploaded, "653"), broken ? "653  $a줄$a바꿈$a역사%" : "653  $a" + c.text + "$a역사%");
    EXPECT_EQ(LineStarting(held, "245"), "24500$a" + c.text + " /$d홍길동%");
    // The held builder writes 500 with indicators 00 and ends the note with a period.
    EXPECT_EQ(LineStarting(held, "500"), "50000$a" + c.text + ".%");
    EXPECT_EQ(LineStarting(held, "950"), "9500 $b\\" + c.text + "%");
    for (const QStringList& lines : {uploaded, held}) {
      // No value broke out on a line of its own.
      for (const QString& l : lines)
        EXPECT_TRUE(l.size() >= 3 && l[0].isDigit() && l[1].isDigit() && l[2].isDigit()) << l.toStdString();
      // The ANSI export holds the cell as it was typed (line breaks aside) and reads back field by field.
      const QByteArray iso = MarcExport::IsoFile({JoinLines(lines)}, MarcExport::DownFormat::Ansi, {}, true).bytes;
      // The ISO subfield $a appears as the 0x1F byte followed by "a", encoded as ANSI, holding the
      // cell's export form and the " /" before $d.
      EXPECT_TRUE(iso.contains(TextCodec::toAnsi(QString(QChar(0x1F)) + "a" + c.iso + " /"))) << iso.toStdString();
      // Text before a field's first subfield (the " ;" the held builder leaves before the ▼c of a 300 without
      // extent) is no data a reader takes: the file leaves it out.
      QStringList written = lines;
      // The held empty-extent 300 line is rewritten the way the export leaves it, so the read-back
      // can be compared line for line.
      written.replaceInStrings(QStringLiteral("300   ;$c"), QStringLiteral("300  $c"));
      // The export read back through RTMARC and split into lines must equal the written lines.
      EXPECT_EQ(SplitLines(RTMARC(iso.chopped(2), TextCodec::Encoding::Ansi).RawMarcText()), written);
      // n counts across both records and all cases, so every export gets its own file.
      const QString path = dir.filePath(QStringLiteral("%1.mrc").arg(++n));
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(iso);
      f.close();
      const TestKit::YazRun yaz = TestKit::YazLines(path);
      EXPECT_EQ(TestKit::YazProblems(yaz), "");
      // yaz-marcdump shows each subfield as "$a " plus its value, so the restored cell and the "
      // /" must appear before "$d 홍길동".
      EXPECT_TRUE(yaz.out.contains("$a " + c.iso + " / $d 홍길동\n")) << yaz.out.toStdString();
      EXPECT_EQ(TestKit::MarcRecordProblems(TestKit::MarcRecordLines(path)), "");
    }
  }
}

TEST(UploadedBuilder, NameListOfBarsOnlyFails) {
  // A list of bars alone leaves no name, and building then throws. ErrorOf gives "<no error>" only
  // when nothing was thrown.
  EXPECT_NE(TestKit::ErrorOf([] { Upload({{"BNO", "4"}, {"T_700_A_AUTHNAME", "||"}}); }), "<no error>");
}

// The held builder sorts the lines by their text: the four 020 lines follow the ISBN order. The
// set line keeps the whole bar list with "(세트)". Every 020 gets the ISBN_BK value as $g. The 090
// mark comes from the lookups. Format 8 gives "10 cm". The comma split of 6XX keeps the blank
// before " 한국". 082 gets $221 here, where the upload writes $223.
TEST(HeldBuilder, KoreanRecordSortedWhole) {
  const QStringList lines = Held({{"IBNO", "5"},
                                  {"T_000_A_TYPE2", "1"},
                                  {"T_020_A_ISBN", "9788912345678"},
                                  {"T_020_A_ISBN_BK", "03810"},
                                  {"T_020_A_ISBN_ST", "9788900000011|9788900000028"},
                                  {"T_056_A_CALL", "813.7"},
                                  {"T_082_A_CALL", "895.7"},
                                  {"T_100_A_AUTH", "홍길동"},
                                  {"T_245_A_TITLE", "한국의 책"},
                                  {"T_245_X_EQUALITY_TITLE", "Korean book"},
                                  {"T_245_B_TITLE", "부제"},
                                  {"T_245_D_AUTH", "홍길동"},
                                  {"T_245_E_AUTH_A", "김철수, 이영희"},
                                  {"T_245_E_AUTH_B", "박민수"},
                                  {"T_260_A_PUBL", "경기 파주"},
                                  {"T_260_B_PUBL", "한빛"},
                                  {"T_260_C_ISSUED", "2020"},
                                  {"T_300_A_PAGE", "312"},
                                  {"T_300_B_INSET", "삽화"},
                                  {"T_000_A_PAN", "8"},
                                  {"T_500_A_GENERAL_NOTE_1", "색인 있음"},
                                  {"T_6XX_A_SUBJ", "소설, 한국"},
                                  {"T_700_A_AUTH", "김철수, 이영희"},
                                  {"T_950_B_PRIC", "15000"}},
                                 Lookups({{"길", "45"}}, {{"한", "ㅎ"}}));
  EXPECT_EQ(lines, QStringList({"000nam a",
                                "0015%",
                                "00520240607102030%",
                                F008("2020", "ggk", " ", "001   ", "kor"),
                                "020  $a9788900000011$g03810%",
                                "020  $a9788900000011|9788900000028$g03810(세트)%",
                                "020  $a9788900000028$g03810%",
                                "020  $a9788912345678$g03810%",
                                "056  $a813.7$25%",
                                "082  $a895.7$221%",
                                "090  $b홍45ㅎ%",
                                "1001 $a홍길동%",
                                "24510$a한국의 책=$xKorean book :$b부제 /$d홍길동$e김철수 ;$e이영희 ;$e박민수 ;%",
                                "260  $a경기 파주 :$b한빛,$c2020.%",
                                "300  $a312 p.  :$b삽화 ;$c10 cm%",
                                "50000$a색인 있음.%",
                                "653  $a소설$a 한국%",
                                "700  $a김철수%",
                                "700  $a이영희%",
                                "9500 $b\\15000%"}));
  // The record model joins 245 $x and $b on to $a.
  EXPECT_EQ(TitleRead(lines), "한국의 책=Korean book 부제");
}

// The held builder has its own place table: 파주, 서울특별시 and London give blanks here, although the
// upload maps 서울특별시 to ulk. Groups 5 and 9 blank both place and language. An empty group still
// falls back to Korean, with 대전 giving tjk.
TEST(HeldBuilder, PlacesAndGroupsOf008) {
  const struct {
    const char* group;
    const char* place;
    const char* year;
    QString expected;
  } cases[] = {
      {"1", "파주", "2020", F008("2020", "   ", " ", "000   ", "kor")},  // not in this table
      {"1", "서울특별시", "2020", F008("2020", "   ", " ", "000   ", "kor")},
      {"1", "서울", "2020.", F008("2020.", "ulk", " ", "000   ", "kor")},
      {"2", "USA", "1999", F008("1999", "usa", " ", "000 0 ", "eng")},
      {"2", "London", "1999", F008("1999", "   ", " ", "000 0 ", "eng")},
      {"2", "uk", "1999", F008("1999", "enk", " ", "000 0 ", "eng")},
      {"4", "東京", "1999", F008("1999", "ja ", " ", "000 0 ", "jpn")},
      {"6", "", "1999", F008("1999", "ge ", " ", "000 0 ", "ger")},
      {"5", "서울", "1999", F008("1999", "   ", " ", "000 0 ", "   ")},
      {"9", "", "", F008("    ", "   ", " ", "000 0 ", "   ")},
      {"", "대전", "2001", F008("2001", "tjk", " ", "000   ", "kor")},
  };
  for (const auto& c : cases) {
    const QStringList lines =
        Held({{"IBNO", "1"}, {"T_000_A_TYPE2", c.group}, {"T_260_A_PUBL", c.place}, {"T_260_C_ISSUED", c.year}});
    EXPECT_EQ(LineStarting(lines, "008"), c.expected) << c.group << " " << c.place;
  }
}

// Halves go to the even number: 225 gives 22.5, then 22, and 235 gives 23.5, then 24. The format's
// last three digits are used the same way: "A5-105" gives 10.5, then 10, and "188" gives 18.8,
// then 19. A height that is given wins over the format ("23" with 8 gives 23), and two empty cells
// give "".
TEST(HeldBuilder, HeightsRoundHalfToEven) {
  const struct {
    const char* height;
    const char* format;
    const char* cm;
  } cases[] = {
      {"", "8", "10"},  {"", "15", "12"},  {"", "6", "0"},       {"", "188", "19"}, {"", "A5-105", "10"},
      {"225", "", "22"}, {"235", "", "24"}, {"23", "8", "23"}, {"1234", "", "1234"}, {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HeldMarc::Height(c.height, c.format), c.cm) << c.height << "/" << c.format;
  EXPECT_EQ(TestKit::ErrorOf([] { HeldMarc::Height("2a", ""); }), "책크기(300_c) 칸에는 정수만 넣을 수 있습니다: 2a");
  // A format whose last three characters are not an integer stops the whole build with this
  // message.
  EXPECT_EQ(TestKit::ErrorOf([] { Held({{"IBNO", "1"}, {"T_000_A_PAN", "1x5"}}); }),
            "판형(A4,12*32) 끝 세 자리 칸에는 정수만 넣을 수 있습니다: 1x5");
}

// The mark is the author's first character, the number looked up for its second, and the work mark
// looked up for the title's first. A missing number becomes "1" and a missing work mark the
// title's own first character, so "홍길동" / "한국의 책" with no lookups gives "홍1한", and empty cells
// give "1".
TEST(HeldBuilder, AuthorMarkAndItsFallbacks) {
  const struct {
    const char* author;
    const char* title;
    QMap<QString, QString> numbers, works;
    const char* mark;
  } cases[] = {
      {"홍길동", "한국의 책", {{"길", "45"}}, {{"한", "ㅎ"}}, "홍45ㅎ"},
      {"홍길동", "한국의 책", {}, {}, "홍1한"},
      {"Kim", "Book", {}, {{"B", "b"}}, "K1b"},
      {"", "", {}, {}, "1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HeldMarc::AuthorMark(c.author, c.title, Lookups(c.numbers, c.works)), QString::fromUtf8(c.mark)) << c.mark;
  // A mark the row has is taken as it is.
  EXPECT_EQ(LineStarting(Held({{"IBNO", "1"}, {"T_090_B_AUTHORCODE", "홍12ㅎ"}, {"T_090_C_VOL", "2"}},
                              Lookups({{"길", "45"}}, {})),
                         "090"),
            "090  $b홍12ㅎ$c2%");
}

// The same cells under group 2 (western) and group 5 (non-book). The western record keeps 082 with
// indicators 00, writes the 245 $d cell as $c, and keeps the series and the notes. The non-book
// record keeps only the title in 245.
TEST(HeldBuilder, WesternAgainstNonBookGroup) {
  const QMap<QString, QString> cells = {{"IBNO", "9"},
                                        {"T_245_A_TITLE", "The book"},
                                        {"T_245_D_AUTH", "Kim"},
                                        {"T_082_A_CALL", "823"},
                                        {"T_440_A_TITLE", "Series"},
                                        {"T_490_A_TITLE", "Ser"},
                                        {"T_500_A_COMM", "Note"},
                                        {"T_505_A_CONTENTS_NOTE", "Contents"},
                                        {"T_507_A_AUTH", "X"},
                                        {"T_6XX_A_SUBJ", "a,b"},
                                        {"T_950_B_PRIC", "10"}};
  QMap<QString, QString> western = cells, nonBook = cells;
  western["T_000_A_TYPE2"] = "2";
  nonBook["T_000_A_TYPE2"] = "5";
  const QStringList w = Held(western), n = Held(nonBook);
  for (const char* l : {"08200$a823$221%", "24500$aThe book /$cKim%", "440  $aSeries%", "4900 $aSer%", "500  $aNote.%",
                        "5050 $aContents.%"})
    EXPECT_TRUE(w.contains(l)) << l;
  EXPECT_TRUE(n.contains("24500$aThe book%"));
  for (const char* tag : {"082", "440", "490", "500", "505", "507", "653", "950"}) {
    EXPECT_EQ(LineStarting(n, tag), "<none>") << tag;
    // Three-digit tags compare byte by byte in numeric order, so this picks 507, 653 and 950,
    // which the western record lacks as well.
    if (QByteArray(tag) >= "507") {
      EXPECT_EQ(LineStarting(w, tag), "<none>") << tag;
    }
  }
}

// With nothing but the number and group 1, the fixed lines stay. 090 holds the fallback mark "1",
// and 300 holds " ;$c" with an empty height, the line the export test rewrites.
TEST(HeldBuilder, EmptyKoreanRowKeepsTheFixedLines) {
  EXPECT_EQ(Held({{"IBNO", "7"}, {"T_000_A_TYPE2", "1"}}),
            QStringList({"000nam a", "0017%", "00520240607102030%", F008("    ", "   ", " ", "000   ", "kor"), "090  $b1%",
                         "300   ;$c%"}));
}
