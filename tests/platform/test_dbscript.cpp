// scripts/db.sh on the test run's server: a password never shows on a command line; a database made by
// an older version is brought up to date without losing its rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/Rows.h"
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

// The tables the order desk's searches and the receipt need, as rows in a fixed order.
Rows Snapshot(SqlConnection& c) {
  Rows out;
  for (const char* sql : {"select count(*), coalesce(sum(crc32(concat_ws('|', idx, odkey, odlistname, odtitle))), 0) "
                          "from OrderDetailMng_2",
                          "select gram, idx from OrderTitleGram order by gram, idx",
                          "select col, gram, odkey from OrderListGram order by col, gram, odkey",
                          "select what from OrderGramFill order by what",
                          "select trigger_name from information_schema.triggers where trigger_schema = database() "
                          "order by trigger_name",
                          "select index_name from information_schema.statistics where table_schema = database() "
                          "and table_name = 'OrderDetailMng_2' and seq_in_index = 1 order by index_name",
                          "select column_name from information_schema.columns where table_schema = database() "
                          "and table_name = 'OrderDetailMng_2' order by column_name"})
    out += c.rows(QString::fromLatin1(sql));
  return out;
}

TEST(DbScript, UpgradeGivesAnOlderDatabaseWhatTheSchemaGainedAndKeepsItsRows) {
  TestDb::ensure();
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  QTemporaryDir bin;
  const QString fresh = QStringLiteral("t_fresh_%1").arg(::getpid()), old = QStringLiteral("t_old_%1").arg(::getpid());
  TestDb::atShutdown([=] { TestDb::runSql({}, QStringLiteral("drop database if exists %1; drop database if exists %2;")
                                                  .arg(fresh, old).toUtf8()); });
  // Both loaded with the demo data; the older one then loses what later versions added, and each
  // gets a line stored afterwards (by the older program, in the older one).
  const QByteArray line = "insert into OrderDetailMng_2 (odkey, odlistname, odjumuncom, odtitle, odofficecode) values "
                          "('K9', '새 목록 2024', '한빛 학교', '나중에 온 책 제목', 'haneul');";
  for (const QString& db : {fresh, old}) ASSERT_EQ(RunDbScript({"reset"}, {}, db, bin.path()), 0);
  TestDb::runSql(old,
                 "drop trigger OrderDetailMng_2_grams_insert; drop trigger OrderDetailMng_2_grams_update;"
                 "drop trigger OrderDetailMng_2_grams_delete; drop table OrderTitleGram, OrderListGram, OrderGramPos,"
                 " OrderGramFill; alter table OrderDetailMng_2 drop index idx_od_office_received, drop column odipgostock;" +
                     line);
  TestDb::runSql(fresh, line);
  for (const QString& db : {fresh, old})
    TestDb::runSql({}, QStringLiteral("grant all on `%1`.* to '%2'@'localhost';").arg(db, TestDb::name()).toUtf8());
  auto connect = [](const QString& db) {
    DbParams p = TestDb::params();
    p.database = db;
    return p;
  };
  SqlConnection f("fresh", connect(fresh)), o("old", connect(old));
  ASSERT_EQ(o.scalar("select count(*) from information_schema.tables where table_schema = database() and "
                     "table_name = 'OrderTitleGram'").toInt(), 0);

  ASSERT_EQ(RunDbScript({"upgrade"}, {}, old, bin.path()), 0);
  const Rows want = Snapshot(f);
  EXPECT_GT(want.size(), 20);
  EXPECT_EQ(Snapshot(o), want);
  // Once more changes nothing, and the triggers keep the pairs from now on.
  ASSERT_EQ(RunDbScript({"upgrade"}, {}, old, bin.path()), 0);
  EXPECT_EQ(Snapshot(o), want);
  for (SqlConnection* c : {&f, &o}) c->exec("update OrderDetailMng_2 set odtitle = '다른 제목' where odkey = 'K9'");
  EXPECT_EQ(Snapshot(o), Snapshot(f));
}

}  // namespace
