// Two stations of one office at once: the stock upload's office lock across a broken connection, and
// two payments of one purchase order.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <thread>
#include <utility>

#include "app/GlobalVar.h"
#include "platform/AppError.h"
#include "stock/PaymentLogic.h"
#include "stock/VorevAroLogic.h"
#include "support/TcpProxy.h"
#include "OrderLinesFixture.h"
#include "StockBookFixture.h"
#include "StockTestUtil.h"

namespace {

Row StockRow(const QString& mngcode, const QString& stock, const QString& isbn) {
  Row r;
  for (int c = 0; c < StockBook::kColumnCount; ++c) r << QString();
  r[StockBook::kNo] = QStringLiteral("1");
  r[StockBook::kMngcode] = mngcode;
  r[StockBook::kStock] = stock;
  r[StockBook::kIsbn] = isbn;
  r[StockBook::kTitle] = QStringLiteral("어린 왕자");
  return r;
}

DbParams ViaProxy(const TcpProxy& proxy) {
  DbParams p = TestDb::tcpParams();
  p.port = proxy.port();
  return p;
}

class TwoStationsTest : public StockTest::OfficeTest {};

// The purchase order bj240302100000000 of two lines at 12,000: their keys.
std::pair<QString, QString> TwoLinePurchaseOrder(SqlConnection& db) {
  StockTest::LineSpec s;
  s.key = "od24-0301-100000000";
  s.price = 12000;
  const QString a = StockTest::AddLine(db, s);
  const QString b = StockTest::AddLine(db, s);
  db.exec("update OrderDetailMng_2 set odbaljunum = 'bj240302100000000', odbalju = '2024-03-02 10:00:00'");
  return {a, b};
}

}  // namespace

TEST_F(TwoStationsTest, AnUploadWhoseConnectionBrokeAfterTakingTheOfficeLockIsRefused) {
  TcpProxy proxy(TestDb::tcpParams().port);
  SqlConnection station1("station1", ViaProxy(proxy));
  const Rows sheet{StockRow("S-1", "2", "9788932917245")};
  // The connection breaks after the office lock was taken, before the upload's transaction begins: the
  // lock went with it, and a new connection would upload beside another station's upload.
  proxy.cutBefore("BEGIN WORK");
  try {
    StockBook::Upload(station1, LoginContext, sheet, StockBook::UploadMode::Add, StockTest::FixedTime());
    ADD_FAILURE() << "uploaded without the office lock";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), SqlConnection::LockLostText());
  }
  EXPECT_EQ(db().scalar("select count(*) from VorevAro").toInt(), 0);
  // Another station takes the lock the broken session held.
  EXPECT_EQ(db().scalar("select get_lock('folioark_stk_ofcA', 10)").toInt(), 1);
  EXPECT_EQ(db().scalar("select release_lock('folioark_stk_ofcA')").toInt(), 1);
  // The next upload runs on a new connection under a lock of its own.
  EXPECT_EQ(StockBook::Upload(station1, LoginContext, sheet, StockBook::UploadMode::Add, StockTest::FixedTime()).inserted, 1);
  EXPECT_TRUE(db().scalar("select is_used_lock('folioark_stk_ofcA')").isNull());
}

TEST_F(TwoStationsTest, TheSecondPaymentOfAPurchaseOrderIsRefused) {
  const auto [a, b] = TwoLinePurchaseOrder(db());
  SqlConnection station2("station2", TestDb::params());
  const QString number = "bj240302100000000";
  // Both stations find the purchase order unpaid; the first pays.
  const QString seen1 = Payment::PaidState(db(), LoginContext, number);
  const QString seen2 = Payment::PaidState(station2, LoginContext, number);
  ASSERT_EQ(seen1, "");
  ASSERT_EQ(seen2, "");
  EXPECT_EQ(Payment::Pay(db(), LoginContext, number, "24,000", QDateTime(QDate(2024, 3, 10), QTime()), seen1), 2);
  try {
    Payment::Pay(station2, LoginContext, number, "30,000", QDateTime(QDate(2024, 3, 11), QTime()), seen2);
    ADD_FAILURE() << "the second payment replaced the first";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), Payment::PaidMeanwhileText("2024-03-10 00:00:00"));
  }
  for (const QString& idx : {a, b}) {
    EXPECT_EQ(CellText(StockTest::LineValue(db(), idx, "odpayment")), "24000");
    EXPECT_EQ(CellText(StockTest::LineValue(db(), idx, "odpaymentdate")), "2024-03-10 00:00:00");
  }
  // Asked again, the second station sees the payment and may pay over it.
  EXPECT_EQ(Payment::PaidOn(station2, LoginContext, number), "2024-03-10 00:00:00");
  const QString again = Payment::PaidState(station2, LoginContext, number);
  EXPECT_EQ(Payment::Pay(station2, LoginContext, number, "30,000", QDateTime(QDate(2024, 3, 11), QTime()), again), 2);
  EXPECT_EQ(CellText(StockTest::LineValue(db(), a, "odpayment")), "30000");
}

TEST_F(TwoStationsTest, TwoStationsRepayingOnOneDayAreToldAsForAFirstPayment) {
  const auto [a, b] = TwoLinePurchaseOrder(db());
  const QString number = "bj240302100000000";
  const QDateTime day(QDate(2024, 3, 10), QTime());
  EXPECT_EQ(Payment::Pay(db(), LoginContext, number, "24,000", day, QString()), 2);
  // Both stations find it paid on that day and pay it again on the same day; the first goes in.
  SqlConnection station2("station2", TestDb::params());
  const QString seen1 = Payment::PaidState(db(), LoginContext, number);
  const QString seen2 = Payment::PaidState(station2, LoginContext, number);
  ASSERT_EQ(seen1, seen2);
  ASSERT_NE(seen1, "");
  EXPECT_EQ(Payment::Pay(db(), LoginContext, number, "25,000", day, seen1), 2);
  EXPECT_EQ(TestKit::ErrorOf([&] { Payment::Pay(station2, LoginContext, number, "30,000", day, seen2); }),
            Payment::PaidMeanwhileText("2024-03-10 00:00:00"));
  for (const QString& idx : {a, b}) EXPECT_EQ(CellText(StockTest::LineValue(db(), idx, "odpayment")), "25000");
}

TEST_F(TwoStationsTest, PaymentsAtTheSameMomentPayEachPurchaseOrderOnce) {
  // Each station pays every purchase order it found unpaid, both at once.
  QStringList numbers;
  for (int i = 0; i < 40; ++i) {
    StockTest::LineSpec s;
    s.key = QStringLiteral("od24-0301-1000%1").arg(i, 5, 10, QLatin1Char('0'));
    const QString idx = StockTest::AddLine(db(), s);
    numbers << QStringLiteral("bj2403021000%1").arg(i, 5, 10, QLatin1Char('0'));
    db().exec("update OrderDetailMng_2 set odbaljunum = :n where idx = :i", {{":n", numbers.back()}, {":i", idx}});
  }
  const TLoginContext login = LoginContext;
  const DbParams params = TestDb::params();
  int paid[2] = {0, 0}, refused[2] = {0, 0};
  QStringList other[2];
  std::thread stations[2];
  for (int st = 0; st < 2; ++st)
    stations[st] = std::thread([&, st] {
      SqlConnection c(QStringLiteral("payer%1").arg(st), params);
      for (const QString& n : numbers) {
        try {
          Payment::Pay(c, login, n, QString::number(st + 1), QDateTime(QDate(2024, 3, 10 + st), QTime()), QString());
          ++paid[st];
        } catch (const AppError& e) {
          // Refused only for the other station's payment.
          if (e.message() == Payment::PaidMeanwhileText(QStringLiteral("2024-03-%1 00:00:00").arg(11 - st)))
            ++refused[st];
          else
            other[st] << e.message();
        }
      }
    });
  for (std::thread& t : stations) t.join();
  EXPECT_EQ(other[0] + other[1], QStringList());
  EXPECT_EQ(paid[0] + paid[1], numbers.size());
  EXPECT_EQ(refused[0] + refused[1], numbers.size());
  // Each line keeps the amount of the station whose date it carries.
  EXPECT_EQ(db().scalar("select count(*) from OrderDetailMng_2 where odpaymentdate = '2024-03-10' and odpayment = '1' "
                        " or odpaymentdate = '2024-03-11' and odpayment = '2'")
                .toInt(),
            numbers.size());
}
