/*
 * Seals and opens short secrets with AES-256-GCM through OpenSSL's EVP interface. Seal draws a
 * fresh 12-byte nonce for each call and writes the nonce, the cipher text and the 16-byte tag into
 * one buffer, which it base64-encodes behind the prefix. Open splits the decoded bytes with the
 * same constants, so both must agree. Every OpenSSL failure becomes an AppError.
 */
#include "platform/SecretBox.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "platform/AppError.h"

namespace SecretBox {
namespace {

// IsSealed and Open tell sealed values from clear ones by this prefix alone.
const QString kPrefix = QStringLiteral("gcm1:");
constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The unique_ptr frees the context on every path, including the throws that follow a failed
// OpenSSL call.
CipherCtx newCtx() {
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) throw AppError(QStringLiteral("암호화를 준비할 수 없습니다."));
  return ctx;
}

const unsigned char* bytes(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* bytes(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

AppError notOpened() {
  return AppError(QStringLiteral("저장된 비밀번호를 풀 수 없습니다. 설정 파일의 암호화 키가 바뀌었거나 값이 손상되었습니다."));
}

}  // namespace

QByteArray NewKey() {
  QByteArray key(kKeyBytes, '\0');
  if (RAND_bytes(bytes(key), kKeyBytes) != 1) throw AppError(QStringLiteral("암호화 키를 만들 수 없습니다."));
  return key;
}

QString Seal(const QString& clear, const QByteArray& key) {
  // An empty text stays empty rather than being sealed, so Open later passes it through as a clear
  // value.
  if (clear.isEmpty()) return {};
  if (key.size() != kKeyBytes) throw AppError(QStringLiteral("암호화 키의 길이가 맞지 않습니다."));
  const QByteArray plain = clear.toUtf8();
  // Layout: bytes 0 to 11 hold the nonce, then the cipher text, which GCM keeps as long as the
  // plain text, then the tag. A 5-byte password gives 33 bytes.
  QByteArray out(kNonceBytes + plain.size() + kTagBytes, '\0');
  if (RAND_bytes(bytes(out), kNonceBytes) != 1) throw AppError(QStringLiteral("암호화에 쓸 난수를 만들 수 없습니다."));
  CipherCtx ctx = newCtx();
  int len = 0;
  // The IV length is set before key and nonce are given, and the nonce is read from the front of
  // out itself. GCM's final step adds no bytes, so the tag lands right after plain.size() cipher
  // bytes.
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(out)) != 1 ||
      EVP_EncryptUpdate(ctx.get(), bytes(out) + kNonceBytes, &len, bytes(plain), static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), bytes(out) + kNonceBytes + len, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, bytes(out) + kNonceBytes + plain.size()) != 1)
    throw AppError(QStringLiteral("비밀번호를 암호화하지 못했습니다."));
  return kPrefix + QString::fromLatin1(out.toBase64());
}

bool IsSealed(const QString& stored) { return stored.startsWith(kPrefix); }

QString Open(const QString& stored, const QByteArray& key) {
  // A value without the prefix comes back unchanged, so values stored as clear text still read.
  if (!IsSealed(stored)) return stored;
  if (key.size() != kKeyBytes) throw AppError(QStringLiteral("암호화 키의 길이가 맞지 않습니다."));
  const auto raw = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
  // Decoding stops at any character that is not base64. Fewer than 28 bytes cannot hold a nonce
  // and a tag, so both cases fail as unopenable.
  if (!raw || (*raw).size() < kNonceBytes + kTagBytes) throw notOpened();
  QByteArray in = *raw;
  const int cipherLen = static_cast<int>(in.size()) - kNonceBytes - kTagBytes;
  QByteArray plain(cipherLen, '\0');
  CipherCtx ctx = newCtx();
  int len = 0;
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(in)) != 1 ||
      EVP_DecryptUpdate(ctx.get(), bytes(plain), &len, bytes(in) + kNonceBytes, cipherLen) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, bytes(in) + kNonceBytes + cipherLen) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + len, &len) != 1)
    throw notOpened();
  return QString::fromUtf8(plain);
}

}  // namespace SecretBox
