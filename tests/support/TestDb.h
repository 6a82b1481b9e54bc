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
// Waits (up to 10 s) until `count` other connections wait for a named lock; returns how many did.
int waitForLockWaiters(SqlConnection& watcher, int count);
// Work for the end of the program, before the database and DataModule2 go (the last added runs first).
void atShutdown(std::function<void()> work);
// Drops the database and DataModule2; called before the application object ends.
void shutdown();
}  // namespace TestDb
