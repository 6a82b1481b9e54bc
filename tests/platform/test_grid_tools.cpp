// The listing grid's tools, offscreen: filter drop-downs, the search bar, the cell editors, columns and
// rows moved by dragging, the empty row, and a wide grid's print.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrinting.h"
#include "support/TestKit.h"

namespace {
// Order lines as a line grid shows them: check box, number, ISBN, title, supplier, quantity, key.
struct Lines {
  Grid grid;
  Lines() {
    grid.setColumns({"", "no", "ISBN", "서명", "발주처", "수량", "idx"});
    grid.setCheckColumn(true);
    grid.hideColumn(6);
    grid.setTextColumns({2});
    grid.resize(800, 400);
    const QList<QStringList> rows = {
        {"9788932917245", "채식주의자", "인터파크", "1", "11"},
        {"9791162540640", "소년이 온다", "교보문고", "2", "12"},
        {"9788936434120", "작별하지 않는다", "예스24", "1", "13"},
        {"9788954651134", "흰", "교보문고", "3", "14"},
        {"0123456789", "Greek Lessons", "", "1", "15"},
        {"9788936433598", "소년이 온다", "인터파크", "5", "16"},
    };
    grid.beginListing();
    for (const auto& r : rows) grid.setCells(grid.listingRow(), 2, r);
    grid.endListing(1);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  QStringList column(int col) const {
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r) out << grid.cell(r, col);
    return out;
  }
  QPoint arrowOf(int col) {
    QHeaderView* h = grid.horizontalHeader();
    return QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) - 4, h->height() / 2);
  }
  QPoint titleCenter(int col) {
    QHeaderView* h = grid.horizontalHeader();
    return QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
  }
  QPoint cellCenter(int row, int col) { return grid.visualRect(grid.model()->index(row, col)).center(); }
  QListWidget* openFilter(int col) {
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, arrowOf(col));
    auto* list = grid.findChild<QListWidget*>(QStringLiteral("gridFilterList"));
    return list && list->isVisible() ? list : nullptr;
  }
  static QStringList entries(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  static void click(QListWidget* list, const QString& entry) {
    const auto found = list->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << entry.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
  }
};

// Types text as a keyboard with an input method does, one character a key (Hangul included).
void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

QString FooterText(Grid& g) { return g.searchFooter()->findChild<QLineEdit*>(QStringLiteral("gridSearchText"))->text(); }
}  // namespace

// ---- filter drop-downs ----

TEST(GridFilter, TickedValuesShowTheirRowsAndEverythingActsOnThoseAlone) {
  ScriptedDialogs dialogs;
  Lines f;
  f.grid.setColumnFilter(4);
  f.grid.setChecked(0, true);  // 인터파크, ticked before the filter
  f.grid.setChecked(1, true);  // 교보문고
  f.grid.setChecked(2, true);  // 예스24: ticked, then filtered out

  QSignalSpy changed(&f.grid, &Grid::filterChanged);
  QSignalSpy sorted(f.grid.horizontalHeader(), &QHeaderView::sortIndicatorChanged);
  QListWidget* list = f.openFilter(4);
  ASSERT_TRUE(list);
  // Every value once, the empty one too, in the order of the texts.
  EXPECT_EQ(Lines::entries(list), QStringList({"(All)", "(빈 칸)", "교보문고", "예스24", "인터파크"}));
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  Lines::click(list, "교보문고");
  Lines::click(list, "인터파크");
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(sorted.count(), 0);  // the arrow does not sort

  EXPECT_TRUE(f.grid.isFiltered());
  EXPECT_EQ(f.column(3), QStringList({"채식주의자", "소년이 온다", "흰", "소년이 온다"}));
  EXPECT_EQ(f.column(6), QStringList({"11", "12", "14", "16"}));  // each shown row keeps its key
  EXPECT_EQ(f.grid.allRowCount(), 6);
  EXPECT_EQ(f.grid.checkedRows(), QList<int>({0, 1}));  // the hidden ticked row is not among them
  EXPECT_EQ(f.grid.checkedCount(), 2);

  // The title box ticks the rows shown, and is full once they all are.
  QTest::mouseClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, f.titleCenter(0));
  EXPECT_EQ(f.grid.checkedRows(), QList<int>({0, 1, 2, 3}));
  EXPECT_TRUE(f.grid.allChecked());
  f.grid.setChecked(3, false);

  // The export holds the rows shown.
  QTemporaryDir dir;
  f.grid.writeXls(dir.filePath("filtered.xls"));
  const SheetReader sheet(dir.filePath("filtered.xls"));
  EXPECT_EQ(sheet.rowCount(), 5);
  EXPECT_EQ(sheet.cell(5, 4), "소년이 온다");
  EXPECT_EQ(sheet.cell(5, 7), "16");

  // "(All)": every row again, with its tick.
  Lines::click(list, "(All)");
  EXPECT_FALSE(f.grid.isFiltered());
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(f.grid.rowCount(), 6);
  EXPECT_EQ(f.grid.checkedRows(), QList<int>({0, 1, 2, 3}));
  EXPECT_FALSE(f.grid.allChecked());
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST(GridFilter, ValuesHandedInOrTheColumnsItemsAreOffered) {
  Lines f;
  f.grid.setColumnFilter(4);
  f.grid.setColumnItems(4, {"알라딘", "교보문고"});
  QListWidget* list = f.openFilter(4);
  ASSERT_TRUE(list);
  EXPECT_EQ(Lines::entries(list), QStringList({"(All)", "알라딘", "교보문고"}));
  list->window()->close();
  f.grid.setColumnFilterValues(4, {"예스24", "인터파크"});
  EXPECT_EQ(f.grid.filterChoices(4), QStringList({"예스24", "인터파크"}));

  // A value no row holds shows no row; filters of two columns both hold; sorting keeps the filter.
  f.grid.setFilter(4, {"알라딘"});
  EXPECT_EQ(f.grid.rowCount(), 0);
  f.grid.setFilter(4, {"교보문고", "인터파크"});
  f.grid.setFilter(3, {"소년이 온다"});
  EXPECT_EQ(f.column(6), QStringList({"12", "16"}));
  f.grid.sortRows(5, Qt::DescendingOrder);
  EXPECT_EQ(f.column(6), QStringList({"16", "12"}));
  EXPECT_EQ(f.grid.filterValues(3), QStringList({"소년이 온다"}));

  // A row added meanwhile is shown; a new listing drops the filter.
  const int r = f.grid.addRow({"", "", "9788900000001", "새 책", "알라딘"});
  EXPECT_EQ(f.grid.rowCount(), 3);
  EXPECT_EQ(f.grid.cell(r, 3), "새 책");
  f.grid.removeRow(0);
  EXPECT_EQ(f.column(6), QStringList({"12", ""}));
  EXPECT_EQ(f.grid.allRowCount(), 6);
  f.grid.beginListing();
  f.grid.setCell(f.grid.listingRow(), 3, "하나");
  f.grid.endListing(1, false);
  EXPECT_FALSE(f.grid.isFiltered());
  EXPECT_EQ(f.grid.rowCount(), 1);
}

// ---- search footer ----

TEST(GridSearch, FooterFindsNextAndPreviousShownCells) {
  Lines f;
  f.grid.setSearchFooter(true);
  QWidget* footer = f.grid.searchFooter();
  ASSERT_TRUE(footer);
  EXPECT_TRUE(footer->isVisible());
  // Under the rows, as wide as they are.
  EXPECT_EQ(footer->geometry().bottom(), f.grid.viewport()->geometry().bottom());
  EXPECT_EQ(footer->width(), f.grid.viewport()->width());
  auto* text = footer->findChild<QLineEdit*>(QStringLiteral("gridSearchText"));
  auto* next = footer->findChild<QToolButton*>(QStringLiteral("gridSearchNext"));
  auto* previous = footer->findChild<QToolButton*>(QStringLiteral("gridSearchPrevious"));
  auto* notFound = footer->findChild<QLabel*>(QStringLiteral("gridSearchNotFound"));
  ASSERT_TRUE(text && next && previous && notFound);

  // Typing looks from the current cell on.
  f.grid.setCurrentCell(0, 1);
  Type(text, QStringLiteral("소년"));
  EXPECT_EQ(FooterText(f.grid), QStringLiteral("소년"));
  EXPECT_EQ(f.grid.currentRowIndex(), 1);
  EXPECT_EQ(f.grid.currentCol(), 3);
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(f.grid.currentRowIndex(), 5);
  QTest::keyClick(text, Qt::Key_Return);  // Enter: next, round the end
  EXPECT_EQ(f.grid.currentRowIndex(), 1);
  QTest::mouseClick(previous, Qt::LeftButton);
  EXPECT_EQ(f.grid.currentRowIndex(), 5);
  EXPECT_FALSE(notFound->isVisible());

  // Match case and whole cell.
  text->clear();
  QTest::keyClicks(text, QStringLiteral("greek"));
  EXPECT_EQ(f.grid.currentRowIndex(), 4);
  footer->findChild<QCheckBox*>(QStringLiteral("gridSearchMatchCase"))->setChecked(true);
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_TRUE(notFound->isVisible());
  EXPECT_EQ(f.grid.currentRowIndex(), 4);
  footer->findChild<QCheckBox*>(QStringLiteral("gridSearchMatchCase"))->setChecked(false);
  footer->findChild<QCheckBox*>(QStringLiteral("gridSearchWholeCell"))->setChecked(true);
  text->clear();
  Type(text, QStringLiteral("소년이 온"));
  EXPECT_TRUE(notFound->isVisible());
  Type(text, QStringLiteral("다"));
  EXPECT_FALSE(notFound->isVisible());
  EXPECT_EQ(f.grid.currentRowIndex(), 5);

  // Hidden key columns and rows filtered out are not searched.
  Grid::FindOptions o;
  o.wholeCell = true;
  EXPECT_FALSE(f.grid.findText(QStringLiteral("16"), o));
  o.wholeCell = false;
  f.grid.setFilter(4, {"인터파크"});
  f.grid.setCurrentCell(0, 1);
  EXPECT_TRUE(f.grid.findText(QStringLiteral("소년"), o));
  EXPECT_EQ(f.grid.cell(f.grid.currentRowIndex(), 2), QStringLiteral("9788936433598"));
  EXPECT_FALSE(f.grid.findText(QStringLiteral("작별"), o));
}

TEST(GridSearch, AFoundRowUnderTheFooterIsScrolledIntoSight) {
  Grid g;
  g.setColumns({"", "no", "서명"});
  g.resize(300, 240);
  g.setSearchFooter(true);
  Rows rows;
  for (int i = 0; i < 200; ++i) rows << QStringList{QStringLiteral("책 %1").arg(i)};
  g.fill(rows, 2, 1);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  // Rows that fit only under the bar: the last one can be scrolled above it.
  g.scrollToBottom();
  const QRect last = g.visualRect(g.model()->index(199, 2));
  EXPECT_LE(last.bottom(), g.viewport()->height() - g.searchFooter()->height());
  g.scrollToTop();
  Grid::FindOptions o;
  o.wholeCell = true;
  ASSERT_TRUE(g.findText(QStringLiteral("책 150"), o));
  const QRect found = g.visualRect(g.currentIndex());
  EXPECT_GE(found.top(), 0);
  EXPECT_LE(found.bottom(), g.viewport()->height() - g.searchFooter()->height());
}

// ---- cell editors ----

TEST(GridEditors, SpinCellTakesWholeNumbersAndCounts) {
  ScriptedDialogs dialogs;
  Lines f;
  f.grid.setColumnEditor(5, Grid::Editor::Spin);
  EXPECT_EQ(f.grid.columnEditor(5), Grid::Editor::Spin);
  EXPECT_EQ(f.grid.columnEditor(3), Grid::Editor::ReadOnly);
  QSignalSpy edited(&f.grid, &Grid::cellEdited);
  f.grid.setFocus();
  f.grid.setCurrentCell(1, 5);
  QTest::keyClick(&f.grid, Qt::Key_F2);
  auto* spin = f.grid.findChild<QLineEdit*>(QStringLiteral("gridSpinEditor"));
  ASSERT_TRUE(spin);
  QTest::keyClick(spin, Qt::Key_End);
  QTest::keyClicks(spin, "a");  // refused with a message
  EXPECT_EQ(spin->text(), "2");
  EXPECT_EQ(dialogs.messages(), QStringList({"수량 칸에는 숫자만 넣을 수 있습니다."}));
  QTest::keyClicks(spin, ".");  // no fractions either
  EXPECT_EQ(spin->text(), "2");
  QTest::keyClick(spin, Qt::Key_Up);
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(spin->text(), "4");
  QTest::keyClick(spin, Qt::Key_Down);
  QTest::keyClick(spin, Qt::Key_Return);
  QCoreApplication::processEvents();  // Enter puts the text in once the key is handled
  EXPECT_EQ(f.grid.cell(1, 5), "3");
  EXPECT_EQ(edited.count(), 1);
  // A lone sign is no number: it does not go in.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTest::keyClick(&f.grid, Qt::Key_F2);
  spin = f.grid.findChild<QLineEdit*>(QStringLiteral("gridSpinEditor"));
  ASSERT_TRUE(spin);
  spin->selectAll();
  QTest::keyClicks(spin, "-");
  dialogs.clear();
  EXPECT_FALSE(f.grid.commitEdit());
  EXPECT_EQ(dialogs.messages(), QStringList({"수량 칸에는 숫자만 넣을 수 있습니다: -"}));
  EXPECT_EQ(f.grid.cell(1, 5), "3");
}

TEST(GridEditors, ListTakesOnlyItsItemsAndGoesInWhenPicked) {
  Lines f;
  f.grid.setColumnEditors({Grid::Editor::ReadOnly, Grid::Editor::ReadOnly, Grid::Editor::Memo, Grid::Editor::Memo,
                           Grid::Editor::List, Grid::Editor::Number});
  f.grid.setColumnItems(4, {"인터파크", "교보문고", "알라딘"});
  EXPECT_EQ(f.grid.columnEditor(4), Grid::Editor::List);
  EXPECT_EQ(f.grid.columnEditor(6), Grid::Editor::ReadOnly);  // no entry: as it was
  QSignalSpy edited(&f.grid, &Grid::cellEdited);
  f.grid.setFocus();
  f.grid.setCurrentCell(4, 4);  // an empty supplier, not one of the items
  QTest::keyClick(&f.grid, Qt::Key_F2);
  auto* combo = f.grid.findChild<QComboBox*>();
  ASSERT_TRUE(combo);
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(combo->currentIndex(), -1);
  ASSERT_TRUE(f.grid.commitEdit());  // nothing picked: nothing changes
  EXPECT_EQ(f.grid.cell(4, 4), "");
  EXPECT_EQ(edited.count(), 0);

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTest::keyClick(&f.grid, Qt::Key_F2);
  combo = f.grid.findChild<QComboBox*>();
  ASSERT_TRUE(combo);
  combo->setCurrentIndex(2);
  emit combo->activated(2);  // picked from the list: in at once
  EXPECT_EQ(f.grid.cell(4, 4), "알라딘");
  EXPECT_EQ(edited.count(), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(f.grid.findChild<QComboBox*>());
}

TEST(GridEditors, MemoDropsDownAndKeepsItsLines) {
  Lines f;
  f.grid.setColumnEditor(3, Grid::Editor::Memo);
  f.grid.setFocus();
  f.grid.setCurrentCell(2, 3);
  QTest::keyClick(&f.grid, Qt::Key_F2);
  auto* memo = f.grid.findChild<QPlainTextEdit*>(QStringLiteral("gridMemoEditor"));
  ASSERT_TRUE(memo);
  const QRect cell = f.grid.visualRect(f.grid.model()->index(2, 3));
  EXPECT_EQ(memo->geometry().top(), cell.top());
  EXPECT_GT(memo->height(), 3 * cell.height());  // over the cells below
  EXPECT_EQ(memo->toPlainText(), "작별하지 않는다");
  memo->moveCursor(QTextCursor::End);
  QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
  Type(memo, "2021");
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_EQ(f.grid.cell(2, 3), "작별하지 않는다\n2021");
}

// ---- moving ----

TEST(GridMoving, ADraggedColumnKeepsItsNumberAndExportsUnderItsTitle) {
  Lines f;
  f.grid.setColumnsMovable(true);
  QHeaderView* h = f.grid.horizontalHeader();
  // The title of "서명" dragged in front of "ISBN".
  QWidget* vp = h->viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, f.titleCenter(3));
  for (QPoint p = f.titleCenter(3); p.x() > h->sectionViewportPosition(2) + 2; p.rx() -= 8) {
    QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
  }
  QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 2, h->height() / 2));
  ASSERT_EQ(h->visualIndex(3), 2);
  EXPECT_EQ(f.grid.cell(0, 3), "채식주의자");  // the code still reads it as column 3
  EXPECT_EQ(f.grid.title(3), "서명");

  QTemporaryDir dir;
  f.grid.writeXls(dir.filePath("moved.xls"));
  const SheetReader sheet(dir.filePath("moved.xls"));
  EXPECT_EQ(sheet.cell(1, 3), "서명");
  EXPECT_EQ(sheet.cell(2, 3), "채식주의자");
  EXPECT_EQ(sheet.cell(1, 4), "ISBN");
  EXPECT_EQ(sheet.cell(2, 4), "9788932917245");
  EXPECT_EQ(sheet.cell(1, 7), "idx");
}

TEST(GridMoving, ADraggedRowKeepsItsTextsAndTickAndTheNumbersFollow) {
  Lines f;
  f.grid.setRowsMovable(true);
  ASSERT_EQ(f.grid.numberColumn(), 1);
  f.grid.setChecked(0, true);
  const QPersistentModelIndex held(f.grid.model()->index(0, 2));
  QSignalSpy moved(&f.grid, &Grid::rowMoved);
  QWidget* vp = f.grid.viewport();
  // Row 0 taken by its number and let go on the lower half of row 2.
  const QPoint from = f.cellCenter(0, 1);
  const QPoint to = f.cellCenter(2, 1) + QPoint(0, 3);
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  for (int y = from.y(); y <= to.y(); y += 4) {
    const QPoint p(from.x(), y);
    QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
  }
  QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved.at(0).at(0).toInt(), 0);
  EXPECT_EQ(moved.at(0).at(1).toInt(), 2);
  EXPECT_EQ(f.column(6), QStringList({"12", "13", "11", "14", "15", "16"}));
  EXPECT_EQ(f.grid.rowTexts(2), QStringList({"", "3", "9788932917245", "채식주의자", "인터파크", "1", "11"}));
  EXPECT_EQ(f.column(1), QStringList({"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(f.grid.checkedRows(), QList<int>({2}));
  EXPECT_EQ(held.row(), 2);

  // Where rows are not movable the code may still move one.
  f.grid.setRowsMovable(false);
  f.grid.moveRow(5, 0);
  EXPECT_EQ(f.column(6).first(), "16");
  EXPECT_EQ(f.grid.cell(0, 1), "1");
}

// ---- check boxes ----

TEST(GridBoxes, TheEmptyRowHasNoBoxAndTheTitleBoxLeavesItAlone) {
  Lines f;
  f.grid.resetRows();
  const QModelIndex empty = f.grid.model()->index(0, 0);
  EXPECT_FALSE(f.grid.model()->data(empty, Qt::CheckStateRole).isValid());
  EXPECT_FALSE(f.grid.model()->flags(empty) & Qt::ItemIsUserCheckable);
  QTest::mouseClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, f.titleCenter(0));
  EXPECT_EQ(f.grid.checkedCount(), 0);
  EXPECT_TRUE(f.grid.checkedRows().isEmpty());
  EXPECT_FALSE(f.grid.allChecked());

  // A listed row has its box even when it holds nothing; a row written into gets one.
  f.grid.beginListing();
  f.grid.listingRow();
  f.grid.endListing(-1, false);
  EXPECT_TRUE(f.grid.model()->data(f.grid.model()->index(0, 0), Qt::CheckStateRole).isValid());
  f.grid.resetRows();
  f.grid.setCell(0, 3, "책");
  f.grid.toggleAllChecked();
  EXPECT_EQ(f.grid.checkedRows(), QList<int>({0}));
}

TEST(GridBoxes, ABoxStandingAloneTicksNoRow) {
  Lines f;
  f.grid.setCheckColumn(true, Grid::TitleBox::Alone);
  QSignalSpy alone(&f.grid, &Grid::titleBoxToggled);
  QTest::mouseClick(f.grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, f.titleCenter(0));
  EXPECT_TRUE(f.grid.isTitleBoxChecked());
  EXPECT_EQ(f.grid.checkedCount(), 0);
  ASSERT_EQ(alone.count(), 1);
  EXPECT_TRUE(alone.at(0).at(0).toBool());
}

// ---- print ----

namespace {
// Words of a PDF with their page and height in points (pdftotext -bbox).
struct PdfWord {
  int page;
  double height;
  QString text;
};
std::vector<PdfWord> PdfWords(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  std::vector<PdfWord> out;
  int page = 0;
  static const QRegularExpression re(
      QStringLiteral("<page |<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith(u"<page")) {
      ++page;
      continue;
    }
    out.push_back({page, m.captured(2).toDouble() - m.captured(1).toDouble(), m.captured(3)});
  }
  return out;
}
}  // namespace

TEST(GridPrint, WideGridGoesOverPagesAtAReadableSizeWithItsKeyColumns) {
  ScriptedPrinting printing;
  Grid g;
  QStringList titles{"", "no", "ISBN"};
  for (int c = 3; c < 40; ++c) titles << QStringLiteral("C%1").arg(c);
  g.setColumns(titles);
  g.setCheckColumn(true);
  g.setPrintKeyColumns({2});
  for (int c = 0; c < 40; ++c) g.setColumnWidth(c, c == 0 ? 28 : 80);
  Rows rows;
  for (int r = 0; r < 3; ++r) {
    QStringList row{QStringLiteral("97889000000%1").arg(r, 2, 10, QLatin1Char('0'))};
    for (int c = 3; c < 40; ++c) row << QStringLiteral("R%1C%2").arg(r).arg(c);
    rows << row;
  }
  g.fill(rows, 2, 1);
  g.setChecked(1, true);
  ASSERT_TRUE(g.print());
  ASSERT_EQ(printing.jobs.size(), 1);
  const std::vector<PdfWord> words = PdfWords(printing.jobs[0]);
  ASSERT_FALSE(words.empty());
  int pages = 0;
  double smallest = 1e9;
  for (const PdfWord& w : words) {
    pages = std::max(pages, w.page);
    smallest = std::min(smallest, w.height);
  }
  EXPECT_GE(pages, 3);  // 40 columns of 80 pixels do not fit a landscape page at 8 points
  EXPECT_GE(smallest, 7.5);
  // Every page carries the ISBN of each row; every column is printed once.
  for (int page = 1; page <= pages; ++page) {
    int isbns = 0;
    for (const PdfWord& w : words) isbns += w.page == page && w.text.startsWith(u"97889000000");
    EXPECT_EQ(isbns, 3) << page;
  }
  for (int c = 3; c < 40; ++c) {
    int seen = 0;
    for (const PdfWord& w : words) seen += w.text == QStringLiteral("R0C%1").arg(c);
    EXPECT_EQ(seen, 1) << c;
  }
  ScriptedPrinting::pdfToPng(printing.jobs[0], TestKit::ScreenPath("grid-print-wide"));
}
