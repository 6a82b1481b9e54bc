// Order-list keys, purchase-order numbers and new-book order numbers come from the clock to the
// millisecond. Two stations pressing in the same millisecond must still get numbers of their own, and
// each list, purchase order and payment must then touch only its own lines.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "platform/AppError.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/NewArrivalbookOrderLogic.h"
#include "stock/OrderMngLogic.h"
#include "stock/PaymentLogic.h"
#include "stock/ReceiptLogic.h"
#include "stock/StockCommon.h"
#include "stock/kumsuListLogic.h"
#include "StockTestUtil.h"

namespace {

TLoginContext Clerk(const QString& office, const QString& user) {
  TLoginContext login;
  login.OfficeCode = office;
  login.UserId = user;
  return login;
}

// A sheet row of the order registration holding one book.
QStringList SheetLine(const QString& isbn, const QString& title) {
  QStringList cells(OrderMng::kColumnCount);
  cells[OrderMng::kJumuncom] = QStringLiteral("하늘초등학교");
  cells[OrderMng::kBaljucom] = QStringLiteral("인터파크");
  cells[OrderMng::kAmount] = QStringLiteral("1");
  cells[OrderMng::kTitle] = title;
  cells[OrderMng::kIsbn] = isbn;
  return cells;
}

QStringList Column(SqlConnection& db, const QString& sql, const Binds& b = {}) {
  QStringList out;
  for (const Row& r : db.rows(sql, b)) out << r.value(0);
  return out;
}

}  // namespace

class ClockNumberTest : public ::testing::Test {
 protected:
  void SetUp() override { db_ = &StockTest::CleanDb(); }
  SqlConnection& db() { return *db_; }
  SqlConnection* db_ = nullptr;
};

TEST_F(ClockNumberTest, TwoStationsMakingNumbersInOneMillisecondGetNumbersOfTheirOwn) {
  // Both stations' clocks stand still, so every number is asked for in the same millisecond.
  StockTest::FixedClock clock;
  const QDateTime t = StockTest::FixedTime();
  constexpr int kEach = 40;
  using Kind = Stock::ClockNumber;
  const struct {
    Kind kind;
    QString (*format)(const QDateTime&);
  } kinds[] = {{Kind::OrderList, Stock::OrderListKey},
               {Kind::PurchaseOrder, Stock::PurchaseOrderNumber},
               {Kind::NewBookOrder, Stock::NewBookOrderNumber}};

  QStringList made[2];
  QStringList failures;
  std::mutex failuresLock;
  auto station = [&](int n) {
    try {
      SqlConnection c(QStringLiteral("numbers-station-%1").arg(n), TestDb::params());
      for (int i = 0; i < kEach; ++i)
        for (const auto& k : kinds) made[n] << Stock::IssueClockNumber(c, k.kind, Clock::now());
    } catch (const std::exception& e) {
      std::lock_guard<std::mutex> g(failuresLock);
      failures << ExceptionMessage(e);
    }
  };
  {
    std::jthread s0(station, 0), s1(station, 1);
  }
  ASSERT_EQ(failures, QStringList{});
  // Of each kind, the numbers of the first 2 * kEach milliseconds from the clock's, each given once.
  for (const auto& k : kinds) {
    std::set<QString> want, got;
    for (int ms = 0; ms < 2 * kEach; ++ms) want.insert(k.format(t.addMSecs(ms)));
    int count = 0;
    for (const QStringList& m : made)
      for (const QString& number : m)
        if (number.left(2) == k.format(t).left(2)) {
          got.insert(number);
          ++count;
        }
    EXPECT_EQ(count, 2 * kEach);
    EXPECT_EQ(got, want);
  }
  EXPECT_EQ(db().scalar("select count(*) from IssuedNumber").toInt(), 6 * kEach);
}

TEST_F(ClockNumberTest, ListsPurchaseOrdersAndPaymentsOfTwoStationsInOneMillisecondKeepToTheirLines) {
  StockTest::FixedClock clock;
  const QDateTime t = StockTest::FixedTime();
  SqlConnection a("numbers-a", TestDb::params()), b("numbers-b", TestDb::params());
  const TLoginContext clerkA = Clerk("ofcA", "userA"), clerkB = Clerk("ofcA", "userB");

  // Two clerks of one office save their lists in the same millisecond.
  const QString keyA = OrderMng::SaveOrderList(a, clerkA, {SheetLine("9788932917245", "어린 왕자"),
                                                           SheetLine("9791162540640", "별 헤는 밤")}, "A의 목록").key;
  const QString keyB = OrderMng::SaveOrderList(b, clerkB, {SheetLine("9788936434120", "소년이 온다")}, "B의 목록").key;
  EXPECT_EQ(keyA, "od24-0305-070809045");
  EXPECT_EQ(keyB, "od24-0305-070809046");
  EXPECT_EQ(Column(db(), "select odid from OrderDetailMng_2 where odkey = :k order by idx", {{":k", keyA}}),
            QStringList({"userA", "userA"}));

  // The receipt window lists A's list with A's lines only, and its batch receipt receives only them.
  FormEdit::ListedRows shown;
  const Rows listed = KumsuList::LinesOfList(db(), clerkA, keyA, false, &shown);
  ASSERT_EQ(listed.size(), 2);
  std::vector<Stock::ListedLine> linesA;
  for (const Row& r : listed) {
    const QString idx = r.value(KumsuList::kIdx - KumsuList::kIsbn);
    linesA.push_back({{r.value(KumsuList::kKey - KumsuList::kIsbn), idx}, shown.value(idx)});
  }
  EXPECT_EQ(Receipt::ReceiveLines(db(), clerkA, linesA, t, Receipt::StockMode::Lower).done, 2);
  EXPECT_EQ(Column(db(), "select odid from OrderDetailMng_2 where odipgo is not null order by idx"),
            QStringList({"userA", "userA"}));

  // Both place their lines on purchase orders in the same millisecond.
  auto lineRefs = [&](const QString& key) {
    std::vector<BaljuProcess::Line> lines;
    for (const QString& idx : Column(db(), "select idx from OrderDetailMng_2 where odkey = :k order by idx", {{":k", key}}))
      lines.push_back({{key, idx}, QStringLiteral("인터파크"),
                       FormEdit::StoredNow(db(), FormEdit::Table::PurchaseAttempts, idx, &clerkA)});
    return lines;
  };
  EXPECT_EQ(BaljuProcess::PurchaseOrder(a, clerkA, 1, lineRefs(keyA), t).changed, 2);
  EXPECT_EQ(BaljuProcess::PurchaseOrder(b, clerkB, 1, lineRefs(keyB), t).changed, 1);
  const QStringList numbers =
      Column(db(), "select distinct odbaljunum from OrderDetailMng_2 order by odbaljunum");
  ASSERT_EQ(numbers, QStringList({"bj240305070809045", "bj240305070809046"}));
  EXPECT_EQ(Column(db(), "select distinct odkey from OrderDetailMng_2 where odbaljunum = :n", {{":n", numbers[0]}}),
            QStringList{keyA});

  // Paying A's purchase order pays A's lines only.
  Payment::PaidLines paid = Payment::LoadPaid(a, clerkA, numbers[0]);
  EXPECT_EQ(Payment::Pay(a, clerkA, paid, "25000", t).stored.size(), 2);
  EXPECT_EQ(Column(db(), "select odid from OrderDetailMng_2 where odpaymentdate is not null order by idx"),
            QStringList({"userA", "userA"}));
  EXPECT_EQ(Payment::LinesOf(db(), clerkA, numbers[1]).size(), 1);

  // New-book orders sent in the same millisecond to a delivering office.
  TestDb::truncate({"FOLIOARK_USER"});
  db().exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT, ADMIN_LEVEL) values (1, 'daon', '다온서가', '5')");
  const Rows order{{"1", "9788932917245", "어린 왕자", "저자", "출판사", "20240301", "10000", "1"}};
  const QString orderA = NewArrivalbookOrder::SendOrder(a, clerkA, order, "daon", t);
  const QString orderB = NewArrivalbookOrder::SendOrder(b, clerkB, order, "daon", t);
  EXPECT_EQ(orderA, "HD24-0305-070809045");
  EXPECT_EQ(orderB, "HD24-0305-070809046");
  EXPECT_EQ(db().scalar("select count(distinct orderno) from BookOrder").toInt(), 2);
}
