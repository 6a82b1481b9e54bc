/*
 * Lists and downloads files on an FTP server through one libcurl easy handle, which is reused
 * between operations. Each operation calls prepare, which resets the handle's options but keeps
 * its connection. It then calls attach, which binds a Transfer on the caller's stack as the target
 * of the write and progress callbacks, and then perform, which runs the transfer and turns a
 * failure into an AppError that names the operation. Transfer carries the size limit, the overall
 * deadline and the cancel check into libcurl's callbacks. list tries MLSD first, remembers a
 * refusal until disconnect, and parses either a fact listing or Unix- and DOS-style lines.
 */
#include "platform/Ftp.h"

#include <curl/curl.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <chrono>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>

#include "platform/AppError.h"
#include "platform/CurlGlobal.h"
#include "platform/FileErrors.h"

namespace {

// A listing larger than this is no release tree.
constexpr qint64 kMaxListing = 16 * 1024 * 1024;

CURL* easy(void* h) { return static_cast<CURL*>(h); }

QString decodeName(const QByteArray& b) { return QString::fromUtf8(b); }

// Splits on LF and drops a trailing CR, so CRLF listings parse the same as LF listings. Empty
// lines are discarded, including the one after a final newline.
QList<QByteArray> lines(const QByteArray& listing) {
  QList<QByteArray> out;
  for (QByteArray line : listing.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) out << line;
  }
  return out;
}

}  // namespace

// libcurl holds this object's address as its write and progress data, so the object must outlive
// the perform it was attached for. When file is set it takes precedence; buffer is used only when
// file is null, and must then be set.
struct Ftp::Transfer {
  Ftp* ftp = nullptr;
  QFile* file = nullptr;
  QByteArray* buffer = nullptr;
  qint64 limit = -1;  // negative: none
  qint64 written = 0;
  bool overLimit = false;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  int deadlineSec = 0;
  bool overTime = false;
  const Progress* progress = nullptr;
  qint64 reported = -1;

  // Returning fewer bytes than were offered makes libcurl abort with a write error. This happens
  // when the limit would be passed or the file write falls short. Example: with limit 100 and 90
  // bytes written, a 20-byte chunk makes 110, which is over 100, so overLimit is set and none of
  // the chunk is kept.
  static size_t write(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const qint64 n = qint64(size * count);
    // A server may send more than it listed: nothing past the limit is kept.
    if (t->limit >= 0 && t->written + n > t->limit) {
      t->overLimit = true;
      return 0;
    }
    if (t->file) {
      if (t->file->write(data, n) != n) return 0;
    } else {
      t->buffer->append(data, n);
    }
    t->written += n;
    return size_t(n);
  }

  // A nonzero return aborts the transfer. Without a deadline, deadline stays at time_point::max,
  // so the time check never fires. Progress is reported only when the byte count has changed, so a
  // stall does not repeat the callback.
  static int progressed(void* self, curl_off_t, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(self);
    if (t->ftp->cancelled_) return 1;
    // Called at least once a second, also while nothing arrives.
    if (std::chrono::steady_clock::now() > t->deadline) {
      t->overTime = true;
      return 1;
    }
    if (t->progress && *t->progress && now != t->reported) {
      t->reported = now;
      (*t->progress)(qint64(now));
    }
    return 0;
  }
};

// Ensures libcurl is initialised before any handle exists; the constructor throws if it cannot be.
Ftp::Ftp(const FtpParams& params) : params_(params) { CurlGlobalInit(); }

Ftp::~Ftp() { disconnect(); }

// The handle is created on first need and created again after disconnect clears it.
void* Ftp::handle() {
  if (!curl_) curl_ = curl_easy_init();
  if (!curl_) throw AppError(QStringLiteral("libcurl을 초기화할 수 없습니다."));
  return curl_;
}

QByteArray Ftp::url(const QString& host, int port, const QString& path) {
  static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9.-]+$"));
  static const QRegularExpression v6(QStringLiteral("^\\[?[0-9A-Fa-f:.]+\\]?$"));
  QString h = host.trimmed();
  if (h.isEmpty() || (!name.match(h).hasMatch() && !v6.match(h).hasMatch()))
    throw AppError(QStringLiteral("FTP 서버 주소가 올바르지 않습니다: %1").arg(host));
  if (h.contains(u':') && !h.startsWith(u'[')) h = u'[' + h + u']';
  QByteArray out = "ftp://" + h.toLatin1() + ':' + QByteArray::number(port);
  const QStringList segments = path.split(u'/');
  for (qsizetype i = 0; i < segments.size(); ++i) {
    if (i == 0 && segments[i].isEmpty()) continue;  // the leading "/"
    out += '/' + QUrl::toPercentEncoding(segments[i]);
  }
  if (!out.endsWith('/') && (path.isEmpty() || path.endsWith(u'/'))) out += '/';
  return out;
}

// prepare must run before attach and perform for every operation, because the reset also clears
// the callbacks that attach sets. The error buffer is emptied so that a stale message is not
// reported.
void Ftp::prepare(const QString& path) {
  CURL* c = easy(handle());
  // Options go back to their defaults; the open connection and the TLS session stay for reuse.
  curl_easy_reset(c);
  error_[0] = '\0';
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_);
  curl_easy_setopt(c, CURLOPT_URL, url(params_.host, params_.port, path).constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  // libcurl copies string options, so the temporary UTF-8 arrays may end with the statement.
  curl_easy_setopt(c, CURLOPT_USERNAME, params_.user.toUtf8().constData());
  curl_easy_setopt(c, CURLOPT_PASSWORD, params_.password.toUtf8().constData());
  // TLS is tried but not required, so a server without TLS is used in plain text. A server that
  // does offer TLS must present a certificate that verifies for the host name.
  curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!params_.caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(params_.caFile).constData());
  // Only IPv4 is used. The address in the server's PASV reply is ignored, and the control
  // connection's address is used instead.
  curl_easy_setopt(c, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
  curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // There are three limits: the time to connect, the wait for each server reply, and an abort once
  // less than one byte per second has flowed for stallTimeoutSec.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(params_.connectTimeoutSec));
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(params_.stallTimeoutSec));
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(params_.stallTimeoutSec));
}

// Uses curl_ without creating it, so prepare must already have run. A deadlineSec of 0 or less
// falls back on params_.deadlineSec, and if that is also 0 or less no deadline is set. Example: 30
// puts the deadline 30 seconds after this call.
void Ftp::attach(Transfer& t, int deadlineSec) {
  CURL* c = easy(curl_);
  t.ftp = this;
  t.deadlineSec = deadlineSec > 0 ? deadlineSec : params_.deadlineSec;
  if (t.deadlineSec > 0) t.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(t.deadlineSec);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Transfer::progressed);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
}

// Failures are told apart in a fixed order: cancellation first, then the overall deadline, and
// only then libcurl's own reason. The first two both come from an abort in the progress callback,
// which libcurl reports with the same code.
void Ftp::perform(const QString& what, const Transfer& t) {
  CURL* c = easy(handle());
  const CURLcode rc = curl_easy_perform(c);
  if (rc == CURLE_OK) return;
  if (cancelled_) throw AppError(QStringLiteral("%1: 취소되었습니다.").arg(what));
  if (t.overTime) throw AppError(QStringLiteral("%1: %2초 안에 끝나지 않았습니다.").arg(what).arg(t.deadlineSec));
  throw AppError(QStringLiteral("%1: %2").arg(what, CurlFailureText(rc, error_)));
}

void Ftp::connect() {
  resetCancel();
  prepare(QStringLiteral("/"));
  // NOBODY on the root folder connects and logs in without transferring a listing.
  curl_easy_setopt(easy(curl_), CURLOPT_NOBODY, 1L);
  QByteArray none;
  Transfer t;
  t.buffer = &none;
  attach(t);
  perform(QStringLiteral("FTP 서버 %1:%2 접속").arg(params_.host).arg(params_.port), t);
}

// Clearing mlsdRefused_ makes the next connection try MLSD again.
void Ftp::disconnect() {
  // Cleaning the handle up closes its cached connection with QUIT.
  if (curl_) curl_easy_cleanup(easy(curl_));
  curl_ = nullptr;
  mlsdRefused_ = false;
}

QList<FtpEntry> Ftp::list(const QString& folder) {
  const QString path = folder.endsWith(u'/') ? folder : folder + u'/';
  QByteArray listing;
  Transfer t;
  t.buffer = &listing;
  t.limit = kMaxListing;
  // Each attempt clears the buffer and the byte count, so a partial MLSD reply cannot leak into
  // the LIST result or count against its limit.
  auto run = [&](bool mlsd) {
    listing.clear();
    t.written = 0;
    prepare(path);
    if (mlsd) curl_easy_setopt(easy(curl_), CURLOPT_CUSTOMREQUEST, "MLSD");
    attach(t);
    perform(QStringLiteral("FTP 목록 %1").arg(path), t);
  };
  bool viaMlsd = false;
  if (!mlsdRefused_) {
    try {
      run(true);
      viaMlsd = true;
    } catch (const AppError&) {
      long code = 0;
      curl_easy_getinfo(easy(curl_), CURLINFO_RESPONSE_CODE, &code);
      // Command not understood or not implemented: the server has no MLSD.
      if (t.overLimit || t.overTime || cancelled_ || (code != 500 && code != 502 && code != 504)) throw;
      // The refusal is remembered until disconnect, so later listings go straight to LIST.
      mlsdRefused_ = true;
    }
  }
  if (!viaMlsd) run(false);
  QList<FtpEntry> out;
  for (const FtpEntry& e : viaMlsd ? parseMlsd(listing) : parseList(listing))
    if (!(e.kind == FtpEntry::Kind::Folder && (e.name == u"." || e.name == u".."))) out << e;
  return out;
}

// Creates or truncates localPath first. On any later failure the partial file is closed and
// removed. A negative maxBytes means no size limit. On success the result is the file's size on
// disk.
qint64 Ftp::retrieve(const QString& remotePath, const QString& localPath, const Progress& progress, qint64 maxBytes,
                     int deadlineSec) {
  QFile file(localPath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw AppError(FileErrors::cannotCreate(localPath, FileErrors::reason(file)));
  Transfer t;
  t.file = &file;
  t.progress = &progress;
  t.limit = maxBytes;
  try {
    prepare(remotePath);
    attach(t, deadlineSec);
    try {
      perform(QStringLiteral("FTP 받기 %1").arg(remotePath), t);
    } catch (const AppError&) {
      // A size abort reaches here as a write error, and is reported as too large rather than in
      // libcurl's words.
      if (t.overLimit)
        throw AppError(QStringLiteral("FTP 받기 %1: %2바이트보다 큽니다.").arg(remotePath).arg(maxBytes));
      throw;
    }
    // Flush and then fsync, so the bytes are on disk before the file is kept.
    if (!file.flush() || ::fsync(file.handle()) != 0)
      throw AppError(FileErrors::cannotWrite(localPath, FileErrors::reason(file)));
  } catch (...) {
    file.close();
    file.remove();
    throw;
  }
  const qint64 written = file.size();
  file.close();
  return written;
}

// Works like retrieve but writes into memory, with no progress callback and with the default
// deadline.
QByteArray Ftp::retrieveBytes(const QString& remotePath, qint64 maxBytes) {
  QByteArray data;
  Transfer t;
  t.buffer = &data;
  t.limit = maxBytes;
  prepare(remotePath);
  attach(t);
  try {
    perform(QStringLiteral("FTP 받기 %1").arg(remotePath), t);
  } catch (const AppError&) {
    if (t.overLimit)
      throw AppError(QStringLiteral("FTP 받기 %1: %2바이트보다 큽니다.").arg(remotePath).arg(maxBytes));
    throw;
  }
  return data;
}

// Each line is a set of semicolon-separated facts, one space, and then the name. Keys and type
// values are compared case-insensitively. Example: "type=file;size=42 a b.txt" gives a file named
// "a b.txt" of 42 bytes.
QList<FtpEntry> Ftp::parseMlsd(const QByteArray& listing) {
  QList<FtpEntry> out;
  for (const QByteArray& line : lines(listing)) {
    // facts, one blank, the name (which may hold blanks of its own)
    const qsizetype gap = line.indexOf(' ');
    if (gap < 0) continue;
    FtpEntry e;
    e.name = decodeName(line.mid(gap + 1));
    bool self = false;
    for (const QByteArray& fact : line.left(gap).split(';')) {
      const qsizetype eq = fact.indexOf('=');
      // A fact with no "=" or with an empty key is skipped.
      if (eq <= 0) continue;
      const QByteArray key = fact.left(eq).toLower(), value = fact.mid(eq + 1);
      if (key == "type") {
        const QByteArray type = value.toLower();
        e.kind = type == "file" ? FtpEntry::Kind::File : type == "dir" ? FtpEntry::Kind::Folder : FtpEntry::Kind::Other;
        // cdir and pdir mark the listed folder and its parent; both are dropped below.
        self = type == "cdir" || type == "pdir";
      } else if (key == "size") {
        bool ok = false;
        const qint64 size = value.toLongLong(&ok);
        // A negative or unreadable size leaves e.size unchanged.
        if (ok && size >= 0) e.size = size;
      } else if (key == "modify") {
        // Only the first 14 characters are read, so fractional seconds are dropped and the time is
        // taken as UTC. A value that does not parse gives an invalid QDateTime.
        e.modified = QDateTime::fromString(QString::fromLatin1(value.left(14)), QStringLiteral("yyyyMMddHHmmss"));
        e.modified.setTimeZone(QTimeZone::utc());
      }
    }
    if (!self && !e.name.isEmpty()) out << e;
  }
  return out;
}

// Lines matching neither form are skipped. In the Unix form the name is everything after the time
// or year and one space, so names containing blanks survive whole.
QList<FtpEntry> Ftp::parseList(const QByteArray& listing) {
  // "drwxr-xr-x 2 owner group 4096 Jan 01 12:00 name" (group may be missing) and
  // "01-31-24  12:00PM  <DIR>  name".
  static const QRegularExpression unix(QStringLiteral(
      "^([-dlbcps])\\S{9}\\S?\\s+\\d+\\s+\\S+\\s+(?:\\S+\\s+)?(\\d+)\\s+[A-Za-z]{3}\\s+\\d{1,2}\\s+(?:\\d{1,2}:\\d{2}|\\d{4})\\s(.*)$"));
  static const QRegularExpression dos(
      QStringLiteral("^\\d{2}-\\d{2}-\\d{2,4}\\s+\\d{1,2}:\\d{2}\\s*[AaPp][Mm]\\s+(<DIR>|\\d+)\\s+(.*)$"));
  QList<FtpEntry> out;
  for (const QByteArray& line : lines(listing)) {
    const QString text = decodeName(line);
    FtpEntry e;
    if (const auto m = unix.match(text); m.hasMatch()) {
      const QChar type = m.captured(1).at(0);
      e.name = m.captured(3);
      e.kind = type == u'-' ? FtpEntry::Kind::File : type == u'd' ? FtpEntry::Kind::Folder : FtpEntry::Kind::Other;
      // For a symbolic link, only the part before " -> " is kept as the name.
      if (type == u'l') {
        const qsizetype arrow = e.name.indexOf(QStringLiteral(" -> "));
        if (arrow >= 0) e.name.truncate(arrow);
      }
      e.size = m.captured(2).toLongLong();
    } else if (const auto d = dos.match(text); d.hasMatch()) {
      e.name = d.captured(2);
      // A DOS <DIR> line gives a folder without a size.
      if (d.captured(1) == u"<DIR>") {
        e.kind = FtpEntry::Kind::Folder;
      } else {
        e.kind = FtpEntry::Kind::File;
        e.size = d.captured(1).toLongLong();
      }
    } else {
      continue;
    }
    if (!e.name.isEmpty()) out << e;
  }
  return out;
}
