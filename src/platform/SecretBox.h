#pragma once
// Secrets that must be replayed to an outside site (so they cannot be hashed) are stored sealed:
// AES-256-GCM with a key kept in the settings file, never in the database beside them.
#include <QByteArray>
#include <QString>

namespace SecretBox {

// The 32-byte key held under settingsKey (base64). Made from random bytes and written to the settings
// file the first time it is asked for; the file stays readable by its owner only. A value that is not
// such a key throws AppError naming the file and the key.
QByteArray KeyFromSettings(const QString& settingsKey);

// "gcm1:" + base64(nonce | cipher text | tag). An empty text stays empty.
QString Seal(const QString& clear, const QByteArray& key);
// True for a text Seal made (any other stored text is an old clear value).
bool IsSealed(const QString& stored);
// The clear text of a sealed value; a clear value comes back as it is. A sealed value that does not
// open with this key (another key, a changed text) throws AppError.
QString Open(const QString& stored, const QByteArray& key);

}  // namespace SecretBox
