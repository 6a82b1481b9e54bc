/*
 * Decides which key a station uses to seal and open the schools' portal passwords by checking the
 * station's settings entry against the fingerprint, maker station and settings file recorded in
 * the SealingKey table. Sealing takes a named database lock, reads that record and then does one
 * of three things: accepts the station's own key, throws text saying where to copy the right one
 * from, or makes or adopts a key and records it. done() releases the lock once the sealed write is
 * stored. ForOpening makes the same check without the lock, and it never makes or records a key.
 */
#include "stock/PortalKey.h"

#include <QCryptographicHash>
#include <QSysInfo>

#include "platform/AppError.h"
#include "platform/SecretBox.h"
#include "platform/Settings.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace PortalKey {

namespace {
const QString kName = QStringLiteral("portal");
// A settings value that decodes to any other length is refused by KeyOf, so every recorded key has
// this size.
constexpr int kKeyBytes = 32;

// found stays false when SealingKey has no row under kName, and the text fields are then empty.
struct Recorded {
  bool found = false;
  QString fingerprint, station, settingsFile;
};

// Only the first returned row is read.
Recorded ReadRecorded(SqlConnection& db) {
  const Rows rows = db.rows(QStringLiteral("select fingerprint, station, settings_file from SealingKey where name = :n"),
                            {{QStringLiteral(":n"), kName}});
  Recorded r;
  if (rows.isEmpty()) return r;
  r.found = true;
  r.fingerprint = rows[0].value(0);
  r.station = rows[0].value(1);
  r.settingsFile = rows[0].value(2);
  return r;
}

// The station's key; empty when it holds none. A value that is no key is refused naming the entry.
QByteArray KeyOf(const Station& s) {
  const QString text = Trim(s.keyText);
  if (text.isEmpty()) return {};
  // With AbortOnBase64DecodingErrors, malformed text gives an empty optional rather than a partial
  // decode, so a mistyped entry hits the throw below instead of passing as a shorter key.
  const auto key = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!key || (*key).size() != kKeyBytes)
    throw AppError(QStringLiteral("설정 파일 %1 의 %2 값이 올바른 암호화 키가 아닙니다. 키를 만든 자리의 설정 파일에서 "
                                  "같은 값을 복사하세요.")
                       .arg(s.settingsFile, SettingName()));
  return *key;
}

// One sealed password of the register, to tell which key sealed them; empty when none is sealed.
QString SealedSample(SqlConnection& db) {
  // Only values with the 'gcm1:' prefix count as sealed, and one is enough to test a key against.
  return CellText(db.scalar(QStringLiteral("select dls_pass from DLSMng where dls_pass like 'gcm1:%' limit 1")));
}

// Any AppError from SecretBox::Open is read as the passwords having been sealed with some other
// key.
bool Opens(const QByteArray& key, const QString& sealed) {
  try {
    SecretBox::Open(sealed, key);
    return true;
  } catch (const AppError&) {
    return false;
  }
}

// Stores the fingerprint, never the key itself, with the station's name and settings path, so
// other stations can be told where to copy from.
void Record(SqlConnection& db, const QByteArray& key, const Station& s) {
  db.exec(QStringLiteral("replace into SealingKey (name, fingerprint, station, settings_file, made) "
                         "values (:n, :f, :s, :file, now())"),
          {{QStringLiteral(":n"), kName},
           {QStringLiteral(":f"), Fingerprint(key)},
           {QStringLiteral(":s"), BindText(s.name)},
           {QStringLiteral(":file"), BindText(s.settingsFile)}});
}

// The new key is written to the settings file before it is used, and keyText is updated so the
// Station matches what was stored.
QByteArray MakeKey(Station& s) {
  const QByteArray key = SecretBox::NewKey();
  const QString text = QString::fromLatin1(key.toBase64());
  s.writeKey(text);
  s.keyText = text;
  return key;
}
}  // namespace

QString SettingName() { return QStringLiteral("portal/password_key"); }

Station ThisStation() {
  Settings& settings = Settings::instance();
  Station s;
  const QString user = qEnvironmentVariable("USER");
  // For example, host "desk3" and user "clerk" give "desk3 (clerk)"; with no USER set, the name is
  // the host alone.
  s.name = QSysInfo::machineHostName() + (user.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(user));
  s.settingsFile = settings.path();
  s.keyText = settings.value(SettingName());
  s.writeKey = [](const QString& text) { Settings::instance().setValue(SettingName(), text); };
  return s;
}

// Hashing a fixed label ahead of the key makes this digest differ from a bare SHA-256 of the key.
QString Fingerprint(const QByteArray& key) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  h.addData(QByteArrayLiteral("folioark portal password key\n"));
  h.addData(key);
  return QString::fromLatin1(h.result().toHex());
}

QString CopyKeyText(const QString& madeAt, const QString& madeFile, const Station& here) {
  return QStringLiteral("이 자리(%1)에는 학교 비밀번호를 암호화한 키가 없거나 다른 키가 있습니다. 키를 만든 자리(%2)의 "
                        "설정 파일 %3 에서 %4 값을 이 자리의 설정 파일 %5 의 같은 항목에 그대로 복사한 뒤 다시 하세요. "
                        "아무것도 암호화하거나 저장하지 않았습니다.")
      .arg(here.name, madeAt, madeFile, SettingName(), here.settingsFile);
}

QString UnknownKeyText(const Station& here) {
  return QStringLiteral("저장된 학교 비밀번호가 이 자리(%1)의 키로 암호화되어 있지 않습니다. 비밀번호를 저장한 자리의 설정 "
                        "파일에서 %2 값을 이 자리의 설정 파일 %3 의 같은 항목에 그대로 복사한 뒤 다시 하세요. "
                        "아무것도 암호화하거나 저장하지 않았습니다.")
      .arg(here.name, SettingName(), here.settingsFile);
}

Sealing::Sealing(SqlConnection& db, Station& station)
    : lock_(std::make_unique<NamedLock>(db, QStringLiteral("folioark_portal_key"))) {
  // The lock is held through every check below and until done(), so two stations cannot each make
  // and record a key.
  lock_->take(60, QStringLiteral("다른 자리에서 학교 비밀번호를 저장하는 중입니다. 잠시 뒤 다시 하세요."));
  const Recorded rec = ReadRecorded(db);
  const QByteArray own = KeyOf(station);
  // If the station already holds the recorded key, nothing is written.
  if (rec.found && !own.isEmpty() && Fingerprint(own) == rec.fingerprint) {
    key_ = own;
    return;
  }
  const QString sample = SealedSample(db);
  // Once a record exists, a station with no key or another key is refused only while sealed
  // passwords exist; if none exist, it falls through and its key replaces the record.
  if (rec.found) {
    // Passwords sealed with the recorded key must stay readable by every station.
    if (!sample.isEmpty()) throw AppError(CopyKeyText(rec.station, rec.settingsFile, station));
  } else if (!sample.isEmpty()) {
    // Sealed before the key was recorded: the station whose key opens them records it.
    if (own.isEmpty() || !Opens(own, sample)) throw AppError(UnknownKeyText(station));
  }
  // A station with no key of its own gets a new one here.
  key_ = own.isEmpty() ? MakeKey(station) : own;
  Record(db, key_, station);
}

Sealing::~Sealing() = default;

void Sealing::done() { lock_->release(); }

QByteArray ForOpening(SqlConnection& db, const Station& station) {
  const Recorded rec = ReadRecorded(db);
  const QByteArray own = KeyOf(station);
  // When a record exists, only a key with a matching fingerprint is returned.
  if (rec.found) {
    if (own.isEmpty() || Fingerprint(own) != rec.fingerprint)
      throw AppError(CopyKeyText(rec.station, rec.settingsFile, station));
    return own;
  }
  // Before any record exists, whatever key the station holds is returned without being tested
  // against the sealed passwords.
  if (own.isEmpty()) throw AppError(UnknownKeyText(station));
  return own;
}

}  // namespace PortalKey
