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

}  // namespace
