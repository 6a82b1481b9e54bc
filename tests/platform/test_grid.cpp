// The shared listing grid, offscreen: check boxes, listing, sorting, the right-button rule.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <freexl.h>

#include "platform/Grid.h"
#include "support/TestKit.h"
#include "platform/Printing.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrinting.h"
#include "platform/SheetReader.h"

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

TEST(Grid, ShiftClickAddsSortKeys) {
  Grid g;
  g.setColumns({"", "a", "b"});
  g.setSortable(true);
  g.resize(400, 200);
  g.show();
  g.appendRows({{"", "2", "x"}, {"", "1", "y"}, {"", "2", "a"}, {"", "1", "b"}});
  g.setRowColor(0, Qt::yellow);
  auto column = [&g](int c) {
    QString s;
    for (int r = 0; r < g.rowCount(); ++r) s += g.cell(r, c);
    return s;
  };
  auto click = [&g](int col, Qt::KeyboardModifiers m) {
    QHeaderView* h = g.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, m,
                      QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
  };
  click(1, {});
  EXPECT_EQ(column(1) + column(2), "1122ybxa");  // equal keys keep their order
  click(2, Qt::ShiftModifier);
  EXPECT_EQ(column(1) + column(2), "1122byax");
  click(2, Qt::ShiftModifier);  // the second key the other way round
  EXPECT_EQ(column(1) + column(2), "1122ybxa");
  EXPECT_EQ(g.rowColor(2), QColor(Qt::yellow));  // the colour goes with its row ("2", "x")
  click(2, {});  // a plain click starts again with one key
  EXPECT_EQ(column(2), "abxy");
  g.sortRows({{1, Qt::DescendingOrder}, {2, Qt::AscendingOrder}});
  EXPECT_EQ(column(1) + column(2), "2211axby");
}

// The window's note of a row goes with the row: through sorts, a drag, a filter, the removal of other
// rows, and an insert before it; a new row has none, and a new listing drops them all.
TEST(Grid, RowTagsFollowTheirRows) {
  Grid g;
  g.setColumns({"", "no", "a"});
  g.appendRows({{"", "1", "c"}, {"", "2", "a"}, {"", "3", "b"}});
  g.setNumberColumn(1);
  for (int r = 0; r < 3; ++r) g.setRowTag(r, static_cast<quint32>(10 + r));
  auto tags = [&g] {
    QStringList s;
    for (int r = 0; r < g.rowCount(); ++r) s << g.cell(r, 2) + QString::number(g.rowTag(r));
    return s.join(u',');
  };
  g.sortRows(2, Qt::AscendingOrder);
  EXPECT_EQ(tags(), "a11,b12,c10");
  g.moveRow(2, 0);
  EXPECT_EQ(tags(), "c10,a11,b12");
  g.setFilter(2, {"b", "c"});
  EXPECT_EQ(tags(), "c10,b12");
  g.removeRow(0);
  g.clearFilter();
  EXPECT_EQ(tags(), "a11,b12");
  g.insertRow(0);
  EXPECT_EQ(tags(), "0,a11,b12");
  EXPECT_EQ(g.rowTag(5), 0u);
  g.resetRows();
  EXPECT_EQ(g.rowTag(0), 0u);
}

TEST(Grid, SortModesPerColumn) {
  Grid g;
  g.setColumns({"", "No", "Sno", "권수", "등록일", "서명"});
  g.setColumnSortMode(2, Grid::SortMode::Text);
  EXPECT_EQ(g.columnSortMode(2), Grid::SortMode::Text);
  EXPECT_EQ(g.columnSortMode(3), Grid::SortMode::Auto);
  g.appendRows({{"", "", "9", "10", "2015/10/1", "나무"},
                {"", "", "10", "9", "2015/2/1", "가지"},
                {"", "", "2", "1.5", "2015-02-01 09:30", "Apple"},
                {"", "", "", "", "", "apple pie"}});
  g.numberRows(1);
  auto column = [&g](int c) {
    QStringList s;
    for (int r = 0; r < g.rowCount(); ++r) s << g.cell(r, c);
    return s.join(u',');
  };
  g.sortRows(2, Qt::AscendingOrder);  // keys as text: "10" before "9"
  EXPECT_EQ(column(2), ",10,2,9");
  EXPECT_EQ(column(1), "4,2,3,1");  // the rows keep their numbers
  g.sortRows(3, Qt::AscendingOrder);  // numbers as numbers, before the empty text
  EXPECT_EQ(column(3), "1.5,9,10,");
  g.sortRows(4, Qt::AscendingOrder);  // dates by date
  EXPECT_EQ(column(4), "2015/2/1,2015-02-01 09:30,2015/10/1,");
  g.sortRows(5, Qt::DescendingOrder);
  EXPECT_EQ(column(5), "나무,가지,apple pie,Apple");
  EXPECT_EQ(column(1), "1,2,4,3");

  const struct {
    const char* a;
    const char* b;
    Grid::SortMode mode;
    int sign;
  } cases[] = {{"9", "10", Grid::SortMode::Text, 1},           {"9", "10", Grid::SortMode::Auto, -1},
               {"2015/2/1", "2015/10/1", Grid::SortMode::Auto, -1}, {"2015/2/1", "2015/10/1", Grid::SortMode::Text, 1},
               {"2015-13-01", "2015-12-01", Grid::SortMode::Auto, 1},  // no date: a text, after the date
               {"10", "2015-01-01", Grid::SortMode::Auto, -1},         {"2015-01-01", "가", Grid::SortMode::Auto, -1}};
  for (const auto& c : cases) {
    const int got = Grid::compareTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.mode);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(Grid, AppendRowsAtOnce) {
  Grid g;
  g.setColumns({"", "no", "a"});
  g.setCheckColumn(true);
  g.appendRows({{"1", "x"}, {"2", "y", "dropped"}}, 1, true);
  g.appendRows({{"", "3"}});
  ASSERT_EQ(g.rowCount(), 3);
  EXPECT_EQ(g.rowTexts(1), QStringList({"", "2", "y"}));
  EXPECT_EQ(g.checkedRows(), QList<int>({0, 1}));
  EXPECT_EQ(g.checkedCount(), 2);
  EXPECT_EQ(g.cell(2, 1), "3");
  EXPECT_FALSE(g.rowColor(2).isValid());
}

// Texts "r<row>c<col>" made when asked, counting the questions.
struct CountingSource : GridRowSource {
  mutable int asked = 0;
  QString text(qsizetype row, int col) const override {
    ++asked;
    return QStringLiteral("r%1c%2").arg(row).arg(col);
  }
};

TEST(Grid, TextsKeptCompactComeBackAsWritten) {
  // Latin-1 and wider texts, one longer than the room a store block has, texts written over until the
  // store sweeps, rows removed and columns dropped and added again.
  Grid g;
  g.setColumns({"", "a", "b", "c"});
  const QString wide = QStringLiteral("한글 서명 \u00e9\U0001F600");
  const QString longText = QString(1'500'000, QChar(u'가')) + "끝";
  g.beginListing();
  for (int r = 0; r < 3000; ++r) {
    const int row = g.listingRow();
    g.setCell(row, 1, QString::number(r));
    g.setCell(row, 2, r % 2 ? wide + QString::number(r) : QStringLiteral("caf\u00e9 %1").arg(r));
  }
  g.endListing(-1);
  g.setCell(7, 3, longText);
  for (int round = 0; round < 40; ++round)
    for (int r = 0; r < 3000; ++r) g.setCell(r, 1, QString(1000, QChar(u'x' + round % 2)) + QString::number(r));
  EXPECT_EQ(g.cell(2999, 1), QString(1000, QChar(u'y')) + "2999");
  EXPECT_EQ(g.cell(7, 3), longText);
  EXPECT_EQ(g.cell(1, 2), wide + "1");
  EXPECT_EQ(g.cell(2, 2), QStringLiteral("caf\u00e9 2"));
  EXPECT_EQ(g.findRow(2, wide + "2999"), 2999);
  g.setCell(5, 2, "");
  EXPECT_EQ(g.cell(5, 2), "");
  g.removeRows(0, 10);
  EXPECT_EQ(g.cell(1, 2), wide + "11");
  g.setColCount(2);
  g.setColCount(4);
  EXPECT_EQ(g.cell(0, 2), "");
  EXPECT_EQ(g.cell(0, 1), QString(1000, QChar(u'y')) + "10");
  g.clearRows();
  EXPECT_EQ(g.rowCount(), 0);
  EXPECT_EQ(g.addRow({"", "again"}), 0);
  EXPECT_EQ(g.cell(0, 1), "again");
}

TEST(Grid, RowsFromASourceAreAskedAndKeepWhatIsSetOnThem) {
  Grid g;
  g.setColumns({"", "no", "a", "b"});
  g.setCheckColumn(true);
  g.setSortable(true);
  auto source = std::make_shared<CountingSource>();
  g.appendRows({{"", "p", "plain"}});
  g.appendRows(source, 5, 2, true);
  g.appendRows(source, 9, 1);
  ASSERT_EQ(g.rowCount(), 4);
  EXPECT_EQ(source->asked, 0);
  EXPECT_EQ(g.rowTexts(1), QStringList({"r5c0", "r5c1", "r5c2", "r5c3"}));
  EXPECT_EQ(g.cell(3, 2), "r9c2");
  EXPECT_EQ(g.cell(3, 4), "");  // outside the columns
  EXPECT_EQ(g.checkedRows(), QList<int>({1, 2}));

  // What is set is the row's own, an empty text too; the other cells still come from the source.
  g.setCell(2, 2, "own");
  g.setCell(3, 3, QString());
  g.numberRows(1);
  EXPECT_EQ(g.rowTexts(2), QStringList({"r6c0", "3", "own", "r6c3"}));
  EXPECT_EQ(g.rowTexts(3), QStringList({"r9c0", "4", "r9c2", ""}));
  EXPECT_EQ(g.findRow(2, "r9c2"), 3);

  // Sorting and removing move the rows with their texts.
  g.sortRows(2, Qt::DescendingOrder);
  EXPECT_EQ(g.cell(0, 2), "r9c2");
  EXPECT_EQ(g.cell(3, 2), "own");
  g.removeRows(0, 1);
  EXPECT_EQ(g.cell(0, 2), "r5c2");
  EXPECT_EQ(g.checkedCount(), 2);

  // A dropped column comes back empty.
  g.setColCount(3);
  g.setColCount(4);
  EXPECT_EQ(g.rowTexts(0), QStringList({"r5c0", "2", "r5c2", ""}));

  // The grid lets the source go with its last row.
  const std::weak_ptr<CountingSource> held = source;
  source.reset();
  EXPECT_FALSE(held.expired());
  g.removeRows(0, g.rowCount());
  EXPECT_TRUE(held.expired());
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

// A number cell refuses keys that make no number, says so, and never takes such a text; a click
// elsewhere in the window puts an open edit in first.
TEST(Grid, NumberCellsTakeNumbersOnly) {
  ScriptedDialogs dialogs;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* grid = new Grid(&window);
  auto* button = new QPushButton(QStringLiteral("확인"), &window);
  layout->addWidget(grid);
  layout->addWidget(button);
  grid->setColumns({"", "서명", "수량"});
  grid->addRow({"", "책", "1"});
  grid->setColumnEditable(2, true);
  grid->setColumnNumeric(2);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  grid->setFocus();
  grid->setCurrentCell(0, 2);
  QTest::keyClick(grid, Qt::Key_F2);
  QPointer<QLineEdit> editor = grid->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  QTest::keyClicks(editor, "ab");
  EXPECT_EQ(dialogs.messages(), QStringList({"수량 칸에는 숫자만 넣을 수 있습니다.", "수량 칸에는 숫자만 넣을 수 있습니다."}));
  // The edit replaces the cell's text; "2,0" is no number (a comma stands before three digits).
  QTest::keyClicks(editor, "2,0");
  QString clickedWith;
  QObject::connect(button, &QPushButton::clicked, [&] { clickedWith = grid->cell(0, 2); });
  dialogs.clear();
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(dialogs.messages(), QStringList{"수량 칸에는 숫자만 넣을 수 있습니다: 2,0"});
  EXPECT_EQ(clickedWith, "");  // the click did nothing
  EXPECT_EQ(grid->cell(0, 2), "1");
  dialogs.clear();
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(dialogs.messages(), QStringList{"수량 칸에는 숫자만 넣을 수 있습니다: 2,0"});
  EXPECT_EQ(grid->cell(0, 2), "1");
  QTest::keyClicks(editor, "00");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clickedWith, "2,000");  // the click came after the edit went in
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(editor);
  // A cell that held no number may be cut down, and its text goes in only once it is a number.
  grid->setCell(0, 2, "12개");
  grid->setCurrentCell(0, 2);
  QTest::keyClick(grid, Qt::Key_F2);
  editor = grid->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  dialogs.clear();
  QTest::keyClicks(editor, "x");
  EXPECT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(editor->text(), "12개");
  QTest::keyClick(editor, Qt::Key_End);
  dialogs.clear();
  EXPECT_FALSE(grid->commitEdit());
  EXPECT_EQ(dialogs.messages(), QStringList{"수량 칸에는 숫자만 넣을 수 있습니다: 12개"});
  QTest::keyClick(editor, Qt::Key_Backspace);
  EXPECT_TRUE(grid->commitEdit());
  EXPECT_EQ(grid->cell(0, 2), "12");
}

// ---- export and print ----

namespace {
// A grid as an order list shows it: ISBN column 2 kept as text, key column 5 hidden.
struct OrderGrid {
  Grid grid;
  OrderGrid() {
    grid.setColumns({"", "no", "ISBN", "서명", "가격", "idx"});
    grid.setCheckColumn(true);
    grid.hideColumn(5);
    grid.setTextColumns({2});
    grid.setColumnAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    grid.resize(700, 300);
    const QList<QStringList> rows = {
        {"0123456789", "한글 제목 하나", "15000", "7"},
        {"9788912345678", "Title & <기호>", "12500.75", "8"},
        {"8912345678", "세 번째 책", "1,000", "9"},
    };
    grid.beginListing();
    for (const auto& r : rows) grid.setCells(grid.listingRow(), 2, r);
    grid.endListing(1);
    grid.setChecked(1, true);
  }
};

QJsonObject xlrdDump(const QString& path) {
  const char* script =
      "import json, sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1])\n"
      "s = b.sheet_by_index(0)\n"
      "print(json.dumps({'sheets': b.sheet_names(), 'cells': [[[c.ctype, c.value] for c in s.row(r)]"
      " for r in range(s.nrows)]}))\n";
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
}  // namespace

TEST(Grid, ExportWritesResultSheetThatFreexlAndXlrdRead) {
  ScriptedDialogs dialogs;
  OrderGrid g;
  QTemporaryDir dir;

  dialogs.answer(QVariant());  // cancelled
  EXPECT_FALSE(g.grid.exportXls());
  EXPECT_TRUE(dialogs.messages().isEmpty());
  EXPECT_TRUE(QDir(dir.path()).isEmpty());

  dialogs.answer(dir.filePath("주문목록"));
  EXPECT_TRUE(g.grid.exportXls());
  EXPECT_EQ(dialogs.messages(), QStringList({"엑셀다운로드 완료"}));
  const QString path = dir.filePath("주문목록.xls");
  ASSERT_TRUE(QFile::exists(path));

  // freexl: the sheet, its size, the ISBN column as text, the amounts as numbers.
  const void* h = nullptr;
  ASSERT_EQ(freexl_open(QFile::encodeName(path).constData(), &h), FREEXL_OK);
  const char* name = nullptr;
  ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
  ASSERT_EQ(freexl_get_worksheet_name(h, 0, &name), FREEXL_OK);
  EXPECT_STREQ(name, "ResultSheet");
  unsigned int rows = 0;
  unsigned short cols = 0;
  ASSERT_EQ(freexl_worksheet_dimensions(h, &rows, &cols), FREEXL_OK);
  EXPECT_EQ(rows, 4u);
  EXPECT_EQ(cols, 6);
  FreeXL_CellValue v;
  ASSERT_EQ(freexl_get_cell_value(h, 1, 2, &v), FREEXL_OK);
  EXPECT_EQ(v.type, FREEXL_CELL_SST_TEXT);
  EXPECT_STREQ(v.value.text_value, "0123456789");
  ASSERT_EQ(freexl_get_cell_value(h, 2, 2, &v), FREEXL_OK);
  EXPECT_EQ(v.type, FREEXL_CELL_SST_TEXT);
  EXPECT_STREQ(v.value.text_value, "9788912345678");
  ASSERT_EQ(freexl_get_cell_value(h, 2, 4, &v), FREEXL_OK);
  EXPECT_EQ(v.type, FREEXL_CELL_DOUBLE);
  EXPECT_EQ(v.value.double_value, 12500.75);
  freexl_close(h);

  // Every cell through our reader, titles first, hidden column included.
  const SheetReader s(path);
  QList<QStringList> cells;
  EXPECT_EQ(s.firstCol(), 2);  // column A holds no text
  EXPECT_EQ(s.colCount(), 5);
  for (int r = 1; r <= s.rowCount(); ++r) {
    QStringList row;
    for (int c = 1; c <= 6; ++c) row << s.cell(r, c);
    cells << row;
  }
  const QList<QStringList> expected = {
      {"", "no", "ISBN", "서명", "가격", "idx"},
      {"", "1", "0123456789", "한글 제목 하나", "15000", "7"},
      {"", "2", "9788912345678", "Title & <기호>", "12500.75", "8"},
      {"", "3", "8912345678", "세 번째 책", "1,000", "9"},
  };
  EXPECT_EQ(cells, expected);

  // python3-xlrd: the same cells with their types (1 text, 2 number, 0 empty).
  const QJsonObject x = xlrdDump(path);
  EXPECT_EQ(x.value("sheets").toArray(), QJsonArray({"ResultSheet"}));
  const QJsonArray xr = x.value("cells").toArray();
  ASSERT_EQ(xr.size(), 4);
  const QJsonArray expectedRow1 = QJsonDocument::fromJson(
      R"([[0,""],[2,1.0],[1,"0123456789"],[1,"한글 제목 하나"],[2,15000.0],[2,7.0]])").array();
  EXPECT_EQ(xr.at(1).toArray(), expectedRow1);
  EXPECT_EQ(xr.at(2).toArray().at(2), QJsonArray({1, "9788912345678"}));
  EXPECT_EQ(xr.at(3).toArray().at(4), QJsonArray({1, "1,000"}));
  EXPECT_EQ(xr.at(0).toArray().at(3), QJsonArray({1, "서명"}));

  // A name with an extension is kept as chosen.
  dialogs.answer(dir.filePath("list.dat"));
  EXPECT_TRUE(g.grid.exportXls());
  EXPECT_TRUE(QFile::exists(dir.filePath("list.dat")));
}

TEST(Grid, ExportToANameWithoutExtensionAsksBeforeOverwritingItsXlsFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("주문목록.xls");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
  }
  OrderGrid g;
  {
    // The save dialog asked about the name chosen ("주문목록"), not about the file the extension makes.
    ScriptedDialogs dialogs;
    dialogs.answer(dir.filePath("주문목록"));
    dialogs.answer(false);
    EXPECT_FALSE(g.grid.exportXls());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].kind, "question");
    EXPECT_EQ(dialogs.shown[1].text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
    EXPECT_TRUE(dialogs.shown[1].defaultNo);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("kept"));
  }
  ScriptedDialogs dialogs;
  dialogs.answer(dir.filePath("주문목록"));
  dialogs.answer(true);
  EXPECT_TRUE(g.grid.exportXls());
  EXPECT_EQ(dialogs.messages(), QStringList({"엑셀다운로드 완료"}));
  EXPECT_GT(QFileInfo(path).size(), 4);
  // A name chosen with its extension was asked about by the dialog itself.
  dialogs.clear();
  dialogs.answer(path);
  EXPECT_TRUE(g.grid.exportXls());
  EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST(Grid, PrintShowsPreviewThenPrinterDialogThenPrints) {
  ScriptedPrinting printing;
  OrderGrid g;

  printing.previewAnswers = {false};
  EXPECT_FALSE(g.grid.print());
  printing.setupAnswers = {false};
  EXPECT_FALSE(g.grid.print());
  EXPECT_TRUE(printing.jobs.isEmpty());
  EXPECT_EQ(printing.setupDialogs, 1);

  EXPECT_TRUE(g.grid.print());
  EXPECT_EQ(printing.previewTitles, QStringList({"Print overview", "Print overview", "Print overview"}));
  EXPECT_EQ(printing.previewOrientations.back(), QPageLayout::Landscape);
  ASSERT_EQ(printing.jobs.size(), 1);
  const QString text = ScriptedPrinting::pdfText(printing.jobs[0]);
  for (const char* s : {"서명", "한글 제목 하나", "Title & <기호>", "0123456789", "12500.75", "세 번째 책", "1,000"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(u"idx"));  // hidden columns are not printed
  const QImage landscape(ScriptedPrinting::pdfToPng(printing.jobs[0], TestKit::ScreenPath("grid-print")));
  EXPECT_GT(landscape.width(), landscape.height());

  // The orientation chosen in the printer dialog is the one printed.
  printing.chosenOrientation = QPageLayout::Portrait;
  EXPECT_TRUE(g.grid.print());
  EXPECT_EQ(printing.previewOrientations.back(), QPageLayout::Landscape);  // the preview starts landscape again
  const QImage portrait(ScriptedPrinting::pdfToPng(printing.jobs[1], TestKit::ScreenPath("grid-print-portrait")));
  EXPECT_TRUE(ScriptedPrinting::pdfText(printing.jobs[1]).contains(QStringLiteral("세 번째 책")));
  EXPECT_LT(portrait.width(), portrait.height());
}

TEST(Printing, OnePageSheetAtFixedResolution) {
  ScriptedPrinting printing;
  const auto draw = [](QPainter& p) {
    QFont f = p.font();
    f.setPointSize(35);
    f.setBold(true);
    p.setFont(f);
    Printing::textOut(p, 100, 1, QStringLiteral("A-001"));
    f.setPointSize(18);
    p.setFont(f);
    Printing::textOut(p, 0, 100, QStringLiteral("[한빛초등학교]   "));
  };
  Printing::printSheet(QPageLayout::Portrait, draw);
  ASSERT_EQ(printing.jobs.size(), 1);
  const QString text = ScriptedPrinting::pdfText(printing.jobs[0]);
  EXPECT_TRUE(text.contains(QStringLiteral("A-001")));
  EXPECT_TRUE(text.contains(QStringLiteral("[한빛초등학교]")));
  EXPECT_TRUE(printing.previewTitles.isEmpty());  // no dialogs for sheets

  // The same page as an image: device units of 203 dpi, text top at y.
  const QImage img = Printing::renderSheet(QPageLayout::Portrait, draw);
  auto inkInRows = [&](int from, int to) {
    for (int y = from; y < to; ++y)
      for (int x = 0; x < 600; ++x)
        if (qGray(img.pixel(x, y)) < 128) return true;
    return false;
  };
  EXPECT_TRUE(inkInRows(1, 100));     // 35 pt is about 99 units high at 203 dpi
  EXPECT_TRUE(inkInRows(100, 155));   // 18 pt line from y 100
  EXPECT_FALSE(inkInRows(160, 400));  // nothing below
  TestKit::SaveImage(img, "one-page-sheet");
}
