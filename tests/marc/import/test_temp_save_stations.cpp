// Two clerks writing MARCTEMP at the same moment: parking their import grids, or one of them keeping a
// named list of the work bench.
#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <thread>

#include "app/GlobalVar.h"
#include "marc/import/MarcUploadGrid.h"
#include "marc/import/MarcUploadStore.h"
#include "marc/workbench/BenchLists.h"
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

// Two stations, each on a connection of its own, run save(connection, turn, station) at the same moment,
// turn after turn; the failures they were told, in turns.
QStringList AtOnce(int turns, const std::function<void(SqlConnection&, int, int)>& save) {
  const DbParams params = TestDb::params();
  QStringList failures[2];
  std::barrier together(2);
  std::thread stations[2];
  for (int k = 0; k < 2; ++k)
    stations[k] = std::thread([&, k] {
      SqlConnection c(QStringLiteral("station%1").arg(k), params);
      for (int turn = 0; turn < turns; ++turn) {
        together.arrive_and_wait();
        try {
          save(c, turn, k);
        } catch (const AppError& e) {
          failures[k] << e.message();
        }
      }
    });
  for (std::thread& t : stations) t.join();
  return failures[0] + failures[1];
}

}  // namespace

TEST(TempSaveStations, TwoClerksSavingAtTheSameMomentEachKeepTheirGrid) {
  SqlConnection& db = TestDb::ensure();
  TestDb::truncate({"MARCTEMP"});
  constexpr int kTurns = 30;
  // Each turn two more clerks park their first grid at once.
  EXPECT_EQ(AtOnce(kTurns,
                   [](SqlConnection& c, int turn, int k) {
                     TLoginContext login;
                     login.UserId = ClerkOf(turn, k);
                     login.OfficeCode = QStringLiteral("ofcA");
                     SaveTempGrid(c, login, GridOf(login.UserId, 40), kToday);
                   }),
            QStringList());
  for (int turn = 0; turn < kTurns; ++turn)
    for (int k = 0; k < 2; ++k) {
      TLoginContext login;
      login.UserId = ClerkOf(turn, k);
      const Rows back = LoadTempGrid(db, login);
      ASSERT_EQ(back.size(), 40) << login.UserId.toStdString();
      EXPECT_EQ(back[39][3], login.UserId + " 서명 40");
    }
}

// Two clerks in a loop, one parking the import grid, the other keeping named lists of the work bench
// (from the eleventh on, the oldest list is dropped and the others renumbered): neither is refused, and
// each keeps what was saved last.
TEST(TempSaveStations, AParkedGridAndANamedListSavedAtTheSameMomentBothStay) {
  SqlConnection& db = TestDb::ensure();
  TestDb::truncate({"MARCTEMP"});
  constexpr int kTurns = 200;
  TLoginContext clerks[2];
  clerks[0].UserId = QStringLiteral("kim");
  clerks[1].UserId = QStringLiteral("lee");
  for (TLoginContext& c : clerks) c.OfficeCode = QStringLiteral("ofcA");
  EXPECT_EQ(AtOnce(kTurns,
                   [&clerks](SqlConnection& c, int turn, int k) {
                     if (k == 0) {
                       SaveTempGrid(c, clerks[0], GridOf(ClerkOf(turn, 0), 20), kToday);
                       return;
                     }
                     QList<Bench::ListRow> list;
                     for (int i = 1; i <= 20; ++i)
                       list << Bench::ListRow{i, i, QStringLiteral("97911%1").arg(i, 8, 10, QLatin1Char('0')), QString(),
                                              QStringLiteral("000nam k\r\n24510$a목록 %1 %2%\r\n").arg(turn).arg(i)};
                     Bench::SaveList(c, clerks[1], QStringLiteral("목록 %1").arg(turn), list, kToday);
                   }),
            QStringList());
  const Rows parked = LoadTempGrid(db, clerks[0]);
  ASSERT_EQ(parked.size(), 20);
  EXPECT_EQ(parked[19][3], ClerkOf(kTurns - 1, 0) + " 서명 20");
  const QList<Bench::SavedList> lists = Bench::SavedLists(db, clerks[1]);
  ASSERT_EQ(lists.size(), Bench::kMaxLists);
  EXPECT_EQ(lists.first().name, QStringLiteral("목록 %1").arg(kTurns - 1));
  EXPECT_EQ(Bench::ListGridRows(db, clerks[1], Bench::kMaxLists).size(), 20);
}
