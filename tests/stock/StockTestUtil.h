#pragma once
// Shared set-up of the order desk tests: a clean order desk, a login, a fixed clock.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QString>
#include <functional>
#include <ostream>

#include "app/FormEdit.h"
#include "app/GlobalVar.h"
#include "platform/SqlConnection.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "platform/TextUtil.h"
#include "stock/PurchaseAttempts.h"
#include "stock/StockCommon.h"

namespace StockTest {

inline SqlConnection& CleanDb() {
  SqlConnection& db = TestDb::ensure();
  TestDb::truncate({"OrderDetailMng_2", "VorevAro", "BALJUCOM", "BookOrder", "DLSMng", "IssuedNumber", "SealingKey"});
  return db;
}

inline void LoginAs(const QString& office, const QString& user = QStringLiteral("user1")) {
  TestDb::LoginAs(office, QStringLiteral("3"), user);
}

// A test on a clean database, logged in as a clerk of office ofcA.
class OfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &CleanDb();
    LoginAs(QStringLiteral("ofcA"));
  }
  SqlConnection& db() { return *db_; }

 private:
  SqlConnection* db_ = nullptr;
};

// Scripted boxes that also run onBox as each box comes up: what the window shows at that moment.
class WatchingDialogs : public ScriptedDialogs {
 public:
  std::function<void()> onBox;
  void message(const QString& text, const QString& caption) override {
    if (onBox) onBox();
    ScriptedDialogs::message(text, caption);
  }
  void error(const QString& text, const QString& caption) override {
    if (onBox) onBox();
    ScriptedDialogs::error(text, caption);
  }
};

// The row as the login office's form would load it now: a save made from it at once writes over what is
// stored.
inline FormEdit::Loaded LoadedNow(SqlConnection& db, FormEdit::Table table, const QString& key) {
  return FormEdit::StoredNow(db, table, key, &LoginContext);
}

// The line as a list read now shows it: a command from that list at once goes over what is stored.
inline Stock::ListedLine ListedNow(SqlConnection& db, const Stock::LineRef& line) {
  return {line, LoadedNow(db, FormEdit::Table::PurchaseAttempts, line.idx)};
}

inline QDateTime FixedTime() { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)); }

// Where rendered windows go for a person to look at, beside the other screens.
inline QString PngPath(const QString& name) { return TestKit::ScreenPath(name); }

// Waits (up to 60 s) until `count` connections wait for a row lock behind holder's transaction (directly,
// or behind another that waits), and says how many did.
inline int WaitForWaitingStatements(SqlConnection& holder, int count) {
  return TestDb::waitForRowLockWaiters(TestDb::connectionId(holder), count);
}

struct FixedClock : TestKit::ScopedClock {
  FixedClock() : TestKit::ScopedClock(FixedTime()) {}
};

}  // namespace StockTest
