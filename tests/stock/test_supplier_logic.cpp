/*
 * Tests the supplier logic against a freshly cleaned database, switching the login office between
 * steps. They cover office-scoped listing, updates keyed by supplier number, the cash-name prefix
 * rules, and same-name checks. When two connections add or rename to the same name, a write is
 * refused unless the caller passes true for having already seen a stored supplier of that name.
 */
#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "stock/RegBaljucomLogic.h"
#include "StockTestUtil.h"

using namespace RegBaljucom;

TEST(SupplierLogic, OfficeSeesOwnSuppliersMakerSeesAll) {
  SqlConnection& db = StockTest::CleanDb();
  StockTest::LoginAs("ofcA");
  Supplier s;
  s.baljucom = "St. Mary's Books";
  s.discountpercent = "15";
  const qint64 a = AddSupplier(db, LoginContext, s);
  StockTest::LoginAs("ofcB");
  // The name already carries the prefix and cashBuy is set, yet it is stored unchanged, so adding
  // applies no prefix here.
  s.baljucom = "현매_서울서적";
  s.cashBuy = true;
  AddSupplier(db, LoginContext, s);

  StockTest::LoginAs("ofcA");
  auto rows = LoadSuppliers(db, LoginContext);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][kNo], QString::number(a));
  EXPECT_EQ(rows[0][kBaljucom], "St. Mary's Books");
  // cashBuy left false lists as an empty cash column; true lists as "y".
  EXPECT_EQ(rows[0][kCash], "");
  EXPECT_EQ(rows[0][kDiscount], "15");
  StockTest::LoginAs("haneul");
  rows = LoadSuppliers(db, LoginContext);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][kBaljucom], "현매_서울서적");  // stored as typed
  EXPECT_EQ(rows[1][kCash], "y");
  // The office code comes from the login at add time (ofcB), not from the login that lists it.
  EXPECT_EQ(db.scalar("select officecode from BALJUCOM where no = :n", {{":n", rows[1][kNo]}}).toString(), "ofcB");
}

TEST(SupplierLogic, UpdateNeedsAnExistingKey) {
  SqlConnection& db = StockTest::CleanDb();
  StockTest::LoginAs("ofcA");
  Supplier s;
  s.baljucom = "교보문고";
  const qint64 no = AddSupplier(db, LoginContext, s);
  s.baljucom = "교보문고 본점";
  // UpdateSupplier is given the row as loaded now, so the update has nothing changed elsewhere to
  // report.
  FormEdit::Loaded loaded = StockTest::LoadedNow(db, FormEdit::Table::Suppliers, QString::number(no));
  UpdateSupplier(db, LoginContext, QString::number(no), s, loaded);
  EXPECT_EQ(db.scalar("select baljucom from BALJUCOM").toString(), "교보문고 본점");
  // Key no+1 matches no row, so the error names that key and states nothing was saved.
  EXPECT_EQ(TestKit::ErrorOf([&] { UpdateSupplier(db, LoginContext, QString::number(no + 1), s, loaded); }),
            QStringLiteral("수정할 거래처이(가) 없습니다: no %1. 다른 곳에서 삭제되었습니다. 아무것도 저장하지 않았습니다.").arg(no + 1));
  // A key that is not a plain number throws AppError instead of being run as a condition.
  EXPECT_THROW(UpdateSupplier(db, LoginContext, "1 or 1=1", s, loaded), AppError);
}

TEST(SupplierLogic, CashNameRulesOfTheQuotationSetup) {
  struct Case {
    QString typed;
    bool cash;
    QString onUpdate, onAdd;
  } cases[] = {
      {"서울서적", true, "현매_서울서적", "현매_서울서적"},
      {"현매_서울서적", true, "현매_서울서적", "현매_현매_서울서적"},
      {"현매_서울서적", false, "서울서적", "현매_서울서적"},
      {"서울서적", false, "서울서적", "서울서적"},
  };
  // Update strips or adds the prefix to match the cash flag, so "현매_서울서적" with cash false becomes
  // "서울서적"; add only prefixes when cash is set, even doubling an existing prefix.
  for (const Case& c : cases) {
    EXPECT_EQ(CashNameOnUpdate(c.typed, c.cash), c.onUpdate) << c.typed.toStdString();
    EXPECT_EQ(CashNameOnAdd(c.typed, c.cash), c.onAdd) << c.typed.toStdString();
  }
}

TEST(SupplierLogic, TwoStationsAddingOneNameAddItOnceUnlessTheClerkSaysSo) {
  SqlConnection& db = StockTest::CleanDb();
  StockTest::LoginAs("ofcA");
  Supplier s;
  s.baljucom = "새도연";
  SqlConnection station2("station2", TestDb::params());
  // Both stations find no such supplier; the second station adds it first.
  const bool seen = SameNamed(db, LoginContext, s.baljucom);
  ASSERT_FALSE(seen);
  ASSERT_FALSE(SameNamed(station2, LoginContext, s.baljucom));
  const qint64 other = AddSupplier(station2, LoginContext, s, false);
  // seen was false when station2's row did not exist yet, so this add is refused and the count
  // stays 1.
  EXPECT_EQ(TestKit::ErrorOf([&] { AddSupplier(db, LoginContext, s, seen); }), AddedMeanwhileText());
  EXPECT_EQ(db.scalar("select count(*) from BALJUCOM").toInt(), 1);
  // Asked again with the stored supplier in view, the clerk may add it a second time.
  const bool again = SameNamed(db, LoginContext, " 새도연");
  EXPECT_TRUE(again);
  const qint64 second = AddSupplier(db, LoginContext, s, again);
  EXPECT_EQ(db.scalar("select count(*) from BALJUCOM").toInt(), 2);
  // Another office's supplier of that name is its own; a supplier is never the same as itself.
  StockTest::LoginAs("ofcB");
  EXPECT_FALSE(SameNamed(db, LoginContext, s.baljucom));
  StockTest::LoginAs("ofcA");
  s.baljucom = "북센";
  AddSupplier(db, LoginContext, s);
  // The fourth argument leaves supplier other out, so the match here is `second`; once it is
  // deleted nothing remains to match.
  EXPECT_TRUE(SameNamed(db, LoginContext, "새도연", QString::number(other)));
  db.exec("delete from BALJUCOM where no = :n", {{":n", second}});
  EXPECT_FALSE(SameNamed(db, LoginContext, "새도연", QString::number(other)));

  // Two stations renaming two suppliers to one name: the second is refused unless asked with it in view.
  const QString booksen = db.scalar("select no from BALJUCOM where baljucom = '북센'").toString();
  Supplier renamed;
  renamed.baljucom = "북플러스";
  const bool renameSeen = SameNamed(db, LoginContext, renamed.baljucom, booksen);
  ASSERT_FALSE(renameSeen);
  FormEdit::Loaded booksenLoaded = StockTest::LoadedNow(db, FormEdit::Table::Suppliers, booksen);
  FormEdit::Loaded otherLoaded = StockTest::LoadedNow(station2, FormEdit::Table::Suppliers, QString::number(other));
  UpdateSupplier(station2, LoginContext, QString::number(other), renamed, otherLoaded, {}, false);
  // station2 took 북플러스 first, and renameSeen is false, so this rename is refused and 북센 keeps its
  // name.
  EXPECT_EQ(TestKit::ErrorOf([&] { UpdateSupplier(db, LoginContext, booksen, renamed, booksenLoaded, {}, renameSeen); }),
            AddedMeanwhileText());
  EXPECT_EQ(db.scalar("select baljucom from BALJUCOM where no = :n", {{":n", booksen}}).toString(), "북센");
}
