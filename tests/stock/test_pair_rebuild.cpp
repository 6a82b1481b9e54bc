// The order lines restored from a dump: the dump loads them without running their triggers, so the
// pair tables of the contains-searches keep the texts of before. scripts/db.sh upgrade says so, also
// when the restore brought other texts to the same lines, and scripts/db.sh rebuild fills them anew
// from the lines (and, stopped, goes on where it stopped). While they are being filled, every search
// through them says so instead of finding nothing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <functional>
#include <vector>

#include "platform/AppError.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/LineGrams.h"
#include "stock/OrderMng.h"
#include "stock/OrderMngLogic.h"
#include "stock/OrderprocessMngLogic.h"
#include "stock/PaymentLogic.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/kumsuListLogic.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"
#include "support/DbScript.h"

using StockTest::AddLine;
using StockTest::LineSpec;

namespace {

// Starts scripts/db.sh on the test program's database.
void StartDbScript(QProcess& p, const QString& command) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FOLIOARK_DB_NAME", TestDb::name());
  p.setProcessEnvironment(env);
  p.start("/bin/bash", {TestKit::SourcePath("scripts/db.sh"), command});
  p.closeWriteChannel();
}

// What the server's root reads (the processes of every account), one line per row.
QStringList RootRead(const QByteArray& sql) {
  QProcess p;
  p.start("mariadb", {"--socket=" + qEnvironmentVariable("FOLIOARK_TEST_DB_SOCKET"), "-uroot", "-N", "-B"});
  p.write(sql);
  p.closeWriteChannel();
  p.waitForFinished(60000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Order lines, their pair tables emptied with them (emptying the lines runs no trigger).
// Clean lines of an office that is stored, as in a real database: the upgrade then has no line without
// its office to name.
SqlConnection& CleanLines() {
  SqlConnection& db = StockTest::CleanDb();
  TestDb::truncate({"OrderTitleGram", "OrderListGram", "FOLIOARK_USER"});
  db.exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT) values (1, 'ofcA', 'A')");
  return db;
}

// The message of what work threw; empty when it threw nothing.
QString Said(const std::function<void()>& work) {
  try {
    work();
  } catch (const AppError& e) {
    return e.message();
  }
  return {};
}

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
  for (const Row& r : OrderMng::SearchByListName(db, LoginContext, name)) keys << Row{r.value(OrderMng::kIdx)};
  return keys;
}

}  // namespace

TEST(PairRebuild, RestoredLinesAreFoundAgainAfterTheRebuild) {
  SqlConnection& db = CleanLines();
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
  EXPECT_EQ(Said([&] { ByListName(db, "봄 주문"); }), Stock::PairsBeingFilledText(Stock::GramText::ListName));
  TestDb::DbScript("rebuild");
  EXPECT_EQ(ByListName(db, "봄 주문"), (Rows{{a}, {b}}));
  EXPECT_EQ(db.scalar("select count(*) from OrderTitleGram where gram = '유령'").toInt(), 1);
  EXPECT_EQ(db.rows("select what from OrderGramFill order by what"), (Rows{{"lists"}, {"titles"}}));
  db.exec("delete from OrderTitleGram where gram = '유령'");
}

// A restore over lines whose texts changed since the dump leaves every count as it was: the same lines
// under the same keys. The pairs of the lines' texts tell it.
TEST(PairRebuild, UpgradeTellsARestoreThatBroughtOtherTextsToTheSameLines) {
  SqlConnection& db = CleanLines();
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  StockTest::LoginAs("ofcA");
  LineSpec s;
  s.key = "od24-0301-100000001";
  s.title = "어린 왕자";
  const QString a = AddLine(db, s);
  s.title = "별 헤는 밤";
  const QString b = AddLine(db, s);
  const QByteArray backup = TestDb::DumpTable("OrderDetailMng_2");

  // The day's work: a title changed, the list renamed for another customer; a rebuild since (after an
  // earlier restore), so that the list pairs hold the new names alone. Then the backup is restored.
  db.exec("update OrderDetailMng_2 set odtitle = '바다 이야기' where idx = :i", {{":i", a}});
  db.exec("update OrderDetailMng_2 set odlistname = '여름 목록', odjumuncom = '새빛 도서관'");
  EXPECT_TRUE(TestDb::DbScript("rebuild").startsWith("the order desk's search tables of " + TestDb::name() +
                                                     " hold the pairs of its order lines\n"));
  TestDb::runSql(TestDb::name(), backup);
  EXPECT_EQ(ByTitle(db, "어린"), Rows{});
  EXPECT_EQ(ByListName(db, "봄 주문"), Rows{});

  EXPECT_EQ(TestDb::DbScript("upgrade"),
            "pairs: of 2 order lines sampled, 1 have titles, 2 list names and 2 customers whose pairs the order "
            "desk's search tables lack (a restore brought other texts): run scripts/db.sh rebuild\n");
  TestDb::DbScript("rebuild");
  EXPECT_EQ(TestDb::DbScript("upgrade"), "");
  EXPECT_EQ(ByTitle(db, "어린"), Rows{{a}});
  EXPECT_EQ(ByListName(db, "봄 주문"), (Rows{{a}, {b}}));
}

// The check reads runs of lines spread over the keys, the newest run among them, whatever the size.
TEST(PairRebuild, UpgradeSamplesRunsOfLinesTheNewestAmongThem) {
  SqlConnection& db = CleanLines();
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  db.exec("insert into OrderDetailMng_2 (odkey, odlistname, odjumuncom, odtitle, odofficecode) "
          " select concat('od24-0401-', 100000000 + seq), '큰 목록', '큰 학교', concat('책 제목 ', seq), 'ofcA' "
          " from seq_1_to_3000");
  const QByteArray backup = TestDb::DumpTable("OrderDetailMng_2");
  db.exec("update OrderDetailMng_2 set odtitle = '다른 책' where idx = (select max(idx) from OrderDetailMng_2)");
  TestDb::runSql(TestDb::name(), backup);
  EXPECT_EQ(TestDb::DbScript("upgrade"),
            "pairs: of 2048 order lines sampled, 1 have titles, 0 list names and 0 customers whose pairs the order "
            "desk's search tables lack (a restore brought other texts): run scripts/db.sh rebuild\n");
  TestDb::DbScript("rebuild");
  EXPECT_EQ(TestDb::DbScript("upgrade"), "");
}

namespace {

// Every contains-search of titles, list names and customers of the order desk, with what is typed.
struct Search {
  const char* name;
  Stock::GramText kind;
  std::function<Rows(SqlConnection&)> run;
};

std::vector<Search> Searches() {
  using Stock::GramText;
  auto balju = [](void (*set)(BaljuProcess::Criteria&)) {
    return [set](SqlConnection& db) {
      BaljuProcess::Criteria c;
      set(c);
      return BaljuProcess::Search(db, LoginContext, c);
    };
  };
  return {
      {"purchase by title", GramText::Title, balju([](BaljuProcess::Criteria& c) { c.byTitle = true, c.title = "어린"; })},
      {"purchase by list name", GramText::ListName,
       balju([](BaljuProcess::Criteria& c) { c.byListName = true, c.listName = "봄 주문"; })},
      {"purchase by customer", GramText::Customer,
       balju([](BaljuProcess::Criteria& c) { c.byCustomer = true, c.customer = "하늘초등"; })},
      {"order desk by list name", GramText::ListName,
       [](SqlConnection& db) { return OrderMng::SearchByListName(db, LoginContext, "봄 주문"); }},
      {"order processing by customer", GramText::Customer,
       [](SqlConnection& db) {
         OrderprocessMng::Criteria c;
         c.byCustomer = true;
         c.customer = "하늘초등";
         return OrderprocessMng::Search(db, LoginContext, c);
       }},
      {"payments by list name", GramText::ListName,
       [](SqlConnection& db) {
         Payment::Criteria c;
         c.byListName = true;
         c.listName = "봄 주문";
         return Payment::Search(db, LoginContext, c);
       }},
      {"release lists", GramText::ListName,
       [](SqlConnection& db) { return ReleaseMng::OrderLists(db, LoginContext, "봄 주문"); }},
      {"release by customer", GramText::Customer,
       [](SqlConnection& db) { return ReleaseMng::ByCustomer(db, LoginContext, "하늘초등"); }},
      {"release by title or ISBN", GramText::Title,
       [](SqlConnection& db) { return ReleaseMng::ByTitleOrIsbn(db, LoginContext, "어린"); }},
      {"receipt lists", GramText::ListName,
       [](SqlConnection& db) { return KumsuList::OrderLists(db, LoginContext, "봄 주문", true); }},
      {"receipt lines of named lists", GramText::ListName,
       [](SqlConnection& db) { return KumsuList::LinesOfListsNamed(db, LoginContext, "봄 주문", false); }},
      {"receipt lines by title", GramText::Title,
       [](SqlConnection& db) { return KumsuList::LinesWithTitle(db, LoginContext, "어린"); }},
  };
}

// Each search says that its table is being filled, rather than finding nothing.
void ExpectEachSaysItsTableIsBeingFilled(SqlConnection& db, const char* when) {
  for (const Search& s : Searches())
    EXPECT_EQ(Said([&] { s.run(db); }), Stock::PairsBeingFilledText(s.kind)) << s.name << " " << when;
}

}  // namespace

// A rebuild held up after it emptied the tables (another connection's open transaction holds a row the
// schema file writes), then stopped: meanwhile and afterwards, until the next upgrade, each search says
// its table is being filled; a text of one character reads no pairs and is found as before.
TEST(PairRebuild, SearchesSayTheirTablesAreBeingFilledDuringAndAfterAStoppedRebuild) {
  SqlConnection& db = CleanLines();
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  StockTest::LoginAs("ofcA");
  LineSpec s;
  s.key = "od24-0301-100000001";
  const QString a = AddLine(db, s);
  s.title = "별 헤는 밤";
  const QString b = AddLine(db, s);
  db.exec("update OrderDetailMng_2 set odbaljunum = 'bj240301100000', odbalju = '2024-03-02 10:00:00', "
          " odbaljuplaced = 'y'");
  std::vector<Rows> found;
  for (const Search& k : Searches()) {
    found.push_back(k.run(db));
    EXPECT_FALSE(found.back().isEmpty()) << k.name;
  }

  // Lines stay free to read: the held row is one of the character positions the schema file inserts
  // again before it fills the tables.
  SqlConnection station("station", TestDb::params());
  station.transaction();
  station.rows("select n from OrderGramPos where n = 1 for update");
  QProcess rebuild;
  StartDbScript(rebuild, "rebuild");
  const QByteArray waiting = "select id from information_schema.processlist where user = 'root' and db = '" +
                             TestDb::name().toUtf8() + "' and info like 'INSERT IGNORE INTO OrderGramPos%'";
  QStringList ids;
  for (int i = 0; i < 1200 && ids.isEmpty() && rebuild.state() != QProcess::NotRunning; ++i) {
    QThread::msleep(100);
    ids = RootRead(waiting);
  }
  ASSERT_EQ(ids.size(), 1) << rebuild.readAllStandardError().toStdString();
  ExpectEachSaysItsTableIsBeingFilled(db, "during the rebuild");
  EXPECT_EQ(ByTitle(db, "별"), Rows{{b}});

  // Stopped there.
  TestDb::runSql({}, "kill query " + ids.first().toUtf8());
  rebuild.waitForFinished(120000);
  EXPECT_NE(rebuild.exitCode(), 0);
  station.rollback();
  EXPECT_EQ(db.scalar("select count(*) from OrderTitleGram").toInt(), 0);
  ExpectEachSaysItsTableIsBeingFilled(db, "after the stopped rebuild");
  {
    // As the clerk reads it: the order desk's list-name search.
    StockTest::WatchingDialogs dialogs;
    auto* form = new TfrmOrderMng;
    form->FormActivate();
    form->edOrderName->setText("봄 주문");
    form->AdvGlassButton1Click();
    EXPECT_EQ(dialogs.messages(), QStringList{Stock::PairsBeingFilledText(Stock::GramText::ListName)});
    delete form;
  }

  EXPECT_EQ(TestDb::DbScript("upgrade"), "");
  for (size_t k = 0; k < found.size(); ++k) EXPECT_EQ(Searches()[k].run(db), found[k]) << Searches()[k].name;
}
