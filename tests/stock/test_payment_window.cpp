/*
 * Drives the payment window (TfrmPayment) against a freshly cleaned database, from search through
 * to stored payment. The fixture seeds three order lines on two placed purchase orders, logs in
 * and opens the form. Each test then calls the form's handlers in the order a clerk would:
 * Button1Click fills the purchase-order grid, a click on a row loads that order's lines, and a
 * double click opens the payment panel. Button2Click then checks the typed amount and writes the
 * amount and date on that order's lines. ScriptedDialogs records every message and question the
 * form shows and supplies the scripted yes/no answers.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QValidator>

#include "platform/Grid.h"
#include "stock/Payment.h"
#include "stock/PaymentLogic.h"
#include "support/ScriptedDialogs.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"

using namespace Payment;
namespace Lines = OrderprocessMng;
using StockTest::AddLine;
using StockTest::LineSpec;

class PaymentWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    LineSpec s;
    // Both lines added under this key share one order list, so together they make up purchase
    // order bj240302100000000. Their total is 12.5 + 3.25 = 15.75, which the order grid shows in
    // row 1.
    s.key = "od24-0301-100000000";
    s.listName = "하늘초 봄";
    s.price = 12.5;
    idx_ << AddLine(db(), s);
    s.price = 3.25;
    idx_ << AddLine(db(), s);
    // s.price is still 3.25 here. The different supplier is what lets the cash-supplier filter
    // (CheckBox2) keep only this order.
    s.key = "od24-0305-100000000";
    s.listName = "하늘초 여름";
    s.supplier = "현매_서울서적";
    idx_ << AddLine(db(), s);
    // Places the first two lines under one purchase-order number; payment later goes by that
    // number, not by line.
    db().exec("update OrderDetailMng_2 set odbaljunum = 'bj240302100000000', odbalju = '2024-03-02 10:00:00', "
              " odbaljuplaced = 'y' where odkey = 'od24-0301-100000000'");
    // odamount = 2 makes this order's total 3.25 × 2 = 6.50, the figure expected in row 0.
    db().exec("update OrderDetailMng_2 set odbaljunum = 'bj240306100000000', odbalju = '2024-03-06 10:00:00', "
              " odbaljuplaced = 'y', odamount = 2 where odkey = 'od24-0305-100000000'");
    StockTest::LoginAs("ofcA");
    form_ = new TfrmPayment;
    // Points the global frmPayment at this instance so that code reaching the form through the
    // global finds the one under test.
    frmPayment = form_;
    form_->show();
    // Stops the test here if the window never appears, rather than driving a hidden form.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
  }
  void TearDown() override { delete form_; }
  SqlConnection& db() { return *db_; }
  Grid* orders() { return form_->AdvColumnGrid1; }
  Grid* lines() { return form_->AdvColumnGrid2; }
  // Reads one stored column of the line with that idx, formatted by CellText so it compares with
  // grid text.
  QString Value(const QString& idx, const char* column) { return CellText(StockTest::LineValue(db(), idx, column)); }

  SqlConnection* db_ = nullptr;
  TfrmPayment* form_ = nullptr;
  QStringList idx_;
  ScriptedDialogs dialogs_;
  // Pins the time the form reads for as long as the test runs.
  StockTest::FixedClock clock_;
};

TEST_F(PaymentWindowTest, ListsPurchaseOrdersAndTheirLines) {
  EXPECT_EQ(form_->windowTitle(), "입금관리");
  EXPECT_EQ(orders()->titles(), SummaryTitles());
  EXPECT_EQ(lines()->title(kPayment), "입금액");
  // The list-name edit and the order-date pickers stay disabled until their own checkboxes are
  // ticked.
  EXPECT_FALSE(form_->Edit1->isEnabled());
  EXPECT_FALSE(form_->AdvDateTimePicker3->isEnabled());
  EXPECT_TRUE(form_->AdvPanel1->isHidden());
  form_->CheckBox1->setChecked(true);
  EXPECT_TRUE(form_->Edit1->isEnabled());
  // Ticking the list-name filter and leaving Edit1 empty makes the search refuse with a message
  // instead of listing.
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "주문목록명을 입력해주세요");
  form_->CheckBox1->setChecked(false);

  form_->Button1Click();
  // Newest placement comes first: bj240306 (placed 03-06) is row 0 and bj240302 is row 1.
  ASSERT_EQ(orders()->rowCount(), 2);
  EXPECT_EQ(orders()->rowTexts(0), (QStringList{"", "1", "하늘초 여름", "2024-03-01 10:00:00", "하늘초등학교", "", "",
                                               "bj240306100000000", "6.50"}));
  EXPECT_EQ(orders()->cell(1, kSumTotal), "15.75");
  form_->CheckBox2->setChecked(true);  // cash suppliers
  form_->Button1Click();
  ASSERT_EQ(orders()->rowCount(), 1);
  EXPECT_EQ(orders()->cell(0, kSumBaljunum), "bj240306100000000");
  form_->CheckBox2->setChecked(false);
  form_->cbOrderdate->setChecked(true);
  // January 2024 covers neither placement, so the search reports that nothing was found.
  form_->AdvDateTimePicker3->setDate(QDate(2024, 1, 1));
  form_->AdvDateTimePicker4->setDate(QDate(2024, 1, 31));
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
  form_->cbOrderdate->setChecked(false);

  form_->Button1Click();
  // Loads the lines of bj240302 in row 1, in the order they were added.
  form_->AdvColumnGrid1Click(1);
  ASSERT_EQ(lines()->rowCount(), 2);
  EXPECT_EQ(lines()->cell(0, Lines::kIdx), idx_[0]);
  EXPECT_EQ(lines()->cell(1, Lines::kNo), "2");
}

TEST_F(PaymentWindowTest, PaysAPurchaseOrderAndAsksBeforePayingAgain) {
  form_->Button1Click();
  form_->AdvColumnGrid1Click(1);
  // Opening the panel on row 1 shows that order's customer and number; the save acts on that order
  // only.
  form_->AdvColumnGrid1DblClick(1);
  ASSERT_TRUE(form_->AdvPanel1->isVisible());
  EXPECT_EQ(form_->lbCustomer->text(), "하늘초등학교");
  EXPECT_EQ(form_->lbNumber->text(), "bj240302100000000");
  form_->AdvDateTimePicker5->setDate(QDate(2024, 3, 10));
  // The comma is a thousands separator, so 15,750 is stored as 15750 on both lines of the order.
  form_->MoneyEdit1->setText("15,750");
  TestKit::SavePicture(form_, "TfrmPayment");
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "처리 완료");
  EXPECT_TRUE(form_->AdvPanel1->isHidden());
  // Stored and shown as the number it reads as.
  for (int i : {0, 1}) {
    EXPECT_EQ(Value(idx_[i], "odpayment"), "15750");
    EXPECT_EQ(Value(idx_[i], "odpaymentdate"), "2024-03-10 00:00:00");
  }
  // The third line belongs to the other purchase order and stays unpaid.
  EXPECT_EQ(Value(idx_[2], "odpaymentdate"), "");
  EXPECT_EQ(orders()->cell(1, kSumPayment), "15750");
  EXPECT_EQ(orders()->cell(1, kSumPaymentDate), "2024-03-10 00:00:00");
  EXPECT_EQ(lines()->cell(0, kPaymentDate), "2024-03-10 00:00:00");
  EXPECT_EQ(lines()->cell(1, kPayment), "15750");

  // Paid before: asked, and No keeps the payment. An amount left empty or no number is refused first.
  for (const char* typed : {"", ",,", "1,2,3"}) {
    form_->AdvColumnGrid1DblClick(1);
    form_->MoneyEdit1->setText(typed);
    dialogs_.clear();
    form_->Button2Click();
    EXPECT_EQ(dialogs_.messages(), QStringList{*typed ? QStringLiteral("입금액 칸에는 정수만 넣을 수 있습니다: %1").arg(typed)
                                                       : QStringLiteral("입금액 칸이 비어 있습니다. 숫자를 입력하세요.")})
        << typed;
    EXPECT_EQ(Value(idx_[0], "odpayment"), "15750");
    EXPECT_TRUE(form_->AdvPanel1->isVisible());
  }
  form_->AdvColumnGrid1DblClick(1);
  form_->MoneyEdit1->setText("1");
  // A No answer leaves the stored 15750 in place and keeps the panel open.
  dialogs_.answer(false);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.shown.back().kind, "question");
  EXPECT_EQ(dialogs_.shown.back().text,
            "선택한 도서는 이미  2024-03-10 00:00:00 일자 로 기입금처리 되었습니다.\r\r"
            "저장된 입금액: 15750원, 입금일자: 2024-03-10 00:00:00\r\n"
            "예를 누르면 입금액 1원, 입금일자 2024-03-10 00:00:00(으)로 바꿉니다.\r\r계속진행하시겠습니까?");
  // The question defaults to No, so just pressing Enter cannot overwrite a payment.
  EXPECT_TRUE(dialogs_.shown.back().defaultNo);
  EXPECT_EQ(Value(idx_[0], "odpayment"), "15750");
  EXPECT_TRUE(form_->AdvPanel1->isVisible());
  dialogs_.answer(true);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "처리 완료");
  EXPECT_EQ(Value(idx_[1], "odpayment"), "1");

  // Unpaid only: the paid purchase order drops out.
  form_->CheckBox4->setChecked(true);
  form_->Button1Click();
  ASSERT_EQ(orders()->rowCount(), 1);
  EXPECT_EQ(orders()->cell(0, kSumBaljunum), "bj240306100000000");
}

// Another station pays the purchase order after this panel opened on it unpaid: the save passes its lines
// over, naming them with the amount and date stored, writes nothing and keeps the panel with what the clerk
// typed. Opened again, the panel says what is paid and that 예 replaces it; 아니오 keeps it.
TEST_F(PaymentWindowTest, AnotherStationsPaymentSinceThePanelOpenedIsNamedAndKept) {
  form_->Button1Click();
  form_->AdvColumnGrid1Click(1);
  form_->AdvColumnGrid1DblClick(1);
  ASSERT_EQ(form_->lbNumber->text(), "bj240302100000000");
  // A second connection stands for another station writing to the same database.
  SqlConnection station2("station2", TestDb::params());
  Payment::PaidLines theirs = Payment::LoadPaid(station2, LoginContext, "bj240302100000000");
  // Stores 4000 on both lines after this form's panel had loaded them unpaid.
  ASSERT_EQ(Payment::Pay(station2, LoginContext, theirs, "4,000", QDateTime(QDate(2024, 3, 10), QTime())).stored.size(), 2);

  form_->AdvDateTimePicker5->setDate(QDate(2024, 3, 12));
  form_->MoneyEdit1->setText("3,000");
  dialogs_.clear();
  form_->Button2Click();
  // No question is asked, because the panel saw these lines unpaid. The save finds they changed
  // since then, names them and writes nothing.
  EXPECT_TRUE(dialogs_.questions().isEmpty());
  EXPECT_EQ(dialogs_.messages(),
            QStringList{QStringLiteral("2 건은 입금창을 연 뒤에 다른 곳에서 발주가 바뀌었거나 입금되어 입금처리하지 "
                                       "않았습니다. 다시 불러와 확인해 주세요:\r\n"
                                       "idx %1 「어린 왕자」: 입금액 「4000」, 입금일자 「2024-03-10 00:00:00」\r\n"
                                       "idx %2 「어린 왕자」: 입금액 「4000」, 입금일자 「2024-03-10 00:00:00」")
                            .arg(idx_[0], idx_[1])});
  for (int i : {0, 1}) {
    EXPECT_EQ(Value(idx_[i], "odpayment"), "4000");
    EXPECT_EQ(Value(idx_[i], "odpaymentdate"), "2024-03-10 00:00:00");
  }
  EXPECT_TRUE(form_->AdvPanel1->isVisible());
  EXPECT_EQ(form_->MoneyEdit1->text(), "3,000");
  // The order grid is not reloaded by a refused save, so it still shows no payment.
  EXPECT_EQ(orders()->cell(1, kSumPayment), "");

  // Opened again: the payment stored is named, and what 예 puts in its place; 아니오 keeps it, 예 pays.
  form_->AdvColumnGrid1DblClick(1);
  form_->MoneyEdit1->setText("5,000");
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "선택한 도서는 이미  2024-03-10 00:00:00 일자 로 기입금처리 되었습니다.\r\r"
                                    "저장된 입금액: 4000원, 입금일자: 2024-03-10 00:00:00\r\n"
                                    "예를 누르면 입금액 5000원, 입금일자 2024-03-12 00:00:00(으)로 바꿉니다.\r\r"
                                    "계속진행하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Value(idx_[0], "odpayment"), "4000");
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "처리 완료");
  for (int i : {0, 1}) {
    EXPECT_EQ(Value(idx_[i], "odpayment"), "5000");
    EXPECT_EQ(Value(idx_[i], "odpaymentdate"), "2024-03-12 00:00:00");
  }
  EXPECT_EQ(orders()->cell(1, kSumPayment), "5000");
  EXPECT_EQ(lines()->cell(1, kPayment), "5000");
}

// The amount as a clerk types or pastes it: stored on the purchase order's lines as the number it reads
// as, or refused with the lines as they were; a payment of nothing is no payment.
TEST_F(PaymentWindowTest, AnAmountIsStoredAsItsWholeNumberOfWon) {
  // Each case gives either the stored value or the exact refusal message.
  const struct {
    const char* typed;
    QString stored;  // or the message
  } cases[] = {
      {"-5", QStringLiteral("입금액 칸의 값이 너무 작습니다 (1부터): -5")},
      {"0", QStringLiteral("입금액 칸의 값이 너무 작습니다 (1부터): 0")},
      {" 0,000 ", QStringLiteral("입금액 칸의 값이 너무 작습니다 (1부터): 0,000")},
      {" 5 ", "5"},
      {"1,000", "1000"},
      {" 7,000 ", "7000"},
      {"1e3", QStringLiteral("입금액 칸에는 정수만 넣을 수 있습니다: 1e3")},
      {"12,34", QStringLiteral("입금액 칸에는 정수만 넣을 수 있습니다: 12,34")},
      {"15,750.00", QStringLiteral("입금액 칸에는 정수만 넣을 수 있습니다: 15,750.00")},
      {"2147483648", QStringLiteral("입금액 칸의 값이 너무 큽니다 (2147483647까지): 2147483648")},
  };
  form_->Button1Click();
  QString before;
  for (const auto& c : cases) {
    form_->AdvColumnGrid1DblClick(1);
    form_->MoneyEdit1->setText(QString::fromUtf8(c.typed));
    dialogs_.clear();
    // Once a case has stored an amount the lines count as paid, so a Yes answer is queued for the
    // overwrite question.
    if (!before.isEmpty()) dialogs_.answer(true);  // paid before: go on
    form_->Button2Click();
    // Every refusal message contains 입금액 and no stored number does, so this tells the two kinds of
    // case apart.
    if (c.stored.contains(QStringLiteral("입금액"))) {
      EXPECT_EQ(dialogs_.messages(), QStringList{c.stored}) << c.typed;
      EXPECT_TRUE(form_->AdvPanel1->isVisible()) << c.typed;
    } else {
      EXPECT_EQ(dialogs_.messages(), QStringList{"처리 완료"}) << c.typed;
      before = c.stored;
    }
    // A refused case leaves the last stored value in place. For example, the first three refusals
    // leave it empty, " 5 " stores 5, and "1e3" through "2147483648" keep 7000.
    for (int i : {0, 1}) EXPECT_EQ(Value(idx_[i], "odpayment"), before) << c.typed;
    EXPECT_EQ(orders()->cell(1, kSumPayment), before) << c.typed;
  }
  // Typing takes digits and commas only, as the amount is whole won.
  QString typed = "15,750.00";
  int at = 0;
  // The validator rejects the decimal point outright, so a fraction cannot be typed in at all;
  // pasted text relies on Button2Click's own check.
  EXPECT_EQ(form_->MoneyEdit1->validator()->validate(typed, at), QValidator::Invalid);
}
