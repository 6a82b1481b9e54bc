#pragma once
// What the updater's tests share: the stand-in programs, files, throwaway signing keys and the
// release tool.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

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

// Runs scripts/make_release.py; its standard output.
inline QString releaseTool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{TestKit::SourcePath(QStringLiteral("scripts/make_release.py"))} + args);
  const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  EXPECT_TRUE(ok) << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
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
