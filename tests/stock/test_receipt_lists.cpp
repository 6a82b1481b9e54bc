#include <gtest/gtest.h>

#include "common/Unit4.h"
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

// A long list reads its office's stock books whole and meets them with its lines the same way: by the key
// and twin of the ISBN, each line with its own office's row.
TEST(ReceiptLists, ALongListMeetsItsStockRowsByKeyAndTwin) {
  SqlConnection& db = StockTest::CleanDb();
  QList<QVariantList> lines;
  for (int i = 0; i < 1500; ++i) {
    const QString isbn13 = Isbn10To13(QStringLiteral("89%1").arg(i, 7, 10, QChar(u'0')) + u'0');
    lines << QVariantList{QStringLiteral("od24-0301-100000000"), isbn13, QStringLiteral("ofcA"), 1, 0,
                          QStringLiteral("책 %1").arg(i)};
  }
  db.insertRows(QStringLiteral("OrderDetailMng_2"),
                {"odkey", "odisbn", "odofficecode", "odamount", "odipgoamount", "odtitle"}, lines);
  // Books 7 and 1499 in stock under their ISBN-10; book 8 only in another office.
  StockTest::AddStock(db, "ofcA", Isbn13To10(lines[7][1].toString()), 3, "A-7");
  StockTest::AddStock(db, "ofcA", Isbn13To10(lines[1499][1].toString()), 1, "A-1499");
  StockTest::AddStock(db, "ofcB", lines[8][1].toString(), 9, "B-8");
  StockTest::LoginAs("ofcA");
  const Rows listed = NotFullyReceived(db, LoginContext);
  ASSERT_EQ(listed.size(), 1500);
  QStringList inStock;
  for (const Row& r : listed)
    if (r.value(kStockStatus - kIsbn) != "재고아님")
      inStock << r.value(kTitle - kIsbn) + u':' + r.value(kStockStatus - kIsbn) + u':' + r.value(kStockCount - kIsbn);
  EXPECT_EQ(inStock, (QStringList{"책 7:A-7:3", "책 1499:A-1499:1"}));
  for (const Row& r : listed) EXPECT_EQ(r.size(), kColumnCount - kIsbn);
}
