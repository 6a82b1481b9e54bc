#pragma once
// An FTP client on libcurl: one session, binary transfers, TLS whenever the server offers it (its
// certificate verified), credentials handed to curl apart from the address, time-outs on connect and
// on stalled transfers, and a deadline on every transfer. One thread at a time may use it; cancel()
// may come from any thread.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

struct FtpParams {
  QString host;
  int port = 21;
  QString user, password;
  // CA certificates that the server's TLS certificate must chain to; the system's store when empty.
  QString caFile;
  int connectTimeoutSec = 30;
  // A transfer that moves less than one byte a second for this long fails; so does a silent server.
  int stallTimeoutSec = 60;
  // Every connection, listing and transfer that is given no deadline of its own ends after this long,
  // however slowly the server keeps it going.
  int deadlineSec = 120;
};

struct FtpEntry {
  enum class Kind { File, Folder, Other };
  QString name;  // as the server sent it, unchecked
  Kind kind = Kind::Other;
  qint64 size = -1;  // -1 when the listing gives none
  QDateTime modified;
};

class Ftp {
 public:
  // Bytes received so far in the running transfer.
  using Progress = std::function<void(qint64 received)>;

  explicit Ftp(const FtpParams& params);
  ~Ftp();
  Ftp(const Ftp&) = delete;
  Ftp& operator=(const Ftp&) = delete;

  // Connects and logs in. Throws AppError with the reason.
  void connect();
  // Ends the session politely (QUIT) when one is open.
  void disconnect();

  // The entries of a folder ("/" or "/a/b/"): MLSD, or LIST where the server lacks it. The folder's
  // own and its parent's entries are left out.
  QList<FtpEntry> list(const QString& folder);
  // Retrieves a file into localPath (created or emptied). A file that grows beyond maxBytes (when not
  // negative), or that is not in after deadlineSec seconds (the session's deadline when 0), is stopped
  // there. On any failure the local file is removed and AppError thrown. Returns the bytes written.
  qint64 retrieve(const QString& remotePath, const QString& localPath, const Progress& progress = {},
                  qint64 maxBytes = -1, int deadlineSec = 0);
  // A small file into memory; more than maxBytes is a failure.
  QByteArray retrieveBytes(const QString& remotePath, qint64 maxBytes);

  // Makes the running and every later transfer fail until resetCancel().
  void cancel() { cancelled_ = true; }
  void resetCancel() { cancelled_ = false; }
  bool cancelled() const { return cancelled_; }

  // The address of a remote path, every segment percent-escaped; never holds credentials.
  static QByteArray url(const QString& host, int port, const QString& path);
  // Listing parsers; lines they cannot read are skipped.
  static QList<FtpEntry> parseMlsd(const QByteArray& listing);
  static QList<FtpEntry> parseList(const QByteArray& listing);

 private:
  struct Transfer;
  void* handle();
  void prepare(const QString& path);
  // Received bytes and progress of the next transfer go to t; it ends after deadlineSec seconds (the
  // session's deadline when 0).
  void attach(Transfer& t, int deadlineSec = 0);
  void perform(const QString& what, const Transfer& t);

  FtpParams params_;
  void* curl_ = nullptr;
  bool mlsdRefused_ = false;
  std::atomic<bool> cancelled_{false};
  char error_[256] = {};
};
