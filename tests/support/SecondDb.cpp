/*
 * Creates, fills and removes a second database beside TestDb's on the same server. ensure makes it
 * once. It needs TestDb::ensure first, names the database after the test database, creates it and
 * its own account for both hosts with a fresh password, loads the schema files, writes the
 * [database2] settings and opens a connection. All of this lives in one function-static State.
 * drop is registered with TestDb::atShutdown, so TestDb runs it before dropping its own database.
 */
#include "support/SecondDb.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <memory>

#include "platform/AppError.h"
#include "platform/Settings.h"
#include "support/TestDb.h"

namespace SecondDb {
namespace {

// Shared by every function here. It holds the database name (empty until ensure and again after
// drop), its account's password and the fixture's connection.
struct State {
  QString db, password;
  std::unique_ptr<SqlConnection> connection;
};

State& state() {
  static State s;
  return s;
}

// Accounts are made for both hosts, so the same user and password work over the socket and over
// TCP.
const char* const kHosts[] = {"localhost", "127.0.0.1"};

void drop() {
  State& s = state();
  // The connection is closed first, so the database is not dropped under an open session.
  s.connection.reset();
  // An empty name means nothing was created or drop already ran, so there is nothing to drop.
  if (s.db.isEmpty()) return;
  QString sql = QStringLiteral("drop database if exists `%1`;").arg(s.db);
  for (const char* host : kHosts) sql += QStringLiteral("drop user if exists '%1'@'%2';").arg(s.db, QLatin1String(host));
  TestDb::runSql({}, sql.toUtf8());
  s.db.clear();
}

}  // namespace

QString name() { return state().db; }

DbParams params() {
  const State& s = state();
  DbParams p;
  p.socket = qEnvironmentVariable("FOLIOARK_TEST_DB_SOCKET");
  p.database = s.db;
  p.user = s.db;
  p.password = s.password;
  p.section = QStringLiteral("database2");
  return p;
}

void pointSettingsHere() {
  const DbParams p = params();
  Settings& settings = Settings::instance();
  settings.setValue(QStringLiteral("database2/driver"), QStringLiteral("QMYSQL"));
  settings.setValue(QStringLiteral("database2/host"), QStringLiteral("127.0.0.1"));
  settings.setValue(QStringLiteral("database2/port"), QStringLiteral("3306"));
  settings.setValue(QStringLiteral("database2/socket"), p.socket);
  settings.setValue(QStringLiteral("database2/name"), p.database);
  settings.setValue(QStringLiteral("database2/user"), p.user);
  settings.setValue(QStringLiteral("database2/password"), p.password);
}

SqlConnection& ensure() {
  State& s = state();
  // Once a connection exists the database is ready, and later calls only return it.
  if (s.connection) return *s.connection;
  TestDb::ensure();
  // For example, a test database t_foo_123 gives t_foo_123_m2.
  s.db = TestDb::name() + QStringLiteral("_m2");
  s.password = QUuid::createUuid().toString(QUuid::Id128);
  QString setup = QStringLiteral("drop database if exists `%1`; create database `%1` character set utf8mb4 collate utf8mb4_general_ci;").arg(s.db);
  for (const char* host : kHosts)
    setup += QStringLiteral("drop user if exists '%1'@'%2'; create user '%1'@'%2' identified by '%3';"
                            " grant all on `%1`.* to '%1'@'%2';")
                 .arg(s.db, QLatin1String(host), s.password);
  TestDb::runSql({}, setup.toUtf8());
  // TestDb's shutdown runs its atShutdown work before it closes DataModule2 and drops the test
  // database.
  TestDb::atShutdown(drop);
  // Schema files load in name order, so a numeric prefix decides which file runs first.
  const QStringList files =
      QDir(TestDb::sourcePath(QStringLiteral("db/marc2/schema"))).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
  for (const QString& f : files) loadFile(QStringLiteral("db/marc2/schema/") + f);
  pointSettingsHere();
  s.connection = std::make_unique<SqlConnection>(QStringLiteral("second_db_fixture"), params());
  return *s.connection;
}

void loadFile(const QString& relativePath) {
  QFile f(TestDb::sourcePath(relativePath));
  if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("cannot read ") + relativePath);
  runSql(f.readAll());
}

// Statements run as root through TestDb's client on this database. Before ensure the name is
// empty, so they run with no default database.
void runSql(const QByteArray& sql) { TestDb::runSql(state().db, sql); }

void truncate() {
  // Calls ensure, so emptying the tables also creates the database on first use.
  SqlConnection& c = ensure();
  c.exec(QStringLiteral("delete from MARCFILE"));
  c.exec(QStringLiteral("delete from MARCSCH"));
}

}  // namespace SecondDb
