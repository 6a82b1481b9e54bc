#pragma once
// Shared set-up of the order desk tests: a clean order desk, a login, a fixed clock.
#include <QDateTime>
#include "Screens.h"
#include <QDir>
#include <QString>
#include <ostream>

#include "GlobalVar.h"
#include "SqlConnection.h"
#include "TestDb.h"
#include "TextUtil.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace StockTest {

inline SqlConnection& CleanDb() {
  SqlConnection& db = TestDb::ensure();
  TestDb::truncate({"OrderDetailMng_2", "VorevAro", "BALJUCOM", "BookOrder", "DLSMng"});
  return db;
}

inline void LoginAs(const QString& office, const QString& user = QStringLiteral("user1")) {
  LoginContext.clear();
  LoginContext.LoggedIn = 1;
  LoginContext.UserId = user;
  LoginContext.OfficeCode = office;
  LoginContext.AdminLevel = QStringLiteral("3");
}

inline QDateTime FixedTime() { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)); }

// Where rendered windows go for a person to look at, beside the other screens.
inline QString PngPath(const QString& name) { return ScreenPath(name); }

struct FixedClock {
  FixedClock() { Clock::set([] { return FixedTime(); }); }
  ~FixedClock() { Clock::set({}); }
};

}  // namespace StockTest
