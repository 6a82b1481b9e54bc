#pragma once
// The settings file: server addresses, accounts, passwords, keys, service addresses. It holds secrets,
// so a file that other users can read is refused.
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

class Settings {
 public:
  // The file in force: FOLIOARK_CONFIG, else the user's config folder; created from the example on first use.
  static Settings& instance();
  // Forget the loaded file (tests point FOLIOARK_CONFIG elsewhere and reload).
  static void reload();
  static QString defaultPath();

  QString path() const { return path_; }
  // The file of the program's own state beside the settings file (the remembered window places and
  // folders: "windows.ini"); the empty text where there is no settings file, and nothing is kept then.
  static QString windowsFile();
  // Values are read from the file as it is now: a value added while the program runs counts from the
  // next action that reads it (a search, a harvest run), without a restart.
  QString value(const QString& key, const QString& fallback = {}) const;
  int intValue(const QString& key, int fallback) const;
  void setValue(const QString& key, const QString& value);

 private:
  explicit Settings(const QString& path);
  void refresh() const;
  QString path_;
  std::unique_ptr<QSettings> ini_;
};

// Database parameters of a named connection section ("database" or "database2").
struct DbParams {
  // The Qt SQL driver: QMYSQL (MariaDB/MySQL), or another one (QODBC) for a server of another make;
  // with another driver, `database` is what that driver takes as the database name (an ODBC data source).
  QString driver = QStringLiteral("QMYSQL");
  QString host, socket, database, user, password;
  int port = 3306;
  // Where they were read (file and section), so that a missing password can be asked for there.
  QString settingsFile, section;
  bool isMysql() const { return driver == QLatin1String("QMYSQL"); }
  // The database and the account default to defaultName.
  static DbParams fromSettings(const QString& section = QStringLiteral("database"),
                               const QString& defaultName = QStringLiteral("folioark"));
};
