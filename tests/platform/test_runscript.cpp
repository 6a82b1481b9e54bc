// ./run.sh on its first start and a later one, with the steps it calls (packages, build, database,
// release server, the program) stood in for by small scripts that say what they were given: the
// settings file is private, the program runs under the user's own file mode mask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/TestKit.h"

namespace {

bool Put(const QString& path, const QByteArray& text, bool executable) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return false;
  f.close();
  return !executable || f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool Copy(const QString& relative, const QString& root) {
  QFile from(TestKit::SourcePath(relative));
  return from.open(QIODevice::ReadOnly) && Put(root + u'/' + relative, from.readAll(), relative.endsWith(".sh"));
}

// The file's mode bits ("600"), or "none".
QString Mode(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("none");
  return QString::number(st.st_mode & 0777, 8);
}

QString Text(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("none");
}

// Runs ./run.sh in root under the given mask; its exit code.
int RunScript(const QString& root, const QString& mask) {
  QProcess p;
  p.setWorkingDirectory(root);
  p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("umask %1 && exec ./run.sh").arg(mask)});
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) return -1;
  if (p.exitCode() != 0) ADD_FAILURE() << p.readAllStandardError().toStdString();
  return p.exitCode();
}

}  // namespace

TEST(RunScript, TheFirstStartKeepsTheSettingsPrivateAndTheProgramsFilesAsUsual) {
  QTemporaryDir dir;
  const QString root = dir.path();
  ASSERT_TRUE(Copy("run.sh", root));
  ASSERT_TRUE(Copy("folioark.ini.example", root));
  ASSERT_TRUE(Copy("scripts/settings.sh", root));
  // The steps run.sh calls: each does what its real one leaves behind that run.sh reads.
  ASSERT_TRUE(Put(root + "/scripts/deps.sh", "#!/bin/sh\n", true));
  ASSERT_TRUE(Put(root + "/scripts/build.sh", "#!/bin/sh\n", true));
  ASSERT_TRUE(Put(root + "/scripts/release_server.sh", "#!/bin/sh\n", true));
  ASSERT_TRUE(Put(root + "/scripts/db.sh",
                  "#!/bin/sh\n"
                  "case $1 in\n"
                  "  start) mkdir -p var/db/data/mysql ;;\n"
                  "  grant) cat >/dev/null ;;\n"
                  "esac\n",
                  true));
  ASSERT_TRUE(Put(root + "/scripts/make_release.py",
                  "#!/bin/sh\n"
                  "case $1 in\n"
                  "  keygen) printf 'key\\n' >\"$2\"; echo public ;;\n"
                  "  pubkey) echo public ;;\n"
                  "esac\n",
                  true));
  // The program: the mask it runs under, and a file it writes (an export).
  ASSERT_TRUE(Put(root + "/build/bin/Folioark_VorevAro",
                  "#!/bin/sh\n"
                  "umask >var/program-umask\n"
                  "printf 'rows\\n' >var/export.txt\n",
                  true));

  for (const char* start : {"first", "later"}) {
    SCOPED_TRACE(start);
    QFile::remove(root + "/var/export.txt");
    ASSERT_EQ(RunScript(root, "022"), 0);
    EXPECT_EQ(Mode(root + "/var/folioark.ini"), "600");
    EXPECT_EQ(Mode(root + "/var/release-signing.pem"), "600");
    EXPECT_EQ(Text(root + "/var/program-umask"), "0022");
    EXPECT_EQ(Mode(root + "/var/export.txt"), "644");
  }
  // The settings were written once, with the passwords made for them.
  const QString settings = Text(root + "/var/folioark.ini");
  EXPECT_TRUE(settings.contains("socket=" + root + "/var/db/mysqld.sock")) << settings.toStdString();
  EXPECT_TRUE(settings.contains("public_key=public")) << settings.toStdString();
  EXPECT_FALSE(settings.contains(QRegularExpression("^password=$", QRegularExpression::MultilineOption)))
      << settings.toStdString();
}
