/*
 * Sends HTTP requests through libcurl and converts between bytes and text for the rest of the
 * program. Each thread keeps one easy handle, which every send resets and configures again. send
 * passes one Transfer record to three callbacks: onBody appends bytes up to the request's size
 * cap, onHeader keeps the last status line, and onProgress polls the cancel flag. Cookies are
 * loaded from the request's HttpCookies into the handle's store and copied back after the
 * transfer, and the store is emptied around each request so nothing carries over. A cancel, an
 * overrun, a libcurl failure or a 3xx/4xx/5xx status each end in an HttpError.
 */
#include "platform/Http.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>
#include <mutex>

#include "platform/CurlGlobal.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"

namespace {

// This thread's handle; kept alive so that connections are reused.
class ThreadHandle {
 public:
  // Runs when the owning thread ends, because the object is thread_local.
  ~ThreadHandle() {
    if (h_) curl_easy_cleanup(h_);
  }
  // The handle is made on the first request of each thread, after the global init. A failed init
  // leaves h_ null, so the next call tries again.
  CURL* get() {
    if (!h_) {
      CurlGlobalInit();
      h_ = curl_easy_init();
      if (!h_) throw HttpError(QStringLiteral("통신을 준비할 수 없습니다 (libcurl)."), 0);
    }
    return h_;
  }

 private:
  CURL* h_ = nullptr;
};
// One object per thread, because a libcurl easy handle must not be used by two threads at once.
thread_local ThreadHandle tlHandle;

// Built-in values, used until the settings are read: a 15 s connect time-out and a 60 s total
// time-out.
struct Defaults {
  QByteArray agent = "Mozilla/5.0 (X11; Linux x86_64) Folioark/1.0";
  int connectMs = 15000;
  int totalMs = 60000;
};

// The settings are read once, on the main thread (the settings object is not shared across threads);
// a worker that comes first uses the built-in values.
Defaults defaults() {
  // These statics are shared by every thread, so the mutex guards both the one-time load and the
  // copy returned.
  static std::mutex m;
  static bool loaded = false;
  static Defaults d;
  std::lock_guard<std::mutex> lock(m);
  // Loads at most once. Any later change to the settings is not seen until the program restarts.
  if (!loaded && QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
    loaded = true;
    const Settings& s = Settings::instance();
    const QString agent = s.value(QStringLiteral("http/user_agent"));
    // An empty agent setting keeps the built-in text.
    if (!agent.isEmpty()) d.agent = agent.toUtf8();
    d.connectMs = s.intValue(QStringLiteral("http/connect_timeout_ms"), d.connectMs);
    d.totalMs = s.intValue(QStringLiteral("http/timeout_ms"), d.totalMs);
  }
  // Returns a copy, so the caller keeps a consistent set even if a load happens during its
  // request.
  return d;
}

// The context that all three callbacks receive. It lives on send's stack for the whole transfer.
struct Transfer {
  const HttpRequest* request = nullptr;
  HttpResponse* response = nullptr;
  bool tooLarge = false;
};

// libcurl hands over size*count bytes. Returning anything other than that count aborts the
// transfer with a write error, and tooLarge lets send report it as an overrun instead. For
// example, with a cap of 67,108,864, a body of 67,108,000 and a chunk of 1,000, the sum exceeds
// the cap, so the flag is set and the bytes received so far are kept.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->response->body.size() + qint64(n) > t->request->maxBodyBytes) {
    t->tooLarge = true;
    return 0;
  }
  t->response->body.append(data, qsizetype(n));
  return n;
}

// Called once per header line, with its CR/LF, which trimmed() removes. It must return n or
// libcurl aborts.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
  // Every answer of a redirect chain starts with its status line; the last one stays.
  if (line.startsWith("HTTP/")) t->response->statusLine = line;
  return n;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. Because the flag is only
// polled here, a cancel takes effect at the next progress call. A null flag never cancels.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->request->cancel && t->request->cancel->load() ? 1 : 0;
}

// Owns the header list, so it is freed when send returns, after the perform is done with it.
struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void add(const QByteArray& line) {
    // On an allocation failure curl_slist_append returns null. The old list is then kept, so it is
    // still freed, and only this line is dropped.
    if (curl_slist* l = curl_slist_append(list, line.constData())) list = l;
  }
};

// For example, text/html; Charset="EUC-KR" splits at ';', the second part matches without regard
// to case, mid(8) gives "EUC-KR" with its quotes, the quotes are stripped and the result is
// euc-kr. The first charset wins, and none gives an empty result.
QByteArray charsetOf(const QByteArray& contentType) {
  for (QByteArray part : contentType.split(';')) {
    part = part.trimmed();
    if (part.toLower().startsWith("charset=")) {
      QByteArray v = part.mid(8).trimmed();
      if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
      return v.toLower();
    }
  }
  return {};
}

constexpr char kHex[] = "0123456789ABCDEF";

// Writes the byte as %XX with upper-case digits: 0xEA has a high nibble of 14 and a low nibble of
// 10, giving %EA.
void percent(QByteArray& out, unsigned char c) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// Matches space, control bytes, DEL and every byte from 0x80 up, which covers each byte of a
// multi-byte UTF-8 character.
bool unsafeByte(unsigned char c) { return c <= 0x20 || c >= 0x7F; }

// '+' is encoded only in the path. In the query it passes through unchanged.
bool addressByte(unsigned char c, bool inPath) {
  if (unsafeByte(c)) return true;
  switch (c) {
    case '*': case '<': case '>': case '#': case '%': case '"': case '{': case '}':
    case '|': case '\\': case '^': case '[': case ']': case '`':
      return true;
    case '+':
      return inPath;
    default:
      return false;
  }
}

}  // namespace

QString HttpResponse::text() const { return Http::decode(body, charset); }

QString HttpResponse::pageText(const QByteArray& fallback) const { return Http::decodePage(body, charset, fallback); }

namespace Http {

// Called for its side effect: on the main thread, the first call reads the settings.
void loadSettings() { defaults(); }

// The lenient decoder: an unknown or unusable charset falls back to UTF-8, and no error is ever
// raised.
QString decode(const QByteArray& body, const QByteArray& charset) {
  const QByteArray cs = charset.toLower();
  if (cs.isEmpty() || cs == "utf-8" || cs == "utf8") return QString::fromUtf8(body);
  if (cs == "euc-kr" || cs == "cp949" || cs == "ks_c_5601-1987" || cs == "x-windows-949" || cs == "ms949" ||
      cs == "windows-949")
    return TextCodec::fromAnsi(body);
  if (cs == "iso-8859-1" || cs == "latin1" || cs == "us-ascii") return QString::fromLatin1(body);
  QStringDecoder decoder(cs.constData());
  if (decoder.isValid()) return decoder.decode(body);
  return QString::fromUtf8(body);
}

QByteArray metaCharset(const QByteArray& body) {
  // Only the head of the page may name its charset.
  static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
  // Only the first 4096 bytes are scanned. Reading them as Latin-1 maps each byte to one
  // character, so undecodable bytes cannot stop the match. Both <meta charset="euc-kr"> and
  // content="text/html; charset=EUC-KR" yield euc-kr.
  const QRegularExpressionMatch m = meta.match(QString::fromLatin1(body.left(4096)));
  return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

// The strict counterpart of decode. The charset is taken from the header, then from the meta tag,
// then from the fallback, and every path that meets bad bytes or an unknown name throws.
QString decodePage(const QByteArray& body, const QByteArray& headerCharset, const QByteArray& fallback) {
  QByteArray charset = headerCharset.trimmed().toLower();
  if (charset.isEmpty()) charset = metaCharset(body);
  if (charset.isEmpty()) charset = fallback.toLower();
  auto undecodable = [&](const QString& why) {
    return HttpError(QStringLiteral("페이지를 %1(으)로 읽을 수 없습니다: %2").arg(QString::fromLatin1(charset), why), 0);
  };
  // hasError catches any byte sequence that is not valid UTF-8, instead of silently replacing it.
  if (charset == "utf-8" || charset == "utf8") {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError()) throw undecodable(QStringLiteral("UTF-8이 아닌 바이트가 있습니다."));
    return text;
  }
  if (charset == "euc-kr" || charset == "cp949" || charset == "ks_c_5601-1987" || charset == "x-windows-949" ||
      charset == "ms949" || charset == "windows-949") {
    int invalid = 0;
    QString text = TextCodec::fromAnsi(body, &invalid);
    if (invalid > 0) throw undecodable(QStringLiteral("이 문자 집합에 없는 바이트가 %1곳 있습니다.").arg(invalid));
    return text;
  }
  // Latin-1 maps every byte, so this path cannot fail. Bytes above 0x7F in us-ascii text pass
  // through as Latin-1 characters.
  if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii") return QString::fromLatin1(body);
  QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
  if (!decoder.isValid()) throw undecodable(QStringLiteral("알 수 없는 문자 집합입니다."));
  QString text = decoder.decode(body);
  if (decoder.hasError()) throw undecodable(QStringLiteral("이 문자 집합에 맞지 않는 바이트가 있습니다."));
  return text;
}

HttpResponse send(const HttpRequest& request) {
  CURL* h = tlHandle.get();
  // The reset clears the previous request's options but keeps the open connections and the cookie
  // store, which is handled below.
  curl_easy_reset(h);
  const Defaults d = defaults();

  HttpResponse response;
  Transfer t{&request, &response, false};
  // libcurl writes into this buffer during the perform, so it must outlive that call. It lives on
  // the stack for the whole of send.
  char errorText[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(h, CURLOPT_URL, request.url.constData());
  // Only http and https are allowed, both for the first address and for any redirect target.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Stops libcurl from using signals for time-outs, which is needed when handles run on several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // A positive per-request value wins. Zero or a negative value falls back to the settings.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs > 0 ? request.connectTimeoutMs : d.connectMs));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(request.timeoutMs > 0 ? request.timeoutMs : d.totalMs));
  const QByteArray agent = request.userAgent.isEmpty() ? d.agent : request.userAgent;
  curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
  // An empty string accepts every encoding libcurl supports and decodes it, so onBody and its size
  // cap see decoded bytes.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  // Only takes effect when following is on. Exceeding the limit makes the perform fail.
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(request.maxRedirects));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  // The progress callback runs only while NOPROGRESS is 0, which is what makes cancelling work.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);

  HeaderList headers;
  for (const auto& [name, value] : request.headers) headers.add(name + ": " + value);
  // libcurl reads POSTFIELDS from the caller's buffer during the transfer. The Content-Type header
  // is added after the caller's own headers.
  if (request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(request.body.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
    headers.add("Content-Type: " + request.contentType);
  } else if (request.method != "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.constData());
  }
  if (headers.list) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);

  // The handle keeps its cookie store across resets: start from none, load the session's own.
  curl_easy_setopt(h, CURLOPT_COOKIELIST, "ALL");
  if (request.cookies) {
    // An empty file name turns the cookie engine on without reading any file. Each line is then
    // added in the Netscape format.
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    for (const QByteArray& line : request.cookies->lines) curl_easy_setopt(h, CURLOPT_COOKIELIST, line.constData());
  }

  const CURLcode rc = curl_easy_perform(h);

  // The cookies are written back even when the perform failed. The session's lines are replaced by
  // the full store, including the cookies this answer set.
  if (request.cookies) {
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
      request.cookies->lines.clear();
      for (curl_slist* p = list; p; p = p->next) request.cookies->lines << QByteArray(p->data);
      curl_slist_free_all(list);
    }
  }
  // Emptied again so that the next request on this thread, with or without a session, starts with
  // no cookies.
  curl_easy_setopt(h, CURLOPT_COOKIELIST, "ALL");
  // The list of cookie files the session's "" started goes too: a reset of the handle would lose it
  // without freeing it.
  if (request.cookies) curl_easy_setopt(h, CURLOPT_COOKIEFILE, nullptr);

  // The status stays 0 when no answer arrived.
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  response.status = int(status);
  char* type = nullptr;
  // The string belongs to the handle, so it is copied before the handle is used again.
  if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;
  response.charset = charsetOf(response.contentType);
  char* effective = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) response.effectiveUrl = effective;

  // The order matters. A cancel and an overrun both also produce a failure code, so they are
  // tested before the generic rc check to get their own messages.
  if (rc == CURLE_ABORTED_BY_CALLBACK) throw HttpError(QStringLiteral("요청이 취소되었습니다."), 0, true);
  if (t.tooLarge)
    throw HttpError(QStringLiteral("응답이 너무 큽니다 (%1 바이트 초과).").arg(request.maxBodyBytes), int(status));
  if (rc != CURLE_OK) {
    throw HttpError(CurlFailureText(rc, errorText), int(status));
  }
  // Uses the last status line onHeader kept, or "HTTP <code>" when none came.
  const QString statusText =
      response.statusLine.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : QString::fromLatin1(response.statusLine);
  if (status >= 400) throw HttpError(QStringLiteral("서버가 오류로 응답했습니다: \"%1\"").arg(statusText), int(status));
  // Reached when followRedirects is off, because an exceeded redirect limit already failed above.
  if (status >= 300)
    throw HttpError(QStringLiteral("서버가 다른 주소로 보냈습니다(따라가지 않음): \"%1\"").arg(statusText), int(status));
  return response;
}

// A plain GET with every default: no cookies, no redirects, and the time-outs and agent from the
// settings.
HttpResponse get(const QByteArray& url) {
  HttpRequest r;
  r.url = url;
  return send(r);
}

QByteArray encodeAddress(const QString& url) {
  const QByteArray in = url.toUtf8();
  qsizetype start = 0;
  const qsizetype scheme = in.indexOf("://");
  if (scheme >= 0) {
    // The authority ends at the first "/" or "?" after the scheme.
    qsizetype k = scheme + 3;
    while (k < in.size() && in.at(k) != '/' && in.at(k) != '?') ++k;
    start = k;
  }
  QByteArray out = in.left(start);
  out.reserve(in.size() * 3 / 2);
  bool inPath = true;
  for (qsizetype i = start; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in.at(i));
    // Only the first '?' switches modes. Later ones pass through, since they are in neither byte
    // set.
    if (c == '?' && inPath) {
      inPath = false;
      out += '?';
      continue;
    }
    if (addressByte(c, inPath))
      percent(out, c);
    else
      out += char(c);
  }
  return out;
}

// Example: "a b%20" becomes "a%20b%20", and the existing %20 is kept as it was.
QByteArray encodeUnsafe(const QString& url) {
  const QByteArray in = url.toUtf8();
  QByteArray out;
  out.reserve(in.size() * 3 / 2);
  for (const char ch : in) {
    const auto c = static_cast<unsigned char>(ch);
    if (unsafeByte(c))
      percent(out, c);
    else
      out += ch;
  }
  return out;
}

// Example: x?key=abc&Page=2&token with the names KEY and token becomes x?key=****&Page=2&token.
// Names match without regard to case, the original spelling of the name is kept, and a parameter
// with no '=' is not masked.
QString maskQuery(const QString& url, const QStringList& names) {
  const qsizetype q = url.indexOf(u'?');
  if (q < 0) return url;
  QStringList parts = url.mid(q + 1).split(u'&');
  for (QString& p : parts) {
    const qsizetype eq = p.indexOf(u'=');
    const QString name = eq < 0 ? p : p.left(eq);
    for (const QString& n : names)
      if (name.compare(n, Qt::CaseInsensitive) == 0 && eq >= 0) p = name + QStringLiteral("=****");
  }
  return url.left(q + 1) + parts.join(u'&');
}

}  // namespace Http
