#pragma once
// What the updater's tests share: the stand-in programs, files, throwaway signing keys and the
// release tool.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>

#include "support/TestKit.h"

namespace UpdaterTest {

// A built stand-in of the main program: "standin_old" (1.4.0.9) or "standin_new" (1.4.0.10).
inline QString standIn(const QString& name) { return QDir(qEnvironmentVariable("FOLIOARK_STANDIN_DIR")).filePath(name); }
inline QString builtProgram(const QString& name) { return QDir(qEnvironmentVariable("FOLIOARK_BIN_DIR")).filePath(name); }

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void copyProgram(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).absolutePath());
  QFile::remove(to);
  ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString() << " -> " << to.toStdString();
  QFile::setPermissions(to, QFile::permissions(to) | QFile::ExeOwner | QFile::WriteOwner);
}

// Runs scripts/make_release.py; its standard output, or with refused, its complaint (and it must fail).
inline QString releaseTool(const QStringList& args, bool refused = false) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{TestKit::SourcePath(QStringLiteral("scripts/make_release.py"))} + args);
  const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
  EXPECT_EQ(ok, !refused) << args.join(' ').toStdString() << ": " << err.toStdString();
  return refused ? err : QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline unsigned fileMode(const QString& path) {
  const QFileInfo f(path);
  unsigned m = 0;
  const std::pair<QFile::Permission, unsigned> bits[] = {
      {QFile::ReadOwner, 0400}, {QFile::WriteOwner, 0200}, {QFile::ExeOwner, 0100}, {QFile::ReadGroup, 040},
      {QFile::WriteGroup, 020}, {QFile::ExeGroup, 010},  {QFile::ReadOther, 04},  {QFile::WriteOther, 02},
      {QFile::ExeOther, 01}};
  for (const auto& [p, bit] : bits)
    if (f.permissions() & p) m |= bit;
  return m;
}

// Signs a tree as the release `version` whatever its programs carry, as only a hand-made list can (the
// release tool refuses): the list's lines as the tool writes them, the signature by openssl.
inline void signByHand(const QString& tree, const QString& pem, const QString& version) {
  QList<QPair<QByteArray, QString>> files;  // path, full path
  QDirIterator it(tree, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString full = it.next();
    const QString rel = QDir(tree).relativeFilePath(full);
    if (rel != QStringLiteral("release.manifest") && rel != QStringLiteral("release.manifest.sig")) files.append({rel.toUtf8(), full});
  }
  std::sort(files.begin(), files.end());
  QByteArray text = "FOLIOARK-RELEASE 2\nversion " + version.toLatin1() + "\n";
  for (const auto& [rel, full] : files) {
    QFile f(full);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    text += QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex() + ' ' +
            QByteArray::number(f.size()) + ' ' + rel + '\n';
  }
  const QString manifest = QDir(tree).filePath(QStringLiteral("release.manifest"));
  writeFile(manifest, text);
  QProcess p;
  p.start(QStringLiteral("openssl"), {"pkeyutl", "-sign", "-inkey", pem, "-rawin", "-in", manifest, "-out",
                                      QDir(tree).filePath(QStringLiteral("release.manifest.sig"))});
  ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
}

struct SigningKey {
  QString pem, publicKey;
};

// A throwaway key pair made by the release tool, one per name and test program.
inline const SigningKey& key(const QString& name) {
  static QTemporaryDir dir(QDir(TestKit::TempDir()).filePath(QStringLiteral("keys-XXXXXX")));
  static std::map<QString, SigningKey> keys;
  auto it = keys.find(name);
  if (it == keys.end()) {
    SigningKey k;
    k.pem = dir.filePath(name + QStringLiteral(".pem"));
    k.publicKey = releaseTool({QStringLiteral("keygen"), k.pem});
    it = keys.emplace(name, k).first;
  }
  return it->second;
}

// The lines of a log once it has at least count of them (it is written by a program started apart).
inline QStringList waitForLines(const QString& path, int count) {
  QElapsedTimer t;
  t.start();
  QStringList lines;
  do {
    lines = QString::fromUtf8(readFile(path)).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() >= count && !lines.first().startsWith(u'<')) return lines;
    QThread::msleep(50);
  } while (t.elapsed() < 60000);
  return lines;
}

}  // namespace UpdaterTest
