/*
 * Reads the signed release list into a table from path to raw SHA-256 and size, checks Ed25519
 * signatures through OpenSSL, and hashes files with SHA-256, so that a downloaded file's size and
 * digest can be compared with its entry. Malformed input is an AppError, while a signature that
 * does not match is only a false return.
 */
#include "updater/ReleaseManifest.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QCryptographicHash>
#include <QFile>
#include <memory>

#include "platform/AppError.h"
#include "updater/UpdateLogic.h"

namespace {
constexpr char kHeader[] = "FOLIOARK-RELEASE 2";
constexpr char kOldHeader[] = "FOLIOARK-RELEASE 1";
constexpr char kVersionPrefix[] = "version ";

AppError badLine(int number) {
  return AppError(QStringLiteral("릴리스 목록 %1번째 줄을 읽을 수 없습니다.").arg(number));
}
}  // namespace

ReleaseManifest ReleaseManifest::parse(const QByteArray& text) {
  ReleaseManifest m;
  const QList<QByteArray> lines = text.split('\n');
  // A list of the older form names no version: it could be any earlier release.
  if (!lines.isEmpty() && lines.first() == kOldHeader)
    throw AppError(QStringLiteral("릴리스 목록에 릴리스 버전이 없습니다 (이전 형식의 목록입니다)."));
  if (lines.isEmpty() || lines.first() != kHeader) throw AppError(QStringLiteral("릴리스 목록의 형식이 아닙니다."));
  const QByteArray versionLine = lines.value(1);
  if (!versionLine.startsWith(kVersionPrefix) || !Updater::IsReleaseVersion(QString::fromLatin1(versionLine.mid(8))))
    throw AppError(QStringLiteral("릴리스 목록에 릴리스 버전이 없습니다."));
  m.version_ = QString::fromLatin1(versionLine.mid(8));
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    // Only a trailing empty line is skipped; an empty line elsewhere has no space, so gap1 is -1
    // and the line is rejected.
    if (line.isEmpty() && i == lines.size() - 1) break;  // the final line break
    const int number = int(i) + 1;
    const qsizetype gap1 = line.indexOf(' ');
    const qsizetype gap2 = gap1 < 0 ? -1 : line.indexOf(' ', gap1 + 1);
    // The hash field must be exactly 64 characters, the hex form of a 32-byte digest, and a second
    // space must end the size field.
    if (gap1 != 64 || gap2 < 0) throw badLine(number);
    const QByteArray hex = line.left(gap1), sizeText = line.mid(gap1 + 1, gap2 - gap1 - 1);
    for (const char c : hex)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) throw badLine(number);
    // Only plain digits pass, so a sign, a blank or an empty size is refused, and toLongLong also
    // clears ok when the digits overflow qint64.
    bool ok = !sizeText.isEmpty();
    for (const char c : sizeText) ok = ok && c >= '0' && c <= '9';
    const qint64 size = ok ? sizeText.toLongLong(&ok) : -1;
    if (!ok) throw badLine(number);
    const QString path = QString::fromUtf8(line.mid(gap2 + 1));
    // Checking each segment refuses a leading or doubled "/", "." and ".." parts, backslashes and
    // control characters, so no listed path can reach above the tree's top.
    for (const QString& segment : path.split(u'/'))
      if (!Updater::IsSafeName(segment)) throw badLine(number);
    if (m.entries_.contains(path)) throw badLine(number);
    m.entries_.insert(path, ManifestEntry{QByteArray::fromHex(hex), size});
  }
  return m;
}

const ManifestEntry* ReleaseManifest::find(const QString& path) const {
  const auto it = entries_.constFind(path);
  return it == entries_.constEnd() ? nullptr : &it.value();
}

QStringList ReleaseManifest::paths() const { return entries_.keys(); }

bool VerifyEd25519(const QByteArray& data, const QByteArray& signature, const QString& publicKeyBase64) {
  const auto decoded = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  const QByteArray der = decoded ? *decoded : QByteArray();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      der.isEmpty() ? nullptr : d2i_PUBKEY(nullptr, &p, long(der.size())), &EVP_PKEY_free);
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519 ||
      p != reinterpret_cast<const unsigned char*>(der.constData()) + der.size())
    throw AppError(QStringLiteral("릴리스 서명 공개 키가 Ed25519 공개 키가 아닙니다."));
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // Ed25519 takes no separate digest, so the digest type is null and the whole message goes
  // through one EVP_DigestVerify call.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    throw AppError(QStringLiteral("서명을 확인할 수 없습니다."));
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                          size_t(data.size())) == 1;
}

QByteArray FileSha256(const QString& path) {
  QFile f(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // addData reads the file to its end; the result is the raw 32-byte digest, the same form as
  // ManifestEntry::sha256 after fromHex.
  if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
    throw AppError(QStringLiteral("%1 파일을 읽을 수 없습니다: %2").arg(path, f.errorString()));
  return hash.result();
}
