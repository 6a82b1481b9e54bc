#include <gtest/gtest.h>

#include "platform/SqlConnection.h"
#include "support/TestDb.h"

namespace {

// The settings name a socket for a local server beside the host and port they always hold; the
// socket wins, so a port with nothing behind it does not matter.
TEST(SqlConnectionSocket, SocketWinsOverHostAndPort) {
  TestDb::ensure();
  DbParams p = TestDb::params();
  p.host = "127.0.0.1";
  p.port = 1;
  SqlConnection c("socket-over-host", p);
  EXPECT_EQ(c.scalar("select 40 + 2").toInt(), 42);
}

// Date-times of a list read as the grid shows them, whatever the year; NULL is the empty text.
TEST(SqlConnectionCells, DateTimesReadAsTheGridShowsThem) {
  SqlConnection& db = TestDb::ensure();
  const Rows rows = db.rows("select cast(t as datetime) from (select '2024-03-05 07:08:09' t union all "
                            " select '0999-12-31 23:59:59' union all select '9999-01-02 00:00:00' union all "
                            " select null) d");
  EXPECT_EQ(rows, (Rows{{"2024-03-05 07:08:09"}, {"0999-12-31 23:59:59"}, {"9999-01-02 00:00:00"}, {""}}));
  const QDateTime t(QDate(1970, 1, 1), QTime(0, 0));
  EXPECT_EQ(CellText(t), "1970-01-01 00:00:00");
  EXPECT_EQ(CellText(QDateTime()), "");
}

}  // namespace
