/*
 * Tests the hash format with a leading '$', so splitting gives five fields with an empty first
 * one. It checks that a hash fits a 255-character column and that the default count is at least
 * 600000. Malformed strings, truncated ones and strings with an oversized count must fail both
 * isHash and verify.
 */
#include <gtest/gtest.h>
#include <QStringList>

#include "app/PasswordHash.h"

namespace {

TEST(PasswordHashTest, HashVerifiesOnlyItsPassword) {
  const QString h = PasswordHash::hash(QStringLiteral("비밀pw1"), 1000);
  EXPECT_TRUE(h.startsWith("$pbkdf2-sha256$1000$"));
  EXPECT_LE(h.size(), 255);  // fits the password column
  EXPECT_TRUE(PasswordHash::isHash(h));
  EXPECT_TRUE(PasswordHash::verify(QStringLiteral("비밀pw1"), h));
  // Each wrong password differs by letter case, a missing character, a trailing blank, or
  // emptiness.
  for (const QString& wrong : QStringList{"비밀PW1", "비밀pw", "비밀pw1 ", ""}) EXPECT_FALSE(PasswordHash::verify(wrong, h)) << wrong.toStdString();
  // A fresh salt each time.
  EXPECT_NE(PasswordHash::hash(QStringLiteral("비밀pw1"), 1000), h);
}

TEST(PasswordHashTest, DefaultIsSlow) {
  EXPECT_TRUE(PasswordHash::hash("x").startsWith(QStringLiteral("$pbkdf2-sha256$%1$").arg(PasswordHash::kDefaultIterations)));
  EXPECT_GE(PasswordHash::kDefaultIterations, 600000);
}

TEST(PasswordHashTest, PlainOrDamagedTextIsNoHash) {
  const QString h = PasswordHash::hash("pw", 1000);
  const QStringList parts = h.split('$');  // "", "pbkdf2-sha256", iterations, salt, hash
  QString flipped = h;
  // Swaps one digest character for another base64 letter, so the string keeps its form but no
  // longer matches.
  flipped[flipped.size() - 2] = flipped[flipped.size() - 2] == u'A' ? u'B' : u'A';
  const QStringList notHashes = {
      "admin1234", "", "$pbkdf2-sha256$", h + "$x", "$pbkdf2-sha256$abc$" + parts[3] + "$" + parts[4],
      "$pbkdf2-sha256$999999999$" + parts[3] + "$" + parts[4],  // a count that would stall a login
      "$pbkdf2-sha256$1000$" + parts[3] + "$" + parts[4].left(10), "$pbkdf2-sha256$1000$!!$" + parts[4]};
  for (const QString& s : notHashes) {
    EXPECT_FALSE(PasswordHash::isHash(s)) << s.toStdString();
    EXPECT_FALSE(PasswordHash::verify("pw", s)) << s.toStdString();
  }
  // isHash judges form only, so the altered digest still passes it while verify fails.
  EXPECT_TRUE(PasswordHash::isHash(flipped));
  EXPECT_FALSE(PasswordHash::verify("pw", flipped));
}

}  // namespace
