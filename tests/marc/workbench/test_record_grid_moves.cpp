// A record grid's row moved by dragging its number keeps its record and its handle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "marc/workbench/BenchRow.h"
#include "marc/workbench/RecordRows.h"
#include "marc/workbench/RecordGrid.h"

using namespace Bench;

TEST(RecordGridMoves, ADraggedRowKeepsItsRecordAndItsHandle) {
  TRecordGrid g(kRecordCols, false);
  g.resize(900, 300);
  Rows rows;
  for (int i = 1; i <= 3; ++i) {
    QStringList row(kRecordCols);
    row[kNo] = QString::number(i);
    row[kSno] = QString::number(100 + i);
    row[kRecord] = QStringLiteral("24500$a서명 %1%").arg(i);
    rows << row;
  }
  g.resetToEmptyRow();
  g.appendRecordRows(rows);
  g.dropTrailingEmptyRow();
  g.removeRow(0);  // the empty row the fill started from
  ASSERT_EQ(g.rowCount(), 3);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  const QPersistentModelIndex first = g.rowHandle(0);
  g.markForeign(0);

  // Row 1 taken by its number and let go below row 3.
  QWidget* vp = g.viewport();
  const QPoint from = g.visualRect(g.model()->index(0, kNo)).center();
  const QPoint to = g.visualRect(g.model()->index(2, kNo)).center() + QPoint(0, 3);
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  for (int y = from.y(); y <= to.y(); y += 4) {
    const QPoint p(from.x(), y);
    QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
  }
  QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
  EXPECT_EQ(g.cell(2, kSno), "101");
  EXPECT_EQ(g.cell(2, kRecord), "24500$a서명 1%");
  EXPECT_EQ(g.cell(0, kNo) + g.cell(1, kNo) + g.cell(2, kNo), "123");
  EXPECT_EQ(g.rowOf(first), 2);
  EXPECT_TRUE(g.isForeign(2));
  EXPECT_FALSE(g.isForeign(0));
}
