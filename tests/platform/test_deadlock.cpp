// A transaction the server ends to break a deadlock ends in the connection too: nothing after it runs on
// its own and no commit reports work that is gone. A lock wait that timed out ends only its statement.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

namespace {

class DeadlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QStringList ids;
    for (int i = 1; i <= 200; ++i) ids << QStringLiteral("(%1)").arg(i);
    main().exec("create table if not exists deadlock_probe (id int primary key, n int not null default 0) "
                "engine=InnoDB");
    main().exec("delete from deadlock_probe");
    main().exec("insert into deadlock_probe (id) values " + ids.join(u','));
    main().exec("create table if not exists deadlock_rows (id int not null auto_increment primary key, "
                "v varchar(20) not null) engine=InnoDB");
    main().exec("delete from deadlock_rows");
  }
  static SqlConnection& main() { return TestDb::ensure(); }
  static QStringList Stored() {
    QStringList out;
    for (const Row& r : main().rows("select v from deadlock_rows order by id")) out << r.value(0);
    return out;
  }
  // The other station takes rows 2 to 200 of the probe, then waits for row 1, which `c` holds. Its
  // transaction is the heavier one, so the server picks `c`'s to end. Returns once its wait is in InnoDB's
  // lock tables: `c` must ask for its lock after that, or both waits may start together and the server
  // end the other's by its time-out instead of finding the deadlock.
  std::thread OtherStationWaitsForRowOne(SqlConnection& c, QString* outcome) {
    const qint64 holder = TestDb::connectionId(c);
    std::thread t([outcome] {
      try {
        SqlConnection o(QStringLiteral("other station"), TestDb::params());
        TransactionGuard tx(o);
        o.exec("update deadlock_probe set n = n + 1 where id >= 2");
        o.exec("update deadlock_probe set n = n + 1 where id = 1");
        tx.commit();
        *outcome = QStringLiteral("committed");
      } catch (const std::exception& e) {
        *outcome = ExceptionMessage(e);
      }
    });
    if (TestDb::waitForRowLockWaiters(holder, 1) != 1) {
      c.rollback();  // lets the other station go on
      t.join();
      return {};
    }
    return t;
  }
};

}  // namespace

// The deadlock comes to the statement through the driver or through the client library; after it every
// kind of statement, and the commit, is refused until the transaction is ended, and nothing of the
// transaction is stored.
TEST_F(DeadlockTest, ADeadlockInsideATransactionEndsItUntilRolledBack) {
  struct Case {
    const char* name;
    std::function<void(SqlConnection&)> meetsTheOther;
  };
  const Case cases[] = {
      {"statement", [](SqlConnection& c) { c.exec("update deadlock_probe set n = n + 1 where id = 2"); }},
      {"rows read whole", [](SqlConnection& c) { c.rawRows("select n from deadlock_probe where id = 2 for update"); }},
  };
  for (bool ending : {false, true})
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + (ending ? ", then commit" : ", then rollback"));
      main().exec("delete from deadlock_rows");
      SqlConnection c(QStringLiteral("station"), TestDb::params());
      c.transaction();
      c.exec("insert into deadlock_rows (v) values ('before')");
      KeyedInserter keys(c, "deadlock_rows", "id", {"v"});
      keys.insert({"keyed"});
      c.exec("update deadlock_probe set n = n + 1 where id = 1");
      QString outcome;
      std::thread other = OtherStationWaitsForRowOne(c, &outcome);
      ASSERT_TRUE(other.joinable()) << "the other station never waited for row 1";
      int code = 0;
      try {
        k.meetsTheOther(c);
      } catch (const SqlError& e) {
        code = e.code();
      }
      other.join();
      ASSERT_EQ(code, SqlError::kDeadlock);
      EXPECT_EQ(outcome, "committed");
      EXPECT_TRUE(c.inTransaction());

      const std::function<void()> after[] = {
          [&] { c.exec("insert into deadlock_rows (v) values ('after')"); },
          [&] { c.insertRows("deadlock_rows", {"v"}, {{"after"}, {"after"}}); },
          [&] { c.rawRows("select count(*) from deadlock_rows"); },
          [&] { c.scalar("select 1"); },
          [&] { keys.insert({"after"}); },
      };
      for (const auto& statement : after) {
        try {
          statement();
          ADD_FAILURE() << "a statement ran after the server ended the transaction";
        } catch (const SqlError& e) {
          EXPECT_EQ(e.code(), SqlError::kDeadlock);
          EXPECT_EQ(e.message(), SqlConnection::DeadlockEndedText());
        }
      }
      if (ending) {
        try {
          c.commit();
          ADD_FAILURE() << "a commit reported work the server had undone";
        } catch (const SqlError& e) {
          EXPECT_EQ(e.message(), SqlConnection::DeadlockEndedText());
        }
      } else {
        c.rollback();
      }
      EXPECT_FALSE(c.inTransaction());
      EXPECT_EQ(Stored(), QStringList());
      // Afterwards the connection works as before, in a transaction too.
      {
        TransactionGuard tx(c);
        c.exec("insert into deadlock_rows (v) values ('later')");
        tx.commit();
      }
      EXPECT_EQ(Stored(), QStringList{"later"});
    }
  EXPECT_EQ(SqlConnection::DeadlockEndedText(),
            "다른 자리의 작업과 서로 기다리게 되어 서버가 진행 중이던 작업을 모두 취소했습니다. 저장된 것은 없습니다. "
            "다시 실행해 주세요.");
}

// A lock wait that timed out (1205) undoes only the statement that waited: the transaction goes on and
// its work is committed.
TEST_F(DeadlockTest, ALockWaitTimeoutLeavesTheTransactionOpen) {
  SqlConnection other(QStringLiteral("other station"), TestDb::params());
  other.transaction();
  other.exec("update deadlock_probe set n = n + 1 where id = 1");
  SqlConnection c(QStringLiteral("station"), TestDb::params());
  c.exec("set session innodb_lock_wait_timeout = 1");
  c.transaction();
  c.exec("insert into deadlock_rows (v) values ('before')");
  int code = 0;
  try {
    c.exec("update deadlock_probe set n = n + 1 where id = 1");
  } catch (const SqlError& e) {
    code = e.code();
  }
  EXPECT_EQ(code, 1205);
  other.rollback();
  c.exec("insert into deadlock_rows (v) values ('after')");
  c.commit();
  EXPECT_EQ(Stored(), (QStringList{"before", "after"}));
}

// Running a statement once more after a deadlock belongs around a whole transaction, never inside one.
TEST_F(DeadlockTest, TheOnceMoreHelperRefusesToStartInsideATransaction) {
  SqlConnection c(QStringLiteral("station"), TestDb::params());
  int runs = 0;
  {
    TransactionGuard tx(c);
    c.exec("insert into deadlock_rows (v) values ('before')");
    EXPECT_EQ(TestKit::ErrorOf([&] { OnceMoreOnDeadlock(c, [&] { return ++runs; }); }),
              SqlConnection::OnceMoreInTransactionText());
    EXPECT_EQ(runs, 0);
    tx.commit();
  }
  EXPECT_EQ(Stored(), QStringList{"before"});
  EXPECT_EQ(OnceMoreOnDeadlock(c, [&] { return ++runs; }), 1);
  EXPECT_EQ(SqlConnection::OnceMoreInTransactionText(),
            "진행 중인 트랜잭션 안에서는 작업을 한 번 더 실행할 수 없습니다. 트랜잭션 전체를 다시 실행해야 합니다.");
}
