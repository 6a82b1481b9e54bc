// Author marks in batch: the author and title a record offers, the mark of each table, and the mark in
// 090 ▼b.
#include <gtest/gtest.h>

#include "app/DM.h"
#include "common/AuthorMark.h"
#include "marc/workbench/AuthorMarkEdits.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

using namespace AuthorMarkEdits;

// Each case is checked twice: with `false` for the Korean form and with `true` for the Latin form.
// Both forms come back with their spaces dropped; the Latin form also loses its comma, so "Smith,
// John" becomes "SmithJohn", while "한국 도서관 협회." keeps its final period.
TEST(AuthorMarkEdits, AuthorOf) {
  struct {
    const char* what;
    QStringList lines;
    QString korean, latin;
  } cases[] = {
      {"Latin main entry, Korean added entry", {"1001 $aSmith, John%", "24510$a제목%", "7001 $a홍길동,$e옮김%"}, "홍길동",
       "SmithJohn"},
      {"Korean main entry wins", {"1001 $a홍, 길동%", "7001 $a김철수%"}, "홍길동", ""},
      {"a Latin first added entry shuts out later ones", {"7001 $aKim, C.%", "7001 $a김철수%", "9001 $a이영희%"}, "이영희", "KimC."},
      {"110 and 711 are read", {"1102 $a한국 도서관 협회.%"}, "한국도서관협회.", ""},
      {"711 Korean after a Latin 100", {"1001 $aLee%", "7112 $a학술 대회%&"}, "학술대회", "Lee"},
      {"an added entry without a is passed over", {"7001 $e옮김%", "7001 $a박%"}, "박", ""},
      {"none", {"24510$a제목%"}, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AuthorOf(c.lines, false), c.korean) << c.what;
    EXPECT_EQ(AuthorOf(c.lines, true), c.latin) << c.what;
  }
}

TEST(AuthorMarkEdits, TitleAndMarkInRecord) {
  // TitleOf drops a leading parenthesised part, leading spaces, commas and the " :" before ▼b, and
  // joins ▼a and ▼b with one space. A parenthesis that is never closed is kept as typed.
  EXPECT_EQ(TitleOf({"24510$a(개정판) 한국사, 새로 쓴 :$b부제%"}), "한국사 새로 쓴 부제");
  EXPECT_EQ(TitleOf({"24510$a  3일의 기적%"}), "3일의 기적");
  EXPECT_EQ(TitleOf({"24510$a(괄호만%"}), "(괄호만");

  // Each WriteMark case runs twice, so a second write of the same mark must leave the lines
  // exactly as the first write did.
  struct {
    const char* what;
    QStringList before, after;
  } cases[] = {
      {"the b value replaced", {"090  $a813.6$b홍14ㄱ$cv.2%"}, {"090  $a813.6$b김12ㅎ$cv.2%"}},
      {"old mark text elsewhere stays", {"090  $a김12ㅎ$b김12ㅎ%"}, {"090  $a김12ㅎ$b김12ㅎ%"}},
      {"b put in front of c", {"090  $a813.6$cv.2%"}, {"090  $a813.6$b김12ㅎ$cv.2%"}},
      {"b put before the field end, not the record end", {"000nam k", "090  $a813.6%&"}, {"000nam k", "090  $a813.6$b김12ㅎ%&"}},
      {"a new 090 in tag order, end mark last",
       {"000nam k", "24510$a제목%", "020  $a1%", "020  $a2%", "9500 $b1%&"},
       {"000nam k", "020  $a1%", "020  $a2%", "090  $b김12ㅎ%", "24510$a제목%", "9500 $b1%&"}},
  };
  for (const auto& c : cases) {
    QStringList lines = c.before;
    WriteMark(lines, QStringLiteral("김12ㅎ"));
    EXPECT_EQ(lines, c.after) << c.what;
    WriteMark(lines, QStringLiteral("김12ㅎ"));
    EXPECT_EQ(lines, c.after) << c.what << " (again)";
  }  // A title's sign reads as typed; a mark that takes it goes into the record as data.
  EXPECT_EQ(TitleOf({"24510$a＄100 bills%"}), "$100 bills");
  QStringList signs = {"090  $a813.6%"};
  WriteMark(signs, QStringLiteral("S643$"));
  EXPECT_EQ(signs, QStringList({"090  $a813.6$bS643＄%"}));
}

namespace {

// The tables are filled per test with short prefixes and codes. LEEJAESHUL5 gets no rows, and
// LEEJAESHUL2 holds only the empty key, so a one-character author can still find a row.
class AuthorMarkTables : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &TestDb::ensure();
    TestDb::truncate({"CARTER_AUTHORCODE", "JANGILSE_AUTHORCODE", "ORIENT_AUTHORCODE", "LEEJAESHUL2_AUTHORCODE",
                      "LEEJAESHUL5_AUTHORCODE", "LEEJAESHUL6_AUTHORCODE", "FIRST_CHAR_AUTHORCODE"});
    fill("LEEJAESHUL6_AUTHORCODE", {{"길", "14"}});
    fill("LEEJAESHUL2_AUTHORCODE", {{"", "7"}});
    fill("JANGILSE_AUTHORCODE", {{"홍", "95"}, {"홍길", "96"}});
    fill("ORIENT_AUTHORCODE", {{"호", "880"}, {"홍", "890"}});
    // The "643 " row carries a trailing space, and the expected mark "S643한" shows that the space
    // does not reach the mark.
    fill("CARTER_AUTHORCODE", {{"Smi", "642"}, {"Smith", "643 "}, {"Smy", "650"}});
    fill("FIRST_CHAR_AUTHORCODE", {{"한", "ㅎ"}, {"홍", "ㅎ"}});
  }
  void fill(const char* table, const std::vector<std::pair<QString, QString>>& rows) {
    for (const auto& [gubun, code] : rows)
      db_->exec(QStringLiteral("insert into %1 (gubun, code) values (:g, :c)").arg(QLatin1String(table)),
                {{":g", gubun}, {":c", code}});
  }
  // The data set passed in depends on the table: Cutter uses ClientDataSet1, Jangilse uses
  // ClientDataSet2, and every other table uses ClientDataSet3.
  QString mark(int table, TitleMode mode, const QString& author, const QString& title) {
    TAuthorMarkTables t(*db_, table, mode, table == kCutter ? DataModule2->ClientDataSet1
                                          : table == kJangilse ? DataModule2->ClientDataSet2
                                                               : DataModule2->ClientDataSet3);
    return t.mark(author, title);
  }
  SqlConnection* db_ = nullptr;
};

}  // namespace

// Worked case: with Leejaeshul6, "홍길동" keeps 홍, the key "길" gives 14, and the title 한국사 adds ㅎ in
// phoneme mode or 한 in syllable mode, which gives 홍14ㅎ or 홍14한. With Jangilse, "홍길" (96) is chosen
// over "홍" (95), and both the leading and the closing letter come from FIRST_CHAR. With Cutter,
// "Smith" (643) is chosen over "Smi", and lower-case "smyth" still meets "Smy" while the mark
// starts with "S".
TEST_F(AuthorMarkTables, MarksOfEachTable) {
  struct {
    int table;
    TitleMode mode;
    const char* author;
    const char* title;
    const char* mark;
  } cases[] = {
      {kLeejaeshul6, kPhoneme, "홍길동", "한국사", "홍14ㅎ"},
      {kLeejaeshul6, kSyllable, "홍길동", "한국사", "홍14한"},
      {kLeejaeshul6, kPhoneme, "홍길동", "3일의 기적", "홍14ㅅ"},
      {kLeejaeshul6, kSyllable, "홍길동", "3일의 기적", "홍143"},
      {kLeejaeshul5, kPhoneme, "홍길동", "한국사", "홍1ㅎ"},  // no row: 1
      {kLeejaeshul2, kPhoneme, "홍", "한국사", "홍7ㅎ"},     // one character: the empty key
      {kJangilse, kPhoneme, "홍길동", "한국사", "ㅎ96ㅎ"},
      {kOrient, kSyllable, "홍길동", "한국사", "홍890한"},
      {kCutter, kPhoneme, "SmithJohn", "한국사", "S643한"},
      {kCutter, kSyllable, "smyth", "Zoo", "S650Z"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mark(c.table, c.mode, QString::fromUtf8(c.author), QString::fromUtf8(c.title)), QString::fromUtf8(c.mark))
        << c.author << " " << c.table;
}

// The same TAuthorMarkTables object keeps answering "ㅎ96ㅎ" after both tables are updated. A new
// object sees 99 and x, which shows that FIRST_CHAR gives both letters of a Jangilse mark.
TEST_F(AuthorMarkTables, TheRangeTableIsReadOnceAndEachKeyOnce) {
  TAuthorMarkTables t(*db_, kJangilse, kPhoneme, DataModule2->ClientDataSet2);
  EXPECT_EQ(t.mark("홍길동", "한국사"), "ㅎ96ㅎ");
  // Rows changed after the batch began count from the next batch on.
  db_->exec("update JANGILSE_AUTHORCODE set code = '99'");
  db_->exec("update FIRST_CHAR_AUTHORCODE set code = 'x'");
  EXPECT_EQ(t.mark("홍길동", "한국사"), "ㅎ96ㅎ");
  TAuthorMarkTables next(*db_, kJangilse, kPhoneme, DataModule2->ClientDataSet2);
  EXPECT_EQ(next.mark("홍길동", "한국사"), "x99x");
}
