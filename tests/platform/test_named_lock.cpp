// Named locks of the server held by one connection's session, with a second station beside it: a lost
// session is refused, not reopened without the lock, and a release that finds the lock gone says so.
#include <gtest/gtest.h>

#include "platform/SqlConnection.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

namespace {

const QString kName = QStringLiteral("folioark_test_lock");

class NamedLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main().exec("create table if not exists lock_rows (id int not null auto_increment primary key, v varchar(20) not null)");
    main().exec("delete from lock_rows");
  }
  static SqlConnection& main() { return TestDb::ensure(); }
  static int Rows() { return main().scalar("select count(*) from lock_rows").toInt(); }
  // Ends a connection from another one, as a server restart or an administrator would.
  static void Kill(SqlConnection& victim) {
    const qint64 id = victim.scalar("select connection_id()").toLongLong();
    SqlConnection killer("killer", TestDb::params());
    killer.exec("kill connection " + QString::number(id));
  }
};

}  // namespace

TEST_F(NamedLockTest, ASessionLostWhileHoldingTheLockIsRefusedAndAnotherStationTakesIt) {
  SqlConnection station1("station1", TestDb::params());
  SqlConnection station2("station2", TestDb::params());
  {
    NamedLock lock(station1, kName);
    ASSERT_TRUE(lock.tryTake(0));
    EXPECT_FALSE(NamedLock(station2, kName).tryTake(0));
    Kill(station1);
    // The lock went with the session: the other station takes it.
    NamedLock other(station2, kName);
    ASSERT_TRUE(other.tryTake(10));
    // Nothing of the first station's work runs on a new session behind the other station's back.
    EXPECT_EQ(TestKit::ErrorOf([&] { station1.transaction(); }), SqlConnection::LockLostText());
    EXPECT_FALSE(station1.inTransaction());
    EXPECT_EQ(TestKit::ErrorOf([&] { station1.exec("insert into lock_rows (v) values ('a')"); }), SqlConnection::LockLostText());
    EXPECT_EQ(TestKit::ErrorOf([&] { station1.scalar("select 1"); }), SqlConnection::LockLostText());
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(Rows(), 0);
    // The session that held it let it go with everything that ran on it: its release is no failure.
    EXPECT_NO_THROW(lock.release());
    other.release();
  }
  // Released, the connection opens again for the next work, which takes the lock anew.
  EXPECT_EQ(station1.exec("insert into lock_rows (v) values ('b')"), 1);
  NamedLock again(station1, kName);
  EXPECT_TRUE(again.tryTake(0));
  again.release();
  EXPECT_TRUE(main().scalar("select is_used_lock(:n)", {{":n", kName}}).isNull());
}

TEST_F(NamedLockTest, AReleaseThatFindsTheLockGoneSaysSo) {
  SqlConnection station1("station1", TestDb::params());
  SqlConnection station2("station2", TestDb::params());
  // Outside a transaction: released at once.
  NamedLock lock(station1, kName);
  lock.take(0, "busy");
  station1.scalar("select release_lock(:n)", {{":n", kName}});  // let go behind the holder's back
  EXPECT_EQ(TestKit::ErrorOf([&] { lock.release(); }), SqlConnection::LockGoneText());

  // Inside one: released when it ends, and the commit, which went through, says so.
  NamedLock inTransaction(station1, kName);
  inTransaction.take(0, "busy");
  station1.transaction();
  station1.exec("insert into lock_rows (v) values ('kept')");
  inTransaction.release();
  EXPECT_FALSE(NamedLock(station2, kName).tryTake(0));  // held until the transaction ends
  station1.scalar("select release_lock(:n)", {{":n", kName}});
  EXPECT_EQ(TestKit::ErrorOf([&] { station1.commit(); }), SqlConnection::LockGoneText());
  EXPECT_FALSE(station1.inTransaction());
  EXPECT_EQ(Rows(), 1);

  // A lock let go as it should says nothing.
  NamedLock plain(station1, kName);
  plain.take(0, "busy");
  station1.transaction();
  plain.release();
  EXPECT_NO_THROW(station1.commit());
  EXPECT_TRUE(NamedLock(station2, kName).tryTake(0));
}

TEST_F(NamedLockTest, ALockAnotherStationHoldsIsRefusedWithTheCallersWords) {
  SqlConnection station2("station2", TestDb::params());
  NamedLock theirs(station2, kName);
  ASSERT_TRUE(theirs.tryTake(0));
  NamedLock ours(main(), kName);
  EXPECT_EQ(TestKit::ErrorOf([&] { ours.take(1, QStringLiteral("다른 자리에서 하는 중입니다.")); }), "다른 자리에서 하는 중입니다.");
  EXPECT_FALSE(ours.held());
  // A connection that holds no lock reopens as ever.
  Kill(main());
  EXPECT_EQ(main().scalar("select 1").toInt(), 1);
}
