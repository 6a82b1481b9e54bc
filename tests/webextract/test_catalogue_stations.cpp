// Two stations saving search results into the catalogue: the same results at the same moment, and results
// listed before another station catalogued the book.
#include <gtest/gtest.h>

#include <thread>

#include "WebTestUtil.h"
#include "platform/AppError.h"
#include "platform/Rows.h"
#include "platform/SqlConnection.h"
#include "support/TestDb.h"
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

// A book another station catalogued with a second and a third category but no first, after this station
// listed its search results: the save keeps them, filling the categories only of a row that holds none.
TEST_F(CatalogueStationsTest, ASaveKeepsCategoriesStoredElsewhereSinceTheList) {
  db().exec("insert into BookMng (category1, category2, category3, isbn, title, price, officecode) values "
            "(NULL, NULL, NULL, '9788932917245', 'catalogued', 1, 'haneul'), "
            "('', '', '', '9791162540640', 'catalogued', 2, 'haneul')");
  auto cells = [](const QString& isbn13) {
    QStringList c(kColumnCount);
    c[kIsbn13] = isbn13;
    c[kTitle] = QStringLiteral("어린 왕자");
    c[kPriceStandard] = QStringLiteral("9800");
    c[kCategoryName] = QStringLiteral("국내도서>소설>프랑스소설>고전");
    return c;
  };
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  station2.exec("update BookMng set category2 = '그림책', category3 = '창작그림책' where isbn = '9788932917245'");
  const QDateTime now(QDate(2024, 6, 7), QTime(10, 20, 30));
  EXPECT_EQ(SaveCatalogueRow(db(), LoginContext, cells("9788932917245"), now), Saved::Present);
  EXPECT_EQ(SaveCatalogueRow(db(), LoginContext, cells("9791162540640"), now), Saved::CategoriesFilled);
  EXPECT_EQ(db().rows("select isbn, category1, category2, category3 from BookMng order by idx"),
            (Rows{{"9788932917245", "", "그림책", "창작그림책"}, {"9791162540640", "소설", "프랑스소설", "고전"}}));
}
