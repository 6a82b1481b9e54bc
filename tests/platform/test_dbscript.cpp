// scripts/db.sh on the test run's server: a password never shows on a command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/SqlConnection.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

namespace {

// Runs scripts/db.sh with the client program logging its command line before it runs.
int RunDbScript(const QStringList& args, const QByteArray& input, const QString& dbName, const QString& logDir) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PATH", logDir + ":" + env.value("PATH"));
  env.insert("FOLIOARK_DB_NAME", dbName);
  p.setProcessEnvironment(env);
  p.start("/bin/bash", QStringList{TestKit::SourcePath("scripts/db.sh")} + args);
  if (!p.waitForStarted()) return -1;
  p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  if (p.exitCode() != 0) ADD_FAILURE() << p.readAllStandardError().toStdString();
  return p.exitCode();
}

TEST(DbScript, GrantTakesThePasswordOnStandardInputOnly) {
  TestDb::ensure();
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  QTemporaryDir bin;
  const QString log = QDir(bin.path()).filePath("argv.log");
  const QString client = QStandardPaths::findExecutable("mariadb");
  ASSERT_FALSE(client.isEmpty());
  {
    QFile wrapper(QDir(bin.path()).filePath("mariadb"));
    ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
    wrapper.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\nexec '%2' \"$@\"\n").arg(log, client).toUtf8());
  }
  QFile::setPermissions(QDir(bin.path()).filePath("mariadb"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  const QString account = QStringLiteral("t_grant_%1").arg(::getpid());
  const QString password = QStringLiteral("Gr4nt'me\\in%1").arg(::getpid());
  ASSERT_EQ(RunDbScript({"grant"}, password.toUtf8() + "\n", account, bin.path()), 0);

  QFile argv(log);
  ASSERT_TRUE(argv.open(QIODevice::ReadOnly));
  const QByteArray lines = argv.readAll();
  EXPECT_FALSE(lines.isEmpty());
  EXPECT_FALSE(lines.contains("Gr4nt")) << lines.toStdString();

  // The account works with that password, over the socket and over TCP.
  for (DbParams p : {TestDb::params(), TestDb::tcpParams()}) {
    p.user = account;
    p.database.clear();
    p.password = password;
    SqlConnection c("granted", p);
    EXPECT_TRUE(c.scalar("select current_user()").toString().startsWith(account + "@"));
  }
  EXPECT_EQ(RunDbScript({"sql", QStringLiteral("drop user '%1'@'localhost'; drop user '%1'@'127.0.0.1';").arg(account)},
                        {}, TestDb::name(), bin.path()),
            0);
}

}  // namespace
