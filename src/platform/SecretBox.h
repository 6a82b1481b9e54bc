#pragma once
// Secrets that must be replayed to an outside site (so they cannot be hashed) are stored sealed:
// AES-256-GCM with a key kept in the settings file, never in the database beside them (one key per
// installation; the database keeps only its fingerprint).
#include <QByteArray>
#include <QString>

namespace SecretBox {

// 32 random bytes: a new key.
QByteArray NewKey();

// "gcm1:" + base64(nonce | cipher text | tag). An empty text stays empty.
QString Seal(const QString& clear, const QByteArray& key);
// True for a text Seal made (any other stored text is an old clear value).
bool IsSealed(const QString& stored);
// The clear text of a sealed value; a clear value comes back as it is. A sealed value that does not
// open with this key (another key, a changed text) throws AppError.
QString Open(const QString& stored, const QByteArray& key);

}  // namespace SecretBox
