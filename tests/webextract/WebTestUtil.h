/*
 * Gives each web-extraction test a fixture that, before the test, truncates four catalogue tables,
 * logs in as a level 9 admin, points the naver and aladin settings at the shared loopback server
 * with fixed keys, and clears both the server's request log and the run log. It then moves the
 * current folder into a temporary folder of the test's own, so files written by relative path stay
 * apart. TearDown moves back before that folder is removed with the fixture. The free helpers read
 * files as bytes, convert text to the ANSI code page, and poll a condition through TestKit.
 */
#pragma once
// What the web-extraction tests share: the loopback fixture server with the service settings pointed
// at it, a fresh set of catalogue tables, a fixed clock, scripted dialogs and a working folder of the
// test's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/GlobalVar.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "support/FixtureHttp.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TestKit.h"
#include "webextract/BookSearchCommon.h"

namespace WebTest {

inline const QString kNaverKey = QStringLiteral("0123456789abcdef0123456789abcdef");
inline const QString kTtbKey = QStringLiteral("ttbTESTKEY000001");

inline bool WaitFor(const std::function<bool()>& done) { return TestKit::WaitUntil(done); }

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as an empty array, so a run log that was never written
  // compares as empty text instead of failing.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray Ansi(const QString& text) { return TextCodec::toAnsi(text); }

class WebFixture : public ::testing::Test {
 protected:
  FixtureHttp& web() { return FixtureHttp::shared(); }

  void SetUp() override {
    db_ = &TestDb::ensure();
    TestDb::truncate({"BookMng", "BookMng_category", "NOT_SEARCHTALVERN", "info_inx"});
    TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("9"), QStringLiteral("admin"));
    Settings& s = Settings::instance();
    s.setValue(QStringLiteral("naver/base_url"), web().base(QStringLiteral("naver")));
    s.setValue(QStringLiteral("naver/key1"), kNaverKey);
    s.setValue(QStringLiteral("naver/key5"), QString());
    s.setValue(QStringLiteral("aladin/base_url"), web().base(QStringLiteral("aladin")));
    s.setValue(QStringLiteral("aladin/ttbkey"), kTtbKey);
    // The server is shared by every test, so its log is cleared here; targets() then holds only
    // this test's requests.
    web().clearLog();
    QFile::remove(BookSearch::RunLogPath());
    oldDir_ = QDir::currentPath();
    ASSERT_TRUE(work_.isValid());
    QDir::setCurrent(work_.path());
  }
  void TearDown() override { QDir::setCurrent(oldDir_); }

  SqlConnection& db() { return *db_; }
  QString workPath(const QString& name) const { return QDir(work_.path()).filePath(name); }
  QString runLog() const { return TextCodec::fromAnsi(ReadBytes(BookSearch::RunLogPath())); }

  SqlConnection* db_ = nullptr;
  ScriptedDialogs dialogs_;
  TestKit::ScopedClock clock_{QDateTime(QDate(2024, 6, 7), QTime(10, 20, 30))};
  QTemporaryDir work_{TestKit::TempDir() + QStringLiteral("/web_XXXXXX")};
  QString oldDir_;
};

}  // namespace WebTest
