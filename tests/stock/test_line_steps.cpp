/*
 * Follows one order line from its upload through purchase, receipt, release and payment, checking
 * after each step the line's columns in OrderDetailMng_2 and the office's stock of its book. The
 * steps run in array order, and each depends on the one before: receipt and release read the line
 * as it is listed after the purchase, and payment loads its lines by the purchase number that the
 * purchase wrote.
 */
#include <gtest/gtest.h>

#include "stock/BaljuProcessMngLogic.h"
#include "stock/OrderMngLogic.h"
#include "stock/PaymentLogic.h"
#include "stock/ReceiptLogic.h"
#include "stock/ReleaseMngLogic.h"
#include "OrderLinesFixture.h"
#include "StockBookFixture.h"
#include "StockTestUtil.h"

// One order line from its upload to its payment: the columns each step leaves.
TEST(LineSteps, ColumnsAfterEachStep) {
  SqlConnection& db = StockTest::CleanDb();
  StockTest::FixedClock clock;
  StockTest::LoginAs("ofcA");
  StockTest::StockSpec stock;
  stock.stock = 5;
  const QString stockIdx = StockTest::AddStock(db, stock);

  QStringList row;
  // The row is sized to kColumnCount first so that each index set below is in range; the columns
  // not set stay empty.
  for (int c = 0; c < OrderMng::kColumnCount; ++c) row << QString();
  row[OrderMng::kIsbn] = stock.isbn;
  row[OrderMng::kTitle] = "어린 왕자";
  row[OrderMng::kBaljucom] = "인터파크";
  row[OrderMng::kAmount] = "3";
  row[OrderMng::kPrice] = "12.50";
  const QString key = OrderMng::SaveOrderList(db, LoginContext, {row}, "하늘초 봄").key;
  // The database starts clean, so the highest idx is the line just saved.
  const QString idx = db.scalar("select max(idx) from OrderDetailMng_2").toString();
  const Stock::LineRef line{key, idx};
  const QDateTime t = StockTest::FixedTime();

  const QStringList columns{"odbaljunum", "odbalju",  "odipgo",    "odipgoamount", "odchulgo",
                            "odchulgoamount", "odpayment", "odpaymentdate"};
  // Reads the eight line columns as text and then the stock count, in the order each Step's
  // expected list uses.
  auto state = [&] {
    QStringList out;
    for (const QString& c : columns) out << CellText(StockTest::LineValue(db, idx, c));
    out << StockTest::StockValue(db, stockIdx, "stock");
    return out;
  };
  // The fixed time as the date columns show it; the release runs 60 seconds later, which gives
  // 07:09:09.
  const QString at = "2024-03-05 07:08:09";
  struct Step {
    const char* name;
    std::function<void()> run;
    QStringList expected;  // the columns above, then the office's stock of the book
  };
  // Stock goes from 5 to 2 when the 3 copies are received and stays there through release and
  // payment.
  const Step steps[] = {
      {"ordered", [] {}, {"", "", "", "0", "", "0", "", "", "5"}},
      {"purchase",
       [&] {
         BaljuProcess::PurchaseOrder(db, LoginContext, 1,
                                     {{line, "인터파크", StockTest::LoadedNow(db, FormEdit::Table::PurchaseAttempts, idx)}}, t);
       },
       {"bj240305070809045", at, "", "0", "", "0", "", "", "5"}},
      // Received: the office's stock row gives the copies.
      {"receipt", [&] { Receipt::ReceiveLine(db, LoginContext, StockTest::ListedNow(db, line), 3, t); },
       {"bj240305070809045", at, at, "3", "", "0", "", "", "2"}},
      {"release",
       [&] { ReleaseMng::ReleaseLines(db, LoginContext, {{line, StockTest::ListedNow(db, line).over, "3"}}, t.addSecs(60)); },
       {"bj240305070809045", at, at, "3", "2024-03-05 07:09:09", "3", "", "", "2"}},
      {"payment",
       [&] {
         Payment::PaidLines paid = Payment::LoadPaid(db, LoginContext, "bj240305070809045");
         // The amount is given with a separator, "37,500", and is expected back as 37500, with the
         // payment date at midnight.
         Payment::Pay(db, LoginContext, paid, "37,500", QDateTime(QDate(2024, 3, 8), QTime()));
       },
       {"bj240305070809045", at, at, "3", "2024-03-05 07:09:09", "3", "37500", "2024-03-08 00:00:00", "2"}},
  };
  for (const Step& s : steps) {
    s.run();
    EXPECT_EQ(state(), s.expected) << s.name;
  }
  // Its purchase order: 12.50 x 3.
  const Rows summary = Payment::Search(db, LoginContext, {});
  ASSERT_EQ(summary.size(), 1);
  // The row is indexed from kSumListName, so the total sits at its offset from there: 12.50 x 3 =
  // 37.50.
  EXPECT_EQ(summary[0].value(Payment::kSumTotal - Payment::kSumListName), "37.50");
}
