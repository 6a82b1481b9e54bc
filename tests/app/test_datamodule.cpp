/*
 * Tests of the database layer the app reaches through DataModule2's connection, run against a live
 * server. The fixture calls TestDb::ensure and empties FOLIOARK_USER before each test, so key
 * numbering starts from an empty table. The tests cover reconnecting after a close, key allocation
 * by insertWithNextKey and KeyedInserter across concurrent stations, bulk insertRows matching
 * one-row inserts, rawRows matching rows, stepped reads under Overlap, execOne confirmation,
 * TransactionGuard rollback, and how WorkWindow::act reports a commit whose reply was lost.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTimer>
#include <atomic>
#include <set>
#include <thread>

#include "platform/AppError.h"
#include "app/DM.h"
#include "app/GlobalVar.h"
#include "app/WorkWindow.h"
#include "platform/TransactionGate.h"
#include "support/ScriptedDialogs.h"
#include "support/TcpProxy.h"
#include "support/TestDb.h"

class DataModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDb::ensure();
    // Emptying the table here is what lets key tests expect exact numbers, such as the first key
    // being 1.
    TestDb::truncate({"FOLIOARK_USER"});
  }
  // Every fixture test shares this one connection owned by DataModule2, and close and reopen act
  // on it.
  SqlConnection& db() { return *DataModule2->SQLConnection1; }
};

// Plain TEST with no fixture, so no database is touched; it expects LoginContext to be zero and
// empty while nothing has logged in.
TEST(LoginContextTest, EmptyBeforeLogin) {
  EXPECT_EQ(LoginContext.LoggedIn, 0);
  EXPECT_TRUE(LoginContext.UserId.isEmpty());
  EXPECT_TRUE(LoginContext.AdminLevel.isEmpty());
  EXPECT_TRUE(LoginContext.UserName.isEmpty());
  EXPECT_TRUE(LoginContext.OfficeCode.isEmpty());
  EXPECT_TRUE(LoginContext.OfficeName.isEmpty());
}

TEST_F(DataModuleTest, ReopensAfterClose) {
  db().close();
  EXPECT_FALSE(db().connected());
  // scalar after close reconnects by itself: 1 + :a with :a bound to 1 yields 2, and connected()
  // is true again afterwards.
  EXPECT_EQ(db().scalar("select 1 + :a", {{":a", 1}}).toInt(), 2);
  EXPECT_TRUE(db().connected());
}

TEST_F(DataModuleTest, SetNamesIsNoOpAndTextStaysUnicode) {
  // After the statement runs, a value containing a quote and non-ASCII text is inserted and read
  // back through a binding, and must compare equal.
  db().exec(" set names euckr ");
  db().insertWithNextKey("FOLIOARK_USER", "NO", {{"OFFICECODE", "q'x"}, {"OFFICEDEPT", QStringLiteral("하늘 é ₩")}});
  EXPECT_EQ(db().scalar("select OFFICEDEPT from FOLIOARK_USER where OFFICECODE = :c", {{":c", "q'x"}}).toString(),
            QStringLiteral("하늘 é ₩"));
}

TEST_F(DataModuleTest, FirstKeyIsOneThenLargestPlusOne) {
  // An empty table yields key 1; after a row is stored by hand with NO 10, the next key is 11
  // (largest plus one), not 2.
  EXPECT_EQ(db().insertWithNextKey("FOLIOARK_USER", "NO", {{"OFFICECODE", "a"}}), 1);
  db().exec("insert into FOLIOARK_USER (NO, OFFICECODE) values (10, 'b')");
  EXPECT_EQ(db().insertWithNextKey("FOLIOARK_USER", "NO", {{"OFFICECODE", "c"}}), 11);
}

// Four threads each insert 15 rows over their own SqlConnection; count, distinct NO and max NO
// must all equal 60, so no key is taken twice and none is skipped.
TEST_F(DataModuleTest, ConcurrentStationsNeverShareAKey) {
  constexpr int kThreads = 4, kEach = 15;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      try {
        SqlConnection c(QStringLiteral("station%1").arg(t), TestDb::params());
        for (int i = 0; i < kEach; ++i) c.insertWithNextKey("FOLIOARK_USER", "NO", {{"OFFICECODE", QString::number(t)}});
      } catch (...) {
        ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER").toInt(), kThreads * kEach);
  EXPECT_EQ(db().scalar("select count(distinct NO) from FOLIOARK_USER").toInt(), kThreads * kEach);
  EXPECT_EQ(db().scalar("select max(NO) from FOLIOARK_USER").toInt(), kThreads * kEach);
}

TEST_F(DataModuleTest, BatchesTakeConsecutiveKeysBesideSingleInserts) {
  db().exec("insert into FOLIOARK_USER (NO, OFFICECODE) values (7, 'a')");
  // With NO 7 stored, the three-row batch takes keys 8, 9 and 10, and insertRows returns the first
  // of them; values follow the column list, so OFFICECODE comes first, then MEMO.
  EXPECT_EQ(KeyedInserter(db(), "FOLIOARK_USER", "NO", {"OFFICECODE", "MEMO"})
                .insertRows({{"b", "하나"}, {"c", QString()}, {"d", "q'x"}}),
            8);
  EXPECT_EQ(db().scalar("select group_concat(concat(NO, OFFICECODE) order by NO) from FOLIOARK_USER").toString(),
            "7a,8b,9c,10d");
  EXPECT_EQ(db().scalar("select MEMO from FOLIOARK_USER where NO = 8").toString(), "하나");
  // A row with two values for a one-column inserter is refused with AppError.
  EXPECT_THROW(KeyedInserter(db(), "FOLIOARK_USER", "NO", {"OFFICECODE"}).insertRows({{"a", "b"}}), AppError);
  try {
    // An explicit NO of 7 collides with the stored row; the server's error number reaches the
    // caller through SqlError::code.
    db().insertRows("FOLIOARK_USER", {"NO", "OFFICECODE"}, {{7, "again"}});
    ADD_FAILURE() << "no error";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.code(), 1062);  // the duplicate key, as the server numbers it
  }

  // Stations inserting batches in their transactions and single rows never share a key.
  TestDb::truncate({"FOLIOARK_USER"});
  constexpr int kThreads = 4, kBatches = 6, kRows = 5;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      try {
        SqlConnection c(QStringLiteral("batch%1").arg(t), TestDb::params());
        for (int b = 0; b < kBatches; ++b) {
          // Each batch and one single insert share a transaction; after the commit the station
          // checks that all keys from first to first + 4 carry its own code.
          TransactionGuard tx(c);
          QList<QVariantList> rows;
          for (int i = 0; i < kRows; ++i) rows << QVariantList{QString::number(t)};
          const qint64 first = KeyedInserter(c, "FOLIOARK_USER", "NO", {"OFFICECODE"}).insertRows(rows);
          c.insertWithNextKey("FOLIOARK_USER", "NO", {{"OFFICECODE", QString::number(t)}});
          tx.commit();
          // The batch's keys are consecutive and its own.
          const int mine = c.scalar("select count(*) from FOLIOARK_USER where NO between :a and :b and OFFICECODE = :o",
                                    {{":a", first}, {":b", first + kRows - 1}, {":o", QString::number(t)}})
                               .toInt();
          if (mine != kRows) ++failures;
        }
      } catch (...) {
        ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  // 4 threads × 6 batches × (5 + 1) rows = 144; distinct and max both 144 means the keys run
  // densely from 1.
  const int total = kThreads * kBatches * (kRows + 1);
  EXPECT_EQ(db().scalar("select count(distinct NO) from FOLIOARK_USER").toInt(), total);
  EXPECT_EQ(db().scalar("select max(NO) from FOLIOARK_USER").toInt(), total);
}

TEST_F(DataModuleTest, ManyRowsStoreEveryKindOfValueAsOneRowWould) {
  // Inside a transaction the rows go as one array, outside as multi-row statements; both store what a
  // one-row statement stores, NULL and the empty text apart, a column whose rows differ in kind too.
  db().exec("create table if not exists BULK_KINDS (K int primary key, T varchar(50) null, B blob null, I bigint null, "
            "U bigint unsigned null, R double null, D date null, DT datetime null, M varchar(50) null)");
  // The rows cover quoted text, a blob with an embedded zero byte, a bigint below the 32-bit
  // range, an unsigned value above the signed 64-bit maximum, a double, a date and a datetime.
  // Column M gets an int in one row and text in another; row 2 holds empty and zero values, and
  // row 3 holds NULLs.
  const QList<QVariantList> rows{
      {1, "한글 'q'", QByteArray("a\0b", 3), qint64(-9000000000LL), quint64(18000000000000000000ULL), 12.5,
       QDate(2024, 6, 7), QDateTime(QDate(2024, 6, 7), QTime(8, 9, 10)), 5},
      {2, "", QByteArray(""), 0, quint64(0), -0.25, QDate(), QDateTime(), "다섯"},
      {3, QString(), QByteArray(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
  };
  // hex(B) and the two "is null" columns let an empty value and a NULL be told apart once
  // everything is read as text.
  const QString select = "select K, T, hex(B), I, U, R, D, DT, M, T is null, B is null from BULK_KINDS order by K";
  db().exec("delete from BULK_KINDS");
  for (const QVariantList& r : rows)
    db().exec("insert into BULK_KINDS values (:K, :T, :B, :I, :U, :R, :D, :DT, :M)",
              {{":K", r[0]}, {":T", r[1]}, {":B", r[2]}, {":I", r[3]}, {":U", r[4]}, {":R", r[5]}, {":D", r[6]},
               {":DT", r[7]}, {":M", r[8]}});
  // Baseline read from one-row statements, compared below with insertRows run outside and then
  // inside a transaction.
  const Rows one = db().rows(select);
  db().exec("delete from BULK_KINDS");
  db().insertRows("BULK_KINDS", {"K", "T", "B", "I", "U", "R", "D", "DT", "M"}, rows);
  EXPECT_EQ(db().rows(select), one);
  db().exec("delete from BULK_KINDS");
  {
    TransactionGuard tx(db());
    db().insertRows("BULK_KINDS", {"K", "T", "B", "I", "U", "R", "D", "DT", "M"}, rows);
    tx.commit();
  }
  EXPECT_EQ(db().rows(select), one);
  // The blob "a\0b" reads back as hex 610062, so the zero byte survives. In row 3, NULL columns
  // read as empty text, while the is-null flags read 1.
  EXPECT_EQ(one[0], (Row{"1", "한글 'q'", "610062", "-9000000000", "18000000000000000000", "12.5", "2024-06-07",
                         "2024-06-07 08:09:10", "5", "0", "0"}));
  EXPECT_EQ(one[2], (Row{"3", "", "", "", "", "", "", "", "", "1", "1"}));
  // A refused row fails the array as it fails a statement.
  db().exec("delete from BULK_KINDS");
  TransactionGuard tx(db());
  // The second row repeats key 1, which makes the whole array throw SqlError; the guard is left
  // uncommitted.
  EXPECT_THROW(db().insertRows("BULK_KINDS", {"K", "T"}, {{1, "a"}, {1, "b"}}), SqlError);
  db().exec("drop table BULK_KINDS");
}

TEST_F(DataModuleTest, RawRowsHoldWhatRowsReads) {
  db().exec("create table if not exists RAW_KINDS (K int primary key, T varchar(50) null, B blob null, I bigint null, "
            "D date null, DT datetime null, L mediumtext null)");
  db().exec("delete from RAW_KINDS");
  // 8 characters × 20000 = 160000 characters, which is why column L is mediumtext.
  const QString longText = QString("가나다abc").repeated(20000);
  db().insertRows("RAW_KINDS", {"K", "T", "B", "I", "D", "DT", "L"},
                  {{1, "한글 'q'", QByteArray("a\0b", 3), qint64(-9000000000LL), QDate(2024, 6, 7),
                    QDateTime(QDate(2024, 6, 7), QTime(8, 9, 10)), longText},
                   {2, "", QByteArray(""), 0, QDate(), QDateTime(), "x"},
                   {3, QString(), QByteArray(), QVariant(), QVariant(), QVariant(), QVariant()}});
  const QString select = "select K, T, B, I, D, DT, L from RAW_KINDS where K >= ? order by K";
  // Both reads use the same positional select with ? bound to 1, so their cells can be compared
  // one by one.
  const Rows rows = db().rowsPositional(select, {1});
  const RawRows raw = db().rawRows(select, {1});
  ASSERT_EQ(raw.size(), 3);
  ASSERT_EQ(raw.columns(), 7);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 7; ++c) {
      SCOPED_TRACE(QString("row %1 column %2").arg(r).arg(c).toStdString());
      // Column 2 is the blob, skipped in the text comparison and checked as bytes just below.
      if (c != 2) {
        EXPECT_EQ(raw.text(r, c), rows[r][c]);
      }
    }
  EXPECT_EQ(raw.bytes(0, 2).toByteArray(), QByteArray("a\0b", 3));
  EXPECT_EQ(raw.text(0, 6), longText);
  // NULL and the empty text stay apart.
  EXPECT_FALSE(raw.isNull(1, 1));
  EXPECT_TRUE(raw.isNull(2, 1));
  EXPECT_TRUE(raw.text(2, 1).isNull());
  EXPECT_TRUE(raw.isNull(2, 2));
  // K >= 4 matches no row, so rawRows returns zero rows.
  EXPECT_EQ(db().rawRows(select, {4}).size(), 0);
  db().exec("drop table RAW_KINDS");
}

TEST_F(DataModuleTest, TheClientWorksOnWhileTheServerStores) {
  // Rows inserted and read under an overlap are those stored and read without one; the client's work goes on
  // meanwhile, and no event is handled while a statement is on its way.
  db().exec("create table if not exists OVERLAP_ROWS (K int primary key, T mediumtext not null)");
  db().exec("delete from OVERLAP_ROWS");
  QList<QVariantList> rows;
  for (int k = 1; k <= 3000; ++k) rows << QVariantList{k, QString("줄 %1 ").arg(k).repeated(40)};
  int steps = 0, delivered = 0;
  // A zero-delay timer queued now runs only when events are processed, so delivered counts whether
  // any were.
  QTimer::singleShot(0, [&] { ++delivered; });
  {
    // The step callback counts calls, pumps TransactionGate, and keeps returning true until a
    // million steps. The test expects steps > 0 with delivered still 0, so steps ran while no
    // queued event was handled.
    SqlConnection::Overlap overlap(db(), [&] {
      ++steps;
      TransactionGate::pump();
      return steps < 1000000;
    });
    TransactionGuard tx(db());
    db().insertRows("OVERLAP_ROWS", {"K", "T"}, rows);
    tx.commit();
    const RawRows raw = db().rawRows("select K, T from OVERLAP_ROWS where K > ? order by K", {0});
    ASSERT_EQ(raw.size(), 3000);
    EXPECT_EQ(raw.text(2999, 1), rows[2999][1].toString());
  }
  EXPECT_GT(steps, 0);
  EXPECT_EQ(delivered, 0);
  // A step with nothing to do waits for the reply.
  {
    // A step that returns false at once still gets the reply: the count for K <= 1500 reads
    // "1500".
    SqlConnection::Overlap overlap(db(), [] { return false; });
    EXPECT_EQ(db().rawRows("select count(*) from OVERLAP_ROWS where K <= ?", {1500}).text(0, 0), "1500");
  }
  // Outside any Overlap, pumping delivers the timer queued earlier, so delivered becomes 1.
  TransactionGate::pump();
  EXPECT_EQ(delivered, 1);
  db().exec("drop table OVERLAP_ROWS");
}

TEST_F(DataModuleTest, ConfirmedChangeMustTouchARow) {
  // No row has NO 999, so the update touches nothing and execOne throws AppError.
  EXPECT_THROW(db().execOne("update FOLIOARK_USER set MEMO = 'x' where NO = :n", {{":n", 999}}, "update failed"),
               AppError);
  db().exec("insert into FOLIOARK_USER (NO, OFFICECODE, MEMO) values (1, 'a', 'x')");
  // Matched but unchanged still counts, so a save of unchanged values is confirmed.
  EXPECT_NO_THROW(db().execOne("update FOLIOARK_USER set MEMO = 'x' where NO = :n", {{":n", 1}}, "update failed"));
}

TEST_F(DataModuleTest, TransactionGuardRollsBack) {
  {
    // The guard goes out of scope uncommitted; a count of 0 shows the insert was undone.
    TransactionGuard g(db());
    db().exec("insert into FOLIOARK_USER (NO, OFFICECODE) values (5, 'z')");
  }
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER").toInt(), 0);
}

TEST_F(DataModuleTest, ACommitWhoseReplyWasLostIsShownAsMaybeStored) {
  // The second connection goes through a proxy in front of the server; select 1 proves the route
  // works before the proxy starts dropping replies.
  TcpProxy proxy(TestDb::tcpParams().port);
  DbParams viaProxy = TestDb::tcpParams();
  viaProxy.port = proxy.port();
  SqlConnection c("window-via-proxy", viaProxy);
  ASSERT_EQ(c.scalar("select 1").toInt(), 1);
  // The server's reply to COMMIT is swallowed, so the client cannot tell whether the commit
  // happened; the count read over db() at the end shows the row was stored.
  proxy.swallowReplyTo("COMMIT");
  ScriptedDialogs dialogs;
  WorkWindow w;
  // act runs the lambda and returns false on failure; instead of the window's failure text, the
  // dialog shows a fixed message saying the outcome is unknown and asking the user to reload
  // before saving again.
  const bool ok = w.act(
      [&] {
        TransactionGuard t(c);
        c.exec("insert into FOLIOARK_USER (NO, OFFICECODE) values (7, 'a')");
        t.commit();
      },
      QStringLiteral("저장완료"), QStringLiteral("저장실패.\r\r%1"));
  EXPECT_FALSE(ok);
  EXPECT_EQ(dialogs.messages(), QStringList{"서버의 응답을 받기 전에 연결이 끊어져 저장되었는지 알 수 없습니다.\r\r"
                                            "다시 저장하기 전에 목록을 다시 불러와 저장된 내용을 확인해 주세요."});
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER").toInt(), 1);
  // Any other failure keeps the window's own text.
  dialogs.clear();
  // For an ordinary AppError, %1 in the window's text takes the error's message, giving
  // "저장실패.\r\rboom".
  w.act([] { throw AppError("boom"); }, {}, QStringLiteral("저장실패.\r\r%1"));
  EXPECT_EQ(dialogs.messages(), QStringList{"저장실패.\r\rboom"});
}
