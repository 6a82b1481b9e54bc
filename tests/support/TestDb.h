#pragma once
// The test program's own fresh database on the private server that test.sh started, loaded from
// db/schema/. Created on first use, dropped when the program ends. It also points the settings and
// DataModule2 at that database.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/SqlConnection.h"
#include "support/TestKit.h"

namespace TestDb {
// Creates the database (once per program) and DataModule2 on it; returns its connection.
SqlConnection& ensure();
QString name();
// The database's own account (a random password, in the settings file too) over the socket.
DbParams params();
// The same over TCP to the server's loopback port.
DbParams tcpParams();
// Runs a .sql file of the source tree (relative to the source root) with the command-line client.
void loadFile(const QString& relativePath);
// Empties the given tables.
void truncate(const QStringList& tables);
// Path in the source tree.
QString sourcePath(const QString& relative);
// Logs a user in as far as the windows can tell: the login context only.
void LoginAs(const QString& office, const QString& level = QStringLiteral("3"),
             const QString& user = QStringLiteral("user1"));
// Runs statements with the command-line client as the server's root, on the named database (none: "").
void runSql(const QString& database, const QByteArray& sql);
// The server's id of the connection (its thread in the process list and the lock tables).
qint64 connectionId(SqlConnection& c);
// Waits (up to 60 s) until `count` connections wait for a row lock behind the transaction of connection
// `holder` (a connectionId), directly or behind another that waits, as InnoDB's own lock tables show them;
// returns how many did. A statement's text in the process list is no such wait: it shows there before the
// statement asks for its lock.
int waitForRowLockWaiters(qint64 holder, int count);
// Waits (up to 10 s) until `count` other connections wait for a named lock; returns how many did.
int waitForLockWaiters(SqlConnection& watcher, int count);
// Work for the end of the program, before the database and DataModule2 go (the last added runs first).
void atShutdown(std::function<void()> work);
// Drops the database and DataModule2; called before the application object ends.
void shutdown();
}  // namespace TestDb
