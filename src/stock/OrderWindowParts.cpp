/*
 * Builds the widgets and checks the order windows share: date pickers, boxes that enable their
 * inputs, a splitter with the list grid beside the line grid, and the setup of list and line
 * grids. Ticked collects the ticked rows with the lines they name, and AllStoredLines and
 * StoredLineRow refuse any row whose row key is blank, naming it by grid row through
 * NotStoredLinesText. SupplierCellEdit keeps the cell's text from before the edit when it is built
 * and puts it back at once on a row with no row key. After the window's write, stored() decides
 * what the cell shows and whether the write counts.
 */
#include "stock/OrderWindowParts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <algorithm>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/StoredRows.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

namespace Stock {

QDateEdit* NewDatePicker(QWidget* parent, const QDate& date) {
  auto* d = new QDateEdit(date, parent);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  return d;
}

void InputsFollow(QCheckBox* box, std::initializer_list<QWidget*> inputs) {
  // Each input only follows later toggles and its enabled state is not set here, so the caller
  // must start the inputs in the state that matches the box.
  for (QWidget* w : inputs) QObject::connect(box, &QCheckBox::toggled, w, &QWidget::setEnabled);
}

QWidget* ListsBesideLines(QWidget* parent, const QString& caption, Grid* lists, Grid* lines, int listsWidth) {
  auto* side = new QWidget(parent);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(caption, side));
  layout->addWidget(lists, 1);
  auto* split = new QSplitter(Qt::Horizontal, parent);
  split->addWidget(side);
  split->addWidget(lines);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->setSizes({listsWidth, std::max(0, parent->width() - listsWidth)});
  return split;
}

void SetUpListGrid(Grid* grid, const QStringList& titles, const QList<int>& widths) {
  grid->setColumns(titles);
  grid->resetRows();
  // Only the first widths.size() columns are sized; any column past the list keeps its default
  // width.
  for (int c = 0; c < widths.size(); ++c) grid->setColumnWidth(c, widths[c]);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void EditableExcept(Grid* grid, std::initializer_list<int> readOnly) {
  grid->setEditable(true);
  for (int c : readOnly) grid->setColumnEditable(c, false);
}

void SetUpLineGrid(Grid* g, const QStringList& titles, const LineGridColumns& c, bool titleBox) {
  g->setColumns(titles);
  g->setCheckColumn(true, titleBox);
  EditableExcept(g, {0, c.no, c.idx, c.key});
  g->setTextColumns({c.isbn});
  g->setPrintKeyColumns({c.isbn, c.title});
  g->resetRows();
  g->setColumnWidth(0, 28);
  g->setColumnWidth(c.no, 36);
  g->setColumnWidth(c.isbn, 110);
  g->setColumnWidth(c.title, 220);
  for (int t : c.times) g->setColumnWidth(t, 150);
}

TickedLines Ticked(const Grid* grid, int keyCol, int idxCol) {
  TickedLines t;
  t.rows = grid->checkedRows();
  // lines[i] is always the line of rows[i]; AllStoredLines and the batch writes rely on that
  // pairing to get back to the grid row.
  for (int r : t.rows) t.lines.push_back({grid->cell(r, keyCol), grid->cell(r, idxCol)});
  return t;
}

bool AllStoredLines(const TickedLines& t) {
  QList<int> unkeyed;
  for (size_t i = 0; i < t.lines.size(); ++i)
    if (Trim(t.lines[i].idx).isEmpty()) unkeyed << t.rows[static_cast<qsizetype>(i)];
  if (unkeyed.isEmpty()) return true;
  Dialogs::message(NotStoredLinesText(unkeyed));
  return false;
}

bool StoredLineRow(const Grid* grid, int row, int idxCol) {
  if (!Trim(grid->cell(row, idxCol)).isEmpty()) return true;
  Dialogs::message(NotStoredLinesText({row}));
  return false;
}

QString NotStoredLinesText(const QList<int>& rows) {
  return QStringLiteral("저장된 주문건이 아닌 행은 처리할 수 없습니다: ") + StoredRows::RangesText(rows);
}

Rows TickedTexts(const Grid* grid) {
  const QList<int> ticked = grid->checkedRows();
  Rows rows;
  rows.reserve(ticked.size());
  for (int r : ticked) rows << grid->rowTexts(r);
  return rows;
}

SupplierCellEdit::SupplierCellEdit(Grid* grid, int row, int col, int idxCol)
    : grid_(grid), row_(row), col_(col), before_(grid->textBeforeEdit()), listed_(StoredLineRow(grid, row, idxCol)) {
  // A row without a row key gets its old text back right away, so the grid never shows a supplier
  // that was not stored.
  if (!listed_) grid_->setCell(row_, col_, before_);
}

bool SupplierCellEdit::stored(bool ran, LineSteps::Wrote written, const FormEdit::ChangedRow& passed,
                              const AttemptFound& found, bool keepTyped) const {
  // found.kept wins even when the write ran: the cell shows the supplier the clerk kept. Otherwise
  // a failed run (ran false) restores the text the list read.
  if (!ran || found.kept) {
    // The line keeps what it had (its order's supplier, when the clerk kept that): so does the cell.
    grid_->setCell(row_, col_, found.kept ? found.supplier : before_);
    return false;
  }
  // The line deleted since the list (or a step the write stands on without writing it changed): named; nothing
  // was stored.
  if (const QString why = LineSteps::NotWrittenText(written, passed, QStringLiteral("수정")); !why.isEmpty()) {
    // With keepTyped the clerk's text stays in the cell even though nothing was stored.
    if (!keepTyped) grid_->setCell(row_, col_, before_);
    Dialogs::message(why);
    return false;
  }
  // Declined: the line keeps what another station stored, the cell what the clerk chose.
  return written != LineSteps::Wrote::Declined;
}

void SupplierCellEdit::showTime(int timeCol, const AttemptFound& found, const QString& time) const {
  // An order that stands keeps its purchase time, which the cell shows.
  grid_->setCell(row_, timeCol, found.placed ? found.time : time);
}

}  // namespace Stock
