// Two stations of one office at once: the stock upload's office lock across a broken connection, and
// two payments of one purchase order.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <atomic>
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
  db.exec("update OrderDetailMng_2 set odbaljunum = 'bj240302100000000', odbalju = '2024-03-02 10:00:00', "
          " odbaljuplaced = 'y'");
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

// What a station is told when the two lines of the purchase order were paid elsewhere since it loaded them.
QString PaidElsewhere(const QString& a, const QString& b, const QString& changes) {
  return QStringLiteral("2 건은 입금창을 연 뒤에 다른 곳에서 발주가 바뀌었거나 입금되어 입금처리하지 않았습니다. "
                        "다시 불러와 확인해 주세요:\r\nidx %1 「어린 왕자」: %3\r\nidx %2 「어린 왕자」: %3")
      .arg(a, b, changes);
}

// Both stations load the purchase order unpaid and pay it: the second's payment passes its lines over by
// name and keeps the first payment; loaded again (paid, as the panel then says), it pays over it.
TEST_F(TwoStationsTest, TheSecondPaymentOfAPurchaseOrderPassesItsLinesOverByName) {
  const auto [a, b] = TwoLinePurchaseOrder(db());
  SqlConnection station2("station2", TestDb::params());
  const QString number = "bj240302100000000";
  Payment::PaidLines seen1 = Payment::LoadPaid(db(), LoginContext, number);
  Payment::PaidLines seen2 = Payment::LoadPaid(station2, LoginContext, number);
  ASSERT_EQ(seen1.paidOn, "");
  ASSERT_EQ(seen2.lines, seen1.lines);
  EXPECT_EQ(Payment::Pay(db(), LoginContext, seen1, "24,000", QDateTime(QDate(2024, 3, 10), QTime())).stored.size(), 2);
  const Payment::PayOutcome second =
      Payment::Pay(station2, LoginContext, seen2, "30,000", QDateTime(QDate(2024, 3, 11), QTime()));
  EXPECT_TRUE(second.stored.isEmpty());
  EXPECT_EQ(Payment::PassedOverText(second),
            PaidElsewhere(a, b, QStringLiteral("입금액 「24000」, 입금일자 「2024-03-10 00:00:00」")));
  for (const QString& idx : {a, b}) {
    EXPECT_EQ(CellText(StockTest::LineValue(db(), idx, "odpayment")), "24000");
    EXPECT_EQ(CellText(StockTest::LineValue(db(), idx, "odpaymentdate")), "2024-03-10 00:00:00");
  }
  seen2 = Payment::LoadPaid(station2, LoginContext, number);
  EXPECT_EQ(seen2.paidOn, "2024-03-10 00:00:00");
  EXPECT_EQ(Payment::Pay(station2, LoginContext, seen2, "30,000", QDateTime(QDate(2024, 3, 11), QTime())).stored.size(), 2);
  EXPECT_EQ(CellText(StockTest::LineValue(db(), a, "odpayment")), "30000");
}

TEST_F(TwoStationsTest, TwoStationsRepayingOnOneDayPassOverTheOthersAmount) {
  const auto [a, b] = TwoLinePurchaseOrder(db());
  const QString number = "bj240302100000000";
  const QDateTime day(QDate(2024, 3, 10), QTime());
  Payment::PaidLines first = Payment::LoadPaid(db(), LoginContext, number);
  EXPECT_EQ(Payment::Pay(db(), LoginContext, first, "24,000", day).stored.size(), 2);
  // Both stations find it paid on that day and pay it again on the same day; the first goes in.
  SqlConnection station2("station2", TestDb::params());
  Payment::PaidLines seen1 = Payment::LoadPaid(db(), LoginContext, number);
  Payment::PaidLines seen2 = Payment::LoadPaid(station2, LoginContext, number);
  ASSERT_EQ(seen1.lines, seen2.lines);
  ASSERT_EQ(seen1.paidOn, "2024-03-10 00:00:00");
  EXPECT_EQ(Payment::Pay(db(), LoginContext, seen1, "25,000", day).stored.size(), 2);
  EXPECT_EQ(Payment::PassedOverText(Payment::Pay(station2, LoginContext, seen2, "30,000", day)),
            PaidElsewhere(a, b, QStringLiteral("입금액 「25000」")));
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
    db().exec("update OrderDetailMng_2 set odbaljunum = :n, odbaljuplaced = 'y' where idx = :i",
              {{":n", numbers.back()}, {":i", idx}});
  }
  const TLoginContext login = LoginContext;
  const DbParams params = TestDb::params();
  int paid[2] = {0, 0}, refused[2] = {0, 0};
  QStringList other[2];
  std::thread stations[2];
  std::atomic<int> looked{0};
  for (int st = 0; st < 2; ++st)
    stations[st] = std::thread([&, st] {
      SqlConnection c(QStringLiteral("payer%1").arg(st), params);
      QList<Payment::PaidLines> seen;
      for (const QString& n : numbers) seen << Payment::LoadPaid(c, login, n);
      // Both found every purchase order unpaid before either pays.
      ++looked;
      while (looked.load() < 2) std::this_thread::yield();
      for (Payment::PaidLines& lines : seen) {
        try {
          const Payment::PayOutcome out =
              Payment::Pay(c, login, lines, QString::number(st + 1), QDateTime(QDate(2024, 3, 10 + st), QTime()));
          if (!out.stored.isEmpty()) ++paid[st];
          // Passed over only for the other station's payment, which it does not replace.
          const QString passed = Payment::PassedOverText(out);
          if (passed.contains(QStringLiteral("입금액 「%1」, 입금일자 「2024-03-%2 00:00:00」").arg(2 - st).arg(11 - st)))
            ++refused[st];
          else if (!passed.isEmpty())
            other[st] << passed;
        } catch (const AppError& e) {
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

// The stock wipe is asked about with how many rows the office holds, listed or not; a row stored at another
// station while the question stands stops it, naming both counts, and nothing is deleted.
TEST_F(TwoStationsTest, TheStockWipeDeletesOnlyTheRowsItWasConfirmedFor) {
  StockTest::StockSpec s;
  StockTest::AddStock(db(), s);
  s.isbn = "9791162540640";
  s.mngcode = "A-0002";
  StockTest::AddStock(db(), s);
  s.office = "ofcB";
  s.mngcode = "B-0001";
  StockTest::AddStock(db(), s);
  const int told = StockBook::OfficeRowCount(db(), LoginContext);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(StockBook::DeleteAllQuestion(told), "재고목록을 일괄 삭제합니다.\r\n이 사무실의 재고 2 건을 모두 삭제합니다. "
                                                "목록에 보이지 않는 재고도 함께 삭제됩니다.\r\n삭제할까요?");
  SqlConnection station2("station2", TestDb::params());
  s.office = "ofcA";
  s.isbn = "9788936434120";
  s.mngcode = "A-0003";
  StockTest::AddStock(station2, s);
  EXPECT_EQ(TestKit::ErrorOf([&] { StockBook::DeleteAll(db(), LoginContext, told); }),
            "그 사이에 다른 곳에서 재고가 바뀌어 이 사무실의 재고가 2 건이 아니라 3 건입니다. 아무것도 삭제하지 "
            "않았습니다. 다시 삭제해 주세요.");
  EXPECT_EQ(StockTest::StockRowCount(db()), 4);
  EXPECT_EQ(StockBook::DeleteAll(db(), LoginContext, 3), 3);
  EXPECT_EQ(StockTest::StockRowCount(db()), 1);  // the other office's row
}
