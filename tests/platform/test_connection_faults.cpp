// A connection that breaks: a statement the server ran is never run again, and a connection found
// dead before anything was sent is reopened.
#include <gtest/gtest.h>

#include "support/TcpProxy.h"
#include "platform/SqlConnection.h"
#include "support/TestDb.h"

namespace {

class ConnectionFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    main().exec(
        "create table if not exists fault_rows (id int not null auto_increment primary key, v varchar(20) not null)");
    main().exec("delete from fault_rows");
    main().exec("delete from FOLIOARK_USER");
  }
  void TearDown() override { main().exec("drop trigger if exists fault_insert"); }
  static SqlConnection& main() { return TestDb::ensure(); }
  static int count(const QString& table) { return main().scalar("select count(*) from " + table).toInt(); }
  // Ends a connection from another one, as a server restart or an administrator would.
  static void kill(SqlConnection& victim) {
    const qint64 id = victim.scalar("select connection_id()").toLongLong();
    SqlConnection killer("killer", TestDb::params());
    killer.exec("kill connection " + QString::number(id));
  }
  // A connection that goes through the proxy.
  static DbParams viaProxy(const TcpProxy& proxy) {
    DbParams p = TestDb::tcpParams();
    p.port = proxy.port();
    return p;
  }
};

TEST_F(ConnectionFaults, InsertWhoseReplyWasLostIsReportedAndNotRunAgain) {
  TcpProxy proxy(TestDb::tcpParams().port);
  SqlConnection c("via-proxy", viaProxy(proxy));
  ASSERT_EQ(c.scalar("select 1").toInt(), 1);
  proxy.swallowReplyTo("insert into fault_rows");
  try {
    c.exec("insert into fault_rows (v) values (:v)", {{":v", "once"}});
    ADD_FAILURE() << "a lost reply was taken for success";
  } catch (const SqlError& e) {
    EXPECT_TRUE(e.connectionLost()) << e.code();
    EXPECT_TRUE(e.sent());
  }
  EXPECT_EQ(count("fault_rows"), 1);
  // The next statement opens a new connection.
  EXPECT_EQ(c.scalar("select count(*) from fault_rows").toInt(), 1);
}

TEST_F(ConnectionFaults, CommitWhoseReplyWasLostLeavesTheOutcomeUnknown) {
  TcpProxy proxy(TestDb::tcpParams().port);
  SqlConnection c("via-proxy", viaProxy(proxy));
  ASSERT_EQ(c.scalar("select 1").toInt(), 1);
  proxy.swallowReplyTo("COMMIT");
  try {
    TransactionGuard t(c);
    c.exec("insert into fault_rows (v) values (:v)", {{":v", "maybe"}});
    t.commit();
    ADD_FAILURE() << "a lost reply to COMMIT was taken for success";
  } catch (const SqlError& e) {
    EXPECT_TRUE(e.outcomeUnknown());
    EXPECT_EQ(e.message(), SqlConnection::CommitUnknownText());
    // A window's "failed" is not put before it.
    EXPECT_EQ(FailureMessage(QStringLiteral("저장실패.\r\r%1"), e), SqlConnection::CommitUnknownText());
  }
  EXPECT_FALSE(c.inTransaction());
  EXPECT_EQ(count("fault_rows"), 1);  // it was stored
  // A commit the server refused is a plain failure; so is one whose connection went before it was sent.
  EXPECT_EQ(FailureMessage(QStringLiteral("저장실패.\r\r%1"), SqlError("refused", 1180, true)), "저장실패.\r\rrefused");
  SqlConnection d("direct", TestDb::params());
  d.transaction();
  d.exec("insert into fault_rows (v) values ('never')");
  kill(d);
  try {
    d.commit();
    ADD_FAILURE();
  } catch (const SqlError& e) {
    EXPECT_FALSE(e.outcomeUnknown()) << e.message().toStdString() << " " << e.code();
    EXPECT_EQ(FailureMessage(QStringLiteral("저장실패.\r\r%1"), e), "저장실패.\r\r" + e.message());
  }
  EXPECT_EQ(count("fault_rows"), 1);
}

TEST_F(ConnectionFaults, KeyAllocatorDoesNotInsertAgainAfterALostReply) {
  TcpProxy proxy(TestDb::tcpParams().port);
  SqlConnection c("via-proxy", viaProxy(proxy));
  proxy.swallowReplyTo("insert into FOLIOARK_USER");
  EXPECT_THROW(c.insertWithNextKey("FOLIOARK_USER", "NO", {{"OFFICECODE", "a"}}), SqlError);
  EXPECT_EQ(count("FOLIOARK_USER"), 1);
}

TEST_F(ConnectionFaults, KeyAllocatorTakesItsLockAgainOnANewConnection) {
  TcpProxy proxy(TestDb::tcpParams().port);
  SqlConnection c("via-proxy", viaProxy(proxy));
  // The connection breaks after the lock was taken, before the largest key is read.
  proxy.cutBefore("coalesce(max(NO)");
  EXPECT_EQ(c.insertWithNextKey("FOLIOARK_USER", "NO", {{"OFFICECODE", "a"}}), 1);
  EXPECT_EQ(count("FOLIOARK_USER"), 1);
  QList<QByteArray> seen;
  for (const QByteArray& s : proxy.statements())
    if (s.contains("get_lock") || s.contains("coalesce(max") || s.startsWith("insert")) seen << s.left(s.indexOf('('));
  EXPECT_EQ(seen, (QList<QByteArray>{"select get_lock", "select coalesce", "select get_lock", "select coalesce",
                                     "insert into FOLIOARK_USER "}));
}

TEST_F(ConnectionFaults, KeyAllocatorTriesAgainOnlyWhenTheKeyWasTaken) {
  // A trigger stands in for another program that took the key between the read and the insert
  // ("dup", once), and for any other failure ("bad"); it counts the tries in the session.
  main().exec("create trigger if not exists fault_insert before insert on FOLIOARK_USER for each row begin"
              " set @fault_tries = coalesce(@fault_tries, 0) + 1;"
              " if new.OFFICECODE = 'dup' and @fault_tries = 1 then"
              " signal sqlstate '23000' set mysql_errno = 1062, message_text = 'Duplicate entry'; end if;"
              " if new.OFFICECODE = 'bad' then"
              " signal sqlstate '45000' set mysql_errno = 1644, message_text = 'refused'; end if; end");
  main().exec("set @fault_tries = 0");
  EXPECT_EQ(main().insertWithNextKey("FOLIOARK_USER", "NO", {{"OFFICECODE", "dup"}}), 1);
  EXPECT_EQ(main().scalar("select @fault_tries").toInt(), 2);
  main().exec("set @fault_tries = 0");
  EXPECT_THROW(main().insertWithNextKey("FOLIOARK_USER", "NO", {{"OFFICECODE", "bad"}}), SqlError);
  EXPECT_EQ(main().scalar("select @fault_tries").toInt(), 1);
  main().exec("drop trigger fault_insert");
  EXPECT_EQ(count("FOLIOARK_USER"), 1);
}

TEST_F(ConnectionFaults, ConnectionKilledWhileIdleIsReopenedForTheNextStatement) {
  SqlConnection c("idle", TestDb::params());
  c.exec("insert into fault_rows (v) values ('a')");
  kill(c);
  EXPECT_EQ(c.scalar("select count(*) from fault_rows").toInt(), 1);
  kill(c);
  EXPECT_EQ(c.exec("insert into fault_rows (v) values ('b')"), 1);
  EXPECT_EQ(count("fault_rows"), 2);
}

TEST_F(ConnectionFaults, SaveAfterTheConnectionWasKilledSucceeds) {
  SqlConnection c("saver", TestDb::params());
  c.scalar("select 1");
  kill(c);
  {
    TransactionGuard t(c);
    c.exec("insert into fault_rows (v) values ('saved')");
    t.commit();
  }
  EXPECT_EQ(count("fault_rows"), 1);
}

TEST_F(ConnectionFaults, ConnectionLostInsideATransactionFailsTheRestUntilItEnds) {
  SqlConnection c("in-transaction", TestDb::params());
  c.transaction();
  c.exec("insert into fault_rows (v) values ('first')");
  kill(c);
  // The first insert went with the connection; the second must not be committed on its own.
  EXPECT_THROW(c.exec("insert into fault_rows (v) values ('second')"), SqlError);
  EXPECT_THROW(c.exec("insert into fault_rows (v) values ('third')"), SqlError);
  EXPECT_THROW(c.commit(), SqlError);
  EXPECT_EQ(count("fault_rows"), 0);
  EXPECT_EQ(c.exec("insert into fault_rows (v) values ('later')"), 1);
  EXPECT_EQ(count("fault_rows"), 1);
}

TEST_F(ConnectionFaults, NoPasswordNamesTheSettingsFileAndKey) {
  DbParams p = TestDb::params();
  p.password.clear();
  p.settingsFile = "/home/clerk/.config/folioark/folioark.ini";
  p.section = "database";
  SqlConnection c("no-password", p);
  try {
    c.open();
    ADD_FAILURE() << "opened without a password";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(),
              QStringLiteral("설정 파일 /home/clerk/.config/folioark/folioark.ini에 [database] password 값이 없습니다."));
  }
  EXPECT_FALSE(c.connected());
}

}  // namespace
