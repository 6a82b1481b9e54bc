#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "stock/PaymentLogic.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"

using namespace Payment;
namespace Lines = OrderprocessMng;
using StockTest::AddLine;
using StockTest::LineSpec;

class PaymentLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    // Purchase order 1: two lines of the spring list, one bought in cash in round 2.
    LineSpec s;
    s.key = "od24-0301-100000000";
    s.listName = "하늘초 봄";
    s.price = 12.5;
    p1a_ = AddLine(db(), s);
    s.price = 3.25;
    p1b_ = AddLine(db(), s);
    Order(p1a_, "bj240302100000000", "2024-03-02 10:00:00", 1);
    Order(p1b_, "bj240302100000000", "2024-03-02 10:00:00", 2);
    db().exec("update OrderDetailMng_2 set odbaljucom2 = '현매_서울서적' where idx = :i", {{":i", p1b_}});
    // Purchase order 2: a line without price, ordered later.
    s.key = "od24-0305-100000000";
    s.listName = "하늘초 여름";
    s.regdate = "2024-03-05 09:00:00";
    s.supplier = "교보문고";
    s.price = 0;
    p2_ = AddLine(db(), s);
    Order(p2_, "bj240306100000000", "2024-03-06 23:59:59", 4);
    // A line not yet ordered, and a line of another office on the first purchase order's number.
    s.key = "od24-0307-100000000";
    s.listName = "하늘초 가을";
    s.price = 9;
    AddLine(db(), s);
    s.office = "ofcB";
    s.price = 100;
    other_ = AddLine(db(), s);
    Order(other_, "bj240302100000000", "2024-03-02 10:00:00", 1);
    StockTest::LoginAs("ofcA");
  }
  void Order(const QString& idx, const char* number, const char* time, int copies) {
    db().exec("update OrderDetailMng_2 set odbaljunum = :n, odbalju = :t, odbaljuplaced = 'y', odamount = :a where idx = :i",
              {{":n", number}, {":t", time}, {":a", copies}, {":i", idx}});
  }
  SqlConnection& db() { return *db_; }
  QString Value(const QString& idx, const char* column) { return CellText(StockTest::LineValue(db(), idx, column)); }
  // Purchase-order numbers and totals of a search, "number=total" joined by blanks.
  QString Found(const Criteria& c) {
    QStringList out;
    for (const Row& r : Search(db(), LoginContext, c))
      out << r.value(kSumBaljunum - kSumListName) + "=" + r.value(kSumTotal - kSumListName);
    return out.join(' ');
  }
  SqlConnection* db_ = nullptr;
  QString p1a_, p1b_, p2_, other_;
};

TEST_F(PaymentLogicTest, PurchaseOrdersWithTheirValue) {
  const Rows rows = Search(db(), LoginContext, {});
  ASSERT_EQ(rows.size(), 3);
  // Newest number first; 12.50 x 1 + 3.25 x 2, summed as decimals; no price sums to 0.
  EXPECT_EQ(rows[0], (Row{"하늘초 여름", "2024-03-05 09:00:00", "하늘초등학교", "", "", "bj240306100000000", "0.00"}));
  EXPECT_EQ(rows[1], (Row{"하늘초 봄", "2024-03-01 10:00:00", "하늘초등학교", "", "", "bj240302100000000", "19.00"}));
  EXPECT_EQ(rows[2].value(kSumBaljunum - kSumListName), "");
  EXPECT_EQ(rows[2].value(kSumTotal - kSumListName), "9.00");
  // The maker's office sees only its own lines here.
  StockTest::LoginAs(kMakerOffice);
  EXPECT_TRUE(Search(db(), LoginContext, {}).isEmpty());
}

TEST_F(PaymentLogicTest, Filters) {
  Criteria c;
  c.cashOnly = true;
  // The filters choose purchase orders; the value counts all their lines.
  EXPECT_EQ(Found(c), "bj240302100000000=19.00");
  c = {};
  c.bySupplier = true;
  c.supplier = " 서울 ";
  EXPECT_EQ(Found(c), "bj240302100000000=19.00");
  c.supplier = "교보";
  EXPECT_EQ(Found(c), "bj240306100000000=0.00 =9.00");
  c = {};
  c.ordered = true;
  EXPECT_EQ(Found(c), "bj240306100000000=0.00 bj240302100000000=19.00");
  c = {};
  c.byPurchaseDate = true;
  c.purchaseFrom = QDate(2024, 3, 6);
  c.purchaseTo = QDate(2024, 3, 6);
  EXPECT_EQ(Found(c), "bj240306100000000=0.00");
  c = {};
  c.byOrderDate = true;
  c.orderFrom = QDate(2024, 3, 1);
  c.orderTo = QDate(2024, 3, 1);
  EXPECT_EQ(Found(c), "bj240302100000000=19.00");
  c = {};
  c.byListName = true;
  c.listName = "여름";
  EXPECT_EQ(Found(c), "bj240306100000000=0.00");
  c.listName = "";
  EXPECT_EQ(CheckCriteria(c)->message, "주문목록명을 입력해주세요");
  c = {};
  c.bySupplier = true;
  EXPECT_EQ(CheckCriteria(c)->message, "발주처명을 입력해주세요");
}

TEST_F(PaymentLogicTest, PayingAPurchaseOrderAndPayingAgain) {
  const Rows lines = LinesOf(db(), LoginContext, "bj240302100000000");
  ASSERT_EQ(lines.size(), 2);
  ASSERT_EQ(lines[0].size(), static_cast<int>(kColumnCount) - Lines::kIsbn);
  EXPECT_EQ(lines[0].value(Lines::kIdx - Lines::kIsbn), p1a_);
  EXPECT_EQ(lines[1].value(Lines::kBaljucom2 - Lines::kIsbn), "현매_서울서적");
  EXPECT_EQ(lines[1].value(Lines::kPrice - Lines::kIsbn), "3.25");
  PaidLines paid = LoadPaid(db(), LoginContext, "bj240302100000000");
  EXPECT_EQ(paid.lines.size(), 2);
  EXPECT_EQ(paid.paidOn, "");

  const QDateTime date(QDate(2024, 3, 10), QTime(0, 0));
  EXPECT_EQ(Pay(db(), LoginContext, paid, "19,000", date).stored, QList<int>({0, 1}));
  for (const QString& idx : {p1a_, p1b_}) {
    EXPECT_EQ(Value(idx, "odpayment"), "19000");
    EXPECT_EQ(Value(idx, "odpaymentdate"), "2024-03-10 00:00:00");
  }
  EXPECT_EQ(Value(other_, "odpaymentdate"), "");
  EXPECT_EQ(Value(p2_, "odpaymentdate"), "");
  // Paid again: the question names what is stored and what 예 puts in its place.
  paid = LoadPaid(db(), LoginContext, "bj240302100000000");
  EXPECT_EQ(paid.paidOn, "2024-03-10 00:00:00");
  EXPECT_EQ(paid.amount, "19000");
  EXPECT_EQ(PaidBeforeQuestion(paid, "20000", "2024-03-12 00:00:00"),
            "선택한 도서는 이미  2024-03-10 00:00:00 일자 로 기입금처리 되었습니다.\r\r"
            "저장된 입금액: 19000원, 입금일자: 2024-03-10 00:00:00\r\n"
            "예를 누르면 입금액 20000원, 입금일자 2024-03-12 00:00:00(으)로 바꿉니다.\r\r계속진행하시겠습니까?");
  // Lines paid apart are named each with its amount.
  db().exec("update OrderDetailMng_2 set odpayment = '500' where idx = :i", {{":i", p1b_}});
  EXPECT_EQ(LoadPaid(db(), LoginContext, "bj240302100000000").amount, "19000, 500");
  Criteria unpaid;
  unpaid.unpaid = true;
  EXPECT_EQ(Found(unpaid), "bj240306100000000=0.00 =9.00");

  // A payment of nothing pays nothing: the purchase order stays unpaid.
  PaidLines unpaidLines = LoadPaid(db(), LoginContext, "bj240306100000000");
  EXPECT_EQ(TestKit::ErrorOf([&] { Pay(db(), LoginContext, unpaidLines, "0", date); }),
            "입금액 칸의 값이 너무 작습니다 (1부터): 0");
  EXPECT_EQ(Value(p2_, "odpaymentdate"), "");
  EXPECT_EQ(Value(p2_, "odpayment"), "");

  // Lines on no purchase order are never paid together.
  db().exec("update OrderDetailMng_2 set odbaljunum = '' where idx = :i", {{":i", p2_}});
  for (const char* blank : {"", "  "}) {
    try {
      PaidLines none = LoadPaid(db(), LoginContext, blank);
      Pay(db(), LoginContext, none, "1", date);
      ADD_FAILURE();
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), "발주번호가 없는 주문은 입금처리할 수 없습니다.");
    }
  }
  EXPECT_EQ(Value(p2_, "odpaymentdate"), "");

  // Another office's purchase order: nothing to pay.
  try {
    PaidLines theirs = LoadPaid(db(), LoginContext, "bj999999999999999");
    Pay(db(), LoginContext, theirs, "1", date);
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "변경된 주문건이 없습니다.");
  }
}
