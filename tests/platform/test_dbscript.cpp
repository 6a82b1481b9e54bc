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
int RunDbScript(const QStringList& args, const QByteArray& input, const QString& dbName, const QString& logDir,
                QString* output = nullptr) {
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
  if (output) *output = QString::fromUtf8(p.readAllStandardOutput());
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
                          "and table_name = 'OrderDetailMng_2' order by column_name",
                          // The payments' view shows the lines' columns.
                          "select column_name from information_schema.columns where table_schema = database() "
                          "and table_name = 'OrderDetailMng' order by column_name",
                          // Whether each line's purchase orders stand.
                          "select odkey, odbaljunum, odbaljuplaced, odbaljuplaced2, odbaljuplaced3 from OrderDetailMng_2 "
                          "order by idx"})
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
  // gets lines stored afterwards (by the older program, in the older one): one not ordered, one whose
  // purchase order stands (its time is its number's), and one whose supplier was chosen again after its
  // order was cancelled (another time, the number kept), which the older program could tell apart only so.
  const QByteArray line = "insert into OrderDetailMng_2 (odkey, odlistname, odjumuncom, odtitle, odofficecode) values "
                          "('K9', '새 목록 2024', '한빛 학교', '나중에 온 책 제목', 'haneul');";
  const QByteArray ordered =
      "insert into OrderDetailMng_2 (odkey, odbaljucom, odbalju, odbaljunum, odofficecode) values "
      "('K8', '예스24', '2024-03-05 07:08:09', 'bj240305070809045', 'haneul'), "
      "('K7', '알라딘', '2024-03-05 07:09:10', 'bj240305070809045', 'haneul');";
  for (const QString& db : {fresh, old}) ASSERT_EQ(RunDbScript({"reset"}, {}, db, bin.path()), 0);
  TestDb::runSql(old,
                 "drop trigger OrderDetailMng_2_grams_insert; drop trigger OrderDetailMng_2_grams_update;"
                 "drop trigger OrderDetailMng_2_grams_delete; drop table OrderTitleGram, OrderListGram, OrderGramPos,"
                 " OrderGramFill; alter table OrderDetailMng_2 drop index idx_od_office_received, drop column odipgostock,"
                 " drop index idx_od_office_placedvalue, drop column odbaljuplaced, drop column odbaljuplaced2,"
                 " drop column odbaljuplaced3, drop column odprevbaljunum, drop column odprevpayment,"
                 " drop column odprevpaymentdate,"
                 " add index idx_od_office_ordervalue (odofficecode, odbaljunum, odprice, odamount);"
                 " create or replace view OrderDetailMng as select * from OrderDetailMng_2;" +
                     line + ordered);
  TestDb::runSql(fresh, line + ordered + "update OrderDetailMng_2 set odbaljuplaced = 'y' where odkey = 'K8';");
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

// A database made on a server whose default collation for utf8mb4 is another: its own default and
// the tables that took it. upgrade says so, converts the schema's tables whose texts took a default,
// and leaves a table of the site's own and a column given a collation of its own as they are.
TEST(DbScript, UpgradeSaysWhereCollationsDifferAndPinsTheSchemasTables) {
  TestDb::ensure();
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  QTemporaryDir bin;
  const QString db = QStringLiteral("t_pin_%1").arg(::getpid());
  TestDb::atShutdown([=] { TestDb::runSql({}, QStringLiteral("drop database if exists %1;").arg(db).toUtf8()); });
  ASSERT_EQ(RunDbScript({"reset"}, {}, db, bin.path()), 0);
  TestDb::runSql(db,
                 "alter database collate utf8mb4_unicode_ci;"
                 "alter table OrderDetailMng_2 convert to character set utf8mb4 collate utf8mb4_unicode_ci;"
                 "alter table VorevAro convert to character set utf8mb4 collate utf8mb4_unicode_ci;"
                 "alter table BookOrder default character set utf8mb4 collate utf8mb4_unicode_ci;"
                 "alter table BALJUCOM modify tel varchar(100) character set utf8mb4 collate utf8mb4_bin not null default '';"
                 "create table site_notes (note varchar(100)) default charset=utf8mb4 collate=utf8mb4_unicode_ci;");
  TestDb::runSql({}, QStringLiteral("grant all on `%1`.* to '%2'@'localhost';").arg(db, TestDb::name()).toUtf8());
  DbParams params = TestDb::params();
  params.database = db;
  SqlConnection c("pinned", params);
  const int lines = c.scalar("select count(*) from OrderDetailMng_2").toInt();
  ASSERT_GT(lines, 0);
  auto texts = [&](const char* table) {
    return c.scalar("select count(*) from information_schema.columns where table_schema = database() "
                    " and table_name = :t and collation_name is not null", {{":t", QString(table).toLower()}}).toInt();
  };
  const QString left = "collation: table baljucom defaults to utf8mb4_general_ci and has texts under collations of their "
                       "own (tel utf8mb4_bin): left as it is; its searches may find other rows than under "
                       "utf8mb4_general_ci\n"
                       "collation: table site_notes, not one of the schema's, defaults to utf8mb4_unicode_ci with 1 "
                       "texts under utf8mb4_unicode_ci: left as it is\n";
  const QString expected =
      QStringLiteral("collation: database %1 defaults to utf8mb4_unicode_ci; set to utf8mb4_general_ci for the tables "
                     "made from now on\n").arg(db) + left.section('\n', 0, 0) + "\n" +
      "collation: table bookorder defaults to utf8mb4_unicode_ci; set to utf8mb4_general_ci\n" +
      QStringLiteral("collation: table orderdetailmng_2 compares %1 texts under utf8mb4_unicode_ci; converting them to "
                     "utf8mb4_general_ci\n").arg(texts("OrderDetailMng_2")) +
      left.section('\n', 1, 1) + "\n" +
      QStringLiteral("collation: table vorevaro compares %1 texts under utf8mb4_unicode_ci; converting them to "
                     "utf8mb4_general_ci\n").arg(texts("VorevAro"));
  QString said;
  ASSERT_EQ(RunDbScript({"upgrade"}, {}, db, bin.path(), &said), 0);
  EXPECT_EQ(said, expected);
  EXPECT_EQ(c.rows("select table_name, column_name, collation_name from information_schema.columns "
                   " where table_schema = database() and collation_name <> 'utf8mb4_general_ci' order by table_name"),
            (Rows{{"baljucom", "tel", "utf8mb4_bin"}, {"site_notes", "note", "utf8mb4_unicode_ci"}}));
  EXPECT_EQ(c.scalar("select default_collation_name from information_schema.schemata where schema_name = database()")
                .toString(),
            "utf8mb4_general_ci");
  // The lines meet the stock rows and the pair tables again (a mix of collations refuses both), and
  // the triggers take a delete.
  EXPECT_EQ(c.scalar("select count(distinct A.idx) from OrderDetailMng_2 A left join VorevAro B "
                     " on B.officecode = A.odofficecode and B.isbn = A.odisbn "
                     " where A.odkey in (select odkey from OrderListGram where col = 1)").toInt(),
            lines);
  c.exec("delete from OrderDetailMng_2 where idx = :i", {{":i", c.scalar("select min(idx) from OrderDetailMng_2")}});
  // Once pinned, only what was left is told again.
  ASSERT_EQ(RunDbScript({"upgrade"}, {}, db, bin.path(), &said), 0);
  EXPECT_EQ(said, left);
}

}  // namespace
