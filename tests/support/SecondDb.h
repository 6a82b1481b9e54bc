#pragma once
// The second MARC database of a test program: a fresh database beside the program's test database on
// the same private server, loaded from db/marc2/schema/, with an account of its own, and named in the
// settings section [database2]. Made on first use (after the test database), dropped at the end.
#include <QByteArray>
#include <QString>

#include "platform/SqlConnection.h"

namespace SecondDb {

// Creates it once per program and returns a connection on it for the tests' own rows.
SqlConnection& ensure();
QString name();
// Its parameters as [database2] names them (over the socket).
DbParams params();
// Runs a .sql file of the source tree on it (the demo records: db/marc2/demo/01_marc2.sql).
void loadFile(const QString& relativePath);
// Runs statements on it as the server's root (a trigger, for example).
void runSql(const QByteArray& sql);
// Empties MARCFILE and MARCSCH.
void truncate();
// Writes [database2] of the settings file so that it names this database again.
void pointSettingsHere();

}  // namespace SecondDb
