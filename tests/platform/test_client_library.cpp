// The fast paths (array binding, statements run without blocking) act on the driver's client handle
// with the program's own client library; where the driver runs another one, everything goes through it.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/SqlConnection.h"
#include "support/TcpProxy.h"
#include "support/TestDb.h"

namespace {

// Collects each Qt log message's text during a test, so the test can count the lines the
// connection writes.
QStringList gLogged;
void Note(QtMsgType, const QMessageLogContext&, const QString& text) { gLogged << text; }

class ClientLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDb::ensure().exec("create table if not exists library_rows (a int not null, b varchar(20) not null)");
    TestDb::ensure().exec("delete from library_rows");
    gLogged.clear();
    // The previous handler is kept so TearDown can restore it, and gLogged is cleared first so
    // each test sees only its own lines.
    previous_ = qInstallMessageHandler(Note);
  }
  void TearDown() override {
    qInstallMessageHandler(previous_);
    // Drops any library assumption a test forced, so later tests use the real check again.
    SqlConnection::assumeSameClientLibrary(std::nullopt);
  }
  // Three rows stored in one transaction through a proxy; returns the insert statements the server got.
  static QList<QByteArray> Store(const QString& name, int from) {
    // The proxy records each statement text that reaches the server, and the tests compare those
    // texts.
    TcpProxy proxy(TestDb::tcpParams().port);
    DbParams p = TestDb::tcpParams();
    p.port = proxy.port();
    SqlConnection c(name, p);
    {
      const SqlConnection::Overlap overlap(c, [] { return false; });
      TransactionGuard t(c);
      c.insertRows("library_rows", {"a", "b"}, {{from, "가"}, {from + 1, "나"}, {from + 2, "다"}});
      t.commit();
      // The rows are read back with a bound parameter to confirm that all three were stored with
      // their text.
      const RawRows back = c.rawRows("select a, b from library_rows where a >= ? order by a", {from});
      EXPECT_EQ(back.size(), 3);
      EXPECT_EQ(back.text(2, 1), "다");
    }
    QList<QByteArray> inserts;
    for (const QByteArray& s : proxy.statements())
      if (s.startsWith("insert into library_rows")) inserts << s;
    return inserts;
  }
  QtMessageHandler previous_ = nullptr;
};

}  // namespace

TEST_F(ClientLibraryTest, TheDriverOfThisSystemRunsTheProgramsLibrary) {
  // A single insert with one (?,?) group means the three rows went in one array-bound statement.
  EXPECT_EQ(Store("same", 1), QList<QByteArray>({"insert into library_rows (a,b) values (?,?)"}));
  EXPECT_TRUE(SqlConnection::sameClientLibrary());
  EXPECT_EQ(gLogged, QStringList());
}

TEST_F(ClientLibraryTest, ADriverWithAnotherLibraryTakesEveryStatementAndTheLogSaysSoOnce) {
  // With the other library forced, each Store sends one insert with a placeholder group per row,
  // and the note about it is logged only once across both connections.
  SqlConnection::assumeSameClientLibrary(false);
  EXPECT_EQ(Store("other1", 1), QList<QByteArray>({"insert into library_rows (a,b) values (?,?),(?,?),(?,?)"}));
  EXPECT_EQ(Store("other2", 4), QList<QByteArray>({"insert into library_rows (a,b) values (?,?),(?,?),(?,?)"}));
  EXPECT_FALSE(SqlConnection::sameClientLibrary());
  EXPECT_EQ(TestDb::ensure().scalar("select count(*) from library_rows").toInt(), 6);
  ASSERT_EQ(gLogged.size(), 1);
  EXPECT_TRUE(gLogged[0].contains("클라이언트 라이브러리")) << gLogged[0].toStdString();
  EXPECT_TRUE(gLogged[0].contains("libmariadb")) << gLogged[0].toStdString();
}
