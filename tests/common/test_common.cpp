/*
 * Uses GoogleTest to pin down the behavior of shared helpers: ISBN conversion, keying and twin
 * lookup, HTML tag stripping, RSS date parsing, file-name and replacement utilities, thousands
 * formatting, and caret and scroll helpers for Qt text editors. Most tests run a table of input
 * and expected output through one function, tagging each failure with its input so a failing row
 * names itself. Error paths are checked by comparing the text ErrorOf yields for a call, so those
 * messages are part of what is tested. The editor tests build real Qt widgets, so a QApplication
 * object must exist while they run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include "platform/AppError.h"
#include "common/Unit4.h"
#include "support/TestKit.h"

namespace {
using TestKit::ErrorOf;
}  // namespace

// The expected outputs follow the EAN-13 check rule. For "8900000000", the first nine digits get
// "978" in front, giving 978890000000. With weights 1 and 3 alternating, the sum is 9+21+8+24+9 =
// 71. The check digit is (10 - 71 % 10) % 10 = 9.
TEST(Isbn, TenToThirteen) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"8900000000", "9788900000009"},
      {"890000001X", "9788900000016"},  // the old check character is ignored
      {"1100000000", "9781100000008"},  // no ten digits name a 979 book, also when they begin "11"
      {"8936433673", "9788936433673"},
      {"89a0000000", "0"},
      {"X900000000", "0"},
      {"", "0"},
      {"8", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Isbn10To13(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// The expected outputs follow the ISBN-10 check rule, applied to the nine digits after the
// three-digit prefix. For "9788900000001" those digits are 890000000, weighted 10 down to 2: 8*10
// + 9*9 = 161. Then 161 % 11 = 7, and 11 - 7 = 4 is the check character.
TEST(Isbn, ThirteenToTen) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"9788900000001", "8900000004"},
      {"9791100000000", "1100000003"},  // the prefix is not examined
      {"9788936433673", "8936433679"},
      {"9780306406157", "0306406152"},
      {"9780000000060", "000000006X"},  // remainder 1 gives X
      {"9780000000000", "0000000000"},  // remainder 0 gives 0
      {"978890000000X", "0"},
      {" 9788900000001", "0"},
      {"", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Isbn13To10(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// A ten-character input becomes thirteen, and a thirteen-character input becomes ten. A number
// already in the wanted form, or of any other length, comes back unchanged, including the empty
// string.
TEST(Isbn, TypedFormsConvertOnlyTheOtherLength) {
  EXPECT_EQ(Isbn13Of("8932917248"), "9788932917245");
  EXPECT_EQ(Isbn13Of("9788932917245"), "9788932917245");
  EXPECT_EQ(Isbn13Of("12345"), "12345");
  EXPECT_EQ(Isbn10Of("9788932917245"), "8932917248");
  EXPECT_EQ(Isbn10Of("8932917248"), "8932917248");
  EXPECT_EQ(Isbn10Of(""), "");
}

// A key keeps only the first complete number in a cell. Before the digits are counted, full-width
// digits, no-break and ideographic blanks, and typographic dashes are normalized, an "ISBN" label
// is dropped and a lowercase x check character is upper-cased. Text with no digits gives an empty
// key.
TEST(Isbn, KeyOfWrittenForms) {
  const struct {
    const char16_t* written;
    const char* key;
  } cases[] = {
      {u"0-7475-2446-7 (nid.)", "0747524467"},
      {u"0-13-699900-X", "013699900X"},
      {u"0-13-699900-x", "013699900X"},
      {u"89-329-1724-8", "8932917248"},
      {u"9788936434267 ", "9788936434267"},
      {u" 9788936434267", "9788936434267"},
      {u"1410442446 (hbk.)", "1410442446"},
      {u"979-11-6254-064-0", "9791162540640"},
      {u"978 89 364 3426 7", "9788936434267"},
      {u"978\u00a089\u00a0364\u00a03426\u00a07", "9788936434267"},   // no-break blanks
      {u"\u30009788936434267\u3000", "9788936434267"},                // full-width blanks
      {u"\uff19\uff17\uff18\uff0d\uff18\uff19\uff13\uff16\uff14\uff13\uff14\uff12\uff16\uff17", "9788936434267"},
      {u"978\u201089\u2013364\u20133426\u20137", "9788936434267"},    // typographic hyphens
      {u"ISBN 978-89-364-3426-7", "9788936434267"},
      {u"isbn: 8932917248", "8932917248"},
      {u"9788936434267 : \uFFE615000", "9788936434267"},              // a price after the number
      {u"8932917248(v.1)", "8932917248"},
      {u"9788936434267 03810", "9788936434267"},                      // an added code after a whole ISBN
      {u"8932917248 9788932917245", "8932917248"},                    // two numbers in one cell
      {u"978-89-91234-12-3", "9788991234123"},                        // groups that add up to ten first
      {u"9788936434268", "9788936434268"},                            // a wrong check digit keys as typed
      {u"12345", "12345"},
      {u"(pbk.)", ""},
      {u"", ""},
      {u" - ", ""},
  };
  for (const auto& c : cases) {
    const QString written = QString::fromUtf16(c.written);
    EXPECT_EQ(IsbnKey(written), QString::fromLatin1(c.key)) << written.toStdString();
  }
  // Unlike IsbnKey, validity needs a correct check character and a bare key with no separators.
  EXPECT_TRUE(IsValidIsbnKey("013699900X"));
  EXPECT_TRUE(IsValidIsbnKey("9788936434267"));
  EXPECT_FALSE(IsValidIsbnKey("9788936434268"));
  EXPECT_FALSE(IsValidIsbnKey("8932917249"));
  EXPECT_FALSE(IsValidIsbnKey("978-89-364-3426-7"));
}

// A twin exists only for a key with a correct check character whose other form names the same
// book. 979 keys get none here, even where a ten-digit form can be computed.
TEST(Isbn, TwinOnlyWhereOneExists) {
  const struct {
    const char* key;
    const char* twin;
  } cases[] = {
      {"8932917248", "9788932917245"},
      {"9788932917245", "8932917248"},
      {"1162540648", "9781162540641"},  // a valid ISBN-10 beginning "11" is a 978-1 book
      {"1118008189", "9781118008188"},
      {"9791162540640", ""},            // 979-11: no ISBN-10 names it
      {"8932917249", ""},               // a wrong check character names no book, so no twin
      {"893643426X", ""},
      {"9788936434268", ""},
      {"9791090636071", ""},            // 979-10: its computed ten digits belong to another book
      {"9790000000001", ""},
      {"12345", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(IsbnTwinKey(QString::fromLatin1(c.key)), QString::fromLatin1(c.twin)) << c.key;
  // The key comes first and its twin second, and the list has no twin entry when IsbnTwinKey would
  // give none.
  EXPECT_EQ(IsbnLookupKeys(QStringLiteral("978-89-329-1724-5")), (QStringList{"9788932917245", "8932917248"}));
  EXPECT_EQ(IsbnLookupKeys(QStringLiteral("979-10-90636-07-1")), QStringList{"9791090636071"});
  // A ten-character cut of a longer number looks up itself and its own twin, never the longer number.
  EXPECT_EQ(IsbnLookupKeys(QStringLiteral("9788937462")), (QStringList{"9788937462", Isbn10To13("9788937462")}));
  // Input with no key gives an empty list, not a list holding an empty string.
  EXPECT_EQ(IsbnLookupKeys(QStringLiteral("(pbk.)")), QStringList{});
}

// The table fixes which code each group prefix maps to, for both thirteen- and ten-character
// forms. Surrounding blanks are ignored, and unmatched input of either length, letters included,
// falls back to "2". Any other length gives an empty code.
TEST(Isbn, CountryCode) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"9791112345678", "1"}, {"9791212345678", "2"}, {"9788912345678", "1"}, {"9798012345678", "1"},
      {"9787000000000", "3"}, {"9797000000000", "3"}, {"9784000000000", "4"}, {"9794000000000", "4"},
      {"9780000000000", "2"}, {"9785000000000", "2"}, {"ABCDEFGHIJKLM", "2"},
      {" 8900000000 ", "1"},  {"8000000000", "1"},    {"1100000000", "1"},    {"1000000000", "2"},
      {"0000000000", "2"},    {"7000000000", "3"},    {"4000000000", "4"},    {"9000000000", "2"},
      {"123", ""},            {"", ""},               {"97889123456789", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(IsbnCountryCode(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Both stripping functions are run on the same table, so any change must keep them agreeing on
// every row. In the second row, the lone ">" turns into a blank because the text also holds a "<".
// A "<" with no ">" after it is kept, and entities such as &nbsp; are not decoded.
TEST(Text, StripHtmlTags) {
  const struct {
    QString in, out;
  } cases[] = {
      {"<b>x</b>", "x"},
      {"a > b <i>c</i>", "a   b c"},
      {"x < y", "x < y"},
      {"plain > text", "plain > text"},  // no "<": unchanged
      {"<a<b>c", "c"},
      {"a<b>c<d", "ac<d"},
      {"> <p>x</p> >", "  x >"},
      {"&nbsp;<br/>제목", "&nbsp;제목"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripHtmlTagsLoose(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(StripHtmlTags(c.in), c.out) << c.in.toStdString();
  }
}

// Only exact three-letter English abbreviations match, in any letter case; anything else gives 0.
TEST(Text, MonthOfName) {
  EXPECT_EQ(MonthOfName("jan"), 1);
  EXPECT_EQ(MonthOfName("Jun"), 6);
  EXPECT_EQ(MonthOfName("DEC"), 12);
  EXPECT_EQ(MonthOfName("Sept"), 0);
  EXPECT_EQ(MonthOfName("January"), 0);
  EXPECT_EQ(MonthOfName(""), 0);
}

TEST(Text, ParseRssDate) {
  // The zone offset is not applied, so the result holds the written clock time.
  EXPECT_EQ(ParseRssDate("Tue, 10 Jun 2014 09:41:01 +0900"), QDateTime(QDate(2014, 6, 10), QTime(9, 41, 1)));
  EXPECT_EQ(ParseRssDate("Sat, 1 mar 2025 23:59:59"), QDateTime(QDate(2025, 3, 1), QTime(23, 59, 59)));
  // Readable only as the platform's zero date-time.
  for (const char* zero : {"Tue, 10 Foo 2014 09:41:01", "Tue, 10 Jun 0 09:41:01", "Tue, 10 Jun 2014 xx:41:01",
                           "Tue, 10 Jun 2014 09:xx:01", "Tue, 10 Jun 2014 09:41", "10 Jun 2014 09:41:01", ""})
    EXPECT_TRUE(ParseRssDate(QString::fromLatin1(zero)).isNull()) << zero;
  // Only the first 31 characters count: the seconds "015" are cut to "01".
  EXPECT_EQ(ParseRssDate("Wednesday, 10 Jun 2014 09:41:015"), QDateTime(QDate(2014, 6, 10), QTime(9, 41, 1)));
  // A day or year that cannot form a date, or an hour or minute out of range, raises these
  // messages. The malformed fields tested above give a null value instead, so callers must handle
  // both outcomes.
  const QString dateError = QStringLiteral("날짜로 만들 수 없는 값입니다.");
  const QString timeError = QStringLiteral("시각으로 만들 수 없는 값입니다.");
  EXPECT_EQ(ErrorOf([] { ParseRssDate("Tue, 32 Jun 2014 09:41:01"); }), dateError);
  EXPECT_EQ(ErrorOf([] { ParseRssDate("Tue, 31 Jun 2014 09:41:01"); }), dateError);
  EXPECT_EQ(ErrorOf([] { ParseRssDate("Tue, xx Jun 2014 09:41:01"); }), dateError);
  EXPECT_EQ(ErrorOf([] { ParseRssDate("Tue, 10 Jun yyyy 09:41:01"); }), dateError);
  EXPECT_EQ(ErrorOf([] { ParseRssDate("Tue, 10 Jun 2014 24:00:00"); }), timeError);
  EXPECT_EQ(ErrorOf([] { ParseRssDate("Tue, 10 Jun 2014 09:60:00"); }), timeError);
}

// Everything from the first dot of the final path part is removed, so "a.txt.txt" loses both
// extensions, and a dot at the end is dropped too.
TEST(Text, RemoveFileExt) {
  const struct {
    QString in, out;
  } cases[] = {
      {"report.txt", "report"},
      {"a.txt.txt", "a"},
      {"list", "list"},
      {"/home/u/미복본/목록.txt", "/home/u/미복본/목록"},
      {"/home/u/v1.2/list", "/home/u/v1.2/list"},  // the dot belongs to a folder
      {"name.", "name"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveFileExt(c.in), c.out) << c.in.toStdString();
}

// Only the first match is returned, without its scheme. It needs the exact host, then "/images/",
// eight digits, "/", eight digits and an upper-case ".JPG".
TEST(Text, ExtractBnImagePath) {
  const QString host = QStringLiteral("img.bn.test");
  EXPECT_EQ(ExtractBnImagePath("<img src=\"http://img.bn.test/images/12345678/87654321.JPG\"> "
                               "<img src=\"http://img.bn.test/images/11111111/22222222.JPG\">",
                               host),
            QStringLiteral("img.bn.test/images/12345678/87654321.JPG"));
  EXPECT_EQ(ExtractBnImagePath("http://img.bn.test/images/12345678/87654321.jpg", host), QString());  // case counts
  EXPECT_EQ(ExtractBnImagePath("http://imgXbnXtest/images/12345678/87654321.JPG", host), QString());  // dots literal
  EXPECT_EQ(ExtractBnImagePath("http://img.bn.test/images/1234567/87654321.JPG", host), QString());
  EXPECT_EQ(ExtractBnImagePath("", host), QString());
  // The one-argument form reads the host from the settings.
  EXPECT_EQ(ExtractBnImagePath("x" + BnImageHost() + "/images/12345678/87654321.JPG"),
            BnImageHost() + "/images/12345678/87654321.JPG");
}

// Each pair is applied in list order to the output of the previous pair. Pattern and replacement
// lists of unequal length raise an error rather than being paired short.
TEST(Text, ReplaceEach) {
  const ReplaceFlags all = ReplaceFlag::ReplaceAll;
  EXPECT_EQ(ReplaceEach("ab", {"a", "b"}, {"b", "c"}, all), QStringLiteral("cc"));  // later pairs see earlier output
  EXPECT_EQ(ReplaceEach("aXa", {"a"}, {"b"}, {}), QStringLiteral("bXa"));           // first occurrence only
  EXPECT_EQ(ReplaceEach("AxA", {"a"}, {"b"}, all), QStringLiteral("AxA"));
  EXPECT_EQ(ReplaceEach("AxA", {"a"}, {"b"}, all | ReplaceFlag::IgnoreCase), QStringLiteral("bxb"));
  EXPECT_EQ(ReplaceEach("▼a 제목▼b 부제", {"▼a ", "▼b "}, {"", " : "}, all), QStringLiteral("제목 : 부제"));
  EXPECT_EQ(ReplaceEach("abc", {""}, {"x"}, all), QStringLiteral("abc"));  // an empty pattern replaces nothing
  EXPECT_EQ(ReplaceEach("aa", {"a"}, {"aa"}, all), QStringLiteral("aaaa"));
  EXPECT_EQ(ErrorOf([] { ReplaceEach("ab", {"a", "b"}, {"c"}, ReplaceFlag::ReplaceAll); }),
            QStringLiteral("Pattern array lengths differ"));
}

// Commas already in the text are removed before parsing, so "12,34,5" is read as 12345 and
// regrouped as "12,345". Values fill the full signed 64-bit range.
TEST(Number, FormatThousands) {
  const struct {
    QString in, out;
  } cases[] = {
      {"", "0"},
      {"0", "0"},
      {"7", "7"},
      {"999", "999"},
      {"1000", "1,000"},
      {"1234567", "1,234,567"},
      {"1,234", "1,234"},
      {"-5000", "-5,000"},
      {"12,34,5", "12,345"},
      {"3000000000", "3,000,000,000"},  // past 32 bits
      {"9223372036854775807", "9,223,372,036,854,775,807"},
      {"-9223372036854775808", "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatThousands(c.in), c.out) << c.in.toStdString();
  EXPECT_EQ(ErrorOf([] { FormatThousands("abc"); }), QStringLiteral("'abc' is not a valid integer value"));
  // The message quotes the text after comma removal, not the text as given.
  EXPECT_EQ(ErrorOf([] { FormatThousands("1,2x"); }), QStringLiteral("'12x' is not a valid integer value"));
  EXPECT_EQ(ErrorOf([] { FormatThousands("1.5"); }), QStringLiteral("'1.5' is not a valid integer value"));
  // An empty string formats as "0", but a lone comma leaves an empty string after removal and
  // raises an error instead.
  EXPECT_EQ(ErrorOf([] { FormatThousands(","); }), QStringLiteral("'' is not a valid integer value"));
}

TEST(Memo, CaretLine) {
  QPlainTextEdit memo;
  // The "\r\n" pair still makes one line break, so "two" is block 2 and the reported line matches
  // the block number.
  memo.setPlainText("zero\r\none\ntwo\nthree");
  QTextCursor c(memo.document()->findBlockByNumber(2));
  c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
  memo.setTextCursor(c);
  EXPECT_EQ(MemoCaretLine(&memo), 2);
  // A selection made upwards counts from its start, not from where the caret stands.
  c.setPosition(memo.document()->findBlockByNumber(3).position());
  c.setPosition(memo.document()->findBlockByNumber(1).position() + 1, QTextCursor::KeepAnchor);
  memo.setTextCursor(c);
  EXPECT_EQ(MemoCaretLine(&memo), 1);
  memo.moveCursor(QTextCursor::Start);
  EXPECT_EQ(MemoCaretLine(&memo), 0);

  // QTextEdit is accepted as well as QPlainTextEdit, with the same zero-based line count.
  QTextEdit rich;
  rich.setPlainText("a\nb\nc");
  rich.moveCursor(QTextCursor::End);
  EXPECT_EQ(MemoCaretLine(&rich), 2);
}

TEST(Memo, ScrollLinesBringsTheEndIntoView) {
  QPlainTextEdit memo;
  memo.resize(300, 120);
  QStringList lines;
  for (int i = 0; i < 200; ++i) lines << QStringLiteral("log line %1").arg(i);
  memo.setPlainText(lines.join('\n'));
  // The editor has to be shown and events processed before layout gives the scroll bar a range.
  // The ASSERT stops the test if the 200 lines still fit in view.
  memo.show();
  QApplication::processEvents();
  ASSERT_GT(memo.verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(memo.verticalScrollBar()->value(), 0);
  // Scrolling by the full line count drives the bar to its maximum, which clamps it there.
  MemoScrollLines(&memo, 1, memo.document()->blockCount());
  EXPECT_EQ(memo.verticalScrollBar()->value(), memo.verticalScrollBar()->maximum());
  EXPECT_GT(memo.cursorForPosition(QPoint(0, 0)).blockNumber(), 150);  // the top line shown
  // In a QPlainTextEdit the vertical bar moves in whole lines, so -10 moves up ten lines from the
  // end.
  MemoScrollLines(&memo, 0, -10);
  EXPECT_EQ(memo.verticalScrollBar()->value(), memo.verticalScrollBar()->maximum() - 10);
}
