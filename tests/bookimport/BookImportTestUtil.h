#pragma once
// Shared set-up of the bibliographic upload and holdings check tests.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include "app/GlobalVar.h"
#include "platform/SqlConnection.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

namespace BookTest {

inline QString Fixture(const QString& name) { return TestDb::sourcePath(QStringLiteral("tests/fixtures/bookimport/") + name); }

inline SqlConnection& CleanDb() {
  SqlConnection& db = TestDb::ensure();
  TestDb::truncate({"BOOKDATA", "INFO_BOOK", "CARTER_AUTHORCODE", "JANGILSE_AUTHORCODE", "ORIENT_AUTHORCODE",
                    "LEEJAESHUL2_AUTHORCODE", "LEEJAESHUL5_AUTHORCODE", "LEEJAESHUL6_AUTHORCODE", "FIRST_CHAR_AUTHORCODE"});
  TestDb::LoginAs(QStringLiteral("haneul"));
  return db;
}

inline QDateTime FixedTime() { return QDateTime(QDate(2024, 6, 7), QTime(10, 20, 30)); }

struct FixedClock : TestKit::ScopedClock {
  FixedClock() : TestKit::ScopedClock(FixedTime()) {}
};

// An empty folder of its own under the run's temporary folder.
inline QString FreshDir(const QString& name) {
  QDir dir(TestKit::TempDir() + QStringLiteral("/bookimport/") + name);
  dir.removeRecursively();
  QDir().mkpath(dir.path());
  return dir.path();
}

// A file named as a workbook that holds a text list instead: every sheet reader refuses it.
inline QString NotAWorkbook(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("ISBN\r\n9788936434120\r\n");
  return path;
}

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace BookTest
