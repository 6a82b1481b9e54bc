#include <gtest/gtest.h>

#include "stock/kumsuListLogic.h"
#include "OrderLinesFixture.h"
#include "ReceiptFixture.h"
#include "StockTestUtil.h"

using namespace KumsuList;
using StockTest::AddLine;
using StockTest::LineSpec;

TEST(ReceiptSuppliers, SortedOnceWithoutRegardToCase) {
  EXPECT_EQ(RemoveDuplicates({"예스24", "Bandi", "교보문고", "bandi", "", "BANDI", "교보문고", ""}),
            (QStringList{"", "Bandi", "교보문고", "예스24"}));
  const Rows lines{Row(36 - kIsbn), Row(36 - kIsbn), Row(36 - kIsbn)};
  Rows withSuppliers = lines;
  withSuppliers[0][kBaljucom - kIsbn] = "현매_서울서적";
  withSuppliers[1][kBaljucom - kIsbn] = "인터파크";
  EXPECT_EQ(SupplierChoices({"인터파크", "교보문고"}, withSuppliers),
            (QStringList{"", "교보문고", "인터파크", "현매_서울서적"}));
  EXPECT_EQ(SupplierChoices({}, {}), QStringList{});
}

TEST(ReceiptLists, MakerOfficeSeesEveryOfficeAndStockMatchesTheBookByKeyAndTwin) {
  SqlConnection& db = StockTest::CleanDb();
  LineSpec s;
  s.listName = "봄 100% 주문";
  s.isbn = "8932917248";  // the ISBN-10 of the office's stock book
  const QString own = AddLine(db, s);
  s.office = "ofcB";
  s.key = "od24-0302-100000000";
  s.regdate = "2024-03-02 10:00:00";
  s.isbn = "9788932917245";
  s.title = "O'Brien의 정원";
  const QString other = AddLine(db, s);
  StockTest::AddStock(db, "ofcA", "9788932917245", 4, "A-0001");
  StockTest::AddStock(db, "ofcB", "9788932917245", 2, "B-0001");
  db.exec("insert into BALJUCOM (baljucom) values ('교보문고'), ('인터파크')");

  StockTest::LoginAs("haneul");
  const Rows lists = OrderLists(db, LoginContext, "100%", false);
  ASSERT_EQ(lists.size(), 2);
  EXPECT_EQ(lists[0], (Row{"봄 100% 주문", "1", "od24-0302-100000000"}));
  EXPECT_EQ(OrderLists(db, LoginContext, "_00", false).size(), 2);  // typed wildcards act as before
  const Rows titled = LinesWithTitle(db, LoginContext, "O'Brien");
  ASSERT_EQ(titled.size(), 1);
  EXPECT_EQ(titled[0][kIdx - kIsbn], other);
  EXPECT_EQ(titled[0][kStockStatus - kIsbn], "B-0001");
  EXPECT_EQ(titled[0][kStockCount - kIsbn], "2");

  // The office's line under the ISBN-10 shows the stock row under the ISBN-13: one book. A book the
  // office keeps in no form is not in stock.
  s.office = "ofcA";
  s.key = "od24-0303-100000000";
  s.isbn = "9788936434120";
  const QString none = AddLine(db, s);
  StockTest::LoginAs("ofcA");
  const Rows mine = NotFullyReceived(db, LoginContext);
  ASSERT_EQ(mine.size(), 2);
  EXPECT_EQ(mine[0][kIdx - kIsbn], own);
  EXPECT_EQ(mine[0][kStockStatus - kIsbn], "A-0001");
  EXPECT_EQ(mine[0][kStockCount - kIsbn], "4");
  EXPECT_EQ(mine[1][kIdx - kIsbn], none);
  EXPECT_EQ(mine[1][kStockStatus - kIsbn], "재고아님");
  EXPECT_EQ(mine[1][kStockCount - kIsbn], "");
  EXPECT_TRUE(LinesOfList(db, LoginContext, "od24-0302-100000000", true).isEmpty());
  EXPECT_EQ(SupplierNames(db), (QStringList{"교보문고", "인터파크"}));
}
