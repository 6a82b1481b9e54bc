/*
 * Tests the HTTP layer against one shared local fixture server. Covered are address escaping, key
 * masking, page decoding by charset, error statuses and redirects, cookies kept only in a session
 * object, request headers and bodies, size limits, timeouts, cancellation from another thread, and
 * concurrent use from worker threads. Small helpers build addresses on the fixture's base and turn
 * a send into the HttpError it throws. Tests that read the fixture's request log clear it first,
 * because the server and its log outlive each test. The last test checks how service settings
 * report a missing key and trim a base address.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/Http.h"
#include "platform/ServiceSettings.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "support/FixtureHttp.h"
#include "support/TestKit.h"

namespace {

// An empty fixture: the TEST_F tests share no per-test state beyond the server that Web() returns.
class HttpTest : public ::testing::Test {};

// Every call returns the same server, so its request log keeps growing across tests until clearLog
// is called.
FixtureHttp& Web() { return FixtureHttp::shared(); }


// Joins the fixture's base for the "http" scheme with the given path and returns it as UTF-8
// bytes, the type HttpRequest::url takes.
QByteArray Url(const char* path) { return (Web().base(QStringLiteral("http")) + QLatin1String(path)).toUtf8(); }

// The error a request gives, or an empty text when it succeeds.
HttpError Failure(const HttpRequest& r) {
  try {
    Http::send(r);
  } catch (const HttpError& e) {
    return e;
  }
  // Success yields status -1, so a test can tell it apart from the status 0 that timeouts, refused
  // connections and cancels carry.
  return HttpError(QString(), -1);
}

// A request with every other field at its default; tests change method, body, limits or cookies
// afterwards.
HttpRequest Get(const char* path) {
  HttpRequest r;
  r.url = Url(path);
  return r;
}

}  // namespace

// Non-ASCII text goes out as percent-encoded UTF-8 bytes, so "é" becomes "%C3%A9". "%" itself is
// escaped, so "100%20a" turns into "100%2520a" rather than being read as an escape already made.
TEST(HttpEncoding, AddressEncoderEscapesWhatTheServiceNeeds) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://h.test:8080/ttb/api/ItemSearch.aspx?ttbkey=k&Query=어린 왕자&QueryType=Title",
       "http://h.test:8080/ttb/api/ItemSearch.aspx?ttbkey=k&Query=%EC%96%B4%EB%A6%B0%20%EC%99%95%EC%9E%90&QueryType=Title"},
      // "%" is encoded as well: an address is encoded once.
      {"http://h/s?q=100%20a", "http://h/s?q=100%2520a"},
      {"http://h/s?q=*<>#%\"{}|\\^[]`", "http://h/s?q=%2A%3C%3E%23%25%22%7B%7D%7C%5C%5E%5B%5D%60"},
      // "+" only in the path; "&", "=", "/" and "?" stay.
      {"http://h/a+b c/?x=c+d&y=/?", "http://h/a%2Bb%20c/?x=c+d&y=/?"},
      {"http://h/tab\tx", "http://h/tab%09x"},
      {"/ttb?q=é", "/ttb?q=%C3%A9"},
      {"http://user@h.test:1", "http://user@h.test:1"},
  };
  // Compared as bytes, since the encoder returns the address ready to send.
  for (const Case& c : cases) EXPECT_EQ(Http::encodeAddress(QString::fromUtf8(c.in)), QByteArray(c.out)) << c.in;
}

TEST(HttpEncoding, PlainEncoderLeavesPercentAlone) {
  EXPECT_EQ(Http::encodeUnsafe(QString::fromUtf8("http://h/search?key=k&query=korean%20history&d_titl=한 x")),
            QByteArray("http://h/search?key=k&query=korean%20history&d_titl=%ED%95%9C%20x"));
  // Unlike encodeAddress, "*" and "#" stay as they are here; only the control byte 0x7F is
  // escaped.
  EXPECT_EQ(Http::encodeUnsafe(QStringLiteral("a*b#c\x7f")), QByteArray("a*b#c%7F"));
}

TEST(HttpEncoding, MaskQueryHidesKeys) {
  // The whole value gives way to four stars, whatever its length.
  EXPECT_EQ(Http::maskQuery(QStringLiteral("http://h/s?key=0123abcd&query=x"), {QStringLiteral("key")}),
            QStringLiteral("http://h/s?key=****&query=x"));
  // Key names match regardless of case, so both "TTBKey" and "ttbkey" are hidden, while "keyword"
  // keeps its value.
  EXPECT_EQ(Http::maskQuery(QStringLiteral("http://h/a?TTBKey=k1&ttbkey=k2&keyword=x"), {QStringLiteral("ttbkey")}),
            QStringLiteral("http://h/a?TTBKey=****&ttbkey=****&keyword=x"));
  // An address with no query comes back unchanged.
  EXPECT_EQ(Http::maskQuery(QStringLiteral("http://h/a"), {QStringLiteral("key")}), QStringLiteral("http://h/a"));
}

TEST(HttpPages, OneDecodingRuleForEveryPage) {
  // One CP949 page named by the answer, by its meta tag only, or not at all; read with either fallback.
  const QString text = QStringLiteral("<p>한국의 책</p>");
  // toAnsi produces CP949 bytes, which none of the cases can read as UTF-8.
  const QByteArray cp949 = TextCodec::toAnsi(text);
  const QByteArray meta = "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-kr\"></head>";
  struct Case {
    const char* name;
    QByteArray body, header, fallback;
    // In the "meta only" cases the result still contains the meta tag, because the whole body is
    // decoded and nothing is stripped.
    QString want;  // empty: the page cannot be decoded
  } cases[] = {
      {"header, fallback utf-8", cp949, "EUC-KR", "utf-8", text},
      {"header, fallback cp949", cp949, "euc-kr", "cp949", text},
      {"meta only, fallback utf-8", meta + cp949, "", "utf-8", QString::fromLatin1(meta) + text},
      {"meta only, fallback cp949", meta + cp949, "", "cp949", QString::fromLatin1(meta) + text},
      {"none, fallback cp949", cp949, "", "cp949", text},
      {"none, fallback utf-8", cp949, "", "utf-8", {}},
      // The answer's charset wins over the page's own.
      {"header utf-8 over meta", meta + cp949, "utf-8", "cp949", {}},
      {"utf-8 meta only", "<meta charset=\"utf-8\">" + text.toUtf8(), "", "cp949", "<meta charset=\"utf-8\">" + text},
      {"unknown charset", cp949, "x-no-such", "utf-8", {}},
      {"bytes cp949 does not allow", "a\xc7\x20" "b", "euc-kr", "utf-8", {}},
      {"a cut character", "a\xc7", "cp949", "utf-8", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty expectation stands for a page that must raise HttpError instead of yielding text.
    if (c.want.isEmpty()) {
      EXPECT_THROW(Http::decodePage(c.body, c.header, c.fallback), HttpError);
    } else {
      EXPECT_EQ(Http::decodePage(c.body, c.header, c.fallback), c.want);
    }
  }
}

TEST_F(HttpTest, BodyIsRawBytesWithTheServersCharset) {
  // The body holds the bytes exactly as sent, and text() decodes them with the charset taken from
  // Content-Type.
  const HttpResponse r = Http::send(Get("/euckr"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.charset, QByteArray("euc-kr"));
  EXPECT_EQ(r.contentType, QByteArray("text/html; charset=EUC-KR"));
  EXPECT_EQ(r.body, TextCodec::toAnsi(QStringLiteral("<html><body>한국어 페이지</body></html>\n")));
  EXPECT_EQ(r.text(), QStringLiteral("<html><body>한국어 페이지</body></html>\n"));

  // get is the shorthand for a plain GET to the given address.
  const HttpResponse plain = Http::get(Url("/plain"));
  EXPECT_EQ(plain.body, QByteArray("hello\n"));
  EXPECT_EQ(plain.charset, QByteArray("utf-8"));
  EXPECT_EQ(plain.statusLine, QByteArray("HTTP/1.1 200 OK"));
}

TEST_F(HttpTest, ErrorStatusesAndUnfollowedRedirectsFailWithTheStatus) {
  struct Case {
    const char* path;
    int status;
    const char* text;
  } cases[] = {
      {"/notfound", 404, "서버가 오류로 응답했습니다: \"HTTP/1.1 404 Not Found\""},
      {"/fault", 500, "서버가 오류로 응답했습니다: \"HTTP/1.1 500 Internal Server Error\""},
      {"/moved", 302, "서버가 다른 주소로 보냈습니다(따라가지 않음): \"HTTP/1.1 302 Found\""},
      {"/nothing-here", 404, "서버가 오류로 응답했습니다: \"HTTP/1.1 404 Not Found\""},
  };
  for (const Case& c : cases) {
    // An unknown path also answers 404, so it shares the error text with "/notfound".
    const HttpError e = Failure(Get(c.path));
    EXPECT_EQ(e.status(), c.status) << c.path;
    EXPECT_EQ(e.message(), QString::fromUtf8(c.text)) << c.path;
    EXPECT_FALSE(e.cancelled());
  }
}

TEST_F(HttpTest, RedirectsOnlyWhereAsked) {
  HttpRequest r = Get("/moved");
  // Without this flag the same path fails with status 302, as the previous test shows.
  r.followRedirects = true;
  const HttpResponse answer = Http::send(r);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, QByteArray("hello\n"));
  EXPECT_TRUE(answer.effectiveUrl.endsWith("/http/plain")) << answer.effectiveUrl.toStdString();
}

TEST_F(HttpTest, CookiesOnlyInASession) {
  Web().clearLog();
  // Neither of these requests has a cookie store, so the cookie set here is not kept and request 1
  // of the log has no cookie header.
  Http::send(Get("/setcookie"));
  Http::send(Get("/echo"));
  HttpCookies session;
  HttpRequest set = Get("/setcookie");
  set.cookies = &session;
  Http::send(set);
  ASSERT_EQ(session.lines.size(), 1);
  HttpRequest echo = Get("/echo");
  echo.cookies = &session;
  Http::send(echo);
  Http::send(Get("/echo"));  // the session's cookie does not leak into a plain request

  // The log holds, in order: setcookie, echo, setcookie in the session, echo in the session, and a
  // plain echo.
  const QList<FixtureHttp::Request> got = Web().requests();
  ASSERT_EQ(got.size(), 5);
  EXPECT_FALSE(got[1].headers.contains(QStringLiteral("cookie")));
  EXPECT_EQ(got[3].headers.value(QStringLiteral("cookie")), QStringLiteral("session=abc123"));
  EXPECT_FALSE(got[4].headers.contains(QStringLiteral("cookie")));
}

TEST_F(HttpTest, AgentTextAndPost) {
  Web().clearLog();
  Http::send(Get("/echo"));
  HttpRequest post = Get("/echo");
  post.method = "POST";
  post.body = "s_id=a&s_pwd=b";
  post.userAgent = "Folioark-Test/2";
  Http::send(post);
  const QList<FixtureHttp::Request> got = Web().requests();
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[0].method, QStringLiteral("GET"));
  // With userAgent left unset, this default text is sent.
  EXPECT_EQ(got[0].headers.value(QStringLiteral("user-agent")), QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) Folioark/1.0"));
  EXPECT_EQ(got[1].method, QStringLiteral("POST"));
  EXPECT_EQ(got[1].body, QByteArray("s_id=a&s_pwd=b"));
  EXPECT_EQ(got[1].headers.value(QStringLiteral("content-type")), QStringLiteral("application/x-www-form-urlencoded"));
  EXPECT_EQ(got[1].headers.value(QStringLiteral("user-agent")), QStringLiteral("Folioark-Test/2"));
}

TEST_F(HttpTest, OversizedBodiesTimeOutsAndRefusedConnectionsFail) {
  HttpRequest big = Get("/big");
  // A body over the limit fails. The same 2000-byte body passes under the default limit a few
  // lines below.
  big.maxBodyBytes = 100;
  EXPECT_EQ(Failure(big).message(), QStringLiteral("응답이 너무 큽니다 (100 바이트 초과)."));
  EXPECT_EQ(Http::get(Url("/big")).body.size(), 2000);

  HttpRequest slow = Get("/slow");
  slow.timeoutMs = 300;
  const HttpError timedOut = Failure(slow);
  // Transport failures carry status 0, as no HTTP status line was received.
  EXPECT_EQ(timedOut.status(), 0);
  EXPECT_TRUE(timedOut.message().contains(QStringLiteral("timed out"))) << timedOut.message().toStdString();

  HttpRequest refused;
  refused.url = "http://127.0.0.1:1/nothing";
  const HttpError e = Failure(refused);
  EXPECT_EQ(e.status(), 0);
  EXPECT_FALSE(e.message().isEmpty());
}

TEST_F(HttpTest, ACancelFromAnotherThreadAbandonsTheRequest) {
  Web().clearLog();
  std::atomic<bool> cancel{false};
  HttpRequest slow = Get("/slow");
  slow.cancel = &cancel;
  // The thread waits until the fixture has logged the request, so the cancel lands while the send
  // is running and not before it starts.
  std::thread stopper([&] {
    while (Web().requests().isEmpty()) QThread::msleep(20);
    cancel.store(true);
  });
  const HttpError e = Failure(slow);
  stopper.join();
  EXPECT_TRUE(e.cancelled());
  EXPECT_EQ(e.status(), 0);
}

TEST_F(HttpTest, WorkerThreadsHaveTheirOwnHandles) {
  QList<QByteArray> bodies(4);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] { bodies[i] = Http::get(Url(i % 2 ? "/plain" : "/euckr")).body; });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(bodies[1], QByteArray("hello\n"));
  EXPECT_EQ(bodies[3], QByteArray("hello\n"));
  EXPECT_EQ(bodies[0], bodies[2]);
}

TEST(ServiceSettings, AMissingValueNamesTheFileAndKey) {
  // An empty value counts as missing, so required() throws an AppError.
  Settings::instance().setValue(QStringLiteral("naver/key4"), QString());
  try {
    ServiceSettings::required(QStringLiteral("naver/key4"));
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "설정 파일 " + Settings::instance().path() + "에 [naver] key4 값이 없습니다.");
  }
  Settings::instance().setValue(QStringLiteral("aladin/base_url"), QStringLiteral("http://h.test/api//"));
  // Trailing slashes are trimmed off the configured base address.
  EXPECT_EQ(ServiceSettings::baseUrl(QStringLiteral("aladin")), QStringLiteral("http://h.test/api"));
}
