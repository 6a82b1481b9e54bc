#pragma once
// The HTTP client of the web windows, on libcurl: one easy handle per thread, reused for every request
// that thread makes. A request fails (HttpError) on a transport error, a time-out, a 4xx/5xx answer or
// a 3xx answer it was not asked to follow; the body comes back as the server's raw bytes with the
// charset the server named. Cookies and redirects are off unless a request asks for them; TLS peers
// are always verified.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <atomic>

#include "platform/AppError.h"

// Cookies kept between the requests of one window's session (Netscape cookie-file lines).
struct HttpCookies {
  QList<QByteArray> lines;
  void clear() { lines.clear(); }
};

struct HttpRequest {
  QByteArray url;  // sent as it is: encode it first (see Http::encodeAddress / Http::encodeUnsafe)
  QByteArray method = "GET";
  QByteArray body;  // POST only
  QByteArray contentType = "application/x-www-form-urlencoded";
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray userAgent;  // empty: the agent text of the settings
  bool followRedirects = false;
  int maxRedirects = 5;
  HttpCookies* cookies = nullptr;  // null: no cookie is sent or kept
  int connectTimeoutMs = 0;        // 0: http/connect_timeout_ms of the settings (15 s)
  int timeoutMs = 0;               // whole request; 0: http/timeout_ms of the settings (60 s)
  qint64 maxBodyBytes = 64LL << 20;
  // Set from another thread to abandon the request (it then fails with cancelled()).
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
  int status = 0;
  QByteArray statusLine;   // "HTTP/1.1 200 OK"
  QByteArray body;         // raw bytes
  QByteArray contentType;  // as the server sent it, e.g. "text/xml; charset=utf-8"
  QByteArray charset;      // the charset named in the content type, lower case; empty when none
  QByteArray effectiveUrl; // after redirects
  // The body as text: decoded by the charset (UTF-8 when none or unknown; EUC-KR/CP949 through the
  // system's code page).
  QString text() const;
  // The body as a page (Http::decodePage): a charset named only in the page's head is honoured too,
  // fallback where neither names one. Throws HttpError when the page cannot be decoded.
  QString pageText(const QByteArray& fallback = "utf-8") const;
};

class HttpError : public AppError {
 public:
  // status 0 for transport failures and cancels.
  HttpError(const QString& message, int status, bool cancelled = false)
      : AppError(message), status_(status), cancelled_(cancelled) {}
  int status() const { return status_; }
  bool cancelled() const { return cancelled_; }

 private:
  int status_;
  bool cancelled_;
};

namespace Http {
// Reads the agent text and the time-outs from the settings. Main thread only (a job calls it before its
// worker starts); until then requests use the built-in values.
void loadSettings();
// Runs the request on this thread's handle. Throws HttpError.
HttpResponse send(const HttpRequest& request);
HttpResponse get(const QByteArray& url);

// Address encoder for whole addresses: in the path and the query, blanks and control characters,
// characters beyond ASCII and * < > # % " { } | \ ^ [ ] ` become the "%XX" (upper-case) of their UTF-8
// bytes; in the path "+" too. Scheme, host and port are left alone. "%" is encoded as well, so an
// address must not be encoded twice.
QByteArray encodeAddress(const QString& url);
// The plain form: only blanks, control characters and characters beyond ASCII become "%XX"; every
// other character, "%" included, goes as it is.
QByteArray encodeUnsafe(const QString& url);

// The address with the values of the named query parameters replaced by "****" (for request logs).
QString maskQuery(const QString& url, const QStringList& names);

// Decodes a body by a charset name as servers give it.
QString decode(const QByteArray& body, const QByteArray& charset);
// The one rule for every page the program reads: decoded by the charset the server named, else by the
// one a meta tag in the page's head names, else by the caller's fallback. A page that charset cannot
// read (a byte sequence it does not allow, or a charset we do not know) throws HttpError: such a page
// is a failure, never a record.
QString decodePage(const QByteArray& body, const QByteArray& headerCharset, const QByteArray& fallback = "utf-8");
// The charset a page names in a meta tag of its head, lower case; empty when none.
QByteArray metaCharset(const QByteArray& body);
}  // namespace Http
