/*
 * Tests the settings file: on first read it is created with no read access for group or others and
 * an empty password, and that empty password stops a connection from opening with a message naming
 * the file. Values written into the file while running are seen on the next lookup. A folder or an
 * unreadable file in its place is an error naming the path. ScopedConfig points FOLIOARK_CONFIG at
 * a temporary path and reloads Settings on entry and again on exit, so later tests see the earlier
 * file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/SqlConnection.h"
#include "support/TestKit.h"

namespace {

using TestKit::ErrorOf;

// Points the program at another settings file for as long as it lives.
class ScopedConfig {
 public:
  explicit ScopedConfig(const QString& path) : kept_(qgetenv("FOLIOARK_CONFIG")) {
    qputenv("FOLIOARK_CONFIG", path.toUtf8());
    // Reload after the variable changes, so the next read goes to the new path.
    Settings::reload();
  }
  ~ScopedConfig() {
    qputenv("FOLIOARK_CONFIG", kept_);
    Settings::reload();
  }

 private:
  QByteArray kept_;
};

TEST(SettingsFile, ANewFileShipsNoSecretAndAsksForThePassword) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("conf/folioark.ini");
  ScopedConfig config(path);
  Settings& s = Settings::instance();
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions{});
  EXPECT_EQ(s.value("database/password"), "");
  EXPECT_EQ(s.value("programs/sibling_client"), "");
  SqlConnection c("from-new-settings");
  EXPECT_EQ(ErrorOf([&] { c.open(); }), QStringLiteral("설정 파일 %1에 [database] password 값이 없습니다.").arg(path));
}

// An address added to the file while the program runs counts from the next read, without a restart.
TEST(SettingsFile, ValuesAddedWhileRunningAreRead) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("folioark.ini");
  ScopedConfig config(path);
  Settings& s = Settings::instance();
  EXPECT_EQ(s.value("harvest/lc_url"), "");
  EXPECT_EQ(s.intValue("harvest/timeout_ms", 1), 30000);
  QByteArray text;
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    text = f.readAll();
  }
  // These replacements only match the lines the first read wrote; if they do not match, the text
  // stays as it was and the expectations below fail.
  text.replace("lc_url=\n", "lc_url=http://catalogue.example.org\n");
  text.replace("timeout_ms=30000", "timeout_ms=5000");
  // Another program (an editor) writes the file.
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  EXPECT_EQ(s.value("harvest/lc_url"), "http://catalogue.example.org");
  EXPECT_EQ(s.intValue("harvest/timeout_ms", 1), 5000);
}

TEST(SettingsFile, SomethingUnreadableInItsPlaceIsAnErrorNamingThePath) {
  QTemporaryDir dir;
  const QString folder = QDir(dir.path()).filePath("folioark.ini");
  ASSERT_TRUE(QDir().mkpath(folder));
  // The owner may read and enter the folder, so only its kind, not its mode, makes the read fail.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  {
    ScopedConfig config(folder);
    EXPECT_EQ(ErrorOf([] { Settings::instance(); }),
              QStringLiteral("설정 파일이 일반 파일이 아닙니다 (폴더 등): %1").arg(folder));
  }
  // The process runs as root here, so it can read the write-only file below and that case cannot
  // fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its mode";
  const QString locked = QDir(dir.path()).filePath("locked.ini");
  {
    QFile f(locked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[database]\npassword=x\n");
  }
  // Owner write only: a regular file that exists but cannot be opened for reading.
  QFile::setPermissions(locked, QFile::WriteOwner);
  ScopedConfig config(locked);
  EXPECT_EQ(ErrorOf([] { Settings::instance(); }), QStringLiteral("설정 파일을 읽을 수 없습니다: %1").arg(locked));
}

}  // namespace
