// Two clerks parking their import grids at the same moment.
#include <gtest/gtest.h>

#include <barrier>
#include <thread>

#include "app/GlobalVar.h"
#include "marc/import/MarcUploadGrid.h"
#include "marc/import/MarcUploadStore.h"
#include "platform/AppError.h"
#include "support/TestDb.h"

using namespace MarcUpload;

namespace {

const QDate kToday(2024, 3, 5);

Rows GridOf(const QString& user, int rows) {
  Rows out;
  for (int i = 1; i <= rows; ++i) {
    QStringList r(kColumnCount);
    r[kNo] = QString::number(i);
    r[kIsbn] = QStringLiteral("97911%1").arg(i, 8, 10, QLatin1Char('0'));
    r[kTitle] = QStringLiteral("%1 서명 %2").arg(user).arg(i);
    r[kRawMarc] = QStringLiteral("000nam k\r\n24510$a%1 서명 %2%\r\n").arg(user).arg(i);
    out << r;
  }
  return out;
}

QString ClerkOf(int turn, int k) { return QStringLiteral("t%1_%2").arg(turn, 2, 10, QLatin1Char('0')).arg(k); }

}  // namespace

TEST(TempSaveStations, TwoClerksSavingAtTheSameMomentEachKeepTheirGrid) {
  SqlConnection& db = TestDb::ensure();
  TestDb::truncate({"MARCTEMP"});
  const DbParams params = TestDb::params();
  constexpr int kTurns = 30;
  QStringList failures[2];
  std::barrier together(2);
  std::thread stations[2];
  // Each turn two more clerks park their first grid at once.
  for (int k = 0; k < 2; ++k)
    stations[k] = std::thread([&, k] {
      SqlConnection c(QStringLiteral("station%1").arg(k), params);
      for (int turn = 0; turn < kTurns; ++turn) {
        TLoginContext login;
        login.UserId = ClerkOf(turn, k);
        login.OfficeCode = QStringLiteral("ofcA");
        together.arrive_and_wait();
        try {
          SaveTempGrid(c, login, GridOf(login.UserId, 40), kToday);
        } catch (const AppError& e) {
          failures[k] << e.message();
        }
      }
    });
  for (std::thread& t : stations) t.join();
  EXPECT_EQ(failures[0] + failures[1], QStringList());
  for (int turn = 0; turn < kTurns; ++turn)
    for (int k = 0; k < 2; ++k) {
      TLoginContext login;
      login.UserId = ClerkOf(turn, k);
      const Rows back = LoadTempGrid(db, login);
      ASSERT_EQ(back.size(), 40) << login.UserId.toStdString();
      EXPECT_EQ(back[39][3], login.UserId + " 서명 40");
    }
}
