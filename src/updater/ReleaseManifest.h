#pragma once
// The signed list of a release tree: the release's version, then one line per file with its SHA-256
// and size, signed with Ed25519 (scripts/make_release.py writes both). Nothing is installed that this
// list does not vouch for, and only the release the VERSION row names.
//
//   FOLIOARK-RELEASE 2
//   version <the release's version, dotted digits: 1.4.0.11>
//   <sha256, 64 lower-case hex digits> <size in bytes> <path below the tree's top, "/" between folders>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

struct ManifestEntry {
  QByteArray sha256;  // raw 32 bytes
  qint64 size = 0;
};

class ReleaseManifest {
 public:
  // Reads the text of a manifest; a malformed line, an unsafe path, a path given twice or a list
  // without its version (the older form) is an AppError.
  static ReleaseManifest parse(const QByteArray& text);
  // The release's version as the list names it.
  const QString& version() const { return version_; }
  // The entry of a path below the top ("data/b.dat"), or null.
  const ManifestEntry* find(const QString& path) const;
  QStringList paths() const;

 private:
  QHash<QString, ManifestEntry> entries_;
  QString version_;
};

// True when signature is a valid Ed25519 signature of data under the public key, given as the base64
// of its DER form (the line scripts/make_release.py prints). A malformed key is an AppError.
bool VerifyEd25519(const QByteArray& data, const QByteArray& signature, const QString& publicKeyBase64);

// SHA-256 of a file's bytes; AppError when it cannot be read.
QByteArray FileSha256(const QString& path);
