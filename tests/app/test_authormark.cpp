/*
 * Tests the author-mark lookups. The Cutter, Jangilse and Orient tables are searched for the
 * nearest key through caches that DataModule2 holds as ClientDataSet1 to 3. The Leejaeshul and
 * first-character tables are searched by exact key with a bound parameter. MakeAuthorMark joins
 * these into one mark: the author's first letter or its first-character code, the table's code,
 * and the title's first-character code. The test tables are emptied before each test and filled
 * with gubun/code pairs as each test needs.
 */
#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "app/DM.h"
#include "support/TestDb.h"
#include "common/Unit4.h"

namespace {

using Rows = std::vector<std::pair<QString, QString>>;

class AuthorMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDb::ensure();
    TestDb::truncate({"CARTER_AUTHORCODE", "JANGILSE_AUTHORCODE", "ORIENT_AUTHORCODE", "LEEJAESHUL2_AUTHORCODE",
                      "LEEJAESHUL5_AUTHORCODE", "LEEJAESHUL6_AUTHORCODE", "FIRST_CHAR_AUTHORCODE"});
  }
  SqlConnection& db() { return *DataModule2->SQLConnection1; }
  void fill(const QString& table, const Rows& rows) {
    for (const auto& [gubun, code] : rows)
      db().exec("insert into " + table + " (gubun, code) values (:g, :c)", {{":g", gubun}, {":c", code}});
  }
};

// key is looked up, code is the expected result, and why is printed when a case fails.
struct Case {
  const char* key;
  const char* code;
  const char* why;
};

// The author mark over small tables of every kind.
class MakeAuthorMarkTest : public AuthorMarkTest {
 protected:
  // Sample tables for MakeAuthorMark. With lookup key "홍길동 지음", Jangilse picks "홍길" (96) and
  // Orient picks "홍" (93). Leejaeshul2 ignores that key and looks up the name's second character
  // "국" (22). The title "춘향전" adds "ㅊ".
  void SetUp() override {
    AuthorMarkTest::SetUp();
    fill("LEEJAESHUL2_AUTHORCODE", {{"길", "17"}, {"국", "22"}});
    fill("LEEJAESHUL5_AUTHORCODE", {{"길", "15"}});
    fill("LEEJAESHUL6_AUTHORCODE", {{"길", "14"}, {"국", ""}});
    fill("FIRST_CHAR_AUTHORCODE", {{"나", "ㄴ"}, {"춘", "ㅊ"}, {"한", "ㅎ"}, {"3", ""}});
    fill("JANGILSE_AUTHORCODE", {{"가", "11"}, {"홍", "95"}, {"홍길", "96"}});
    fill("ORIENT_AUTHORCODE", {{"가", "1"}, {"홍", "93"}});
    fill("CARTER_AUTHORCODE", {{"A", "111"}, {"Alpha", "150"}, {"Alpha B", "152 "}, {"Smith", "664"}, {"Smith J", "665"}});
  }
};

}  // namespace

// The three caches are bound to their tables but stay inactive until opened. A lookup opens a
// closed cache again. A cache over a table that is not an author-code table throws AppError.
TEST_F(AuthorMarkTest, CachesAreClosedUntilALookupOpensThem) {
  EXPECT_EQ(DataModule2->ClientDataSet1->TableName(), QStringLiteral("CARTER_AUTHORCODE"));
  EXPECT_EQ(DataModule2->ClientDataSet2->TableName(), QStringLiteral("JANGILSE_AUTHORCODE"));
  EXPECT_EQ(DataModule2->ClientDataSet3->TableName(), QStringLiteral("ORIENT_AUTHORCODE"));
  fill("JANGILSE_AUTHORCODE", {{"김", "21"}});
  TAuthorCodeCache fresh(DataModule2->SQLConnection1, "JANGILSE_AUTHORCODE");
  EXPECT_FALSE(fresh.Active());
  fresh.Open();
  EXPECT_TRUE(fresh.Active());
  EXPECT_EQ(fresh.RecordCount(), 1);

  DataModule2->ClientDataSet2->Close();
  EXPECT_EQ(JangilseAuthorCode(QStringLiteral("김")), QStringLiteral("21"));
  EXPECT_TRUE(DataModule2->ClientDataSet2->Active());
  EXPECT_THROW(TAuthorCodeCache(DataModule2->SQLConnection1, "FOLIOARK_USER"), AppError);
}

// The result is the exact key's code, or else the code of the greatest key below it. For example,
// "김철수" sorts between "김영" and "박", so it gives 23. A key before the first row takes the first
// row, and one after the last takes the last row with its code untrimmed.
TEST_F(AuthorMarkTest, JangilseNearestKey) {
  fill("JANGILSE_AUTHORCODE", {{"박", "37"}, {"김", "21"}, {"이", "65 "}, {"김영", "23"}});
  const Case cases[] = {
      {"김영", "23", "exact key"},
      {"김", "21", "exact key, prefix of another"},
      {"김철수", "23", "between keys: the lower one"},
      {"나", "23", "between keys"},
      {"가나다", "21", "before the first: the first row"},
      {"홍길동", "65 ", "after the last: the last row, code as stored"},
      {"", "21", "empty key"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JangilseAuthorCode(QString::fromUtf8(c.key)), QString::fromUtf8(c.code)) << c.key << ": " << c.why;
}

// Cutter codes are trimmed of blanks and tabs on both sides. Comparison is by letter case: "smith"
// sorts after "Z", so it takes the last row, 99.
TEST_F(AuthorMarkTest, CutterNearestKeyTrimsTheCode) {
  fill("CARTER_AUTHORCODE", {{"A", "111"},
                             {"O'B", " 12 "},
                             {"O'C", "15"},
                             {"Smi", "642"},
                             {"Smith", "664"},
                             {"Smith J", "665  "},
                             {"Z", "99\t"}});
  const Case cases[] = {
      {"Smith", "664", "exact key"},
      {"Smith J", "665", "exact key, trailing blanks trimmed"},
      {"Smith John", "665", "between keys"},
      {"Smithers", "665", "between keys"},
      {"O'Brien", "12", "apostrophe in the key"},
      {"O'C", "15", "apostrophe, exact"},
      {"1984", "111", "before the first"},
      {"Zola", "99", "after the last: the last row"},
      {"smith", "99", "letter case counts: lower case sorts after Z"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CutterAuthorCode(QString::fromUtf8(c.key)), QString::fromUtf8(c.code)) << c.key << ": " << c.why;
}

// In ordinal order the keys run "AB" < "Ab" < "Ac", so "AC" falls between "AB" and "Ab" and gives
// 1. Orient returns the code untrimmed.
TEST_F(AuthorMarkTest, OrientSearchesInOrdinalOrderAndKeepsTheCode) {
  // The server sorts these without regard to case; the search must still see ordinal order.
  fill("ORIENT_AUTHORCODE", {{"Ac", "3"}, {"Ab", "2"}, {"AB", "1"}, {"하", " 88 "}});
  const Case cases[] = {
      {"AC", "1", "between AB and Ab"},
      {"Ab", "2", "exact"},
      {"Abz", "2", "between Ab and Ac"},
      {"하늘", " 88 ", "after the last, untrimmed"},
      {"A", "1", "before the first"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OrientAuthorCode(QString::fromUtf8(c.key)), QString::fromUtf8(c.code)) << c.key << ": " << c.why;
}

// An empty table gives an empty string. Each added row changes the next result without reopening
// anything.
TEST_F(AuthorMarkTest, EveryLookupReadsTheTableAgain) {
  EXPECT_EQ(OrientAuthorCode(QStringLiteral("김")), QString());  // empty table
  fill("ORIENT_AUTHORCODE", {{"가", "1"}});
  EXPECT_EQ(OrientAuthorCode(QStringLiteral("김")), QStringLiteral("1"));
  fill("ORIENT_AUTHORCODE", {{"기", "17"}});
  EXPECT_EQ(OrientAuthorCode(QStringLiteral("김")), QStringLiteral("17"));
}

// The key is bound, not spliced into the statement. So "'" finds its own row, and a key holding
// quotes and an or-clause matches nothing. Only an exact key matches, and an unknown table throws
// AppError.
TEST_F(AuthorMarkTest, ExactKeyStatementsBindTheKey) {
  fill("LEEJAESHUL6_AUTHORCODE", {{"길", "14"}, {"'", "99"}, {"동", "27"}});
  fill("LEEJAESHUL2_AUTHORCODE", {{"길", "17"}});
  fill("FIRST_CHAR_AUTHORCODE", {{"한", "ㅎ"}, {"'", "ㅇ"}});
  EXPECT_EQ(LeejaeshulAuthorCode(db(), "LEEJAESHUL6_AUTHORCODE", "길"), QStringLiteral("14"));
  EXPECT_EQ(LeejaeshulAuthorCode(db(), "LEEJAESHUL2_AUTHORCODE", "길"), QStringLiteral("17"));
  EXPECT_EQ(LeejaeshulAuthorCode(db(), "LEEJAESHUL6_AUTHORCODE", "'"), QStringLiteral("99"));
  EXPECT_EQ(LeejaeshulAuthorCode(db(), "LEEJAESHUL6_AUTHORCODE", "x' or '1'='1"), QString());
  EXPECT_EQ(LeejaeshulAuthorCode(db(), "LEEJAESHUL6_AUTHORCODE", "기"), QString());  // exact only
  EXPECT_EQ(LeejaeshulAuthorCode(db(), "LEEJAESHUL5_AUTHORCODE", "길"), QString());
  EXPECT_THROW(LeejaeshulAuthorCode(db(), "FOLIOARK_USER", "길"), AppError);
  EXPECT_EQ(FirstCharAuthorCode(db(), "한"), QStringLiteral("ㅎ"));
  EXPECT_EQ(FirstCharAuthorCode(db(), "'"), QStringLiteral("ㅇ"));
  EXPECT_EQ(FirstCharAuthorCode(db(), "7"), QString());
}

TEST_F(MakeAuthorMarkTest, LookupKeyReplacesTheNameForNearestKeyTablesOnly) {
  AuthorMarkOptions key;
  key.lookupKey = QStringLiteral("홍길동 지음");
  EXPECT_EQ(MakeAuthorMark(db(), "한국출판협회", "춘향전", kJangilse, key), "ㅎ96ㅊ");
  EXPECT_EQ(MakeAuthorMark(db(), "한국출판협회", "춘향전", kOrient, key), "한93ㅊ");
  EXPECT_EQ(MakeAuthorMark(db(), "한국출판협회", "춘향전", kLeejaeshul2, key), "한22ㅊ");
  key.lookupKey = QStringLiteral("Smith Jones");
  EXPECT_EQ(MakeAuthorMark(db(), "a", "t", kCutter, key), "A665t");
  key.lookupKey = QString();  // an empty key: no Cutter-Sanborn mark, even with an author
  EXPECT_EQ(MakeAuthorMark(db(), "Alpha", "t", kCutter, key), "");
}

// Each note is the statement text with the key quoted, followed for Leejaeshul by the code found,
// which is empty when no row matched.
TEST_F(MakeAuthorMarkTest, NotesTellTheStatementsAndTheCode) {
  QStringList notes;
  AuthorMarkOptions options;
  options.note = [&notes](const QString& line) { notes << line; };
  EXPECT_EQ(MakeAuthorMark(db(), "홍길동", "나무", kLeejaeshul5, options), "홍15ㄴ");
  EXPECT_EQ(MakeAuthorMark(db(), "O'Neil", "x", kLeejaeshul5, options), "O1x");
  EXPECT_EQ(notes, QStringList({"select * from LEEJAESHUL5_AUTHORCODE where gubun = '길'", "15",
                                "select gubun, code from FIRST_CHAR_AUTHORCODE where gubun = '나'",
                                "select * from LEEJAESHUL5_AUTHORCODE where gubun = '''", "",
                                "select gubun, code from FIRST_CHAR_AUTHORCODE where gubun = 'x'"}));
}

// CleanAuthorName drops "%" and commas and trims the ends. FirstCharOf keeps a character outside
// the basic plane whole rather than half of its surrogate pair. A table choice of -1 throws
// AppError.
TEST_F(MakeAuthorMarkTest, NamesAndChoices) {
  EXPECT_EQ(CleanAuthorName("  %홍,길동%"), "홍길동");
  EXPECT_EQ(CleanAuthorName("Alpha, Beta"), "Alpha Beta");
  EXPECT_EQ(CleanAuthorName("%  가"), "가");
  EXPECT_EQ(FirstCharOf(QString::fromUtf8("𠀋자")), QString::fromUtf8("𠀋"));  // a whole code point
  EXPECT_EQ(AuthorMarkTableNames(), QStringList({"이재철 2표", "이재철 5표", "이재철 6표", "장일세", "CURTER_SANBORN",
                                                 "동양서저자기호"}));
  EXPECT_THROW(MakeAuthorMark(db(), "가", "나", -1), AppError);
}
