/*
 * Hashes and checks passwords with PBKDF2-HMAC-SHA256 through OpenSSL, stored as a text of prefix,
 * iteration count, salt and hash. hash draws a random salt and derives the key. isHash and verify
 * both go through parse, which accepts only that exact form and a bounded count. verify then
 * derives again with the stored salt and count and compares the result in constant time. Every
 * derivation bumps an atomic counter that derivations reports.
 */
#include "app/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>
#include <atomic>

#include "platform/AppError.h"

namespace PasswordHash {
namespace {

const QString kPrefix = QStringLiteral("$pbkdf2-sha256$");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored count outside this range is not ours; it also keeps a tampered row from stalling a login.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;

// Base64 without trailing '=' padding, used both for writing and for reading. A 16-byte salt
// becomes 22 characters and a 32-byte hash 43.
constexpr auto kB64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

// A hash of no one's password, at the default strength.
const QString kDummy =
    QStringLiteral("$pbkdf2-sha256$600000$otMpI7qdXAQKmE82CEvXKQ$asHvVsJPFBv732VLVzUwKv02w8r9ttHgRNp93M54Iig");

// Atomic, so derivations may run on any thread.
std::atomic<quint64> derived{0};

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
  // The count is bumped before deriving, so a derivation that throws is still counted.
  ++derived;
  const QByteArray pw = password.toUtf8();
  QByteArray out(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(pw.constData(), static_cast<int>(pw.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw AppError(QStringLiteral("비밀번호를 암호화하지 못했습니다."));
  return out;
}

struct Parsed {
  int iterations = 0;
  QByteArray salt, hash;
};

bool parse(const QString& stored, Parsed& p) {
  if (!stored.startsWith(kPrefix)) return false;
  // The text after the prefix must split into exactly three parts (count, salt, hash); an extra
  // '$' gives four and the text is rejected.
  const QStringList parts = stored.mid(kPrefix.size()).split(u'$');
  if (parts.size() != 3) return false;
  bool ok = false;
  p.iterations = parts[0].toInt(&ok);
  if (!ok || p.iterations < kMinIterations || p.iterations > kMaxIterations) return false;
  // With AbortOnBase64DecodingErrors, a bad character yields an empty optional instead of a
  // partial decode.
  const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(), kB64 | QByteArray::AbortOnBase64DecodingErrors);
  const auto hash = QByteArray::fromBase64Encoding(parts[2].toLatin1(), kB64 | QByteArray::AbortOnBase64DecodingErrors);
  // A salt shorter than 8 bytes or a hash of any length other than 32 bytes rejects the text.
  if (!salt || !hash || (*salt).size() < 8 || (*hash).size() != kHashBytes) return false;
  p.salt = *salt;
  p.hash = *hash;
  return true;
}

}  // namespace

QString hash(const QString& password, int iterations) {
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
    throw AppError(QStringLiteral("비밀번호 암호화에 쓸 난수를 만들 수 없습니다."));
  return kPrefix + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64(kB64)) + u'$' +
         QString::fromLatin1(derive(password, salt, iterations).toBase64(kB64));
}

bool isHash(const QString& stored) {
  Parsed p;
  return parse(stored, p);
}

bool verify(const QString& password, const QString& stored) {
  Parsed p;
  if (!parse(stored, p)) return false;
  const QByteArray got = derive(password, p.salt, p.iterations);
  // CRYPTO_memcmp takes the same time wherever the bytes differ. Both buffers are kHashBytes long,
  // because derive makes that size and parse checked the stored one.
  return CRYPTO_memcmp(got.constData(), p.hash.constData(), kHashBytes) == 0;
}

// The result is discarded; only the time is spent.
void verifyDummy(const QString& password) { (void)verify(password, kDummy); }

quint64 derivations() { return derived.load(); }

}  // namespace PasswordHash
