/*
 * Tests PasswordHash's hash, isHash and verify. A hash is four '$'-separated fields: scheme,
 * iteration count, a base64 16-byte salt and a base64 32-byte digest. Each call salts anew, and
 * verify accepts only the exact password. Rows still holding plain text compare directly, except
 * when empty.
 */
#include <gtest/gtest.h>

#include "PasswordHash.h"

TEST(PasswordHashTest, SelfDescribingSaltedAndVerifiable) {
  const QString a = PasswordHash::hash(QStringLiteral("비밀 pw"), 1000);
  const QString b = PasswordHash::hash(QStringLiteral("비밀 pw"), 1000);
  // Equal results would mean the salt is reused, since one password and count are hashed twice.
  EXPECT_NE(a, b);
  const QStringList parts = a.split('$');
  ASSERT_EQ(parts.size(), 4);
  EXPECT_EQ(parts[0], "pbkdf2-sha256");
  EXPECT_EQ(parts[1], "1000");
  EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
  EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
  EXPECT_TRUE(PasswordHash::isHash(a));
  EXPECT_TRUE(PasswordHash::verify(QStringLiteral("비밀 pw"), a));
  EXPECT_FALSE(PasswordHash::verify(QStringLiteral("비밀 pW"), a));
  // With no count given, field 1 carries kIterations.
  EXPECT_EQ(PasswordHash::hash("x").split('$')[1].toInt(), PasswordHash::kIterations);
}

TEST(PasswordHashTest, KnownVectorAndPlainRows) {
  // PBKDF2-HMAC-SHA256("password", "salt", 1 iteration), the published test vector.
  const QString stored = "pbkdf2-sha256$1$" + QString::fromLatin1(QByteArray("salt").toBase64()) + '$' +
                         QString::fromLatin1(QByteArray::fromHex(
                             "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b").toBase64());
  EXPECT_TRUE(PasswordHash::verify("password", stored));
  EXPECT_FALSE(PasswordHash::verify("passwore", stored));
  // Rows not yet rewritten hold the plain text.
  EXPECT_FALSE(PasswordHash::isHash("plain"));
  EXPECT_TRUE(PasswordHash::verify("plain", "plain"));
  // An empty stored value never verifies, even against an empty password.
  EXPECT_FALSE(PasswordHash::verify("", ""));
  // A non-numeric count makes the string no hash, whatever its other fields.
  EXPECT_FALSE(PasswordHash::isHash("pbkdf2-sha256$x$AA==$AA=="));
}
