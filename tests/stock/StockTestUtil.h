#pragma once
// Shared set-up of the order desk tests: a clean order desk, a login, a fixed clock.
#include <QDateTime>
#include <QDir>
#include <QString>
#include <ostream>

#include "app/GlobalVar.h"
#include "platform/SqlConnection.h"
#include "support/TestDb.h"
#include "platform/TextUtil.h"

namespace StockTest {

inline SqlConnection& CleanDb() {
  SqlConnection& db = TestDb::ensure();
  TestDb::truncate({"OrderDetailMng_2", "VorevAro", "BALJUCOM", "BookOrder", "DLSMng"});
  return db;
}

inline void LoginAs(const QString& office, const QString& user = QStringLiteral("user1")) {
  TestDb::LoginAs(office, QStringLiteral("3"), user);
}

inline QDateTime FixedTime() { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)); }

// Where rendered windows go for a person to look at, beside the other screens.
inline QString PngPath(const QString& name) { return TestKit::ScreenPath(name); }

struct FixedClock : TestKit::ScopedClock {
  FixedClock() : TestKit::ScopedClock(FixedTime()) {}
};

}  // namespace StockTest
