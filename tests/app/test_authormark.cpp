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

struct Case {
  const char* key;
  const char* code;
  const char* why;
};

}  // namespace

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

TEST_F(AuthorMarkTest, EveryLookupReadsTheTableAgain) {
  EXPECT_EQ(OrientAuthorCode(QStringLiteral("김")), QString());  // empty table
  fill("ORIENT_AUTHORCODE", {{"가", "1"}});
  EXPECT_EQ(OrientAuthorCode(QStringLiteral("김")), QStringLiteral("1"));
  fill("ORIENT_AUTHORCODE", {{"기", "17"}});
  EXPECT_EQ(OrientAuthorCode(QStringLiteral("김")), QStringLiteral("17"));
}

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
