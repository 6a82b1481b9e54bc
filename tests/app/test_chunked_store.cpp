// Rows stored a chunk at a time: a refused chunk goes again row by row, a chunk that may not be sent
// again (its connection lost, or the reply to its commit lost) never is, and a stop comes between
// commits.
#include <gtest/gtest.h>

#include "app/ChunkedStore.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "support/TcpProxy.h"
#include "support/TestDb.h"

using ChunkedStore::Outcome;

namespace {

class ChunkedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &TestDb::ensure();
    db_->exec("create table if not exists chunk_rows (k int primary key, v varchar(5) not null)");
    db_->exec("delete from chunk_rows");
  }
  void TearDown() override { db_->exec("drop table if exists chunk_rows"); }
  QList<int> Keys() {
    QList<int> out;
    for (const Row& r : db_->rows("select k from chunk_rows order by k")) out << r[0].toInt();
    return out;
  }
  // Stores rows k = 0..count-1 with value values[k], each chunk marked by a statement of its own text.
  ChunkedStore::Steps Steps(SqlConnection& c, const QStringList& values) {
    ChunkedStore::Steps s;
    s.store = [&c, values](int from, int to) {
      c.scalar(QStringLiteral("select 'chunk %1-%2'").arg(from).arg(to));
      QList<QVariantList> rows;
      for (int k = from; k < to; ++k) rows << QVariantList{k, values[k]};
      c.insertRows(QStringLiteral("chunk_rows"), {QStringLiteral("k"), QStringLiteral("v")}, rows);
    };
    return s;
  }
  SqlConnection* db_ = nullptr;
};

QStringList Values(int n, int tooLong = -1) {
  QStringList v;
  for (int k = 0; k < n; ++k) v << (k == tooLong ? QStringLiteral("toolong") : QStringLiteral("v%1").arg(k));
  return v;
}

}  // namespace

TEST_F(ChunkedStoreTest, ARefusedChunkGoesAgainRowByRow) {
  // Row 6 is refused (wider than its column), in the second chunk of four.
  const struct {
    bool countAndGoOn;
    Outcome::End end;
    int done;
    QList<int> keys;
  } cases[] = {
      {false, Outcome::Refused, 6, {0, 1, 2, 3, 4, 5}},
      {true, Outcome::Complete, 10, {0, 1, 2, 3, 4, 5, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    db_->exec("delete from chunk_rows");
    ChunkedStore::Steps s = Steps(*db_, Values(10, 6));
    QList<int> refused, committed;
    s.refused = [&](int row, const std::exception& e) {
      EXPECT_TRUE(ChunkedStore::MaySendAgain(e));
      refused << row;
      return c.countAndGoOn;
    };
    s.committed = [&](int done) {
      committed << done;
      return true;
    };
    const Outcome o = ChunkedStore::Store(*db_, 10, 4, s);
    EXPECT_EQ(o.end, c.end) << c.countAndGoOn;
    EXPECT_EQ(o.done, c.done);
    EXPECT_EQ(refused, QList<int>{6});
    EXPECT_EQ(Keys(), c.keys);
    if (c.countAndGoOn) {
      EXPECT_EQ(committed, QList<int>({4, 5, 6, 8, 10}));  // the refused row is not committed
    } else {
      EXPECT_EQ(o.at, 6);
      EXPECT_TRUE(o.message.contains("Data too long")) << o.message.toStdString();
    }
  }
}

TEST_F(ChunkedStoreTest, AChunkThatMayNotBeSentAgainIsNot) {
  // After the first chunk, the second one's connection is cut (the server rolls it back) or the reply
  // to its COMMIT is lost (the server committed it). Neither is sent again, row by row or otherwise.
  for (bool commitReplyLost : {false, true}) {
    db_->exec("delete from chunk_rows");
    TcpProxy proxy(TestDb::tcpParams().port);
    DbParams p = TestDb::tcpParams();
    p.port = proxy.port();
    SqlConnection c(QStringLiteral("via-proxy"), p);
    ChunkedStore::Steps s = Steps(c, Values(10));
    s.committed = [&](int done) {
      if (done == 4) {
        if (commitReplyLost)
          proxy.swallowReplyTo("COMMIT");
        else
          proxy.cutBefore("chunk 4-8");
      }
      return true;
    };
    bool refusedCalled = false;
    s.refused = [&](int, const std::exception&) { return refusedCalled = true; };
    const Outcome o = ChunkedStore::Store(c, 10, 4, s);
    EXPECT_EQ(o.end, Outcome::Lost) << commitReplyLost;
    EXPECT_FALSE(refusedCalled);
    EXPECT_EQ(o.done, 4);
    EXPECT_EQ(o.at, 4);
    EXPECT_EQ(o.unknown(), commitReplyLost);
    EXPECT_EQ(o.unknownTo, commitReplyLost ? 8 : -1);
    try {
      std::rethrow_exception(o.error);
    } catch (const std::exception& e) {
      EXPECT_FALSE(ChunkedStore::MaySendAgain(e));
    }
    int sent = 0;
    for (const QByteArray& statement : proxy.statements()) sent += statement.contains("chunk 4-8");
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(Keys(), commitReplyLost ? QList<int>({0, 1, 2, 3, 4, 5, 6, 7}) : QList<int>({0, 1, 2, 3}));
  }
  // What the server refused may be sent again; so may a value that could not be made.
  EXPECT_TRUE(ChunkedStore::MaySendAgain(SqlError("Data too long", 1406, true)));
  EXPECT_TRUE(ChunkedStore::MaySendAgain(AppError("'x' is not a valid integer value")));
  EXPECT_FALSE(ChunkedStore::MaySendAgain(AppError(SqlConnection::CommitUnknownText(), true)));
}

TEST_F(ChunkedStoreTest, AStopComesBetweenCommits) {
  ChunkedStore::Steps s = Steps(*db_, Values(10));
  s.committed = [](int done) { return done < 4; };
  const Outcome o = ChunkedStore::Store(*db_, 10, 4, s);
  EXPECT_EQ(o.end, Outcome::Stopped);
  EXPECT_EQ(o.done, 4);
  EXPECT_EQ(Keys(), QList<int>({0, 1, 2, 3}));
  // A stop asked at the very end leaves nothing undone.
  db_->exec("delete from chunk_rows");
  s.committed = [](int) { return false; };
  EXPECT_EQ(ChunkedStore::Store(*db_, 3, 4, s).end, Outcome::Complete);
}
