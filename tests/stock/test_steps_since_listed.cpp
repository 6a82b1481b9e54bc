// A cancel or a batch mark from a list goes only over what the list showed of each line's steps (its
// purchase attempt, receipt, release and payment). The windows list the lines; then a step is done on some
// of them, at another station (its own connection) or at this one in another of its windows, and the list's
// command is pressed: the lines changed since are named with what was done and left as they are, the others
// are done, and the summary counts what was done. Read anew, the list does what it shows.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/RadioGroup.h"
#include "platform/Grid.h"
#include "stock/BaljuProcessMng.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/Chulgo2.h"
#include "stock/IpGo.h"
#include "stock/OrderMngLogic.h"
#include "stock/OrderprocessMng.h"
#include "stock/OrderprocessMngLogic.h"
#include "stock/PaymentLogic.h"
#include "stock/PurchaseAttempts.h"
#include "stock/ReceiptLogic.h"
#include "stock/ReleaseMng.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/kumsuList.h"
#include "stock/kumsuListLogic.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrinting.h"
#include "OrderLinesFixture.h"
#include "ReceiptFixture.h"
#include "SpringLinesFixture.h"
#include "StockTestUtil.h"

using namespace SpringLines;

namespace {

class StepsSinceListedTest : public SpringLinesTest {
 protected:
  QStringList Questions() const {
    return dialogs_.questions();
  }
  // How a line passed over is said to have changed since the list: by this station's own work, or elsewhere.
  static QString ChangedBy(Where w) {
    return w == Where::Here ? QStringLiteral("이 자리에서 한 작업으로 바뀌어") : QStringLiteral("다른 곳에서 고쳐져");
  }
  // Attempt 1 placed before the lists are read, under the purchase-order number of 1 March.
  void PlacedBefore(const QList<int>& lines) {
    for (int line : lines)
      db().exec("update OrderDetailMng_2 set odbaljunum = 'bj240301100000000', odbalju = '2024-03-01 10:00:00', "
                " odbaljuplaced = 'y' where idx = :i",
                {{":i", idx_[line]}});
  }

  TfrmkumsuList* ReceiptList() {
    auto* f = new TfrmkumsuList;
    frmkumsuList = f;
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    f->CheckBox2->setChecked(true);  // received and released lines too
    f->Edit1->setText("봄");
    f->btnOrderSearchClick();
    f->AdvColumnGrid1Click(0);
    return f;
  }
  TfrmReleaseMng* ReleaseList() {
    auto* f = new TfrmReleaseMng;
    frmReleaseMng = f;
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    f->cbKichulgo->setChecked(true);
    f->Edit1->setText("봄");
    f->btnOrderSearchClick();
    f->AdvColumnGrid1Click(0);
    return f;
  }

  // The line released by a scan of its book in 출고관리: the popup lists the book's lines, the line alone
  // ticked and confirmed.
  void ScanRelease(TfrmReleaseMng* f, int line) {
    f->Edit2->setText(kBook);
    f->Edit2KeyDown();
    ASSERT_TRUE(frmChulgo2);
    Grid* popup = frmChulgo2->AdvColumnGrid4;
    popup->setAllChecked(false);
    popup->setChecked(popup->findRow(TfrmChulgo2::kIdx, idx_[line]), true);
    frmChulgo2->AdvGlassButton3Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The line received by a scan of its book in 입고관리-검수, as ScanRelease.
  void ScanReceive(TfrmkumsuList* f, int line) {
    f->Edit2->setText(kBook);
    f->Edit2Enter();
    ASSERT_TRUE(frmIpGo);
    Grid* popup = frmIpGo->AdvColumnGrid4;
    popup->setAllChecked(false);
    popup->setChecked(popup->findRow(TfrmIpGo::kIdx, idx_[line]), true);
    frmIpGo->AdvGlassButton3Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // 일괄출고처리 of lines 0 and 1, ticked with a copy each.
  void ReleaseTheFirstTwo(TfrmReleaseMng* f) {
    Grid* g = f->AdvColumnGrid2;
    for (int line : {0, 1}) {
      const int r = g->findRow(ReleaseMng::kIdx, idx_[line]);
      g->setCell(r, ReleaseMng::kChulgoAmount, "1");
      g->setChecked(r, true);
    }
    f->AdvGlassButton1Click();
  }
};

// A line received with two copies from the shelf (10 → 8) is listed in 입고관리-검수; then it is released
// (both copies leave for the school). The cancel from the list read before refuses it by name: the release
// stays and the two copies that left do not come back to the shelf. Read anew, the list cancels the receipt
// and the release it shows, and the shelf still does not get the released copies back.
TEST_F(StepsSinceListedTest, AReceiptCancelFromAnOlderListKeepsAReleaseMadeSince) {
  for (Where w : {Where::Elsewhere, Where::Here}) {
    SCOPED_TRACE(w == Where::Here ? "출고관리 of this station" : "another station");
    SetUp();
    Receive(Where::Here, 0, 2);
    ASSERT_EQ(StockTest::StockOf(db(), stock_), 8);
    TfrmkumsuList* f = ReceiptList();
    Grid* g = f->AdvColumnGrid2;
    const int row = g->findRow(KumsuList::kIdx, idx_[0]);
    ASSERT_GE(row, 0);
    if (w == Where::Here) {
      TfrmReleaseMng* release = ReleaseList();
      const int r = release->AdvColumnGrid2->findRow(ReleaseMng::kIdx, idx_[0]);
      release->AdvColumnGrid2->setCell(r, ReleaseMng::kChulgoAmount, "2");
      release->AdvColumnGrid2->setChecked(r, true);
      clock_.set(kSince);
      release->AdvGlassButton1Click();
      ASSERT_EQ(dialogs_.lastMessage(), "1 건 출고.");
    } else {
      Release(w, 0, 2);
    }
    dialogs_.clear();
    g->setChecked(row, true);
    f->AdvGlassButton7Click();
    // This station's release is named as its own, never as made elsewhere.
    const QString by = w == Where::Here ? QStringLiteral("(이 자리의 출고)") : QString();
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("0 건 입고 취소.\r\r1 건은 목록을 불러온 뒤에 %1 취소하지 않았습니다. 다시 불러와 확인해 "
                             "주세요:\r\n")
                      .arg(ChangedBy(w)) +
                  Named(0, "출고 「" + kSinceText + "」" + by + ", 출고수량 「2」" + by));
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_EQ(Value(0, "odipgoamount"), "2");
    EXPECT_EQ(Value(0, "odchulgo"), kSinceText);
    EXPECT_EQ(Value(0, "odchulgoamount"), "2");
    EXPECT_EQ(StockTest::StockOf(db(), stock_), 8);
    EXPECT_EQ(g->cell(row, KumsuList::kIpgoAmount), "2");

    // Read anew: the list shows the release, and its cancel goes with the receipt; the copies are with the
    // school, not on the shelf.
    f->AdvColumnGrid1Click(0);
    g->setChecked(g->findRow(KumsuList::kIdx, idx_[0]), true);
    f->AdvGlassButton7Click();
    EXPECT_EQ(dialogs_.lastMessage(), "1 건 입고 취소.");
    EXPECT_TRUE(StockTest::LineValue(db(), idx_[0], "odipgo").isNull());
    EXPECT_TRUE(StockTest::LineValue(db(), idx_[0], "odchulgo").isNull());
    EXPECT_EQ(StockTest::StockOf(db(), stock_), 8);
    Clear();
  }
}

// The batch receipt from an older list: a line received since is named, not received twice, and the other
// ticked line is received.
TEST_F(StepsSinceListedTest, ABatchReceiptFromAnOlderListNamesALineReceivedSince) {
  TfrmkumsuList* f = ReceiptList();
  Grid* g = f->AdvColumnGrid2;
  Receive(Where::Elsewhere, 0, 1);
  g->setChecked(g->findRow(KumsuList::kIdx, idx_[0]), true);
  g->setChecked(g->findRow(KumsuList::kIdx, idx_[1]), true);
  dialogs_.answer(true);
  f->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            "일괄입고 1 건 처리 완료!\r\r1 건은 목록을 불러온 뒤에 다른 곳에서 고쳐져 입고하지 않았습니다. 다시 불러와 "
            "확인해 주세요:\r\n" +
                Named(0, "입고 「" + kSinceText + "」, 입고수량 「1」"));
  EXPECT_EQ(Value(0, "odipgo"), kSinceText);
  EXPECT_EQ(Value(1, "odipgo"), "2024-03-05 07:08:09");
  EXPECT_EQ(StockTest::StockOf(db(), stock_), 8);
  // Its own receipt is what the list shows now: its cancel asks nothing and names nothing.
  g->setChecked(g->findRow(KumsuList::kIdx, idx_[0]), false);
  f->AdvGlassButton7Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 입고 취소.");
  EXPECT_EQ(StockTest::StockOf(db(), stock_), 9);
}

// 출고관리 lists two lines unreleased; the other station releases one. The cancel of both names that line
// with its release, which stays, and the other, which had nothing to cancel. A release made from the list
// itself is what it shows: its cancel goes through.
TEST_F(StepsSinceListedTest, AReleaseCancelFromAnOlderListKeepsAReleaseMadeSince) {
  TfrmReleaseMng* f = ReleaseList();
  Grid* g = f->AdvColumnGrid2;
  const int a = g->findRow(ReleaseMng::kIdx, idx_[0]), b = g->findRow(ReleaseMng::kIdx, idx_[1]);
  Release(Where::Elsewhere, 0, 2);
  g->setChecked(a, true);
  g->setChecked(b, true);
  f->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            "0 건 출고 취소.\r\r1 건은 목록을 불러온 뒤에 다른 곳에서 고쳐져 취소하지 않았습니다. 다시 불러와 확인해 "
            "주세요:\r\n" +
                Named(0, "출고 「" + kSinceText + "」, 출고수량 「2」") +
                "\r\r1 건은 출고되지 않은 주문건이라 취소할 것이 없었습니다:\r\n" + Named(1));
  EXPECT_EQ(Value(0, "odchulgo"), kSinceText);
  EXPECT_EQ(Value(0, "odchulgoamount"), "2");
  EXPECT_EQ(g->cell(a, ReleaseMng::kChulgo), "");

  g->setChecked(a, false);
  g->setCell(b, ReleaseMng::kChulgoAmount, "1");
  f->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 출고.");
  f->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 출고 취소.");
  EXPECT_TRUE(StockTest::LineValue(db(), idx_[1], "odchulgo").isNull());
  EXPECT_TRUE(Questions().isEmpty());
}

// 발주관리 places four lines of an attempt; they stay ticked. Since then two were received and released and
// all four paid (attempt 1 in this station's other windows, attempts 2 and 3 at the other station). The
// cancel of three of them from the same list cancels none: each is named with what was done, and keeps its
// supplier and purchase time.
TEST_F(StepsSinceListedTest, APurchaseCancelFromAnOlderListKeepsLinesReceivedReleasedOrPaidSince) {
  for (int attempt : {1, 2, 3}) {
    SCOPED_TRACE(attempt);
    SetUp();
    const Where w = attempt == 1 ? Where::Here : Where::Elsewhere;
    if (attempt > 1) PlacedBefore({0, 1, 2, 3});
    TfrmBaljuProcessMng* f = PurchaseList(attempt);
    Grid* g = f->AdvColumnGrid2;
    ASSERT_EQ(g->rowCount(), 4);
    const int supplier = BaljuProcess::SupplierColumn(attempt);
    for (int r = 0; r < 4; ++r) {
      g->setChecked(r, true);
      g->setCell(r, supplier, "교보문고");
    }
    f->AdvGlassButton3Click();
    ASSERT_EQ(dialogs_.lastMessage(), "4 건 발주 요청건중 .\r\r--------------------------\r\r4 건 발주처리함.\r\r");
    const QString number = attempt == 1 ? QStringLiteral("bj240305070809045") : QStringLiteral("bj240301100000000");
    for (int line : {0, 1}) {
      Receive(w, line, 1);
      Release(w, line, 1);
    }
    Pay(w, number, "39,200");

    dialogs_.clear();
    g->setChecked(0, false);
    f->AdvGlassButton5Click();
    // This station's steps are named as its own, never as made elsewhere.
    const auto by = [w](const char* what) {
      return w == Where::Here ? QStringLiteral("(이 자리의 %1)").arg(what) : QString();
    };
    const QString receipt = "입고 「" + kSinceText + "」" + by("입고처리") + ", 입고수량 「1」" + by("입고처리") + ", 출고 「" +
                            kSinceText + "」" + by("출고") + ", 출고수량 「1」" + by("출고") + ", ";
    const QString paid = "입금액 「39200」" + by("입금처리") + ", 입금일자 「2024-03-05 00:00:00」" + by("입금처리");
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("3 건 발주 취소요청건중 .\r\r--------------------------\r\r0 건 발주 취소처리함.\r\r"
                             "3 건은 목록을 불러온 뒤에 %1 취소하지 않았습니다. 다시 불러와 확인해 주세요:\r\n")
                      .arg(ChangedBy(w)) +
                  Named(1, receipt + paid) + "\r\n" + Named(2, paid) + "\r\n" + Named(3, paid) + "\r\r");
    EXPECT_TRUE(Questions().isEmpty());
    for (int line = 0; line < 4; ++line) {
      EXPECT_EQ(Value(line, Stock::AttemptSupplierColumn(attempt)), "교보문고") << line;
      EXPECT_EQ(Value(line, Stock::AttemptTimeColumn(attempt)), "2024-03-05 07:08:09") << line;
      EXPECT_EQ(g->cell(line, supplier), "교보문고");
    }
    // 주문현황 lists no order list among those not yet ordered.
    EXPECT_TRUE(OrderprocessMng::NotOrderedLists(db(), LoginContext).isEmpty());
    Clear();
  }
}

// A supplier set over ticked lines from an older list, in 발주관리 and in 주문현황: lines received, paid and
// released since are named and keep their supplier, as received, paid or released; the fourth line takes the
// new one. Nothing is asked beyond the window's own confirmation.
TEST_F(StepsSinceListedTest, ASupplierSetOverTickedLinesPassesOverLinesReceivedReleasedOrPaidSince) {
  struct Case {
    const char* name;
    std::function<Grid*()> open;
    std::function<void()> press;
  };
  TfrmBaljuProcessMng* orders = nullptr;
  TfrmOrderprocessMng* view = nullptr;
  const Case cases[] = {
      {"발주관리",
       [&] {
         orders = PurchaseList(1);
         return orders->AdvColumnGrid2;
       },
       [&] {
         orders->Edit2->setText("예스24");
         orders->btnbatchbaljueditClick();
       }},
      {"주문현황",
       [&] {
         view = OrderView();
         return view->AdvColumnGrid2;
       },
       [&] {
         view->cbselectbaljulist->setCurrentIndex(view->cbselectbaljulist->findText("예스24"));
         view->btnbatchbaljueditClick();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PlacedBefore({1});
    Grid* g = c.open();
    ASSERT_EQ(g->rowCount(), 4);
    g->setAllChecked(true);
    Receive(Where::Elsewhere, 0, 1);
    Pay(Where::Elsewhere, "bj240301100000000", "9,800");
    Release(Where::Elsewhere, 2, 1);
    dialogs_.answer(true);  // the window's confirmation
    c.press();
    EXPECT_EQ(Questions().size(), 1);
    EXPECT_EQ(dialogs_.lastMessage(),
              "발주처 업데이트 완료!\r\n4건 중 1건을 수정했습니다.\r\n3 건은 목록을 불러온 뒤에 다른 곳에서 입고, 출고 "
              "또는 입금되어 수정하지 않았습니다. 다시 불러와 확인해 주세요:\r\n" +
                  Named(0, "입고 「" + kSinceText + "」, 입고수량 「1」") + "\r\n" +
                  Named(1, "입금액 「9800」, 입금일자 「2024-03-05 00:00:00」") + "\r\n" +
                  Named(2, "출고 「" + kSinceText + "」, 출고수량 「1」"));
    for (int line : {0, 1, 2}) EXPECT_EQ(Value(line, "odbaljucom"), "인터파크") << line;
    EXPECT_EQ(Value(3, "odbaljucom"), "예스24");
    EXPECT_EQ(g->cell(0, BaljuProcess::kBaljucom), "인터파크");
    Clear();
  }
}

// A step this station did in another of its windows since a list was read: the list's cancel or batch
// mark still passes the line over by name, but names the step as this station's own, never as made
// elsewhere; the other lines are done.
TEST_F(StepsSinceListedTest, AStepThisStationDidSinceTheListIsNamedAsItsOwn) {
  const QString received = "입고 「" + kSinceText + "」(이 자리의 입고처리), 입고수량 「1」(이 자리의 입고처리)";
  const QString here = QStringLiteral("목록을 불러온 뒤에 이 자리에서 한 작업으로 바뀌어 ");
  const QString again = QStringLiteral(" 다시 불러와 확인해 주세요:\r\n");
  struct Case {
    const char* name;
    std::function<void()> run;  // lists, does the step here, ticks and presses
    std::function<QString()> said;
  };
  const Case cases[] = {
      {"출고관리 출고취소",
       [&] {
         TfrmReleaseMng* f = ReleaseList();
         Release(Where::Here, 0, 2);
         f->AdvColumnGrid2->setChecked(f->AdvColumnGrid2->findRow(ReleaseMng::kIdx, idx_[0]), true);
         f->AdvGlassButton3Click();
       },
       [&] {
         return "0 건 출고 취소.\r\r1 건은 " + here + "취소하지 않았습니다." + again +
                Named(0, "출고 「" + kSinceText + "」(이 자리의 출고), 출고수량 「2」(이 자리의 출고)");
       }},
      {"입고관리-검수 일괄입고",
       [&] {
         TfrmkumsuList* f = ReceiptList();
         Receive(Where::Here, 0, 1);
         Grid* g = f->AdvColumnGrid2;
         g->setChecked(g->findRow(KumsuList::kIdx, idx_[0]), true);
         g->setChecked(g->findRow(KumsuList::kIdx, idx_[1]), true);
         dialogs_.answer(true);
         f->AdvGlassButton1Click();
       },
       [&] { return "일괄입고 1 건 처리 완료!\r\r1 건은 " + here + "입고하지 않았습니다." + again + Named(0, received); }},
      {"발주관리 발주처일괄수정",
       [&] {
         TfrmBaljuProcessMng* f = PurchaseList(1);
         f->AdvColumnGrid2->setAllChecked(true);
         Receive(Where::Here, 0, 1);
         f->Edit2->setText("예스24");
         dialogs_.answer(true);
         f->btnbatchbaljueditClick();
       },
       [&] {
         return "발주처 업데이트 완료!\r\n4건 중 3건을 수정했습니다.\r\n1 건은 목록을 불러온 뒤에 이 자리에서 입고, 출고 "
                "또는 입금되어 수정하지 않았습니다." +
                again + Named(0, received);
       }},
      {"발주관리 발주처리",
       [&] {
         TfrmBaljuProcessMng* f = PurchaseList(1);
         f->AdvColumnGrid2->setChecked(0, true);
         Receive(Where::Here, 0, 1);
         f->AdvGlassButton3Click();
       },
       [&] {
         return "1 건 발주 요청건중 .\r\r--------------------------\r\r0 건 발주처리함.\r\r1 건은 " + here +
                "처리하지 않았습니다." + again + Named(0, received) + "\r\r";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.run();
    EXPECT_EQ(dialogs_.lastMessage(), c.said());
    EXPECT_FALSE(dialogs_.lastMessage().contains(QStringLiteral("다른 곳에서")));
    Clear();
  }
}

// One station, one grid: a supplier picked in attempt 1's cell, the line placed, the order cancelled (its
// number kept), another supplier picked and the line placed again: a new number and time with the new
// supplier, nothing asked. Pressed once more, the order that stands is refused by name.
TEST_F(StepsSinceListedTest, ACancelledAttemptIsPlacedAgainFromTheSameGrid) {
  TfrmBaljuProcessMng* f = PurchaseList(1);
  Grid* g = f->AdvColumnGrid2;
  QAbstractItemModel* m = g->model();
  ASSERT_TRUE(m->setData(m->index(0, BaljuProcess::kBaljucom), "예스24", Qt::EditRole));
  EXPECT_EQ(dialogs_.lastMessage(), "발주처 수정");
  g->setChecked(0, true);
  f->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 발주 요청건중 .\r\r--------------------------\r\r1 건 발주처리함.\r\r");
  EXPECT_EQ(Value(0, "odbaljunum"), "bj240305070809045");
  EXPECT_EQ(Value(0, "odbaljucom"), "예스24");

  f->AdvGlassButton5Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 발주 취소요청건중 .\r\r--------------------------\r\r1 건 발주 취소처리함.\r\r");
  EXPECT_EQ(Value(0, "odbaljucom"), "");
  EXPECT_TRUE(StockTest::LineValue(db(), idx_[0], "odbalju").isNull());
  EXPECT_EQ(Value(0, "odbaljunum"), "bj240305070809045");

  clock_.set(QDateTime(QDate(2024, 3, 5), QTime(7, 9, 10, 120)));
  ASSERT_TRUE(m->setData(m->index(0, BaljuProcess::kBaljucom), "알라딘", Qt::EditRole));
  EXPECT_EQ(dialogs_.lastMessage(), "발주처 수정");
  clock_.set(QDateTime(QDate(2024, 3, 5), QTime(7, 10, 11, 7)));
  f->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 발주 요청건중 .\r\r--------------------------\r\r1 건 발주처리함.\r\r");
  EXPECT_EQ(Value(0, "odbaljucom"), "알라딘");
  EXPECT_EQ(Value(0, "odbaljunum"), "bj240305071011007");
  EXPECT_EQ(Value(0, "odbalju"), "2024-03-05 07:10:11");
  EXPECT_EQ(g->cell(0, BaljuProcess::kBalju), "2024-03-05 07:10:11");
  EXPECT_TRUE(Questions().isEmpty());

  clock_.set(QDateTime(QDate(2024, 3, 5), QTime(7, 11, 0)));
  f->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            "1 건 발주 요청건중 .\r\r--------------------------\r\r0 건 발주처리함.\r\r"
            "1 건은 이미 발주된 주문건이라 처리하지 않았습니다:\r\n" +
                Named(0) + "\r\r");
  EXPECT_EQ(Value(0, "odbaljunum"), "bj240305071011007");
}

}  // namespace

// 입고관리-검수 and 출고관리 hold lines received from the shelf (10 → 8); the receipt of one of them is cancelled
// since the release list was read, at another station or in this station's 입고관리-검수, and its copy is back on
// the shelf (9). 일괄출고처리 over both, and the scan release of that line, pass it over by name: it stays
// neither received nor released, and the shelf keeps its copy. The other line is released.
TEST_F(StepsSinceListedTest, AReleaseFromAnOlderListPassesOverALineWhoseReceiptWasCancelledSince) {
  for (const bool scan : {false, true}) {
    for (const Where w : {Where::Elsewhere, Where::Here}) {
      SCOPED_TRACE(std::string(scan ? "출고 스캔" : "일괄출고처리") + (w == Where::Here ? ", 이 자리의 입고관리-검수" : ", 다른 자리"));
      SetUp();
      Receive(Where::Elsewhere, 0, 1);
      Receive(Where::Elsewhere, 1, 1);
      ASSERT_EQ(StockTest::StockOf(db(), stock_), 8);
      TfrmReleaseMng* f = ReleaseList();
      Grid* g = f->AdvColumnGrid2;
      if (w == Where::Here) {
        TfrmkumsuList* receipts = ReceiptList();
        receipts->AdvColumnGrid2->setChecked(receipts->AdvColumnGrid2->findRow(KumsuList::kIdx, idx_[0]), true);
        receipts->AdvGlassButton7Click();
        ASSERT_EQ(dialogs_.lastMessage(), "1 건 입고 취소.");
      } else {
        ASSERT_EQ(Receipt::CancelLines(*station2_, LoginContext, {StockTest::ListedNow(*station2_, Ref(0))}).done, 1);
      }
      ASSERT_EQ(StockTest::StockOf(db(), stock_), 9);
      dialogs_.clear();
      const QString by = w == Where::Here ? QStringLiteral("(이 자리의 입고취소)") : QString();
      const QString passed =
          QStringLiteral("1 건은 목록을 불러온 뒤에 %1 출고하지 않았습니다. 다시 불러와 확인해 주세요:\r\n")
              .arg(ChangedBy(w)) +
          Named(0, "입고 「」" + by + ", 입고수량 「0」" + by);
      ScriptedPrinting printing;
      if (scan) {
        for (int line : {0, 1}) {
          ASSERT_NO_FATAL_FAILURE(ScanRelease(f, line));
          if (line == 0) {
            EXPECT_EQ(dialogs_.lastMessage(), passed);
          }
        }
        EXPECT_EQ(printing.jobs.size(), 1);
      } else {
        ReleaseTheFirstTwo(f);
        EXPECT_EQ(dialogs_.lastMessage(), "1 건 출고.\r\r" + passed);
      }
      EXPECT_TRUE(Questions().isEmpty());
      EXPECT_TRUE(StockTest::LineValue(db(), idx_[0], "odipgo").isNull());
      EXPECT_TRUE(StockTest::LineValue(db(), idx_[0], "odchulgo").isNull());
      EXPECT_EQ(Value(0, "odchulgoamount"), "0");
      EXPECT_EQ(g->cell(g->findRow(ReleaseMng::kIdx, idx_[0]), ReleaseMng::kChulgo), "");
      EXPECT_EQ(Value(1, "odchulgo"), "2024-03-05 07:08:09");
      EXPECT_EQ(Value(1, "odchulgoamount"), "1");
      // One copy on the shelf more than after both receipts: the one whose receipt was cancelled.
      EXPECT_EQ(StockTest::StockOf(db(), stock_), 9);
      Clear();
    }
  }
}

// 입고관리-검수 lists two lines placed under one purchase order; attempt 1 of one of them is cancelled since, at
// another station or in this station's 발주관리. 일괄입고처리 over both, and the scan receipt of that line, pass it
// over by name: it stays unreceived, with no supplier and no purchase time, and the shelf keeps its copy. The
// other line is received.
TEST_F(StepsSinceListedTest, AReceiptFromAnOlderListPassesOverALineWhoseOrderWasCancelledSince) {
  for (const bool scan : {false, true}) {
    for (const Where w : {Where::Elsewhere, Where::Here}) {
      SCOPED_TRACE(std::string(scan ? "입고 스캔" : "일괄입고처리") + (w == Where::Here ? ", 이 자리의 발주관리" : ", 다른 자리"));
      SetUp();
      PlacedBefore({0, 1});
      TfrmkumsuList* f = ReceiptList();
      Grid* g = f->AdvColumnGrid2;
      if (w == Where::Here) {
        TfrmBaljuProcessMng* orders = PurchaseList(1);
        orders->AdvColumnGrid2->setChecked(orders->AdvColumnGrid2->findRow(BaljuProcess::kIdx, idx_[0]), true);
        orders->AdvGlassButton5Click();
        ASSERT_EQ(dialogs_.lastMessage(),
                  "1 건 발주 취소요청건중 .\r\r--------------------------\r\r1 건 발주 취소처리함.\r\r");
      } else {
        ASSERT_EQ(BaljuProcess::CancelOrder(*station2_, LoginContext, 1, {StockTest::ListedNow(*station2_, Ref(0))}).done, 1);
      }
      dialogs_.clear();
      const QString by = w == Where::Here ? QStringLiteral("(이 자리의 발주취소)") : QString();
      const QString passed =
          QStringLiteral("1 건은 목록을 불러온 뒤에 %1 입고하지 않았습니다. 다시 불러와 확인해 주세요:\r\n")
              .arg(ChangedBy(w)) +
          Named(0, "발주처 「」" + by + ", 발주 「」" + by + ", 발주완료 「」" + by);
      ScriptedPrinting printing;
      if (scan) {
        for (int line : {0, 1}) {
          ASSERT_NO_FATAL_FAILURE(ScanReceive(f, line));
          if (line == 0) {
            EXPECT_EQ(dialogs_.lastMessage(), passed);
          }
        }
        EXPECT_EQ(printing.jobs.size(), 1);
      } else {
        g->setChecked(g->findRow(KumsuList::kIdx, idx_[0]), true);
        g->setChecked(g->findRow(KumsuList::kIdx, idx_[1]), true);
        dialogs_.answer(true);  // the window's confirmation
        f->AdvGlassButton1Click();
        EXPECT_EQ(dialogs_.lastMessage(), "일괄입고 1 건 처리 완료!\r\r" + passed);
      }
      EXPECT_EQ(Questions().size(), scan ? 0 : 1);
      EXPECT_TRUE(StockTest::LineValue(db(), idx_[0], "odipgo").isNull());
      EXPECT_TRUE(StockTest::LineValue(db(), idx_[0], "odchulgo").isNull());
      EXPECT_EQ(Value(0, "odbaljucom"), "");
      EXPECT_TRUE(StockTest::LineValue(db(), idx_[0], "odbalju").isNull());
      EXPECT_EQ(g->cell(g->findRow(KumsuList::kIdx, idx_[0]), KumsuList::kIpgo), "");
      EXPECT_EQ(Value(1, "odipgo"), "2024-03-05 07:08:09");
      EXPECT_EQ(Value(1, "odipgoamount"), "1");
      EXPECT_EQ(StockTest::StockOf(db(), stock_), 9);
      Clear();
    }
  }
}

// 출고관리 lists two lines; one of them is deleted since at the other station. 일괄출고처리, and the scan release of
// that line, name it as deleted; the other line is released.
TEST_F(StepsSinceListedTest, AReleaseNamesALineDeletedSince) {
  for (const bool scan : {false, true}) {
    SCOPED_TRACE(scan ? "출고 스캔" : "일괄출고처리");
    SetUp();
    PlacedBefore({0, 1});
    TfrmReleaseMng* f = ReleaseList();
    Grid* g = f->AdvColumnGrid2;
    QList<FormEdit::RowWrite> gone{
        {StockTest::LoadedNow(*station2_, FormEdit::Table::WholeOrderLines, idx_[0]), {}, true}};
    ASSERT_EQ(OrderMng::DeleteLines(*station2_, LoginContext, gone).deleted.size(), 1);
    const QString deleted = "1 건은 다른 곳에서 삭제되어 출고하지 않았습니다:\r\n" + Named(0);
    ScriptedPrinting printing;
    if (scan) {
      for (int line : {0, 1}) {
        ASSERT_NO_FATAL_FAILURE(ScanRelease(f, line));
        if (line == 0) {
          EXPECT_EQ(dialogs_.lastMessage(), deleted);
        }
      }
    } else {
      ReleaseTheFirstTwo(f);
      EXPECT_EQ(dialogs_.lastMessage(), "1 건 출고.\r\r" + deleted);
    }
    EXPECT_EQ(db().scalar("select count(*) from OrderDetailMng_2 where idx = :i", {{":i", idx_[0]}}).toInt(), 0);
    EXPECT_EQ(Value(1, "odchulgo"), "2024-03-05 07:08:09");
    EXPECT_EQ(g->cell(g->findRow(ReleaseMng::kIdx, idx_[1]), ReleaseMng::kChulgo), "2024-03-05 07:08:09");
    Clear();
  }
}

// The lists of 발주관리, 주문현황 and 입고관리-검수 are read; then one line is deleted at the other station. A supplier
// picked or typed into that line's attempt-1 cell names it as deleted, in each window alike, and stores nothing
// (발주관리 and 주문현황 show in the cell what the list read, the receipt list what the clerk typed).
// 발주처일괄수정 of 발주관리 and 주문현황 names it among the lines it did not write and writes the others.
TEST_F(StepsSinceListedTest, ASupplierCellOrBatchNamesALineDeletedSince) {
  struct Case {
    const char* name;
    std::function<Grid*()> open;
    int supplier;  // attempt 1's supplier column
    int idx;       // the line's key column
    std::function<void()> batch;  // 발주처일괄수정 over every line; none: the deleted line's cell
    const char* cellAfter = "인터파크";  // the deleted line's cell after the command
  };
  TfrmBaljuProcessMng* orders = nullptr;
  TfrmOrderprocessMng* view = nullptr;
  const auto purchaseList = [&] {
    orders = PurchaseList(1);
    return orders->AdvColumnGrid2;
  };
  const auto orderView = [&] {
    view = OrderView();
    return view->AdvColumnGrid2;
  };
  const Case cases[] = {
      {"발주관리 발주처 칸", purchaseList, BaljuProcess::SupplierColumn(1), BaljuProcess::kIdx, {}},
      {"주문현황 발주처 칸", orderView, OrderprocessMng::kBaljucom, OrderprocessMng::kIdx, {}},
      {"입고관리-검수 발주처 칸", [&] { return ReceiptList()->AdvColumnGrid2; }, KumsuList::SupplierColumn(1),
       KumsuList::kIdx, {}, "예스24"},
      {"발주관리 발주처일괄수정", purchaseList, BaljuProcess::SupplierColumn(1), BaljuProcess::kIdx,
       [&] {
         orders->Edit2->setText("예스24");
         orders->btnbatchbaljueditClick();
       }},
      {"주문현황 발주처일괄수정", orderView, OrderprocessMng::kBaljucom, OrderprocessMng::kIdx,
       [&] {
         view->cbselectbaljulist->setCurrentIndex(view->cbselectbaljulist->findText("예스24"));
         view->btnbatchbaljueditClick();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Grid* g = c.open();
    ASSERT_EQ(g->rowCount(), 4);
    QList<FormEdit::RowWrite> gone{
        {StockTest::LoadedNow(*station2_, FormEdit::Table::WholeOrderLines, idx_[0]), {}, true}};
    ASSERT_EQ(OrderMng::DeleteLines(*station2_, LoginContext, gone).deleted.size(), 1);
    const int deleted = g->findRow(c.idx, idx_[0]);
    if (c.batch) {
      g->setAllChecked(true);
      dialogs_.answer(true);  // the window's confirmation
      c.batch();
      EXPECT_EQ(Questions().size(), 1);
      EXPECT_EQ(dialogs_.messages(),
                QStringList{"발주처 업데이트 완료!\r\n4건 중 3건을 수정했습니다.\r\n주문건이(가) 다른 곳에서 삭제되어 쓰지 "
                            "않았습니다: " +
                            Named(0)});
    } else {
      QAbstractItemModel* m = g->model();
      ASSERT_TRUE(m->setData(m->index(deleted, c.supplier), "예스24", Qt::EditRole));
      EXPECT_TRUE(Questions().isEmpty());
      EXPECT_EQ(dialogs_.messages(), QStringList{"1 건은 다른 곳에서 삭제되어 수정하지 않았습니다:\r\n" + Named(0)});
    }
    EXPECT_EQ(db().scalar("select count(*) from OrderDetailMng_2 where idx = :i", {{":i", idx_[0]}}).toInt(), 0);
    EXPECT_EQ(g->cell(deleted, c.supplier), c.cellAfter);
    for (int line : {1, 2, 3}) {
      const QString supplier = c.batch ? QStringLiteral("예스24") : QStringLiteral("인터파크");
      EXPECT_EQ(Value(line, "odbaljucom"), supplier) << line;
      EXPECT_EQ(g->cell(g->findRow(c.idx, idx_[line]), c.supplier), supplier) << line;
    }
    Clear();
  }
}

// A stock book's line through every order of its receipt (two copies off the shelf), its release (one copy to
// the school), their cancels and a receipt again, each from a list read just before: the office's stock row
// counts what is on the shelf, the copies at the desk and with the school apart.
TEST_F(StepsSinceListedTest, TheStockCountsTheShelfAfterEveryOrderOfReceiptReleaseAndTheirCancels) {
  enum Op { Receive, Release, CancelReceipt, CancelRelease };
  const char* names[] = {"입고", "출고", "입고취소", "출고취소"};
  struct World {
    bool received = false, released = false;
    int desk = 0, school = 0;  // copies
  };
  // Every order of up to five steps, each where the windows offer it.
  std::vector<std::vector<Op>> orders;
  std::function<void(std::vector<Op>, World)> grow = [&](std::vector<Op> done, World w) {
    if (!done.empty()) orders.push_back(done);
    if (done.size() == 5) return;
    for (Op op : {Receive, Release, CancelReceipt, CancelRelease}) {
      World next = w;
      switch (op) {
        case Receive:
          if (w.received) continue;
          next.received = true;
          break;
        case Release:
          if (!w.received || w.released) continue;
          next.released = true;
          break;
        case CancelReceipt:
          if (!w.received) continue;
          next.received = next.released = false;
          break;
        case CancelRelease:
          if (!w.released) continue;
          next.released = false;
          break;
      }
      std::vector<Op> more = done;
      more.push_back(op);
      grow(more, next);
    }
  };
  grow({}, {});
  ASSERT_EQ(orders.size(), 19u);
  for (const std::vector<Op>& order : orders) {
    SetUp();
    World w;
    QStringList trace;
    for (Op op : order) {
      trace << names[op];
      SCOPED_TRACE(trace.join(" → ").toStdString());
      const Stock::ListedLine line = StockTest::ListedNow(db(), Ref(0));
      switch (op) {
        case Receive:
          ASSERT_EQ(Receipt::ReceiveLine(db(), LoginContext, line, 2, kSince).outcome, Receipt::Outcome::Done);
          w.desk += 2;
          break;
        case Release:
          ASSERT_EQ(ReleaseMng::ReleaseLines(db(), LoginContext, {{line.ref, line.over, "1"}}, kSince).done, 1);
          w.desk -= 1;
          w.school += 1;
          break;
        case CancelReceipt:
          // What is at the desk goes back on the shelf; the school keeps what it was given.
          ASSERT_EQ(Receipt::CancelLines(db(), LoginContext, {line}).done, 1);
          w.desk = 0;
          break;
        case CancelRelease:
          ASSERT_EQ(ReleaseMng::CancelReleases(db(), LoginContext, {line}).done, 1);
          w.school -= 1;
          w.desk += 1;
          break;
      }
      EXPECT_EQ(StockTest::StockOf(db(), stock_), 10 - w.desk - w.school);
    }
    Clear();
  }
}
