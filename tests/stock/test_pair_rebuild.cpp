// The order lines restored from a dump: the dump loads them without running their triggers, so the
// pair tables of the contains-searches keep the texts of before. scripts/db.sh upgrade says so, and
// scripts/db.sh rebuild fills them anew from the lines (and, stopped, goes on where it stopped).
#include <gtest/gtest.h>

#include "stock/BaljuProcessMngLogic.h"
#include "stock/OrderMngLogic.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"
#include "support/DbScript.h"

using StockTest::AddLine;
using StockTest::LineSpec;

namespace {

Rows ByTitle(SqlConnection& db, const QString& title) {
  BaljuProcess::Criteria c;
  c.byTitle = true;
  c.title = title;
  Rows keys;
  for (const Row& r : BaljuProcess::Search(db, LoginContext, c)) keys << Row{r.value(BaljuProcess::kIdx - BaljuProcess::kIsbn)};
  return keys;
}

Rows ByListName(SqlConnection& db, const QString& name) {
  Rows keys;
  for (const Row& r : OrderMng::SearchByListName(db, name)) keys << Row{r.value(OrderMng::kIdx)};
  return keys;
}

}  // namespace

TEST(PairRebuild, RestoredLinesAreFoundAgainAfterTheRebuild) {
  SqlConnection& db = StockTest::CleanDb();
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  StockTest::LoginAs("ofcA");
  LineSpec s;
  s.key = "od24-0301-100000001";
  s.listName = "봄 주문";
  s.title = "어린 왕자";
  const QString a = AddLine(db, s);
  s.title = "별 헤는 밤";
  const QString b = AddLine(db, s);

  // The morning's backup; the day's work; the backup restored.
  const QByteArray backup = TestDb::DumpTable("OrderDetailMng_2");
  ASSERT_TRUE(backup.contains("어린 왕자"));
  db.exec("update OrderDetailMng_2 set odtitle = '바다 이야기' where idx = :i", {{":i", a}});
  s.key = "od24-0302-100000002";
  s.listName = "여름 주문";
  s.title = "소년이 온다";
  AddLine(db, s);
  TestDb::runSql(TestDb::name(), backup);
  ASSERT_EQ(db.scalar("select count(*) from OrderDetailMng_2").toInt(), 2);

  // The plain LIKE finds the restored title; the search, reading pairs of the texts of before, does not.
  EXPECT_EQ(ByTitle(db, "어린"), Rows{});
  EXPECT_TRUE(TestDb::DbScript("upgrade").contains("scripts/db.sh rebuild"));

  EXPECT_TRUE(TestDb::DbScript("rebuild").contains("hold the pairs"));
  EXPECT_EQ(ByTitle(db, "어린"), Rows{{a}});
  EXPECT_EQ(ByTitle(db, "별 헤는"), Rows{{b}});
  EXPECT_EQ(ByTitle(db, "바다"), Rows{});
  EXPECT_EQ(ByListName(db, "봄 주문"), (Rows{{a}, {b}}));
  EXPECT_EQ(TestDb::DbScript("upgrade"), "");
  // The triggers came back with the table.
  db.exec("update OrderDetailMng_2 set odtitle = '바다 이야기' where idx = :i", {{":i", a}});
  EXPECT_EQ(ByTitle(db, "바다"), Rows{{a}});

  // A rebuild stopped after the titles were filled goes on with the lists, and leaves the titles be.
  db.exec("insert into OrderTitleGram (gram, idx) values ('유령', :i)", {{":i", a}});
  db.exec("truncate table OrderListGram");
  db.exec("delete from OrderGramFill where what = 'lists'");
  db.exec("insert into OrderGramFill (what) values ('rebuild')");
  EXPECT_EQ(ByListName(db, "봄 주문"), Rows{});
  TestDb::DbScript("rebuild");
  EXPECT_EQ(ByListName(db, "봄 주문"), (Rows{{a}, {b}}));
  EXPECT_EQ(db.scalar("select count(*) from OrderTitleGram where gram = '유령'").toInt(), 1);
  EXPECT_EQ(db.rows("select what from OrderGramFill order by what"), (Rows{{"lists"}, {"titles"}}));
  db.exec("delete from OrderTitleGram where gram = '유령'");
}
