#pragma once
// The one key of an installation that seals the schools' portal passwords. Each station keeps it in its
// own settings file (which only its owner may read); the database keeps its fingerprint and the station
// that made it, so that every station knows whether it holds that key and, when not, where to get it.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class NamedLock;
class SqlConnection;

namespace PortalKey {

// Where a station keeps the key.
struct Station {
  QString name;          // as other stations are told it: host and user
  QString settingsFile;
  QString keyText;       // the settings entry's value; empty: none
  std::function<void(const QString&)> writeKey;  // stores a key made here in the settings file
};
// This station, from its settings file (entry portal/password_key).
Station ThisStation();
QString SettingName();  // "portal/password_key"

// A hex digest from which the key cannot be read back.
QString Fingerprint(const QByteArray& key);

// The turn of one station to seal passwords with the installation's key: stations take turns from the
// look at the recorded key to the end of the write that stores what was sealed. The key is the
// station's own when its fingerprint is the recorded one; the first station that seals makes one (or
// takes its own) and records it. A station without that key, or with another, never makes a second one
// while passwords sealed with the recorded key exist: AppError (CopyKeyText) says which entry to copy
// from which station, and nothing is sealed.
class Sealing {
 public:
  Sealing(SqlConnection& db, Station& station);
  ~Sealing();
  Sealing(const Sealing&) = delete;
  Sealing& operator=(const Sealing&) = delete;
  const QByteArray& key() const { return key_; }
  // The write is stored: the turn ends.
  void done();

 private:
  std::unique_ptr<NamedLock> lock_;
  QByteArray key_;
};

// The key to open sealed passwords with: the station's own when it is the recorded one (or, before any is
// recorded, whatever the station holds). Never makes one; AppError (CopyKeyText) otherwise.
QByteArray ForOpening(SqlConnection& db, const Station& station);

// What a station without the installation's key is told: the settings entry to copy, from which
// station's file, into which file here.
QString CopyKeyText(const QString& madeAt, const QString& madeFile, const Station& here);
// The same before any station recorded its key, for passwords sealed by a station that is not known.
QString UnknownKeyText(const Station& here);

}  // namespace PortalKey
