/*
 * Runs scripts/ftp_server.py as a child process that serves a folder over FTP on loopback; the
 * Options turn into command-line flags. The server writes its port to a file, and the constructor
 * waits for that file. All servers share one temporary folder that lasts as long as the test
 * program. It holds a certificate and key that openssl makes once, and a numbered subfolder for
 * each server with its port file and log. The password goes to the script through the environment.
 * The destructor terminates the process and kills it if it has not ended within 10 s.
 */
#include "support/FtpServer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "support/TestKit.h"

namespace {
QTemporaryDir& scratch() {
  // As a function-local static, the folder is made on first use and, as a QTemporaryDir, removed
  // with its contents when the program ends.
  static QTemporaryDir dir(QDir(TestKit::TempDir()).filePath(QStringLiteral("ftp-XXXXXX")));
  return dir;
}

// A throwaway self-signed certificate for 127.0.0.1, made once per test program.
QString makeCertificate() {
  const QString cert = scratch().filePath(QStringLiteral("cert.pem"));
  const QString key = scratch().filePath(QStringLiteral("key.pem"));
  // Only the certificate's presence is checked; every later call, and every TLS server, reuses the
  // files from the first call.
  if (QFile::exists(cert)) return cert;
  QProcess p;
  p.start(QStringLiteral("openssl"),
          {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", key, "-out",
           cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
  // A failure is recorded as a non-fatal test failure, and the certificate path is returned either
  // way.
  EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
  return cert;
}
}  // namespace

QString FtpServer::user() { return QStringLiteral("folioark_vorevaro"); }
QString FtpServer::password() { return QStringLiteral("test-only ftp pw 7"); }
QString FtpServer::certificate() { return makeCertificate(); }

int FtpServer::closedPort() {
  // Binding to port 0 lets the kernel pick a free loopback port, and getsockname reads it back.
  // listen is never called, and closing the socket leaves nothing on that port. The result is 0 if
  // bind or getsockname fails.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

FtpServer::FtpServer(const Options& options) {
  static int serial = 0;
  // The counter gives each server a subfolder of its own, server1, server2 and so on, so their
  // port files and logs stay apart.
  dir_ = scratch().filePath(QStringLiteral("server%1").arg(++serial));
  QDir().mkpath(dir_);
  const QString portFile = QDir(dir_).filePath(QStringLiteral("port"));
  QStringList args{TestKit::SourcePath(QStringLiteral("scripts/ftp_server.py")),
                   "--root", options.root, "--user", user(), "--port-file", portFile,
                   "--log", QDir(dir_).filePath(QStringLiteral("server.log"))};
  if (options.tls) {
    const QString cert = makeCertificate();
    // The key path comes from the certificate's folder, because makeCertificate writes key.pem
    // next to cert.pem.
    args << "--tls" << cert << QFileInfo(cert).absolutePath() + QStringLiteral("/key.pem");
  }
  if (options.noMlsd) args << "--no-mlsd";
  if (!options.shortFile.isEmpty()) args << "--short" << options.shortFile;
  if (!options.abortFile.isEmpty()) args << "--abort" << options.abortFile;
  if (!options.endlessFile.isEmpty()) args << "--endless" << options.endlessFile;
  if (options.slowBytesPerSec > 0) args << "--slow" << QString::number(options.slowBytesPerSec);
  if (options.hostile) args << "--hostile";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The password is passed in the environment, not among the arguments in args.
  env.insert(QStringLiteral("FOLIOARK_FTP_PASSWORD"), password());
  process_.setProcessEnvironment(env);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Debian's own Python, which has pyftpdlib.
  process_.start(QStringLiteral("/usr/bin/python3"), args);
  if (!process_.waitForStarted(30000)) {
    ADD_FAILURE() << "the FTP server did not start";
    return;
  }
  QElapsedTimer t;
  t.start();
  QFile f(portFile);
  while (!f.exists() && process_.state() == QProcess::Running && t.elapsed() < 60000) QThread::msleep(20);
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "the FTP server gave no port";
    return;
  }
  // If the file holds no number, toInt gives 0 and running() reports false.
  port_ = f.readAll().trimmed().toInt();
}

FtpServer::~FtpServer() {
  // A server that never started, or has already exited, is left alone.
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished(10000);
  }
}

QString FtpServer::log() const {
  QFile f(QDir(dir_).filePath(QStringLiteral("server.log")));
  // The whole log is read on each call; the result is empty while the file cannot be opened.
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
