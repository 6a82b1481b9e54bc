// The shared listing grid, offscreen: check boxes, listing, sorting, the right-button rule.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "Grid.h"
#include "ScriptedDialogs.h"

namespace {
// A shown grid with a check column and three listed rows.
struct Fixture {
  Grid grid;
  Fixture() {
    grid.setColumns({"", "no", "ISBN", "서명", "idx"});
    grid.setCheckColumn(true);
    grid.hideColumn(4);
    grid.resize(600, 300);
    grid.show();
    grid.beginListing();
    for (const char* isbn : {"9788912345678", "0123456789", "8912345678"}) {
      const int r = grid.listingRow();
      grid.setCell(r, 2, QString::fromLatin1(isbn));
      grid.setCell(r, 4, QString::number(r + 100));
    }
    grid.endListing(1);
  }
  QPoint titleCenter(int col) {
    QHeaderView* h = grid.horizontalHeader();
    return QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
  }
  QPoint cellCenter(int row, int col) { return grid.visualRect(grid.model()->index(row, col)).center(); }
};
}  // namespace

TEST(Grid, ListingFillsNumbersAndDropsTheSpareRow) {
  ScriptedDialogs dialogs;
  Fixture f;
  EXPECT_EQ(f.grid.rowCount(), 3);
  EXPECT_EQ(f.grid.cell(0, 1), QStringLiteral("1"));
  EXPECT_EQ(f.grid.cell(2, 1), QStringLiteral("3"));
  EXPECT_EQ(f.grid.cell(1, 2), QStringLiteral("0123456789"));
  EXPECT_EQ(f.grid.cell(2, 4), QStringLiteral("102"));  // hidden key column keeps its text
  EXPECT_TRUE(f.grid.isColumnHidden(4));
  EXPECT_TRUE(dialogs.messages().isEmpty());
  EXPECT_EQ(f.grid.cell(3, 1), QString());  // outside: empty
  f.grid.setCell(3, 1, QStringLiteral("x"));  // ignored
  EXPECT_EQ(f.grid.rowCount(), 3);
}

TEST(Grid, TitleBoxTicksAndUnticksEveryRow) {
  Fixture f;
  QSignalSpy all(&f.grid, &Grid::allCheckedToggled);
  f.grid.setChecked(1, true);
  QTest::mouseClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, f.titleCenter(0));
  EXPECT_EQ(f.grid.checkedRows(), QList<int>({0, 1, 2}));
  EXPECT_TRUE(f.grid.allChecked());
  QTest::mouseClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, f.titleCenter(0));
  EXPECT_EQ(f.grid.checkedCount(), 0);
  EXPECT_EQ(all.count(), 2);
  // A click on a row's box ticks that row only.
  QSignalSpy one(&f.grid, &Grid::checkToggled);
  const QRect r = f.grid.visualRect(f.grid.model()->index(2, 0));
  QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
  EXPECT_EQ(f.grid.checkedRows(), QList<int>({2}));
  ASSERT_EQ(one.count(), 1);
  EXPECT_EQ(one.at(0).at(0).toInt(), 2);
}

TEST(Grid, ResetAndEmptySearchLeaveOneEmptyRow) {
  ScriptedDialogs dialogs;
  Fixture f;
  f.grid.setAllChecked(true);
  f.grid.resetRows();
  EXPECT_EQ(f.grid.rowCount(), 1);
  EXPECT_EQ(f.grid.rowTexts(0), QStringList({"", "", "", "", ""}));
  EXPECT_FALSE(f.grid.isChecked(0));
  EXPECT_TRUE(dialogs.messages().isEmpty());

  Fixture g;
  g.grid.beginListing();
  EXPECT_EQ(g.grid.endListing(1), 0);
  EXPECT_EQ(dialogs.messages(), QStringList({"검색결과가 없습니다. "}));
  EXPECT_EQ(g.grid.rowCount(), 1);
  EXPECT_EQ(g.grid.rowTexts(0), QStringList({"", "", "", "", ""}));
}

TEST(Grid, SortKeepsRowsTogether) {
  Fixture f;
  f.grid.setChecked(0, true);  // 9788912345678
  f.grid.setSortable(true);
  QTest::mouseClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, f.titleCenter(2));
  EXPECT_EQ(f.grid.cell(0, 2), QStringLiteral("0123456789"));
  EXPECT_EQ(f.grid.cell(2, 2), QStringLiteral("9788912345678"));
  EXPECT_EQ(f.grid.cell(2, 4), QStringLiteral("100"));
  EXPECT_EQ(f.grid.checkedRows(), QList<int>({2}));
  QTest::mouseClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, f.titleCenter(2));
  EXPECT_EQ(f.grid.cell(0, 2), QStringLiteral("9788912345678"));

  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {{"9", "10", -1}, {"-2.5", "1", -1}, {"10", "abc", -1}, {"가", "나", -1}, {"abc", "ABD", -1},
               {"", "a", -1},  {"2", "2.0", 0}};
  for (const auto& c : cases) {
    const int got = Grid::compareTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(Grid, RightPressMakesCellCurrentAndReleaseOpensMenu) {
  Fixture f;
  QMenu menu;
  menu.addAction(QStringLiteral("내용수정"));
  f.grid.setPopupMenu(&menu);
  QSignalSpy clicked(&f.grid, &Grid::cellClicked);
  QSignalSpy popup(&f.grid, &Grid::popupRequested);
  const QPoint at = f.cellCenter(2, 3);
  QTest::mousePress(f.grid.viewport(), Qt::RightButton, {}, at);
  EXPECT_EQ(f.grid.currentRowIndex(), 2);
  EXPECT_EQ(f.grid.currentCol(), 3);
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);
  EXPECT_EQ(popup.count(), 0);
  EXPECT_FALSE(menu.isVisible());
  QTest::mouseRelease(f.grid.viewport(), Qt::RightButton, {}, at);
  ASSERT_EQ(popup.count(), 1);
  EXPECT_EQ(popup.at(0).at(0).toPoint(), f.grid.viewport()->mapToGlobal(at));
  EXPECT_TRUE(menu.isVisible());
  menu.close();
  EXPECT_FALSE(f.grid.isChecked(2));  // the press is no tick
}

TEST(Grid, EditsInPlaceReportChanges) {
  Fixture f;
  f.grid.setColumnEditable(3, true);
  QSignalSpy edited(&f.grid, &Grid::cellEdited);
  f.grid.model()->setData(f.grid.model()->index(1, 3), QStringLiteral("새 제목"), Qt::EditRole);
  f.grid.model()->setData(f.grid.model()->index(1, 3), QStringLiteral("새 제목"), Qt::EditRole);  // unchanged
  EXPECT_EQ(f.grid.cell(1, 3), QStringLiteral("새 제목"));
  EXPECT_EQ(edited.count(), 1);
  EXPECT_FALSE(f.grid.model()->flags(f.grid.model()->index(1, 2)) & Qt::ItemIsEditable);
  f.grid.setCell(0, 3, QStringLiteral("by code"));  // not an edit
  EXPECT_EQ(edited.count(), 1);
}
