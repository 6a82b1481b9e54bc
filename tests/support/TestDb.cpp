/*
 * Builds one throwaway database per test program on the server whose socket
 * FOLIOARK_TEST_DB_SOCKET names, and tears it down at shutdown. ensure creates the database and
 * its own account, loads the schema, writes a private settings file, points FOLIOARK_CONFIG at it
 * and constructs DataModule2. params, tcpParams and the other helpers read the one function-static
 * State that ensure fills. Work as root goes through the command-line client in runClient.
 * shutdown runs the atShutdown work newest first, closes the connections, then drops the database
 * and its accounts. The wait helpers poll the server's lock and process tables.
 */
#include "support/TestDb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <vector>

#include "platform/AppError.h"
#include "app/DM.h"
#include "app/GlobalVar.h"
#include "support/TestKit.h"
#include "platform/Settings.h"

namespace TestDb {
namespace {

QString socketPath() { return qEnvironmentVariable("FOLIOARK_TEST_DB_SOCKET"); }

// Prefers the mariadb client over mysql. If neither is on the path, the bare name is started and
// the start check below reports the failure.
QString mariadbClient() {
  for (const char* c : {"mariadb", "mysql"}) {
    const QString p = QStandardPaths::findExecutable(QString::fromLatin1(c));
    if (!p.isEmpty()) return p;
  }
  return QStringLiteral("mariadb");
}

// Each call connects as root over the test socket and feeds the statements on standard input. A
// nonzero exit throws with the client's error output.
void runClient(const QStringList& args, const QByteArray& input) {
  QProcess p;
  p.start(mariadbClient(), QStringList{QStringLiteral("--socket=") + socketPath(), QStringLiteral("-uroot"),
                                       QStringLiteral("--default-character-set=utf8mb4")} + args);
  if (!p.waitForStarted()) throw AppError(QStringLiteral("mariadb client did not start"));
  p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(300000);
  if (p.exitCode() != 0)
    throw AppError(QStringLiteral("mariadb client failed: ") + QString::fromUtf8(p.readAllStandardError()));
}

// The test database's own account (named as the database) may come over the socket or TCP.
const char* const kHosts[] = {"localhost", "127.0.0.1"};

QString randomPassword() {
  static const QString letters = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
  QString pw;
  // 24 characters, each drawn at random from letters.
  for (int i = 0; i < 24; ++i) pw += letters.at(QRandomGenerator::system()->bounded(letters.size()));
  return pw;
}

// The account that reads the server's lock tables (PROCESS), named after the test database.
QString lockReader(const QString& db) { return db + QStringLiteral("_locks"); }

struct State {
  QString db, password;
  std::vector<std::function<void()>> atEnd;
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<TDataModule2> dm;
  std::unique_ptr<SqlConnection> locks;
  // The order matters: the registered work may still use the database, then the connections close,
  // and only then are the database and its accounts dropped.
  void release() {
    while (!atEnd.empty()) {
      // Work is taken from the back, so the work added last runs first, and a throwing one does
      // not stop the rest.
      const std::function<void()> work = std::move(atEnd.back());
      atEnd.pop_back();
      try { work(); } catch (...) {}
    }
    locks.reset();
    dm.reset();
    if (!db.isEmpty()) {
      QString sql = QStringLiteral("drop database if exists `%1`;").arg(db);
      for (const char* host : kHosts) sql += QStringLiteral("drop user if exists '%1'@'%2';").arg(db, QLatin1String(host));
      sql += QStringLiteral("drop user if exists '%1'@'localhost';").arg(lockReader(db));
      // Failures are swallowed so that release can finish at program end.
      try { runClient({}, sql.toUtf8()); } catch (...) {}
    }
    // Cleared so that a second release drops nothing.
    db.clear();
  }
};

State& state() {
  static State s;
  return s;
}

}  // namespace

QString sourcePath(const QString& relative) { return TestKit::SourcePath(relative); }

// Only the login context changes. No user row is looked up or checked.
void LoginAs(const QString& office, const QString& level, const QString& user) {
  LoginContext.clear();
  LoginContext.LoggedIn = 1;
  LoginContext.UserId = user;
  LoginContext.UserName = user;
  LoginContext.OfficeCode = office;
  LoginContext.AdminLevel = level;
}

QString name() { return state().db; }

void shutdown() { state().release(); }

void runSql(const QString& database, const QByteArray& sql) {
  // An empty name runs the statements with no default database.
  runClient(database.isEmpty() ? QStringList() : QStringList{database}, sql);
}

void atShutdown(std::function<void()> work) { state().atEnd.push_back(std::move(work)); }

DbParams params() {
  DbParams p;
  p.socket = socketPath();
  p.user = state().db;
  p.password = state().password;
  p.database = state().db;
  return p;
}

DbParams tcpParams() {
  DbParams p = params();
  p.socket.clear();
  p.host = QStringLiteral("127.0.0.1");
  // Asks the server for its port through DataModule2, so ensure must have run first.
  p.port = DataModule2->SQLConnection1->scalar(QStringLiteral("select @@port")).toInt();
  return p;
}

void loadFile(const QString& relativePath) {
  QFile f(sourcePath(relativePath));
  if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("cannot read ") + relativePath);
  // Runs as root on the test database, not as its own account.
  runClient({state().db}, f.readAll());
}

void truncate(const QStringList& tables) {
  // Rows are deleted through DataModule2's connection, so ensure must have run first.
  for (const QString& t : tables) DataModule2->SQLConnection1->exec(QStringLiteral("delete from ") + t);
}

SqlConnection& ensure() {
  State& s = state();
  // Once DataModule2 exists the database is ready, and later calls return its connection.
  if (s.dm) return *s.dm->SQLConnection1;
  if (socketPath().isEmpty()) {
    // Recorded as a test failure and also thrown, so the caller stops.
    ADD_FAILURE() << "FOLIOARK_TEST_DB_SOCKET is not set: run the tests through ./test.sh";
    throw AppError(QStringLiteral("no test database"));
  }
  QString base = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
  // For example, a program named db-tests with pid 4242 gets t_db_tests_4242, so programs running
  // at once get different databases.
  s.db = QStringLiteral("t_%1_%2").arg(base).arg(::getpid());
  s.password = randomPassword();
  // Any leftover of the same name is dropped first, so a reused pid starts clean.
  QString setup = QStringLiteral("drop database if exists `%1`; create database `%1` character set utf8mb4 collate utf8mb4_general_ci;").arg(s.db);
  for (const char* host : kHosts)
    setup += QStringLiteral("drop user if exists '%1'@'%2'; create user '%1'@'%2' identified by '%3';"
                            " grant all on `%1`.* to '%1'@'%2';")
                 .arg(s.db, QLatin1String(host), s.password);
  runClient({}, setup.toUtf8());
  // Schema files load in name order.
  const QStringList files = QDir(sourcePath(QStringLiteral("db/schema"))).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
  for (const QString& f : files) loadFile(QStringLiteral("db/schema/") + f);

  // Settings of this program point at the test database.
  s.dir = std::make_unique<QTemporaryDir>();
  const QString ini = s.dir->filePath(QStringLiteral("folioark.ini"));
  {
    QFile out(ini);
    out.open(QIODevice::WriteOnly);
    // The file holds the password, so only the owner may read or write it.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(QStringLiteral("[database]\nsocket=%1\nname=%2\nuser=%2\npassword=%3\n")
                  .arg(socketPath(), s.db, s.password)
                  .toUtf8());
  }
  // Settings::reload then reads this file, before DataModule2 is built on params().
  qputenv("FOLIOARK_CONFIG", ini.toUtf8());
  Settings::reload();
  s.dm = std::make_unique<TDataModule2>(params());
  return *s.dm->SQLConnection1;
}

qint64 connectionId(SqlConnection& c) { return c.scalar(QStringLiteral("select connection_id()")).toLongLong(); }

int waitForRowLockWaiters(qint64 holder, int count) {
  State& s = state();
  if (!s.locks) {
    // The test database's own account must not see the whole process list (other programs' connections
    // would count in its waits), so the lock tables are read by an account of their own.
    const QString user = lockReader(s.db), password = randomPassword();
    // The account is created with its own random password on the first call only. Later calls
    // reuse the connection in s.locks.
    runClient({}, QStringLiteral("drop user if exists '%1'@'localhost'; create user '%1'@'localhost' identified by '%2';"
                                 " grant process on *.* to '%1'@'localhost';")
                      .arg(user, password)
                      .toUtf8());
    DbParams p = params();
    p.user = user;
    p.password = password;
    // No default database: this account only reads information_schema.
    p.database.clear();
    s.locks = std::make_unique<SqlConnection>(QStringLiteral("lock tables"), p);
  }
  // InnoDB's lock tables are a copy, taken anew only when nobody has read it for 0.1 s: read more often,
  // it never changes. So they are read at uneven intervals of more than that (other programs of the run
  // read them too), and a waiter counts only while its connection runs a statement, as the process list
  // shows it now: a copy taken before may still show a wait of a connection an earlier test closed.
  const QString sql = QStringLiteral(
      "with recursive waits as ("
      "  select r.trx_mysql_thread_id as waiter, b.trx_mysql_thread_id as holder"
      "  from information_schema.innodb_lock_waits w"
      "  join information_schema.innodb_trx r on r.trx_id = w.requesting_trx_id"
      "  join information_schema.innodb_trx b on b.trx_id = w.blocking_trx_id),"
      " behind as (select waiter from waits where holder = :holder"
      "  union select w.waiter from waits w join behind on w.holder = behind.waiter)"
      " select count(*) from behind join information_schema.processlist p on p.id = behind.waiter"
      " where p.info is not null");
  QElapsedTimer t;
  t.start();
  int waiting = 0;
  do {
    // 120 ms plus 0 to 179 gives a pause of 120 to 299 ms per round.
    QThread::msleep(120 + QRandomGenerator::global()->bounded(180));
    waiting = s.locks->scalar(sql, {{QStringLiteral(":holder"), holder}}).toInt();
  } while (waiting < count && t.elapsed() < 60000);
  return waiting;
}

int waitForLockWaiters(SqlConnection& watcher, int count) {
  // Counts connections in the 'User lock' state across the whole process list that the watcher's
  // account can see.
  const QString sql = QStringLiteral("select count(*) from information_schema.processlist where state = 'User lock'");
  QElapsedTimer t;
  t.start();
  // Checked once before any sleep, so a count already reached returns at once. After that it polls
  // every 20 ms for up to 10 s.
  int waiting = watcher.scalar(sql).toInt();
  while (waiting < count && t.elapsed() < 10000) {
    QThread::msleep(20);
    waiting = watcher.scalar(sql).toInt();
  }
  return waiting;
}

}  // namespace TestDb
