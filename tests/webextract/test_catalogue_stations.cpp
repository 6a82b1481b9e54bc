// Two stations saving the same search results into the catalogue at the same moment.
#include <gtest/gtest.h>

#include <thread>

#include "WebTestUtil.h"
#include "platform/AppError.h"
#include "webextract/AladinSearchLogic.h"

using namespace AladinSearch;

class CatalogueStationsTest : public WebTest::WebFixture {};

TEST_F(CatalogueStationsTest, TwoStationsSavingTheSameResultsStoreEachBookAndPathOnce) {
  // 400 results over 140 category paths, as a search of a few pages gives them.
  std::vector<QStringList> results;
  for (int i = 0; i < 400; ++i) {
    QStringList cells(kColumnCount);
    cells[kIsbn13] = QString::number(9791100000000LL + i);
    cells[kTitle] = QStringLiteral("책 %1").arg(i);
    cells[kPriceStandard] = QStringLiteral("12000");
    cells[kCategoryName] = QStringLiteral("국내도서>분야%1>소분야%2>세부%3").arg(i % 20).arg(i % 7).arg(i % 5);
    results.push_back(cells);
  }
  const TLoginContext login = LoginContext;
  const DbParams params = TestDb::params();
  const QDateTime now(QDate(2024, 6, 7), QTime(10, 20, 30));
  QStringList failures[2];
  int inserted[2] = {0, 0};
  std::thread stations[2];
  for (int s = 0; s < 2; ++s)
    stations[s] = std::thread([&, s] {
      SqlConnection c(QStringLiteral("station%1").arg(s), params);
      for (const QStringList& cells : results) {
        try {
          if (SaveCatalogueRow(c, login, cells, now) == Saved::Inserted) ++inserted[s];
        } catch (const AppError& e) {
          failures[s] << e.message();
        }
      }
    });
  for (std::thread& t : stations) t.join();
  EXPECT_EQ(failures[0] + failures[1], QStringList());
  EXPECT_EQ(inserted[0] + inserted[1], 400);
  EXPECT_EQ(db().scalar("select count(*) from BookMng").toInt(), 400);
  EXPECT_EQ(db().scalar("select count(distinct isbn) from BookMng").toInt(), 400);
  EXPECT_EQ(db().scalar("select count(*) from BookMng_category").toInt(), 140);
}
