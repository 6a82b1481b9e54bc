#pragma once
// scripts/db.sh on the test program's database, and a dump of one of its tables, for the tests of the
// tables that triggers derive (filled anew after a restore, which loads rows without their triggers).
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "support/TestDb.h"
#include "support/TestKit.h"

namespace TestDb {

// Runs scripts/db.sh command on the test program's database; returns what it printed.
inline QString DbScript(const QString& command) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FOLIOARK_DB_NAME", TestDb::name());
  p.setProcessEnvironment(env);
  p.start("/bin/bash", {TestKit::SourcePath("scripts/db.sh"), command});
  p.closeWriteChannel();
  p.waitForFinished(300000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The table as a dump of it holds it (its triggers included).
inline QByteArray DumpTable(const QString& table) {
  QProcess p;
  p.start("mariadb-dump", {"--socket=" + qEnvironmentVariable("FOLIOARK_TEST_DB_SOCKET"), "-uroot",
                           "--default-character-set=utf8mb4", TestDb::name(), table});
  p.waitForFinished(120000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput();
}

// The stored procedures of the test database as a dump gives them (their texts are shown to their
// definer, the scripts' administrator, only).
inline QByteArray DumpRoutines() {
  QProcess p;
  p.start("mariadb-dump", {"--socket=" + qEnvironmentVariable("FOLIOARK_TEST_DB_SOCKET"), "-uroot",
                           "--default-character-set=utf8mb4", "--skip-comments", "--no-data", "--no-create-info",
                           "--skip-triggers", "--routines", TestDb::name()});
  p.waitForFinished(120000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput();
}

}  // namespace TestDb
