#pragma once
// Four lines of one book on the order list "하늘초 봄" of 하늘초등학교, the office's stock row of the book (10 on
// the shelf) and a second station: for the tests of what the order desk's windows do with the steps done on
// their lines since they listed them, at the other station or at this one in another of its windows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTime>
#include <memory>

#include "app/GlobalVar.h"
#include "app/RadioGroup.h"
#include "platform/SqlConnection.h"
#include "stock/BaljuProcessMng.h"
#include "stock/Chulgo2.h"
#include "stock/IpGo.h"
#include "stock/OrderprocessMng.h"
#include "stock/Payment.h"
#include "stock/PaymentLogic.h"
#include "stock/PurchaseAttempts.h"
#include "stock/ReceiptLogic.h"
#include "stock/ReleaseMng.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/kumsuList.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "OrderLinesFixture.h"
#include "ReceiptFixture.h"
#include "StockTestUtil.h"

namespace SpringLines {

inline const QString kList = QStringLiteral("od24-0301-100000000");
inline const QString kBook = QStringLiteral("9788932917245");
// When a step since the list is done.
inline const QDateTime kSince(QDate(2024, 3, 5), QTime(9, 30, 0));
inline const QString kSinceText = QStringLiteral("2024-03-05 09:30:00");

// Who does the step since the list: this station in another of its windows, or the other station.
enum class Where { Here, Elsewhere };

class SpringLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    db_ = &StockTest::CleanDb();
    StockTest::LoginAs("ofcA");
    station2_.reset();
    station2_ = std::make_unique<SqlConnection>(QStringLiteral("station2"), TestDb::params());
    idx_.clear();
    StockTest::LineSpec s;
    s.key = kList;
    s.listName = "하늘초 봄";
    s.isbn = kBook;
    s.price = price_;
    for (int i = 0; i < 4; ++i) idx_ << StockTest::AddLine(db(), s);
    stock_ = StockTest::AddStock(db(), "ofcA", kBook, 10, "A-0001");
    dialogs_.clear();
  }
  void TearDown() override { Clear(); }
  // Closes the windows a test opened.
  void Clear() {
    delete frmIpGo.data();
    delete frmChulgo2.data();
    delete frmkumsuList.data();
    delete frmReleaseMng.data();
    delete frmBaljuProcessMng.data();
    delete frmPayment.data();
    view_.reset();
  }
  SqlConnection& db() { return *db_; }
  SqlConnection& At(Where w) { return w == Where::Here ? db() : *station2_; }
  QString Value(int line, const QString& column) { return CellText(StockTest::LineValue(db(), idx_[line], column)); }
  Stock::LineRef Ref(int line) const { return {kList, idx_[line]}; }
  // The line as a command names it: "idx 7 「어린 왕자」", and ": " with its changes.
  QString Named(int line, const QString& changes = {}) const {
    return QStringLiteral("idx %1 「어린 왕자」").arg(idx_[line]) + (changes.isEmpty() ? QString() : ": " + changes);
  }

  // The steps, each through the routine its window calls, on the station's connection.
  void Receive(Where w, int line, int copies = 1) {
    ASSERT_EQ(Receipt::ReceiveLine(At(w), LoginContext, StockTest::ListedNow(At(w), Ref(line)), copies, kSince).outcome,
              Receipt::Outcome::Done);
  }
  void Release(Where w, int line, int copies) {
    ASSERT_EQ(ReleaseMng::ReleaseLines(At(w), LoginContext,
                                       {{Ref(line), StockTest::ListedNow(At(w), Ref(line)).over, QString::number(copies)}},
                                       kSince)
                  .done,
              1);
  }
  void Pay(Where w, const QString& number, const QString& amount) {
    Payment::PaidLines paid = Payment::LoadPaid(At(w), LoginContext, number);
    ASSERT_EQ(Payment::Pay(At(w), LoginContext, paid, amount, QDateTime(kSince.date(), QTime())).stored.size(),
              paid.lines.size());
  }

  // 발주관리 (the one open, else a new one) listing the spring list, attempt `attempt`.
  TfrmBaljuProcessMng* PurchaseList(int attempt = 1) {
    auto* f = frmBaljuProcessMng.data();
    if (!f) {
      f = new TfrmBaljuProcessMng;
      frmBaljuProcessMng = f;
      f->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    }
    f->RadioGroup2->setItemIndex(attempt - 1);
    f->Edit1->setText("봄");
    f->CheckBox1->setChecked(true);
    f->Button2Click();
    return f;
  }
  // 주문현황 (the one open, else a new one) listing the customer's lines.
  TfrmOrderprocessMng* OrderView() {
    if (!view_) {
      view_ = std::make_unique<TfrmOrderprocessMng>();
      view_->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }
    view_->CheckBox2->setChecked(true);
    view_->Edit2->setText("하늘초");
    view_->Button1Click();
    return view_.get();
  }

  double price_ = 0;  // each line's price (what a payment totals), set before SetUp
  SqlConnection* db_ = nullptr;
  std::unique_ptr<SqlConnection> station2_;
  std::unique_ptr<TfrmOrderprocessMng> view_;
  QStringList idx_;
  QString stock_;
  ScriptedDialogs dialogs_;
  StockTest::FixedClock clock_;
};

}  // namespace SpringLines
