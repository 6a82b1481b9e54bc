// A purchase order stays placed until 발주취소: the line keeps it. Correcting the supplier of a placed
// attempt, in 발주관리 and 주문현황 alike, asks first, naming the order with what followed it, 아니오 ready;
// 예 writes the supplier alone and the order stays placed, so that 발주처리 refuses it by name. 발주처리
// refuses a line with no supplier, and 입금관리 goes by the purchase orders as they stand: a line cancelled
// from one is not on it, one placed again keeps its earlier order's payment beside it, and a payment passes
// over by name the lines cancelled, placed again or paid since its panel loaded them. The windows run at one
// station (two windows) and beside a second station (its own connection).
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "app/RadioGroup.h"
#include "platform/Grid.h"
#include "stock/BaljuProcessMng.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/OrderprocessMng.h"
#include "stock/OrderprocessMngLogic.h"
#include "stock/Payment.h"
#include "stock/PaymentLogic.h"
#include "stock/PurchaseAttempts.h"
#include "stock/ReceiptLogic.h"
#include "support/ScriptedDialogs.h"
#include "OrderLinesFixture.h"
#include "ReceiptFixture.h"
#include "SpringLinesFixture.h"
#include "StockTestUtil.h"

using namespace SpringLines;

namespace {

// The first purchase order this station places (the fixed clock).
const QString kNumber = QStringLiteral("bj240305070809045");
const QString kPlacedAt = QStringLiteral("2024-03-05 07:08:09");

class PlacedOrdersTest : public SpringLinesTest {
 protected:
  PlacedOrdersTest() { price_ = 9800; }

  // The question before the supplier of lines whose order stands is corrected.
  static QString Correction(const QString& supplier, const QStringList& lines) {
    return QStringLiteral("발주된 주문건 %1건의 발주처를 「%2」(으)로 고칩니다:\r\n%3\r\n"
                          "발주는 그대로 두고 발주처만 고칩니다(새로 발주하지 않습니다). 다른 발주처로 다시 발주하려면 "
                          "먼저 발주취소하세요.\r\n발주처를 고치시겠습니까?")
        .arg(lines.size())
        .arg(supplier, lines.join(QStringLiteral("\r\n")));
  }

  TfrmPayment* Payments() {
    auto* f = new TfrmPayment;
    frmPayment = f;
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    return f;
  }
  // The purchase-order numbers 입금관리 lists, each "number=total(payment)", newest first.
  static QString Listed(TfrmPayment* f) {
    QStringList out;
    Grid* g = f->AdvColumnGrid1;
    for (int r = 0; r < g->rowCount(); ++r)
      out << QStringLiteral("%1=%2(%3)")
                 .arg(g->cell(r, Payment::kSumBaljunum), g->cell(r, Payment::kSumTotal), g->cell(r, Payment::kSumPayment));
    return out.join(' ');
  }
  static int RowOf(TfrmPayment* f, const QString& number) {
    return f->AdvColumnGrid1->findRow(Payment::kSumBaljunum, number);
  }

  // 발주관리 places the ticked lines of attempt 1 under the supplier each row shows.
  void Place(const QList<int>& lines) {
    TfrmBaljuProcessMng* f = PurchaseList();
    Grid* g = f->AdvColumnGrid2;
    g->setAllChecked(false);
    for (int line : lines) g->setChecked(g->findRow(BaljuProcess::kIdx, idx_[line]), true);
    f->AdvGlassButton3Click();
    ASSERT_EQ(dialogs_.lastMessage(), QStringLiteral("%1 건 발주 요청건중 .\r\r--------------------------\r\r%1 건 발주처리함.\r\r")
                                          .arg(lines.size()));
  }
};

// A line placed in 발주관리 (예스24), received and its order paid at the other station since. Its supplier
// corrected to 알라딘, in either window, by the cell or by 발주처일괄수정 over it, asks first, naming the order
// with its receipt and payment: 아니오 stores nothing (a cell shows 예스24 again), 예 the supplier alone. The
// order stands as it was placed, with its number, time and payment, and 발주처리 refuses it by name.
TEST_F(PlacedOrdersTest, APlacedOrdersSupplierCorrectedInEitherWindowIsAskedAboutAndStaysPlaced) {
  struct Case {
    const char* name;
    // Done before the line is placed: a window listed then (this station's other window).
    std::function<void()> before;
    // The correction to `supplier`, the clerk answering `yes` to the question.
    std::function<void(const QString& supplier, bool yes)> correct;
    QString storedText;    // what the window says when it stored
    QString declinedText;  // and when the clerk kept the order's supplier (no text: nothing said)
    std::function<QString()> cell;  // the line's supplier cell after it
  };
  const auto cell = [](Grid* g, int idxCol, const QString& idx, int col) {
    return g->cell(g->findRow(idxCol, idx), col);
  };
  TfrmOrderprocessMng* view = nullptr;
  const Case cases[] = {
      {"발주관리 발주처 칸", [] {},
       [this](const QString& supplier, bool yes) {
         Grid* g = frmBaljuProcessMng->AdvColumnGrid2;
         dialogs_.answer(yes);
         QAbstractItemModel* m = g->model();
         ASSERT_TRUE(m->setData(m->index(g->findRow(BaljuProcess::kIdx, idx_[0]), BaljuProcess::kBaljucom), supplier,
                                Qt::EditRole));
       },
       "발주처 수정", {},
       [&] { return cell(frmBaljuProcessMng->AdvColumnGrid2, BaljuProcess::kIdx, idx_[0], BaljuProcess::kBaljucom); }},
      {"발주관리 발주처일괄수정", [] {},
       [this](const QString& supplier, bool yes) {
         TfrmBaljuProcessMng* f = PurchaseList();
         f->AdvColumnGrid2->setAllChecked(false);
         f->AdvColumnGrid2->setChecked(f->AdvColumnGrid2->findRow(BaljuProcess::kIdx, idx_[0]), true);
         f->Edit2->setText(supplier);
         dialogs_.answer(true);  // 발주처 일괄수정합니다. 실행?
         dialogs_.answer(yes);
         f->btnbatchbaljueditClick();
       },
       "발주처 업데이트 완료!", "수정된 행이 없습니다.",
       [&] { return cell(frmBaljuProcessMng->AdvColumnGrid2, BaljuProcess::kIdx, idx_[0], BaljuProcess::kBaljucom); }},
      // 주문현황 listed the line before 발주관리 placed it: the station's own order is named all the same.
      {"주문현황 발주처 칸", [&] { view = OrderView(); },
       [&](const QString& supplier, bool yes) {
         Grid* g = view->AdvColumnGrid2;
         dialogs_.answer(yes);
         QAbstractItemModel* m = g->model();
         ASSERT_TRUE(m->setData(m->index(g->findRow(OrderprocessMng::kIdx, idx_[0]), OrderprocessMng::kBaljucom),
                                supplier, Qt::EditRole));
       },
       "발주처 업데이트 완료!", {},
       [&] { return cell(view->AdvColumnGrid2, OrderprocessMng::kIdx, idx_[0], OrderprocessMng::kBaljucom); }},
      {"주문현황 발주처일괄수정", [] {},
       [&](const QString& supplier, bool yes) {
         view = OrderView();
         view->AdvColumnGrid2->setAllChecked(false);
         view->AdvColumnGrid2->setChecked(view->AdvColumnGrid2->findRow(OrderprocessMng::kIdx, idx_[0]), true);
         view->cbselectbaljulist->setCurrentIndex(view->cbselectbaljulist->findText(supplier));
         dialogs_.answer(true);  // 첫번째 발주처만 일괄수정합니다. ok?
         dialogs_.answer(yes);
         view->btnbatchbaljueditClick();
       },
       "발주처 업데이트 완료!", "수정된 행이 없습니다.",
       [&] { return cell(view->AdvColumnGrid2, OrderprocessMng::kIdx, idx_[0], OrderprocessMng::kBaljucom); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    clock_.set(StockTest::FixedTime());
    c.before();
    TfrmBaljuProcessMng* f = PurchaseList();
    QAbstractItemModel* m = f->AdvColumnGrid2->model();
    ASSERT_TRUE(m->setData(m->index(0, BaljuProcess::kBaljucom), "예스24", Qt::EditRole));
    Place({0});
    Receive(Where::Elsewhere, 0);
    Pay(Where::Elsewhere, kNumber, "9,800");
    const QString order = Named(0, "발주번호 「" + kNumber + "」, 발주처 「예스24」, 발주 「" + kPlacedAt + "」, 입고 「" +
                                       kSinceText + "」, 입고수량 「1」, 입금액 「9800」, 입금일자 「2024-03-05 00:00:00」");

    dialogs_.clear();
    c.correct("알라딘", false);
    ASSERT_EQ(dialogs_.questions().size(), c.declinedText.isEmpty() ? 1 : 2);
    EXPECT_EQ(dialogs_.questions().last(), Correction("알라딘", {order}));
    for (const ScriptedDialogs::Shown& shown : dialogs_.shown) {
      if (shown.text == dialogs_.questions().last()) {
        EXPECT_TRUE(shown.defaultNo);
      }
    }
    EXPECT_EQ(dialogs_.messages(), c.declinedText.isEmpty() ? QStringList() : QStringList{c.declinedText});
    EXPECT_EQ(Value(0, "odbaljucom"), "예스24");
    EXPECT_EQ(c.cell(), "예스24");

    dialogs_.clear();
    c.correct("알라딘", true);
    EXPECT_EQ(dialogs_.questions().last(), Correction("알라딘", {order}));
    EXPECT_EQ(dialogs_.lastMessage(), c.storedText);
    EXPECT_EQ(c.cell(), "알라딘");
    // The order as it was placed, its supplier corrected.
    EXPECT_EQ(Value(0, "odbaljucom"), "알라딘");
    EXPECT_EQ(Value(0, "odbaljunum"), kNumber);
    EXPECT_EQ(Value(0, "odbalju"), kPlacedAt);
    EXPECT_EQ(Value(0, "odbaljuplaced"), "y");
    EXPECT_EQ(Value(0, "odpayment"), "9800");
    EXPECT_EQ(Value(0, "odipgoamount"), "1");

    // 발주처리 from a list read now refuses it by name: the book is not ordered twice.
    dialogs_.clear();
    f = PurchaseList();
    f->AdvColumnGrid2->setAllChecked(false);
    f->AdvColumnGrid2->setChecked(0, true);
    clock_.set(QDateTime(QDate(2024, 3, 5), QTime(11, 0, 0)));
    f->AdvGlassButton3Click();
    EXPECT_EQ(dialogs_.lastMessage(), "1 건 발주 요청건중 .\r\r--------------------------\r\r0 건 발주처리함.\r\r"
                                      "1 건은 이미 발주된 주문건이라 처리하지 않았습니다:\r\n" +
                                          Named(0) + "\r\r");
    EXPECT_EQ(Value(0, "odbaljunum"), kNumber);
    EXPECT_EQ(Value(0, "odbalju"), kPlacedAt);
    EXPECT_EQ(Value(0, "odpayment"), "9800");
    Clear();
  }
}

// An order's supplier is never emptied: the typed cell of 주문현황 left empty is refused by name and shows
// the supplier again; 발주처일괄수정 with no supplier picked empties the line not ordered and names the other.
// Only 발주취소 clears an order.
TEST_F(PlacedOrdersTest, AnOrdersSupplierIsNeverEmptied) {
  Place({0});
  TfrmOrderprocessMng* view = OrderView();
  Grid* g = view->AdvColumnGrid2;
  const QString refused = "1 건은 발주된 주문건이라 발주처를 비우지 않았습니다. 발주를 취소하려면 발주취소를 누르세요:\r\n" +
                          Named(0, "발주번호 「" + kNumber + "」, 발주처 「인터파크」, 발주 「" + kPlacedAt + "」");
  dialogs_.clear();
  QAbstractItemModel* m = g->model();
  ASSERT_TRUE(m->setData(m->index(0, OrderprocessMng::kBaljucom), "", Qt::EditRole));
  EXPECT_EQ(dialogs_.messages(), QStringList{"발주처 업데이트 오류. 확인바랍니다.\r\r" + refused});
  EXPECT_TRUE(dialogs_.questions().isEmpty());
  EXPECT_EQ(g->cell(0, OrderprocessMng::kBaljucom), "인터파크");
  EXPECT_EQ(Value(0, "odbaljucom"), "인터파크");

  g->setAllChecked(false);
  g->setChecked(0, true);
  g->setChecked(1, true);
  view->cbselectbaljulist->setCurrentIndex(-1);
  dialogs_.clear();
  dialogs_.answer(true);  // 첫번째 발주처만 일괄수정합니다. ok?
  view->btnbatchbaljueditClick();
  EXPECT_EQ(dialogs_.questions().size(), 1);
  EXPECT_EQ(dialogs_.lastMessage(), "발주처 업데이트 완료!\r\n2건 중 1건을 수정했습니다.\r\n" + refused);
  EXPECT_EQ(Value(0, "odbaljucom"), "인터파크");
  EXPECT_EQ(Value(0, "odbaljuplaced"), "y");
  EXPECT_EQ(Value(1, "odbaljucom"), "");
  EXPECT_EQ(g->cell(0, OrderprocessMng::kBaljucom), "인터파크");
}

// 발주처리 pressed again on a line just cancelled (still ticked, its supplier cell now empty), and on a line
// with no supplier for the attempt: refused by name, nothing stored; the line with a supplier is placed.
TEST_F(PlacedOrdersTest, APurchaseOrderRefusesALineWithNoSupplierByName) {
  for (int attempt : {1, 2}) {
    SCOPED_TRACE(attempt);
    SetUp();
    clock_.set(StockTest::FixedTime());
    TfrmBaljuProcessMng* f = PurchaseList(attempt);
    Grid* g = f->AdvColumnGrid2;
    const int supplier = BaljuProcess::SupplierColumn(attempt);
    g->setCell(0, supplier, "예스24");
    g->setChecked(0, true);
    f->AdvGlassButton3Click();
    ASSERT_EQ(dialogs_.lastMessage(), "1 건 발주 요청건중 .\r\r--------------------------\r\r1 건 발주처리함.\r\r");
    f->AdvGlassButton5Click();
    ASSERT_EQ(dialogs_.lastMessage(),
              "1 건 발주 취소요청건중 .\r\r--------------------------\r\r1 건 발주 취소처리함.\r\r");
    ASSERT_EQ(g->cell(0, supplier), "");

    // Line 1 has no supplier for attempt 2 (the sheet gave attempt 1's only); line 2 is given one.
    g->setChecked(1, attempt == 2);
    g->setCell(2, supplier, "알라딘");
    g->setChecked(2, true);
    clock_.set(QDateTime(QDate(2024, 3, 5), QTime(7, 10, 11, 7)));
    f->AdvGlassButton3Click();
    const QString none = attempt == 2 ? Named(0) + "\r\n" + Named(1) : Named(0);
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("%1 건 발주 요청건중 .\r\r--------------------------\r\r1 건 발주처리함.\r\r"
                             "%2 건은 발주처가 없는 주문건이라 처리하지 않았습니다:\r\n")
                      .arg(attempt == 2 ? 3 : 2)
                      .arg(attempt == 2 ? 2 : 1) +
                  none + "\r\r");
    for (int line : {0, 1}) {
      EXPECT_EQ(Value(line, Stock::AttemptSupplierColumn(attempt)), attempt == 1 && line == 1 ? "인터파크" : "") << line;
      EXPECT_TRUE(StockTest::LineValue(db(), idx_[line], Stock::AttemptTimeColumn(attempt)).isNull()) << line;
      EXPECT_EQ(Value(line, Stock::AttemptPlacedColumn(attempt)), "") << line;
    }
    // The cancelled line keeps its number (attempt 1); the other is placed under the new one.
    EXPECT_EQ(Value(0, "odbaljunum"), attempt == 1 ? kNumber : "");
    EXPECT_EQ(Value(2, Stock::AttemptSupplierColumn(attempt)), "알라딘");
    EXPECT_EQ(Value(2, Stock::AttemptPlacedColumn(attempt)), "y");
    EXPECT_EQ(Value(2, "odbaljunum"), attempt == 1 ? "bj240305071011007" : "");
    Clear();
  }
}

// 입금관리 goes by the purchase order as it stands. Lines 0 and 1 placed under one number and paid; line 1
// cancelled: the order lists, totals and loads line 0 alone. Line 1 placed again with 알라딘 keeps the earlier
// order's payment beside it: the new order is unpaid (found by 미입금), and its line shows the payment it
// carries. A payment of the new order stores on it alone.
TEST_F(PlacedOrdersTest, PaymentsGoByThePurchaseOrderAsItStands) {
  Place({0, 1});
  TfrmPayment* p = Payments();
  p->Button1Click();
  EXPECT_EQ(Listed(p), kNumber + "=19600.00() =19600.00()");
  Pay(Where::Here, kNumber, "19,600");

  // Cancelled in 발주관리: line 1 is on no purchase order; its number stays.
  TfrmBaljuProcessMng* f = PurchaseList();
  f->AdvColumnGrid2->setAllChecked(false);
  f->AdvColumnGrid2->setChecked(1, true);
  f->AdvGlassButton5Click();
  ASSERT_EQ(Value(1, "odbaljunum"), kNumber);
  p->Button1Click();
  EXPECT_EQ(Listed(p), kNumber + "=9800.00(19600) =19600.00()");
  p->AdvColumnGrid1Click(RowOf(p, kNumber));
  ASSERT_EQ(p->AdvColumnGrid2->rowCount(), 1);
  EXPECT_EQ(p->AdvColumnGrid2->cell(0, OrderprocessMng::kIdx), idx_[0]);
  p->CheckBox4->setChecked(true);  // 미입금
  p->Button1Click();
  EXPECT_EQ(Listed(p), "=19600.00()");

  // Placed again with 알라딘: a new number; the payment of the first order moves beside the line's own.
  f = PurchaseList();
  QAbstractItemModel* m = f->AdvColumnGrid2->model();
  ASSERT_TRUE(m->setData(m->index(1, BaljuProcess::kBaljucom), "알라딘", Qt::EditRole));
  clock_.set(QDateTime(QDate(2024, 3, 6), QTime(8, 0, 0)));
  Place({1});
  const QString again = QStringLiteral("bj240306080000000");
  EXPECT_EQ(Value(1, "odbaljunum"), again);
  EXPECT_EQ(Value(1, "odpayment"), "");
  EXPECT_TRUE(StockTest::LineValue(db(), idx_[1], "odpaymentdate").isNull());
  EXPECT_EQ(Value(1, "odprevbaljunum"), kNumber);
  EXPECT_EQ(Value(1, "odprevpayment"), "19600");
  EXPECT_EQ(Value(1, "odprevpaymentdate"), "2024-03-05 00:00:00");
  p->Button1Click();
  EXPECT_EQ(Listed(p), again + "=9800.00() =19600.00()");
  p->AdvColumnGrid1Click(RowOf(p, again));
  Grid* lines = p->AdvColumnGrid2;
  ASSERT_EQ(lines->rowCount(), 1);
  EXPECT_EQ(lines->cell(0, OrderprocessMng::kBaljucom), "알라딘");
  EXPECT_EQ(lines->cell(0, Payment::kPayment), "");
  EXPECT_EQ(lines->cell(0, Payment::kPrevBaljunum), kNumber);
  EXPECT_EQ(lines->cell(0, Payment::kPrevPayment), "19600");
  EXPECT_EQ(lines->cell(0, Payment::kPrevPaymentDate), "2024-03-05 00:00:00");

  // Paid through the panel: the new order's line alone.
  p->AdvColumnGrid1DblClick(RowOf(p, again));
  p->AdvDateTimePicker5->setDate(QDate(2024, 3, 7));
  p->MoneyEdit1->setText("9,800");
  dialogs_.clear();
  p->Button2Click();
  EXPECT_TRUE(dialogs_.questions().isEmpty());
  EXPECT_EQ(dialogs_.lastMessage(), "처리 완료");
  EXPECT_EQ(Value(1, "odpayment"), "9800");
  EXPECT_EQ(Value(1, "odpaymentdate"), "2024-03-07 00:00:00");
  EXPECT_EQ(Value(0, "odpaymentdate"), "2024-03-05 00:00:00");
  EXPECT_EQ(Value(1, "odprevpayment"), "19600");
  p->Button1Click();
  EXPECT_EQ(Listed(p), "=19600.00()");  // the lines never ordered
}

// A line placed again carries its earlier order's payment beside its own; paid on the new order and cancelled
// from it too, it holds two payments. 발주처리 passes it over by name with both (a third order would leave
// room for one only), keeping them as they are; the other ticked line is placed.
TEST_F(PlacedOrdersTest, APurchaseOrderPassesOverALineThatWouldLoseAnEarlierOrdersPayment) {
  const auto cancel = [this](int line) {
    TfrmBaljuProcessMng* f = PurchaseList();
    f->AdvColumnGrid2->setAllChecked(false);
    f->AdvColumnGrid2->setChecked(f->AdvColumnGrid2->findRow(BaljuProcess::kIdx, idx_[line]), true);
    f->AdvGlassButton5Click();
    ASSERT_EQ(dialogs_.lastMessage(), "1 건 발주 취소요청건중 .\r\r--------------------------\r\r1 건 발주 취소처리함.\r\r");
  };
  const auto pick = [this](int line, const QString& supplier) {
    Grid* g = PurchaseList()->AdvColumnGrid2;
    QAbstractItemModel* m = g->model();
    ASSERT_TRUE(m->setData(m->index(g->findRow(BaljuProcess::kIdx, idx_[line]), BaljuProcess::kBaljucom), supplier,
                           Qt::EditRole));
  };
  clock_.set(StockTest::FixedTime());
  Place({0, 1});
  Pay(Where::Elsewhere, kNumber, "19,600");
  cancel(1);
  pick(1, "알라딘");
  clock_.set(QDateTime(QDate(2024, 3, 6), QTime(8, 0, 0)));
  Place({1});
  const QString again = QStringLiteral("bj240306080000000");
  ASSERT_EQ(Value(1, "odprevpayment"), "19600");
  Pay(Where::Elsewhere, again, "9,800");
  cancel(1);
  pick(1, "반디");
  pick(2, "반디");

  clock_.set(QDateTime(QDate(2024, 3, 7), QTime(9, 0, 0)));
  TfrmBaljuProcessMng* f = PurchaseList();
  Grid* g = f->AdvColumnGrid2;
  g->setAllChecked(false);
  for (int line : {1, 2}) g->setChecked(g->findRow(BaljuProcess::kIdx, idx_[line]), true);
  dialogs_.clear();
  f->AdvGlassButton3Click();
  EXPECT_TRUE(dialogs_.questions().isEmpty());
  EXPECT_EQ(dialogs_.lastMessage(),
            "2 건 발주 요청건중 .\r\r--------------------------\r\r1 건 발주처리함.\r\r"
            "1 건은 입금과 이전 발주의 입금을 함께 지닌 주문건이라 처리하지 않았습니다. 다시 발주하면 그중 하나가 "
            "없어집니다:\r\n" +
                Named(1, "입금액 「9800」, 입금일자 「2024-03-05 00:00:00」, 이전발주번호 「" + kNumber +
                             "」, 이전입금액 「19600」, 이전입금일자 「2024-03-05 00:00:00」") +
                "\r\r");
  // Line 1 as its cancel left it, both payments kept.
  EXPECT_EQ(Value(1, "odbaljunum"), again);
  EXPECT_EQ(Value(1, "odbaljuplaced"), "");
  EXPECT_EQ(Value(1, "odbaljucom"), "반디");
  EXPECT_EQ(Value(1, "odpayment"), "9800");
  EXPECT_EQ(Value(1, "odprevbaljunum"), kNumber);
  EXPECT_EQ(Value(1, "odprevpayment"), "19600");
  EXPECT_EQ(Value(1, "odprevpaymentdate"), "2024-03-05 00:00:00");
  EXPECT_EQ(Value(2, "odbaljunum"), "bj240307090000000");
  EXPECT_EQ(Value(2, "odbaljuplaced"), "y");
}

// The payment panel loads a purchase order of two lines; since then line 1 was cancelled and placed again,
// and line 0 paid, at the other station or in this station's 발주관리 and payments. The save passes both over
// by name with what was done, writes nothing over them, and keeps the panel; loaded again it pays the order
// as it stands, line 0 alone.
TEST_F(PlacedOrdersTest, APaymentPassesOverLinesCancelledPlacedAgainOrPaidSinceThePanelLoaded) {
  for (Where w : {Where::Elsewhere, Where::Here}) {
    SCOPED_TRACE(w == Where::Here ? "this station" : "another station");
    SetUp();
    clock_.set(StockTest::FixedTime());
    Place({0, 1});
    TfrmPayment* p = Payments();
    p->Button1Click();
    p->AdvColumnGrid1DblClick(RowOf(p, kNumber));
    ASSERT_EQ(p->lbNumber->text(), kNumber);

    // Line 1 cancelled and placed again with 알라딘; line 0 paid.
    const QDateTime later(QDate(2024, 3, 6), QTime(8, 0, 0));
    const QString again = QStringLiteral("bj240306080000000");
    SqlConnection& s = At(w);
    const Stock::LineRef ref{kList, idx_[1]};
    ASSERT_EQ(BaljuProcess::CancelOrder(s, LoginContext, 1,
                                        {{ref, StockTest::LoadedNow(s, FormEdit::Table::PurchaseAttempts, idx_[1])}})
                  .done,
              1);
    ASSERT_EQ(BaljuProcess::PurchaseOrder(
                  s, LoginContext, 1, {{ref, "알라딘", StockTest::LoadedNow(s, FormEdit::Table::PurchaseAttempts, idx_[1])}},
                  later)
                  .changed,
              1);
    Payment::PaidLines first{kNumber, {StockTest::LoadedNow(s, FormEdit::Table::WholeOrderLines, idx_[0])}, {}, {}};
    ASSERT_EQ(Payment::Pay(s, LoginContext, first, "500", QDateTime(kSince.date(), QTime())).stored.size(), 1);

    p->AdvDateTimePicker5->setDate(QDate(2024, 3, 7));
    p->MoneyEdit1->setText("9,800");
    dialogs_.clear();
    p->Button2Click();
    const auto own = [&](const char* what) {
      return w == Where::Here ? QStringLiteral("(이 자리의 %1)").arg(what) : QString();
    };
    EXPECT_TRUE(dialogs_.questions().isEmpty());
    EXPECT_EQ(dialogs_.messages(),
              QStringList{QStringLiteral("2 건은 입금창을 연 뒤에 %1 발주가 바뀌었거나 입금되어 입금처리하지 않았습니다. "
                                         "다시 불러와 확인해 주세요:\r\n")
                              .arg(w == Where::Here ? "이 자리에서 한 작업으로" : "다른 곳에서") +
                          Named(0, "입금액 「500」" + own("입금처리") + ", 입금일자 「2024-03-05 00:00:00」" + own("입금처리")) +
                          "\r\n" +
                          Named(1, "발주처 「알라딘」" + own("발주취소, 발주처리") + ", 발주 「2024-03-06 08:00:00」" +
                                       own("발주취소, 발주처리") + ", 발주번호 「" + again + "」" + own("발주처리"))});
    EXPECT_TRUE(p->AdvPanel1->isVisible());
    EXPECT_EQ(Value(0, "odpayment"), "500");
    EXPECT_EQ(Value(1, "odpayment"), "");
    EXPECT_TRUE(StockTest::LineValue(db(), idx_[1], "odpaymentdate").isNull());

    // Loaded again: the order holds line 0 alone, paid; 예 replaces that payment.
    p->Button1Click();
    p->AdvColumnGrid1DblClick(RowOf(p, kNumber));
    p->MoneyEdit1->setText("9,800");
    dialogs_.clear();
    dialogs_.answer(true);
    p->Button2Click();
    EXPECT_EQ(dialogs_.questions().size(), 1);
    EXPECT_EQ(dialogs_.lastMessage(), "처리 완료");
    EXPECT_EQ(Value(0, "odpayment"), "9800");
    EXPECT_EQ(Value(1, "odpayment"), "");
    Clear();
  }
}

}  // namespace
