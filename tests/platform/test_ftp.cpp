/*
 * Tests the FTP client against a local test server that serves a temporary tree: listing,
 * retrieval to a file and to memory, every failure path, deadlines, address building, and parsing
 * of both listing formats. Each case builds a `Tree` as the served root, gets connection settings
 * from `params`, and calls `connect` before any `list` or `retrieve`. `describe` reduces a listing
 * to one sorted string, so the server's order never matters. The server's log is read only after
 * `disconnect`.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include "platform/AppError.h"
#include "platform/Ftp.h"
#include "support/FtpServer.h"
#include "support/TestKit.h"

namespace {

// The explicit length of 15 keeps the embedded NUL. The CR, LF and CRLF mix means any line-ending
// conversion during transfer would change the bytes.
const QByteArray kMixedBytes("a\r\nb\nc\rd\0e\r\n\n\r", 15);
// Non-ASCII names with spaces exercise path encoding in listings, transfers and error messages.
const QString kFolder = QStringLiteral("하위 폴더");
const QString kFile = QStringLiteral("한글 파일.bin");

// Deterministic 300000 bytes; the i/251 term shifts the 256-byte cycle of i*7, so a chunk written
// in the wrong place shows up as a mismatch.
QByteArray bigBytes() {
  QByteArray b;
  for (int i = 0; i < 300000; ++i) b += char((i * 7 + i / 251) & 0xFF);
  return b;
}

// ASSERT_TRUE in a void helper returns from this helper only; the calling test keeps running.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  // The sentinel makes a missing file differ from any expected content, including empty content.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The directory is deleted with the `Tree`. The empty folder is what makes the empty-listing case
// possible.
struct Tree {
  QTemporaryDir dir{QDir(TestKit::TempDir()).filePath("ftptree-XXXXXX")};
  Tree() {
    writeFile(dir.filePath(kFolder + "/" + kFile), kMixedBytes);
    writeFile(dir.filePath("big.bin"), bigBytes());
    QDir().mkpath(dir.filePath(QStringLiteral("빈 폴더")));
  }
};

// TLS changes only `caFile`, which lets the client accept the server's own certificate.
FtpParams params(const FtpServer& server, bool tls) {
  FtpParams p;
  p.host = QStringLiteral("127.0.0.1");
  p.port = server.port();
  p.user = FtpServer::user();
  p.password = FtpServer::password();
  if (tls) p.caFile = FtpServer::certificate();
  p.connectTimeoutSec = 20;
  p.stallTimeoutSec = 20;
  return p;
}

// Each entry becomes kind:name:size, with size -1 for anything but a file. For example, an empty
// folder gives "D:빈 폴더:-1".
QString describe(const QList<FtpEntry>& entries) {
  QStringList out;
  for (const FtpEntry& e : entries)
    out << QStringLiteral("%1:%2:%3")
               .arg(e.kind == FtpEntry::Kind::File ? "F" : e.kind == FtpEntry::Kind::Folder ? "D" : "O", e.name)
               .arg(e.kind == FtpEntry::Kind::File ? e.size : -1);
  out.sort();
  return out.join(u'|');
}

// Over TLS with MLSD and in the clear with LIST alone, the client sees the same tree and the same bytes.
TEST(Ftp, ListsAndRetrievesTheSameOverTlsAndWithoutMlsd) {
  Tree tree;
  QTemporaryDir local(QDir(TestKit::TempDir()).filePath("ftplocal-XXXXXX"));
  // The first pass uses TLS with MLSD; the second is in the clear with MLSD disabled, so the
  // client must fall back to LIST.
  for (const bool tls : {true, false}) {
    FtpServer server({.root = tree.dir.path(), .tls = tls, .noMlsd = !tls});
    ASSERT_TRUE(server.running());
    Ftp ftp(params(server, tls));
    ftp.connect();
    EXPECT_EQ(describe(ftp.list("/")), QStringLiteral("D:빈 폴더:-1|D:하위 폴더:-1|F:big.bin:300000")) << tls;
    EXPECT_EQ(describe(ftp.list("/" + kFolder + "/")), QStringLiteral("F:한글 파일.bin:15"));
    EXPECT_EQ(describe(ftp.list(QStringLiteral("/빈 폴더/"))), QString());

    const QString target = local.filePath(QStringLiteral("out %1.bin").arg(tls));
    qint64 last = -1;
    EXPECT_EQ(ftp.retrieve("/" + kFolder + "/" + kFile, target, [&](qint64 n) { last = n; }), 15);
    EXPECT_EQ(readFile(target), kMixedBytes);
    // The progress callback's last report equals the full 15 bytes.
    EXPECT_EQ(last, 15);
    // The same target is written again; the read below shows it now holds the big file's bytes.
    EXPECT_EQ(ftp.retrieve("/big.bin", target), 300000);
    EXPECT_EQ(readFile(target), bigBytes());
    // The limit of 100 is above the file's 15 bytes, so the whole file comes back.
    EXPECT_EQ(ftp.retrieveBytes("/" + kFolder + "/" + kFile, 100), kMixedBytes);
    ftp.disconnect();
    const QString log = server.log();
    EXPECT_TRUE(log.contains(QStringLiteral("RETR"))) << log.toStdString();
    EXPECT_FALSE(log.contains(FtpServer::password())) << "the server log shows the password";
  }
}

// Every way a session or a transfer can go wrong is an error, and no partial file stays behind.
TEST(Ftp, FailuresThrowAndLeaveNoFile) {
  Tree tree;
  QTemporaryDir local(QDir(TestKit::TempDir()).filePath("ftplocal-XXXXXX"));
  const QString target = local.filePath("out.bin");

  {
    FtpServer server({.root = tree.dir.path()});
    FtpParams wrong = params(server, false);
    wrong.password = QStringLiteral("not the password");
    Ftp ftp(wrong);
    EXPECT_THROW(ftp.connect(), AppError);
  }
  {
    FtpParams down;
    down.host = QStringLiteral("127.0.0.1");
    // Nothing listens on this port, so `connect` must fail.
    down.port = FtpServer::closedPort();
    down.user = FtpServer::user();
    down.password = FtpServer::password();
    Ftp ftp(down);
    EXPECT_THROW(ftp.connect(), AppError);
  }
  {
    // A TLS server whose self-signed certificate the system's store does not vouch for.
    FtpServer server({.root = tree.dir.path(), .tls = true});
    // No `caFile` is given, so the TLS handshake has nothing to verify the certificate against.
    Ftp ftp(params(server, false));
    EXPECT_THROW(ftp.connect(), AppError);
  }
  for (const bool abort : {true, false}) {
    // One pass has the server abort mid-transfer, the other sends a short file; both must throw
    // and leave no target.
    FtpServer server({.root = tree.dir.path(), .shortFile = abort ? "" : "/big.bin", .abortFile = abort ? "/big.bin" : ""});
    Ftp ftp(params(server, false));
    ftp.connect();
    EXPECT_THROW(ftp.retrieve("/big.bin", target), AppError) << abort;
    EXPECT_FALSE(QFileInfo::exists(target)) << abort;
    EXPECT_THROW(ftp.retrieve("/no such file", target), AppError);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_THROW(ftp.retrieveBytes("/big.bin", 1000), AppError);
  }
  {
    FtpServer server({.root = tree.dir.path(), .slowBytesPerSec = 50000});
    Ftp ftp(params(server, false));
    ftp.connect();
    // At 50000 bytes a second, 300000 bytes take about 6 s, so cancelling from the first progress
    // report lands while the data is still flowing.
    try {
      ftp.retrieve("/big.bin", target, [&](qint64 n) {
        if (n > 0) ftp.cancel();
      });
      // Reached only if `retrieve` returned normally.
      ADD_FAILURE() << "a cancelled transfer succeeded";
    } catch (const AppError& e) {
      EXPECT_TRUE(e.message().endsWith(QStringLiteral("취소되었습니다."))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(target));
  }
  {
    // A file that does not end where its listing says stops at the size it may have; one that does
    // not come in time stops at its deadline. Nothing of either stays.
    FtpServer server({.root = tree.dir.path(), .endlessFile = "/big.bin"});
    Ftp ftp(params(server, false));
    ftp.connect();
    // The listing still reports 300000 bytes, although the server keeps sending past that.
    EXPECT_EQ(describe(ftp.list("/")), QStringLiteral("D:빈 폴더:-1|D:하위 폴더:-1|F:big.bin:300000"));
    // The fourth argument caps the size; the server's excess bytes trigger the error.
    EXPECT_EQ(TestKit::ErrorOf([&] { ftp.retrieve("/big.bin", target, {}, 300000); }),
              QStringLiteral("FTP 받기 /big.bin: 300000바이트보다 큽니다."));
    EXPECT_FALSE(QFileInfo::exists(target));
  }
  {
    FtpServer server({.root = tree.dir.path(), .slowBytesPerSec = 20000});
    Ftp ftp(params(server, false));
    ftp.connect();
    // At 20000 bytes a second the file needs 15 s, so the fifth argument, a 1-second deadline,
    // fires first.
    EXPECT_EQ(TestKit::ErrorOf([&] { ftp.retrieve("/big.bin", target, {}, 300000, 1); }),
              QStringLiteral("FTP 받기 /big.bin: 1초 안에 끝나지 않았습니다."));
    EXPECT_FALSE(QFileInfo::exists(target));
  }
}

// A listing and a small file have their deadline too: a server that trickles them (4 bytes a second)
// holds the session no longer than the deadline of the session's settings.
TEST(Ftp, ListingsAndSmallFilesStopAtTheirDeadline) {
  Tree tree;
  // At 4 bytes a second the 15-byte file takes about 4 s, well past the 1-second session deadline.
  FtpServer server({.root = tree.dir.path(), .slowBytesPerSec = 4});
  FtpParams p = params(server, false);
  p.deadlineSec = 1;
  Ftp ftp(p);
  ftp.connect();
  EXPECT_EQ(TestKit::ErrorOf([&] { ftp.list("/"); }), QStringLiteral("FTP 목록 /: 1초 안에 끝나지 않았습니다."));
  EXPECT_EQ(TestKit::ErrorOf([&] { ftp.retrieveBytes("/" + kFolder + "/" + kFile, 100); }),
            QStringLiteral("FTP 받기 /%1/%2: 1초 안에 끝나지 않았습니다.").arg(kFolder, kFile));
  // A file fetched without a deadline of its own stops at the session's.
  QTemporaryDir local(QDir(TestKit::TempDir()).filePath("ftplocal-XXXXXX"));
  const QString target = local.filePath("out.bin");
  EXPECT_EQ(TestKit::ErrorOf([&] { ftp.retrieve("/" + kFolder + "/" + kFile, target); }),
            QStringLiteral("FTP 받기 /%1/%2: 1초 안에 끝나지 않았습니다.").arg(kFolder, kFile));
  EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(Ftp, AddressesEscapeEverySegmentAndRefuseOddHosts) {
  // Every path segment is percent-encoded, including '#', '?', ';' and '=', so ";type=a" stays
  // part of the name. An IPv6 host is bracketed, and hosts with credentials, slashes, spaces or
  // queries throw.
  EXPECT_EQ(Ftp::url("127.0.0.1", 2121, "/"), "ftp://127.0.0.1:2121/");
  EXPECT_EQ(Ftp::url("ftp.example.com", 21, "/" + kFolder + "/a b#c?;type=a"),
            "ftp://ftp.example.com:21/%ED%95%98%EC%9C%84%20%ED%8F%B4%EB%8D%94/a%20b%23c%3F%3Btype%3Da");
  EXPECT_EQ(Ftp::url("::1", 21, "/x/"), "ftp://[::1]:21/x/");
  for (const char* host : {"", "user:pw@host", "host/path", "a b", "host?x"})
    EXPECT_THROW(Ftp::url(host, 21, "/"), AppError) << host;
}

TEST(Ftp, ListingsOfBothKindsAreRead) {
  // Unix and DOS lines are mixed. "total" and garbage lines are dropped, a symlink becomes O with
  // the text before " -> ", "." is kept as a folder, and a line missing its group still parses
  // with its name's leading blank intact.
  const QByteArray list =
      "total 12\r\n"
      "-rw-r--r--   1 owner    group         123 Jan 05 12:34 a file.txt\r\n"
      "drwxr-xr-x   2 owner    group        4096 Jan 05  2021 하위 폴더\r\n"
      "lrwxrwxrwx   1 owner    group           9 Jan 05 12:34 link -> /etc/passwd\r\n"
      "drwxr-xr-x   2 owner    group        4096 Jan 05 12:34 .\r\n"
      "-rw-r--r--   1 owner                  7 Feb 10 09:00  leading blank\r\n"
      "01-31-24  12:00PM       <DIR>          dos folder\r\n"
      "01-31-24  01:05AM                 4567 dos file.bin\r\n"
      "garbage line\n";
  EXPECT_EQ(describe(Ftp::parseList(list)),
            QStringLiteral("D:.:-1|D:dos folder:-1|D:하위 폴더:-1|F: leading blank:7|F:a file.txt:123|F:dos file.bin:4567|O:link:-1"));

  // cdir and pdir lines are dropped, fact names match in any case, and a unix symlink type becomes
  // O. Only the one space after the facts is consumed, and a line without facts is skipped.
  const QByteArray mlsd =
      "type=cdir;modify=20240101000000; .\r\n"
      "type=pdir;modify=20240101000000; ..\r\n"
      "modify=20240102030405;perm=r;size=15;type=file;unique=801g1; 한글 파일.bin\r\n"
      "Type=DIR;Size=0; a folder\r\n"
      "type=OS.unix=symlink;size=9; link\r\n"
      "type=file;size=3;  two blanks\r\n"
      "nofacts\r\n";
  const QList<FtpEntry> entries = Ftp::parseMlsd(mlsd);
  EXPECT_EQ(describe(entries), QStringLiteral("D:a folder:-1|F: two blanks:3|F:한글 파일.bin:15|O:link:-1"));
  ASSERT_EQ(entries.size(), 4);
  // The modify fact is read as UTC. Index 0 is the first kept entry, the Korean-named file.
  EXPECT_EQ(entries[0].modified, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
}

}  // namespace
