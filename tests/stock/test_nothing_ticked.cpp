// A batch over the ticked lines, started with none ticked, says that lines must be ticked first and
// does nothing else (no question, no count of nothing done).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>

#include "platform/Grid.h"
#include "stock/BaljuProcessMng.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/OrderMng.h"
#include "stock/OrderprocessMng.h"
#include "stock/OrderprocessMngLogic.h"
#include "stock/ReleaseMng.h"
#include "stock/StockCommon.h"
#include "stock/kumsuList.h"
#include "stock/kumsuListLogic.h"
#include "support/ScriptedDialogs.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"

namespace {

// Each case adds one unticked row to the grid its batch reads, then presses the batch.
// ScriptedDialogs records every dialog, so a question or a count of lines done would push
// shown.size() above one; the single dialog must be a plain message with the shared nothing-ticked
// text.
TEST(NothingTicked, BatchesSayLinesMustBeTickedFirst) {
  ScriptedDialogs dialogs;
  SqlConnection& db = StockTest::CleanDb();
  StockTest::LoginAs("ofcA");
  // AddLine returns the idx of the stored line, which LineValue reads at the end; an empty idx
  // would make those final checks meaningless, so the test stops here.
  const QString orders = StockTest::AddLine(db, StockTest::LineSpec{});
  ASSERT_FALSE(orders.isEmpty());
  auto release = std::make_unique<TfrmReleaseMng>();
  auto purchase = std::make_unique<TfrmBaljuProcessMng>();
  auto receipt = std::make_unique<TfrmkumsuList>();
  auto process = std::make_unique<TfrmOrderprocessMng>();
  auto order = std::make_unique<TfrmOrderMng>();
  // Edit2 is filled so that an empty supplier name cannot be what stops the purchase-window cases.
  purchase->Edit2->setText(QStringLiteral("인터파크"));
  // Each case holds a label for failure output, the grid its batch reads, and a closure that
  // presses the button; the closures capture the form pointers by reference, so the forms must
  // outlive the loop.
  const struct {
    const char* what;
    Grid* grid;
    std::function<void()> run;
  } cases[] = {
      {"출고", release->AdvColumnGrid2, [&] { release->AdvGlassButton1Click(); }},
      {"출고취소", release->AdvColumnGrid2, [&] { release->AdvGlassButton3Click(); }},
      {"발주처리", purchase->AdvColumnGrid2, [&] { purchase->AdvGlassButton3Click(); }},
      {"발주취소", purchase->AdvColumnGrid2, [&] { purchase->AdvGlassButton5Click(); }},
      {"발주처 일괄수정", purchase->AdvColumnGrid2, [&] { purchase->btnbatchbaljueditClick(); }},
      {"일괄입고", receipt->AdvColumnGrid2, [&] { receipt->AdvGlassButton1Click(); }},
      {"입고취소", receipt->AdvColumnGrid2, [&] { receipt->AdvGlassButton7Click(); }},
      {"첫번째 발주처 일괄수정", process->AdvColumnGrid2, [&] { process->btnbatchbaljueditClick(); }},
      {"주문 발주처 일괄수정", order->AdvColumnGrid1, [&] { order->btnbatchbaljueditClick(); }},
  };
  for (const auto& c : cases) {
    // Clearing the record between cases makes each count of one belong to that case alone.
    dialogs.clear();
    // A listed line, left unticked.
    c.grid->setCells(c.grid->addRow(), 1, {QStringLiteral("1"), QStringLiteral("9788932917245")});
    c.run();
    // ASSERT rather than EXPECT, so a missing dialog stops the test before shown[0] is read;
    // c.what names the failing batch.
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.what;
    EXPECT_EQ(dialogs.shown[0].kind, "message") << c.what;
    EXPECT_EQ(dialogs.shown[0].text, Stock::NothingTickedText()) << c.what;
  }
  // After all nine batches, the stored line still has null release and receipt columns, so no
  // batch wrote to it.
  EXPECT_TRUE(StockTest::LineValue(db, orders, "odchulgo").isNull());
  EXPECT_TRUE(StockTest::LineValue(db, orders, "odipgo").isNull());
}

// Here the row is ticked but has no row key, so it names no stored line; each of the six batches
// must refuse it by its row number and write nothing.
TEST(NothingTicked, TickedRowsThatNameNoStoredLineAreRefusedByTheirRow) {
  ScriptedDialogs dialogs;
  SqlConnection& db = StockTest::CleanDb();
  StockTest::LoginAs("ofcA");
  const QString orders = StockTest::AddLine(db, StockTest::LineSpec{});
  auto purchase = std::make_unique<TfrmBaljuProcessMng>();
  auto receipt = std::make_unique<TfrmkumsuList>();
  auto process = std::make_unique<TfrmOrderprocessMng>();
  purchase->Edit2->setText(QStringLiteral("인터파크"));
  const struct {
    const char* what;
    Grid* grid;
    std::function<void()> run;
  } cases[] = {
      {"발주처리", purchase->AdvColumnGrid2, [&] { purchase->AdvGlassButton3Click(); }},
      {"발주취소", purchase->AdvColumnGrid2, [&] { purchase->AdvGlassButton5Click(); }},
      {"발주처 일괄수정", purchase->AdvColumnGrid2, [&] { purchase->btnbatchbaljueditClick(); }},
      {"일괄입고", receipt->AdvColumnGrid2, [&] { receipt->AdvGlassButton1Click(); }},
      {"입고취소", receipt->AdvColumnGrid2, [&] { receipt->AdvGlassButton7Click(); }},
      {"첫번째 발주처 일괄수정", process->AdvColumnGrid2, [&] { process->btnbatchbaljueditClick(); }},
  };
  for (const auto& c : cases) {
    dialogs.clear();
    // A row that shows a book but names no stored line (no row key), ticked.
    c.grid->clearRows();
    const int row = c.grid->addRow();
    c.grid->setCells(row, 1, {QStringLiteral("1"), QStringLiteral("9788932917245")});
    c.grid->setChecked(row, true);
    c.run();
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.what;
    EXPECT_EQ(dialogs.shown[0].kind, "message") << c.what;
    // The row at index 0 is named as the first row, because the message counts rows from 1.
    EXPECT_EQ(dialogs.shown[0].text, "저장된 주문건이 아닌 행은 처리할 수 없습니다: 1번째 행") << c.what;
  }
  // The stored line has no purchase-order or receipt value, and its supplier is still the one
  // AddLine stored, so neither the order batches nor the supplier batches touched it.
  EXPECT_TRUE(StockTest::LineValue(db, orders, "odbalju").isNull());
  EXPECT_TRUE(StockTest::LineValue(db, orders, "odipgo").isNull());
  EXPECT_EQ(CellText(StockTest::LineValue(db, orders, "odbaljucom")), "인터파크");
}

}  // namespace

namespace {

// Typing a supplier into a row that has no stored line triggers the edit handler, which refuses
// the row by its number and empties the cell again.
TEST(NothingTicked, ASupplierTypedOnARowWithoutAStoredLineIsRefusedByItsRow) {
  ScriptedDialogs dialogs;
  SqlConnection& db = StockTest::CleanDb();
  StockTest::LoginAs("ofcA");
  const QString orders = StockTest::AddLine(db, StockTest::LineSpec{});
  auto purchase = std::make_unique<TfrmBaljuProcessMng>();
  auto receipt = std::make_unique<TfrmkumsuList>();
  auto process = std::make_unique<TfrmOrderprocessMng>();
  // The supplier column is the same in the three lists.
  const int supplierCol = BaljuProcess::kBaljucom;
  // One supplierCol serves all three grids only while the three column enums agree; if one
  // changes, this fails to compile instead of the test editing a different column.
  static_assert(int(BaljuProcess::kBaljucom) == int(KumsuList::kBaljucom) && int(BaljuProcess::kBaljucom) == int(OrderprocessMng::kBaljucom));
  const struct {
    const char* what;
    Grid* grid;
    std::function<void(int, int)> edited;
  } cases[] = {
      {"발주관리", purchase->AdvColumnGrid2, [&](int r, int c) { purchase->AdvColumnGrid2CellEdited(r, c); }},
      {"입고/검수", receipt->AdvColumnGrid2, [&](int r, int c) { receipt->AdvColumnGrid2EditCellDone(r, c); }},
      {"주문현황", process->AdvColumnGrid2, [&](int r, int c) { process->AdvColumnGrid2EditCellDone(r, c); }},
  };
  for (const auto& c : cases) {
    dialogs.clear();
    c.grid->clearRows();
    // An empty row is added first so the edited row is index 1; the expected message must name the
    // second row, which shows that the refusal names the edited row, counted from 1.
    c.grid->addRow();
    const int row = c.grid->addRow();
    c.grid->setCell(row, supplierCol, QStringLiteral("알라딘"));
    c.edited(row, supplierCol);
    // messages() lists only message texts, so exactly one was shown; the cell must be cleared back
    // to an empty string.
    EXPECT_EQ(dialogs.messages(), QStringList{"저장된 주문건이 아닌 행은 처리할 수 없습니다: 2번째 행"}) << c.what;
    EXPECT_EQ(c.grid->cell(row, supplierCol), "") << c.what;
  }
  // The stored line keeps the supplier AddLine gave it.
  EXPECT_EQ(CellText(StockTest::LineValue(db, orders, "odbaljucom")), "인터파크");
}

}  // namespace
