#pragma once
// Login passwords of this program's own rows, kept as salted slow hashes in the password column.
// The stored text describes itself: "$pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64, no padding).
#include <QString>

namespace PasswordHash {
inline constexpr int kDefaultIterations = 600000;

// A new hash of the password (UTF-8) with a fresh random salt.
QString hash(const QString& password, int iterations = kDefaultIterations);
// True when the stored text is a hash made by hash(), false for a plain password.
bool isHash(const QString& stored);
// True when the stored text is a hash of this password; false for a plain or malformed text.
bool verify(const QString& password, const QString& stored);
// Spends the work of one verify() against a fixed hash of the default strength, so that a login of
// an unknown id takes as long as one with a wrong password.
void verifyDummy(const QString& password);
// Key derivations run so far in this process.
quint64 derivations();
}  // namespace PasswordHash
