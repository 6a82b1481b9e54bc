// How the listing grid's filter drop-downs and search bar fare with 100,000 order lines of 35 columns:
// each choice in the supplier column's drop-down and each key typed into the search bar, timed with the
// repaint that follows, as a clerk would wait for them.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

#include "platform/Grid.h"

namespace {
// Shared by lap; restarted before each timed step, so each lap measures one step.
QElapsedTimer timer;
// The slowest lap since the last reset. It is zeroed after the fill and after the filter steps, so
// each section reports its own worst.
qint64 worst = 0;

// Events are processed before the clock is read, so the repaint a step queued is counted in that
// step's time.
void lap(const char* what, const QString& detail = {}) {
  QApplication::processEvents();  // the repaint is part of the wait
  const qint64 ms = timer.restart();
  worst = std::max(worst, ms);
  std::printf("%-46s %6lld ms  %s\n", what, static_cast<long long>(ms), detail.toUtf8().constData());
  std::fflush(stdout);
}

// Sends a press and a release with key code 0 and the character as text. sendEvent delivers them
// at once, so the line edit holds the new text before the caller's lap.
void typeKey(QWidget* w, QChar c) {
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
  QApplication::sendEvent(w, &release);
}

// First item whose text matches exactly, or nullptr if none does.
QListWidgetItem* entry(QListWidget* list, const QString& text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.first();
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  constexpr int kRows = 100000, kCols = 35, kSupplierCol = 4, kTitleCol = 8;
  const QStringList suppliers = {"인터파크", "교보문고", "예스24", "알라딘",  "반디",   "영풍",
                                 "기타(중고)", "북센",   "새도연", "북플러스", "현매_서울서적"};
  const QStringList words = {"봄", "여름", "가을", "겨울", "바다", "하늘", "소년", "별", "나무", "바람"};
  // Five given titles plus 30 generated ones make the 35 of kCols; column 8 is then retitled as
  // the title column.
  QStringList titles{"", "no", "ISBN", "주문처", "발주처"};
  for (int c = 5; c < kCols; ++c) titles << QStringLiteral("열%1").arg(c);
  titles[kTitleCol] = QStringLiteral("서명");
  Grid grid;
  grid.setColumns(titles);
  grid.setCheckColumn(true);
  grid.setSortable(true);
  grid.setColumnItems(kSupplierCol, suppliers);
  grid.setColumnFilter(kSupplierCol);
  grid.setSearchFooter(true);
  grid.resize(1400, 900);
  grid.show();
  QApplication::processEvents();

  Rows rows;
  rows.reserve(kRows);
  // Each row holds 33 cells. Read against the titles from column 2 on, these are the ISBN, the
  // school, the supplier at kSupplierCol, and the title at kTitleCol.
  for (int r = 0; r < kRows; ++r) {
    QStringList row;
    // Suppliers cycle with r % 11. Since 100,000 = 11 × 9,090 + 10, the first ten suppliers get
    // 9,091 lines each and the last gets 9,090.
    row << QString::number(9788900000000LL + (r * 7919) % kRows) << QStringLiteral("하늘초등학교 %1").arg(r % 300)
        << suppliers[r % suppliers.size()];
    for (int c = 5; c < kCols; ++c) {
      if (c == kTitleCol)
        row << QStringLiteral("%1의 %2 이야기 %3").arg(words[r % 10], words[(r / 10) % 10]).arg(r);
      else
        row << QString::number(r + c);
    }
    rows << row;
  }
  timer.start();
  grid.fill(rows, 2, 1);
  // The grid has taken its lines, so the source rows are dropped before timing the rest.
  rows.clear();
  lap("fill 100,000 lines of 35 columns");
  // Zeroed so the fill does not count as the slowest filter choice.
  worst = 0;

  // The supplier column's drop-down: open it, tick two suppliers, then "(All)".
  grid.openFilter(kSupplierCol);
  // The drop-down list that openFilter shows, found by its object name.
  auto* list = grid.findChild<QListWidget*>(QStringLiteral("gridFilterList"));
  lap("open the supplier drop-down");
  // Emitting the signal stands in for a click on the entry. The detail records how many lines
  // remain shown after it.
  emit list->itemClicked(entry(list, "교보문고"));
  lap("tick 교보문고", QStringLiteral("%1 lines shown").arg(grid.rowCount()));
  emit list->itemClicked(entry(list, "알라딘"));
  lap("tick 알라딘", QStringLiteral("%1 lines shown").arg(grid.rowCount()));
  emit list->itemClicked(entry(list, "교보문고"));
  lap("untick 교보문고", QStringLiteral("%1 lines shown").arg(grid.rowCount()));
  emit list->itemClicked(entry(list, "(All)"));
  lap("(All)", QStringLiteral("%1 lines shown").arg(grid.rowCount()));
  list->window()->close();
  const qint64 worstFilter = worst;
  worst = 0;

  // The search bar: a title typed key by key from the first cell, then next, then texts found nowhere.
  auto* text = grid.searchFooter()->findChild<QLineEdit*>(QStringLiteral("gridSearchText"));
  auto* next = grid.searchFooter()->findChild<QToolButton*>(QStringLiteral("gridSearchNext"));
  // Puts the current cell on the first line, so the search starts from there.
  grid.setCurrentCell(0, 1);
  text->setFocus();
  QApplication::processEvents();
  // Restarted so the setup above is not charged to the first key.
  timer.restart();
  for (QChar c : QStringLiteral("겨울의 바람 이야기 9")) {
    typeKey(text, c);
    // currentRowIndex is zero-based; the +1 prints the line number a clerk sees.
    lap("type a key", QStringLiteral("\"%1\" at line %2").arg(text->text()).arg(grid.currentRowIndex() + 1));
  }
  for (int i = 0; i < 3; ++i) {
    next->click();
    lap("next", QStringLiteral("at line %1").arg(grid.currentRowIndex() + 1));
  }
  // No lap follows the clear, so any work the clearing sets off is timed with the first key typed
  // after it.
  text->clear();
  for (QChar c : QStringLiteral("없는 책")) {
    typeKey(text, c);
    lap("type a key of a title no line holds", QStringLiteral("\"%1\"").arg(text->text()));
  }
  text->clear();
  for (QChar c : QStringLiteral("zzz")) {
    typeKey(text, c);
    lap("type a key of a Latin text no line holds", QStringLiteral("\"%1\"").arg(text->text()));
  }
  // The same with the lines of one supplier shown.
  grid.setFilter(kSupplierCol, {"알라딘"});
  lap("filter to 알라딘", QStringLiteral("%1 lines shown").arg(grid.rowCount()));
  text->clear();
  for (QChar c : QStringLiteral("없는")) {
    typeKey(text, c);
    lap("type a key, one supplier's lines shown", QStringLiteral("\"%1\"").arg(text->text()));
  }
  std::printf("slowest filter choice %lld ms, slowest key or next %lld ms\n", static_cast<long long>(worstFilter),
              static_cast<long long>(worst));
  return 0;
}
