/*
 * Keeps one Settings per process, created on first use from FOLIOARK_CONFIG or the user's config
 * folder. The constructor creates the file from a bundled example when it is absent. It then
 * throws AppError for a file that is not regular, one with any group or other permission bit, or
 * one it cannot open or parse. Reads call refresh, which syncs QSettings only on the application's
 * thread. setValue writes through, sets mode 0600 again and throws when the write failed. reload
 * drops the instance so that the next instance() call reads defaultPath afresh.
 */
#include "platform/Settings.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QThread>
#include <exception>

#include "platform/AppError.h"

namespace {
std::unique_ptr<Settings>& holder() {
  static std::unique_ptr<Settings> s;
  return s;
}
}  // namespace

QString Settings::defaultPath() {
  const QString env = qEnvironmentVariable("FOLIOARK_CONFIG");
  if (!env.isEmpty()) return env;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/folioark/folioark.ini");
}

Settings& Settings::instance() {
  // When the constructor throws, reset is never reached and the holder stays empty, so the next
  // call tries again.
  if (!holder()) holder().reset(new Settings(defaultPath()));
  return *holder();
}

void Settings::reload() { holder().reset(); }

// Registers the bundled resources that hold the example file, which the constructor may copy
// before anything else.
static void initPlatformResources() { Q_INIT_RESOURCE(platform); }

Settings::Settings(const QString& path) : path_(path) {
  initPlatformResources();
  if (!QFileInfo::exists(path_)) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QFile example(QStringLiteral(":/folioark/folioark.ini.example"));
    QFile out(path_);
    if (!example.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
      throw AppError(QStringLiteral("설정 파일을 만들 수 없습니다: %1").arg(path_));
    // Owner-only permissions are set before the content goes in, so the secrets of the example are
    // never written into a file others could read.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(example.readAll());
    out.close();
    ::chmod(QFile::encodeName(path_).constData(), 0600);
  }
  // What cannot be read is an error, never an empty configuration that would pass for defaults.
  struct stat st {};
  if (::stat(QFile::encodeName(path_).constData(), &st) != 0)
    throw AppError(QStringLiteral("설정 파일을 읽을 수 없습니다: %1").arg(path_));
  if (!S_ISREG(st.st_mode)) throw AppError(QStringLiteral("설정 파일이 일반 파일이 아닙니다 (폴더 등): %1").arg(path_));
  // Any group or other bit refuses the file: 0640 fails on its 040 bit, while 0600 passes.
  if ((st.st_mode & 077) != 0)
    throw AppError(QStringLiteral("설정 파일을 다른 사용자가 읽을 수 있습니다. chmod 600 %1 후 다시 시작하세요.").arg(path_));
  if (QFile probe(path_); !probe.open(QIODevice::ReadOnly))
    throw AppError(QStringLiteral("설정 파일을 읽을 수 없습니다: %1").arg(path_));
  ini_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
  if (ini_->status() != QSettings::NoError) throw AppError(QStringLiteral("설정 파일을 읽을 수 없습니다: %1").arg(path_));
}

QString Settings::windowsFile() {
  try {
    // A settings file that fails its checks makes instance() throw; here that becomes the empty
    // text.
    return QFileInfo(instance().path_).dir().filePath(QStringLiteral("windows.ini"));
  } catch (const std::exception&) {
    return {};
  }
}

void Settings::refresh() const {
  // Read where the settings object lives (the main thread); QSettings reads the file again only when
  // it changed since it was read.
  const QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no thread to compare against, so the file is synced
  // anyway.
  if (!app || QThread::currentThread() == app->thread()) ini_->sync();
}

QString Settings::value(const QString& key, const QString& fallback) const {
  refresh();
  return ini_->value(key, fallback).toString();
}

int Settings::intValue(const QString& key, int fallback) const {
  refresh();
  bool ok = false;
  // A text that is not a whole number, such as "33o6", gives the fallback instead of 0.
  const int v = ini_->value(key).toString().toInt(&ok);
  return ok ? v : fallback;
}

void Settings::setValue(const QString& key, const QString& value) {
  ini_->setValue(key, value);
  ini_->sync();
  // The file holds secrets: a rewrite stays the owner's alone, as when it was made.
  ::chmod(QFile::encodeName(path_).constData(), 0600);
  // A value that did not reach the file would be gone at the next start.
  if (ini_->status() != QSettings::NoError)
    throw AppError(QStringLiteral("설정 파일 %1 에 %2 값을 쓸 수 없습니다.").arg(path_, key));
}

DbParams DbParams::fromSettings(const QString& section, const QString& defaultName) {
  const Settings& s = Settings::instance();
  DbParams p;
  p.driver = s.value(section + QStringLiteral("/driver"));
  // A driver made only of spaces counts as unset and becomes QMYSQL.
  p.driver = p.driver.trimmed();
  if (p.driver.isEmpty()) p.driver = QStringLiteral("QMYSQL");
  p.host = s.value(section + QStringLiteral("/host"), QStringLiteral("127.0.0.1"));
  p.port = s.intValue(section + QStringLiteral("/port"), 3306);
  p.socket = s.value(section + QStringLiteral("/socket"));
  p.database = s.value(section + QStringLiteral("/name"), defaultName);
  // The account defaults to the database name read just above, so setting only name sets both.
  p.user = s.value(section + QStringLiteral("/user"), p.database);
  p.password = s.value(section + QStringLiteral("/password"));
  p.settingsFile = s.path();
  p.section = section;
  return p;
}
