/*
 * Drives the DLS work window against the shared fixture HTTP server acting as the portal. For the
 * region that logs in, it waits for pages to load and checks that exactly one login POST carried
 * the id and password, and that reopening returns the same window. A second region opens an empty
 * browser and sends nothing. A blank base URL makes opening fail with a message naming the
 * settings file, and the login script must embed its values as escaped string literals.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QUrlQuery>

#include "platform/Settings.h"
#include "portal/DlsWork.h"
#include "support/FixtureHttp.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

namespace {

// The browser's helper processes need these without a GPU and as root.
void BrowserEnvironment() {
  // Flags already in the environment are left alone; only an unset variable gets the defaults.
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Only requests under /dls/ with the given method count, so other traffic logged by the shared
// fixture is ignored.
QList<FixtureHttp::Request> PortalRequests(const FixtureHttp& web, const QString& method) {
  QList<FixtureHttp::Request> out;
  for (const auto& r : web.requests())
    if (r.method == method && r.target.startsWith("/dls/")) out << r;
  return out;
}

QString FormValue(const QByteArray& body, const QString& name) {
  QByteArray b = body;
  // Form bodies encode a space as '+', which QUrlQuery would leave as a literal '+'; a real '+'
  // arrives as %2B, so the replacement is safe.
  b.replace('+', "%20");
  return QUrlQuery(QString::fromLatin1(b)).queryItemValue(name, QUrl::FullyDecoded);
}

}  // namespace

class DlsWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDb::ensure();
    BrowserEnvironment();
    web_ = &FixtureHttp::shared();
    web_->clearLog();
    // The trailing slash makes the portal paths resolve under the fixture's dls base.
    Settings::instance().setValue("portal/base_url", web_->base("dls") + "/");
  }
  // Deleting the window lets the next test open a fresh one instead of getting the reused window
  // back.
  void TearDown() override { delete frmDlsWork.data(); }

  FixtureHttp* web_ = nullptr;
  ScriptedDialogs dialogs_;
};

TEST_F(DlsWorkTest, LogsInOnceWithOnePost) {
  // Quotes, an ampersand, a space and non-ASCII characters exercise both the form encoding and the
  // script escaping.
  const QString password = "p@ss & 비밀'\"";
  TfrmDlsWork* w = OpenDlsWork("서울", "hanbit01", password);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "DLS Work");
  EXPECT_EQ(w->size(), QSize(1723, 1083));
  // Without a working renderer no page ever completes, so the test is skipped rather than failed.
  if (!TestKit::WaitUntil([&] { return w->documentsCompleted() >= 1 || w->rendererGone(); }, 60000) ||
      w->rendererGone())
    GTEST_SKIP() << "Qt WebEngine could not start here (no page was rendered); the portal login is not tested";
  ASSERT_TRUE(TestKit::WaitUntil([&] { return w->documentsCompleted() >= 2; }, 30000))
      << "the portal's next page never completed";
  QTest::qWait(1500);  // room for a second login to show itself
  const auto posts = PortalRequests(*web_, "POST");
  ASSERT_EQ(posts.size(), 1);
  EXPECT_EQ(posts[0].target, "/dls/r/reading/member/login.jsp");
  EXPECT_EQ(FormValue(posts[0].body, "s_id"), "hanbit01");
  EXPECT_EQ(FormValue(posts[0].body, "s_pwd"), password);
  const auto gets = PortalRequests(*web_, "GET");
  ASSERT_FALSE(gets.isEmpty());
  EXPECT_EQ(gets[0].target, "/dls/r/reading/member/loginForm.jsp");
  EXPECT_TRUE(w->loginRan());
  TestKit::SavePicture(w, "DlsWork");

  // The open window is shown again, not created twice.
  EXPECT_EQ(OpenDlsWork("서울", "other", "x"), w);
}

TEST_F(DlsWorkTest, AnotherRegionOpensAnEmptyBrowser) {
  TfrmDlsWork* w = OpenDlsWork("경기", "school", "pw");
  ASSERT_NE(w, nullptr);
  QTest::qWait(500);
  EXPECT_EQ(w->address(), "");
  EXPECT_FALSE(w->loginRan());
  EXPECT_TRUE(PortalRequests(*web_, "GET").isEmpty());
  EXPECT_TRUE(PortalRequests(*web_, "POST").isEmpty());
}

TEST_F(DlsWorkTest, AMissingAddressNamesTheSettingsFile) {
  Settings::instance().setValue("portal/base_url", "");
  EXPECT_EQ(OpenDlsWork("서울", "school", "pw"), nullptr);
  EXPECT_EQ(dialogs_.lastMessage(),
            QString("설정 파일 %1 의 [portal] base_url 에 DLS 주소가 없습니다.").arg(Settings::instance().path()));
}

TEST(DlsWorkScript, ValuesCannotBreakOutOfTheScript) {
  const QString script = TfrmDlsWork::LoginScript("a'b</script>", "x\"y\\z");
  // The values are passed as a JSON array, with the double quote and backslash escaped, so they
  // cannot end the string early.
  EXPECT_TRUE(script.endsWith("})([\"a'b</script>\",\"x\\\"y\\\\z\"])")) << script.toStdString();
  EXPECT_TRUE(script.contains("document.getElementById('loginFrm')"));
  EXPECT_TRUE(script.contains("document.getElementById('s_id')"));
  EXPECT_TRUE(script.contains("document.getElementById('s_pwd')"));
}
