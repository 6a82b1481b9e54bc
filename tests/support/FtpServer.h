#pragma once
// A loopback FTP server for tests: scripts/ftp_server.py on Debian's pyftpdlib, serving a folder
// read-only to one account on a free port, stopped by its own process when the object goes.
#include <QProcess>
#include <QString>

class FtpServer {
 public:
  struct Options {
    QString root{};
    bool tls = false;        // explicit TLS, required for login and data
    bool noMlsd = false;     // MLSD answered with 500
    QString shortFile{};     // remote path served half, then reported complete
    QString abortFile{};     // remote path served half, then failed with 426
    QString endlessFile{};   // remote path served on and on past its listed size
    int slowBytesPerSec = 0;
    bool hostile = false;    // hostile names added to the listings of "/"
  };

  explicit FtpServer(const Options& options);
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  static QString user();
  static QString password();
  // The certificate the server shows when TLS is on, to trust as the CA.
  static QString certificate();
  // A loopback port that nothing listens on.
  static int closedPort();
  QString log() const;

 private:
  QProcess process_;
  QString dir_;
  int port_ = 0;
};
