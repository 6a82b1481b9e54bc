/*
 * Wraps a QTableView around a GridModel that holds every stored row and the view's shown subset,
 * with a GridHeader for title boxes and filter buttons and a GridDelegate for editing. Public
 * calls take row numbers as shown, ignore out-of-range ones, forward to the model, and repaint the
 * header where check state may have changed. A listing runs beginListing, then listingRow for each
 * record, then endListing; it reuses rows that already exist and emits one change signal at the
 * end. Filters, multi-key sorting, search, XLS export and printing all read columns in their shown
 * order. The mouse handlers add a right-button popup and dragging rows by their number cell, and a
 * search bar can lie over the bottom of the rows.
 */
#include "platform/Grid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/GridDelegate.h"
#include "platform/GridHeader.h"
#include "platform/GridModel.h"
#include "platform/GridSearchFooter.h"
#include "platform/Printing.h"
#include "platform/SheetFormat.h"
#include "platform/XlsWriter.h"

// model_ is parented to the grid, so Qt deletes it with the view.
Grid::Grid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
  setModel(model_);
  auto* header = new GridHeader(model_, this);
  setHorizontalHeader(header);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  verticalHeader()->hide();
  // Fixed row heights keep a grid of 100,000 rows as cheap as one of ten.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Row height follows the font: a font 14 pixels high gives rows of 20.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  setItemDelegate(new GridDelegate(model_, this));
  // AnyKeyPressed lets typing on a cell open its editor with the typed key.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);
  setContextMenuPolicy(Qt::DefaultContextMenu);

  // The header is repainted because a title box in section 0 can reflect the rows' checks.
  model_->userToggled = [this](int row, bool on) {
    emit checkToggled(row, on);
    horizontalHeader()->viewport()->update();
  };
  // textBeforeEdit_ holds the cell's prior text only while cellEdited handlers run. The outer
  // value is restored afterwards, so an edit made from inside a handler leaves the outer edit's
  // text intact.
  model_->userEdited = [this](int row, int col, const QString& before) {
    const QString outer = std::exchange(textBeforeEdit_, before);
    emit cellEdited(row, col);
    textBeforeEdit_ = outer;
  };
  header->filterClicked = [this](int col) { openFilter(col); };
  connect(header, &QHeaderView::sectionClicked, this, &Grid::headerClicked);
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { emit cellClicked(i.row(), i.column()); });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex&) {
            // A cleared current index is reported as row and column -1.
            emit currentCellChanged(now.isValid() ? now.row() : -1, now.isValid() ? now.column() : -1);
          });
}

Grid::~Grid() = default;

// ---- shape ----

void Grid::setColumns(const QStringList& titles) {
  // The column count is set first, so cols has one entry per title before the titles are written.
  setColCount(static_cast<int>(titles.size()));
  for (int c = 0; c < titles.size(); ++c) model_->cols[c].title = titles[c];
  emit model_->headerDataChanged(Qt::Horizontal, 0, static_cast<int>(titles.size()) - 1);
}

void Grid::setColCount(int count) {
  // Negative counts are treated as zero.
  count = std::max(0, count);
  model_->setColCount(count);
  // A filter of a column that went filters nothing more.
  auto& f = model_->filters;
  // filters is ordered by column, so its last key is the highest filtered column. With count 3 and
  // filters on columns 1 and 4, only column 4's filter is erased, and the remaining filters are
  // re-applied.
  if (!f.empty() && f.rbegin()->first >= count) {
    f.erase(f.lower_bound(count), f.end());
    model_->applyFilters();
    emit filterChanged();
  }
}
int Grid::colCount() const { return model_->columnCount(); }

void Grid::setTitle(int col, const QString& text) {
  if (col < 0 || col >= colCount()) return;
  model_->cols[col].title = text;
  emit model_->headerDataChanged(Qt::Horizontal, col, col);
}

QString Grid::title(int col) const { return col >= 0 && col < colCount() ? model_->cols[col].title : QString(); }

QStringList Grid::titles() const {
  QStringList out;
  for (const auto& c : model_->cols) out << c.title;
  return out;
}

int Grid::rowCount() const { return model_->rowCount(); }

void Grid::setRowCount(int count) {
  count = std::max(0, count);
  // Growing appends empty rows at the end; shrinking drops rows from the end.
  const int now = rowCount();
  if (count > now)
    model_->insertEmpty(now, count - now);
  else
    model_->remove(count, now - count);
  horizontalHeader()->viewport()->update();
}

// Only the storage's capacity changes; the row count does not.
void Grid::reserveRows(int count) { model_->rows.reserve(static_cast<size_t>(std::max(0, count))); }

int Grid::addRow() {
  model_->insertEmpty(rowCount(), 1);
  return rowCount() - 1;
}

int Grid::addRow(const QStringList& texts) {
  // Texts beyond the last column are dropped by setCell's range check.
  const int r = addRow();
  setCells(r, 0, texts);
  return r;
}

// Out-of-range positions are clamped: -5 inserts at the top, and anything past the end appends.
void Grid::insertRow(int row) { model_->insertEmpty(std::clamp(row, 0, rowCount()), 1); }
void Grid::removeRow(int row) { removeRows(row, 1); }

// count is cut to the rows that exist: with 10 rows, removing 5 from row 8 removes 2.
void Grid::removeRows(int row, int count) {
  if (row < 0 || row >= rowCount() || count <= 0) return;
  model_->remove(row, std::min(count, rowCount() - row));
  horizontalHeader()->viewport()->update();
}

void Grid::clearRows() {
  // filterChanged is emitted only when rows were filtered before the reset. Clearing quiet and
  // listed_ also ends any listing that was under way.
  const bool wasFiltered = isFiltered();
  model_->quiet = false;
  model_->resetTo(0);
  listed_ = 0;
  if (wasFiltered) emit filterChanged();
}

void Grid::resetRows() {
  const bool wasFiltered = isFiltered();
  model_->quiet = false;
  // Unlike clearRows, one row remains after this reset; endListing relies on that for an empty
  // result.
  model_->resetTo(1);
  listed_ = 0;
  horizontalHeader()->viewport()->update();
  if (wasFiltered) emit filterChanged();
}

// ---- cells ----

QString Grid::cell(int row, int col) const {
  // Only the row is checked here; the column is passed on to the model's text lookup.
  if (row < 0 || row >= rowCount()) return QString();
  return model_->text(model_->at(row), col);
}

void Grid::setCell(int row, int col, const QString& text) {
  // Writes to a cell that does not exist are ignored silently.
  if (row < 0 || row >= rowCount() || col < 0 || col >= colCount()) return;
  model_->setText(row, col, text);
}

void Grid::setCells(int row, int firstCol, const QStringList& texts) {
  for (int i = 0; i < texts.size(); ++i) setCell(row, firstCol + i, texts[i]);
}

// Rows are built off-model and appended in one step. Each row's texts start at firstCol and stop
// at the last column: with 5 columns, firstCol 3 and a row of 4 texts, n is 2, so only columns 3
// and 4 are filled. Returns the index of the first new row.
int Grid::appendRows(const Rows& rows, int firstCol, bool checked) {
  const int first = rowCount();
  const int width = colCount();
  firstCol = std::max(0, firstCol);
  std::vector<GridModel::Row> more(static_cast<size_t>(rows.size()));
  for (qsizetype i = 0; i < rows.size(); ++i) {
    GridModel::Row& row = more[static_cast<size_t>(i)];
    row.checked = checked;
    const int n = std::min<int>(static_cast<int>(rows[i].size()), std::max(0, width - firstCol));
    for (int c = 0; c < n; ++c) model_->putText(row, firstCol + c, rows[i][c]);
  }
  model_->append(std::move(more));
  horizontalHeader()->viewport()->update();
  return first;
}

// Rows taken from a source store no text, only which source they use and their key in it, from +
// i. The source index is the count of sources after the push, so it starts at 1. Consecutive calls
// with the same source share one entry.
int Grid::appendRows(std::shared_ptr<const GridRowSource> source, qsizetype from, qsizetype count, bool checked) {
  const int first = rowCount();
  if (!source || count <= 0) return first;
  auto& sources = model_->sources;
  if (sources.empty() || sources.back() != source) sources.push_back(std::move(source));
  const auto index = static_cast<quint32>(sources.size());
  std::vector<GridModel::Row> more(static_cast<size_t>(count));
  for (qsizetype i = 0; i < count; ++i) {
    GridModel::Row& r = more[static_cast<size_t>(i)];
    r.checked = checked;
    r.source = index;
    r.key = static_cast<quint32>(from + i);
  }
  model_->append(std::move(more));
  horizontalHeader()->viewport()->update();
  return first;
}

void Grid::setRowColor(int row, const QColor& color) {
  if (row < 0 || row >= rowCount()) return;
  model_->at(row).color = color;
  // Only the background role of the whole row is announced as changed.
  if (colCount() > 0) emit model_->dataChanged(model_->index(row, 0), model_->index(row, colCount() - 1), {Qt::BackgroundRole});
}

QColor Grid::rowColor(int row) const { return row >= 0 && row < rowCount() ? model_->at(row).color : QColor(); }

void Grid::setRowTag(int row, quint32 tag) {
  if (row >= 0 && row < rowCount()) model_->at(row).tag = tag;
}

quint32 Grid::rowTag(int row) const { return row >= 0 && row < rowCount() ? model_->at(row).tag : 0; }

// A row out of range yields colCount empty strings, so callers can index any column.
QStringList Grid::rowTexts(int row) const {
  const int n = colCount();
  QStringList out;
  out.reserve(n);
  if (row < 0 || row >= rowCount()) {
    out.resize(n);
    return out;
  }
  const auto& at = model_->at(row);
  for (int c = 0; c < n; ++c) out << model_->text(at, c);
  return out;
}

// A row out of range counts as blank.
bool Grid::rowIsBlank(int row) const {
  if (row < 0 || row >= rowCount()) return true;
  const auto& at = model_->at(row);
  for (int c = 0; c < colCount(); ++c)
    if (!model_->blank(at, c)) return false;
  return true;
}

// Linear scan from `from` (a negative value starts at 0); -1 when no row matches.
int Grid::findRow(int col, const QString& text, int from) const {
  for (int r = std::max(0, from); r < rowCount(); ++r)
    if (model_->textEquals(model_->at(r), col, text)) return r;
  return -1;
}

// ---- check boxes ----

void Grid::setCheckColumn(bool on, bool titleBox) {
  // true maps to a title box that ticks every row.
  setCheckColumn(on, titleBox ? TitleBox::TicksAll : TitleBox::None);
}

bool Grid::isTitleBoxChecked() const { return model_->aloneChecked; }

// A title box is set only while the check column is on, and at most one of the two kinds is ever
// set.
void Grid::setCheckColumn(bool on, TitleBox titleBox) {
  model_->checkColumn = on;
  model_->titleBox = on && titleBox == TitleBox::TicksAll;
  model_->aloneBox = on && titleBox == TitleBox::Alone;
  if (rowCount() > 0) emit model_->dataChanged(model_->index(0, 0), model_->index(rowCount() - 1, 0));
  horizontalHeader()->viewport()->update();
}

bool Grid::hasCheckColumn() const { return model_->checkColumn; }
bool Grid::isChecked(int row) const { return row >= 0 && row < rowCount() && model_->at(row).checked; }

void Grid::setChecked(int row, bool checked) {
  if (row < 0 || row >= rowCount()) return;
  model_->setChecked(row, checked);
  horizontalHeader()->viewport()->update();
}

void Grid::setAllChecked(bool checked) {
  model_->setAllChecked(checked);
  horizontalHeader()->viewport()->update();
}

QList<int> Grid::checkedRows() const {
  QList<int> out;
  for (int r = 0; r < rowCount(); ++r)
    if (model_->at(r).checked) out << r;
  return out;
}

int Grid::checkedCount() const { return model_->shownChecked(); }

// With no boxes this is false, so toggleAllChecked then checks all.
bool Grid::allChecked() const {
  const int boxes = model_->shownBoxes();
  return boxes > 0 && model_->shownChecked() == boxes;
}

void Grid::toggleAllChecked() {
  const bool on = !allChecked();
  setAllChecked(on);
  emit allCheckedToggled(on);
}

// Section 0 with a ticking box toggles every row. With a standalone box it flips only that box's
// own state. Any other click sorts. Shift adds the column as a further key, or flips its order if
// it is already a key. A plain click sorts by that column alone: with keys [(2, ascending)],
// clicking 2 gives descending, and clicking 3 gives (3, ascending).
void Grid::headerClicked(int section) {
  if (section == 0 && model_->titleBox) {
    toggleAllChecked();
    return;
  }
  if (section == 0 && model_->aloneBox) {
    model_->aloneChecked = !model_->aloneChecked;
    horizontalHeader()->viewport()->update();
    emit titleBoxToggled(model_->aloneChecked);
    return;
  }
  if (!sortable_) return;
  auto turned = [](Qt::SortOrder o) { return o == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder; };
  if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
    auto it = std::find_if(sortKeys_.begin(), sortKeys_.end(), [&](const SortKey& k) { return k.first == section; });
    if (it != sortKeys_.end())
      it->second = turned(it->second);
    else
      sortKeys_ << SortKey(section, Qt::AscendingOrder);
    sortRows(QList<SortKey>(sortKeys_));
    return;
  }
  const bool again = sortKeys_.size() == 1 && sortKeys_.first().first == section;
  sortRows(section, again ? turned(sortKeys_.first().second) : Qt::AscendingOrder);
}

// ---- listing ----

void Grid::beginListing() {
  // quiet stays set until endListing, which then emits a single dataChanged over the whole grid.
  resetRows();
  model_->quiet = true;
}

int Grid::listingRow() {
  // Existing rows are filled first, starting with the one row resetRows leaves; a row is added
  // only when they run out.
  const int r = listed_ < rowCount() ? listed_ : addRow();
  model_->unblank(model_->at(r));  // a listed record has its box, whatever it holds
  ++listed_;
  return r;
}

int Grid::listedCount() const { return listed_; }

// Each record gets an unchecked row; returns the number of records listed.
int Grid::fill(const Rows& rows, int firstCol, int numberCol, WhenEmpty whenEmpty) {
  beginListing();
  for (const Row& row : rows) {
    const int r = listingRow();
    setCells(r, firstCol, row);
    setChecked(r, false);
  }
  return endListing(numberCol, whenEmpty == WhenEmpty::SayNothingFound);
}

// Rows beyond the last listed one are removed. With no records, the grid is brought back to a
// single empty row and may show a message. Numbering is applied when numberCol is valid.
int Grid::endListing(int numberCol, bool showEmptyMessage) {
  const int n = listed_;
  if (model_->quiet) {
    model_->quiet = false;
    if (rowCount() > 0 && colCount() > 0)
      emit model_->dataChanged(model_->index(0, 0), model_->index(rowCount() - 1, colCount() - 1));
  }
  if (n == 0) {
    if (rowCount() != 1) resetRows();
    if (showEmptyMessage) Dialogs::message(emptyResultText());
    return 0;
  }
  setRowCount(n);
  if (numberCol >= 0) numberRows(numberCol);
  return n;
}

// Numbers every stored row 1, 2, … in storage order, hidden rows included. Texts are written
// straight into the rows and announced with one dataChanged for the column.
void Grid::numberRows(int col) {
  if (col < 0 || col >= colCount()) return;
  numberCol_ = col;
  auto& rows = model_->rows;
  for (size_t r = 0; r < rows.size(); ++r) model_->putText(rows[r], col, QString::number(r + 1));
  model_->maybeCompact();
  if (rowCount() > 0) emit model_->dataChanged(model_->index(0, col), model_->index(rowCount() - 1, col));
}

// An invalid column turns numbering off (-1).
void Grid::setNumberColumn(int col) { numberCol_ = col >= 0 && col < colCount() ? col : -1; }
int Grid::numberColumn() const { return numberCol_; }

// The message endListing shows for an empty result.
QString Grid::emptyResultText() { return QStringLiteral("검색결과가 없습니다. "); }

// ---- editing ----

void Grid::setEditable(bool editable) {
  // Applies to every existing column; columns added later keep their own setting.
  for (auto& c : model_->cols) c.editable = editable;
}

void Grid::setColumnEditable(int col, bool editable) {
  if (col >= 0 && col < colCount()) model_->cols[col].editable = editable;
}

bool Grid::isColumnEditable(int col) const { return col >= 0 && col < colCount() && model_->cols[col].editable; }

void Grid::setColumnItems(int col, const QStringList& items) {
  if (col >= 0 && col < colCount()) model_->cols[col].items = items;
}

QStringList Grid::columnItems(int col) const { return col >= 0 && col < colCount() ? model_->cols[col].items : QStringList(); }

void Grid::setColumnNumeric(int col, bool numeric) {
  if (col < 0 || col >= colCount()) return;
  model_->cols[col].numeric = numeric;
  // Numeric columns also get the number editor, and non-numeric ones the text editor.
  model_->cols[col].editor = numeric ? Editor::Number : Editor::Text;
}

// ReadOnly is stored as not editable with the text editor; columnEditor rebuilds ReadOnly from the
// editable flag.
void Grid::setColumnEditor(int col, Editor editor) {
  if (col < 0 || col >= colCount()) return;
  GridModel::Column& c = model_->cols[col];
  c.editable = editor != Editor::ReadOnly;
  c.editor = editor == Editor::ReadOnly ? Editor::Text : editor;
  c.numeric = editor == Editor::Number;
}

Grid::Editor Grid::columnEditor(int col) const {
  if (col < 0 || col >= colCount() || !model_->cols[col].editable) return Editor::ReadOnly;
  return model_->cols[col].editor;
}

void Grid::setColumnEditors(const QList<Editor>& editors) {
  for (int c = 0; c < editors.size(); ++c) setColumnEditor(c, editors[c]);
}

// Returns true when no editor is open. Input that a line edit's validator rejects is refused, and
// the editor stays open with false returned. Otherwise the text is committed to the model and the
// editor closed.
bool Grid::commitEdit() {
  auto* delegate = static_cast<GridDelegate*>(itemDelegate());
  QWidget* editor = delegate->open;
  if (!editor || !editor->isVisible()) return true;
  if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->validator() && !line->hasAcceptableInput()) {
    GridDelegate::refuse(line);
    return false;
  }
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

bool Grid::eventFilter(QObject* watched, QEvent* event) {
  // A click in this window outside the open editor (on a button, say) first puts the edit in.
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    QWidget* editor = static_cast<GridDelegate*>(itemDelegate())->open;
    // Only presses in the grid's own window count. Returning true swallows the press when the edit
    // could not be committed.
    if (editor && editor->isVisible() && w->window() == window() && w != editor && !editor->isAncestorOf(w) &&
        !commitEdit())
      return true;
  }
  return QTableView::eventFilter(watched, event);
}

void Grid::setColumnAlignment(int col, Qt::Alignment alignment) {
  if (col < 0 || col >= colCount()) return;
  model_->cols[col].alignment = alignment;
  // The whole column is repainted so the new alignment shows.
  if (rowCount() > 0) emit model_->dataChanged(model_->index(0, col), model_->index(rowCount() - 1, col));
}

// ---- current cell ----

int Grid::currentRowIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
int Grid::currentCol() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

// An invalid row or column leaves the current cell as it is.
void Grid::setCurrentCell(int row, int col) {
  const QModelIndex i = model_->index(row, col);
  if (i.isValid()) setCurrentIndex(i);
}

// ---- sorting ----

void Grid::setColumnSortMode(int col, SortMode mode) {
  if (col >= 0 && col < colCount()) model_->cols[col].sortMode = mode;
}

Grid::SortMode Grid::columnSortMode(int col) const {
  return col >= 0 && col < colCount() ? model_->cols[col].sortMode : SortMode::Auto;
}

void Grid::setSortable(bool sortable) {
  sortable_ = sortable;
  horizontalHeader()->setSortIndicatorShown(sortable);
}

bool Grid::isSortable() const { return sortable_; }

void Grid::sortRows(int col, Qt::SortOrder order) { sortRows(QList<SortKey>{SortKey(col, order)}); }

// Keys on columns that do not exist are dropped. If none remain, the order and stored keys stay
// unchanged. With keys (1, ascending) and (3, descending), rows are sorted by 3 and then stably by
// 1, so rows tied on 1 stay in column 3's order. The indicator shows only the first key.
void Grid::sortRows(const QList<SortKey>& keys) {
  QList<SortKey> valid;
  for (const SortKey& k : keys)
    if (k.first >= 0 && k.first < colCount()) valid << k;
  if (valid.isEmpty()) return;
  sortKeys_ = valid;
  // Stable sorts from the last key to the first leave the first key deciding first.
  for (qsizetype i = valid.size() - 1; i >= 0; --i) model_->sortBy(valid[i].first, valid[i].second);
  if (sortable_) horizontalHeader()->setSortIndicator(valid.first().first, valid.first().second);
}

// Parsing uses the C locale, so the decimal point is always a dot: "3.5" gives 3.5. Text such as
// "abc" is refused without parsing. A leading space passes the first-character test because the
// text is trimmed before parsing.
double Grid::numberKey(const QString& text, bool* ok) {
  *ok = false;
  if (text.isEmpty()) return 0;
  const QChar c = text.at(0);
  if (!c.isDigit() && c != u'-' && c != u'+' && c != u'.' && c != u' ') return 0;  // cheap refusal of plain text
  return QLocale::c().toDouble(text.trimmed(), ok);
}

// Accepts a four-digit year, then a month and day of one or two digits separated by '-', '.' or
// '/', optionally followed after a space or 'T' by hours:minutes and optional seconds. Missing
// time parts capture as empty and read as 0, giving midnight. Impossible dates or times fail. The
// value is taken as UTC, so keys compare without time-zone shifts.
double Grid::dateKey(const QString& text, bool* ok) {
  *ok = false;
  if (text.size() < 8 || !text.at(0).isDigit()) return 0;  // cheap refusal of plain text
  static const QRegularExpression re(QStringLiteral(
      "^\\s*(\\d{4})[-./](\\d{1,2})[-./](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return 0;
  const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  if (!d.isValid() || !t.isValid()) return 0;
  *ok = true;
  return static_cast<double>(QDateTime(d, t, Qt::UTC).toMSecsSinceEpoch());
}

// Any mode other than Text ranks numbers, then dates, then texts, and compares values within the
// first two groups. "10" against "9" gives 1, where text order would put "10" first. "abc" against
// "5" gives 1, because text ranks after numbers.
int Grid::compareTexts(const QString& a, const QString& b, SortMode mode) {
  if (mode == SortMode::Text) return a.compare(b, Qt::CaseInsensitive);
  auto kindOf = [](const QString& t, double& v) {
    bool ok = false;
    if (v = numberKey(t, &ok); ok) return 0;
    if (v = dateKey(t, &ok); ok) return 1;
    return 2;
  };
  double x = 0, y = 0;
  const int kx = kindOf(a, x), ky = kindOf(b, y);
  if (kx != ky) return kx < ky ? -1 : 1;  // numbers, then dates, then texts
  if (kx < 2) return x < y ? -1 : x > y ? 1 : 0;
  return a.compare(b, Qt::CaseInsensitive);
}

// ---- export and print ----

void Grid::setTextColumns(const QSet<int>& cols) { textCols_ = cols; }
QSet<int> Grid::textColumns() const { return textCols_; }

// Returns false when the dialog is cancelled or overwriting is refused. The completion message
// adds the note SheetFormat builds from writeXls's result, when that note is not empty.
bool Grid::exportXls() {
  const QString chosen = Dialogs::saveFileName(QString(), QString(), QStringLiteral("XLS (*.xls)"));
  if (chosen.isEmpty()) return false;
  // The dialog asked about the name chosen; a file the added extension names is asked about here.
  const QString name = XlsWriter::withExtension(chosen);
  if (name != chosen && QFileInfo::exists(name) &&
      !Dialogs::questionDefaultNo(QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?")))
    return false;
  const QString note = SheetFormat::cutCellsNote(writeXls(name));
  Dialogs::message(QStringLiteral("엑셀다운로드 완료") + (note.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + note));
  return true;
}

int Grid::writeXls(const QString& fileName) const {
  // The columns in the order shown, each under its own title and in its own format.
  const QList<int> order = shownColumns(true);
  QSet<int> asText;
  for (int i = 0; i < order.size(); ++i)
    if (textCols_.contains(order[i])) asText << i;
  // Sheet row 0 holds the titles, so grid row r is written to sheet row r + 1.
  return XlsWriter::write(fileName, QStringLiteral("ResultSheet"), rowCount() + 1, static_cast<int>(order.size()),
                          [this, &order](int r, int c) { return r == 0 ? title(order[c]) : cell(r - 1, order[c]); },
                          asText);
}

void Grid::setPrintKeyColumns(const QList<int>& cols) { printKeys_ = cols; }

// Hidden columns are left out. Key columns are given as positions within the printed order, not as
// logical columns.
bool Grid::print(const Printing::PageTexts& pageTexts) {
  Printing::Table t;
  t.page = pageTexts;
  const QList<int> order = shownColumns(false);
  for (int c : order) {
    t.columns << c;
    t.widths << columnWidth(c);
    t.titles << title(c);
    t.alignments << model_->cols[c].alignment;
  }
  // What each page repeats when the columns go over several pages.
  QList<int> keys = printKeys_;
  if (hasCheckColumn()) keys.prepend(0);
  if (numberCol_ >= 0) keys << numberCol_;
  for (int i = 0; i < order.size(); ++i)
    if (keys.contains(order[i])) t.keyColumns << i;
  t.rows = rowCount();
  // The check column prints as boxes only when column 0 is shown first.
  t.checkColumn = hasCheckColumn() && !order.isEmpty() && order.first() == 0;
  t.cell = [this](int r, int c) { return cell(r, c); };
  t.checked = [this](int r) { return isChecked(r); };
  t.boxed = [this](int r) { return !model_->at(r).blank; };
  t.font = font();
  return Printing::printTable(t, this);
}

// Visual order via the header's logical indices; withHidden includes hidden columns too.
QList<int> Grid::shownColumns(bool withHidden) const {
  QList<int> out;
  const QHeaderView* h = horizontalHeader();
  for (int v = 0; v < colCount(); ++v) {
    const int c = h->logicalIndex(v);
    if (c >= 0 && (withHidden || !isColumnHidden(c))) out << c;
  }
  return out;
}

// ---- filter drop-downs ----

QString Grid::allValuesText() { return QStringLiteral("(All)"); }

void Grid::setColumnFilter(int col, bool on) {
  if (col < 0 || col >= colCount()) return;
  model_->cols[col].filter = on;
  // Switching a column's filter off also drops the values it was filtering on.
  if (!on && model_->filters.count(col)) setFilter(col, {});
  horizontalHeader()->viewport()->update();
}

bool Grid::hasColumnFilter(int col) const { return col >= 0 && col < colCount() && model_->cols[col].filter; }

void Grid::setColumnFilterValues(int col, const QStringList& values) {
  if (col >= 0 && col < colCount()) model_->cols[col].filterValues = values;
}

// Explicit filter values come first, then the column's editor items. Otherwise the list is built
// from every stored row, filtered-out ones included, and sorted by compareTexts.
QStringList Grid::filterChoices(int col) const {
  if (col < 0 || col >= colCount()) return {};
  const GridModel::Column& c = model_->cols[col];
  if (!c.filterValues.isEmpty()) return c.filterValues;
  if (!c.items.isEmpty()) return c.items;
  // The texts the column holds, every row's, each once.
  QSet<QString> seen;
  QStringList out;
  for (const auto& row : model_->rows) {
    QString t = model_->text(row, col);
    if (!seen.contains(t)) {
      seen.insert(t);
      out << std::move(t);
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return compareTexts(a, b) < 0; });
  return out;
}

void Grid::setFilter(int col, const QStringList& values) {
  if (col < 0 || col >= colCount()) return;
  auto& f = model_->filters;
  // An empty list removes the column's filter; if there was none, nothing changes and no signal is
  // sent.
  if (values.isEmpty()) {
    if (!f.erase(col)) return;
  } else {
    f[col] = QSet<QString>(values.begin(), values.end());
  }
  // The current cell stays where its row is still shown.
  const QModelIndex cur = currentIndex();
  const int storedRow = cur.isValid() ? model_->stored(cur.row()) : -1;
  model_->applyFilters();
  if (storedRow >= 0) {
    int view = storedRow;
    if (model_->filtered) {
      // shown holds the stored indices of the shown rows in ascending order. With shown [2, 5, 9],
      // stored row 5 is view row 1. A row the new filter hides leaves the current index as Qt set
      // it.
      const auto it = std::lower_bound(model_->shown.begin(), model_->shown.end(), storedRow);
      view = it != model_->shown.end() && *it == storedRow ? static_cast<int>(it - model_->shown.begin()) : -1;
    }
    if (view >= 0) setCurrentIndex(model_->index(view, cur.column()));
  }
  horizontalHeader()->viewport()->update();
  emit filterChanged();
}

// Chosen values come in the order of the current choices; values no longer offered follow in set
// order.
QStringList Grid::filterValues(int col) const {
  const auto it = model_->filters.find(col);
  if (it == model_->filters.end()) return {};
  QStringList out;
  for (const QString& v : filterChoices(col))
    if (it->second.contains(v)) out << v;
  for (const QString& v : it->second)  // chosen values no longer offered
    if (!out.contains(v)) out << v;
  return out;
}

void Grid::clearFilter() {
  if (model_->filters.empty()) return;
  model_->filters.clear();
  model_->applyFilters();
  horizontalHeader()->viewport()->update();
  emit filterChanged();
}

bool Grid::isFiltered() const { return model_->filtered; }
int Grid::allRowCount() const { return static_cast<int>(model_->rows.size()); }

void Grid::openFilter(int col) {
  if (!hasColumnFilter(col)) return;
  // Any earlier popup found under that object name is closed first.
  if (auto* old = findChild<QFrame*>(QStringLiteral("gridFilterPopup"))) old->close();
  auto* popup = new FilterPopup(this, col);
  auto* h = static_cast<GridHeader*>(horizontalHeader());
  const QRect title = h->sectionRect(col);
  auto* list = popup->findChild<QListWidget*>();
  const int rowHeight = std::max(list->sizeHintForRow(0), fontMetrics().height() + 4);
  // Width is at least the title's width, the widest entry plus 48, and 140 pixels. Height fits the
  // list but stops at 20 rows: 50 entries at 20 pixels each give min(1006, 400) = 400.
  const int width = std::max({title.width(), list->sizeHintForColumn(0) + 48, 140});
  const int height = std::min(list->count() * rowHeight + 6, 20 * rowHeight);
  popup->resize(width, height);
  popup->move(h->viewport()->mapToGlobal(title.bottomLeft() + QPoint(0, 1)));
  popup->show();
  list->setFocus();
}

// ---- search footer ----

void Grid::setSearchFooter(bool shown) {
  // Repeating the current state does nothing.
  if (shown == bool(footer_)) return;
  if (shown) {
    footer_ = new SearchFooter(this);
    footer_->show();
    // By pixels, so that the last row can come to rest above the bar.
    setVerticalScrollMode(ScrollPerPixel);
  } else {
    delete footer_;
    footer_ = nullptr;
  }
  updateGeometries();
}

QWidget* Grid::searchFooter() const { return footer_; }

int Grid::footerHeight() const { return footer_ ? footer_->sizeHint().height() : 0; }

void Grid::updateGeometries() {
  // inGeometries_ stops re-entry, since moving the bar or changing the scroll range can call this
  // again.
  if (inGeometries_) return;
  inGeometries_ = true;
  QTableView::updateGeometries();
  if (footer_) {
    // The bar lies over the bottom of the rows' area; the rows may scroll up from under it.
    const int h = footerHeight();
    const QRect area = viewport()->geometry();
    footer_->setGeometry(area.left(), area.bottom() + 1 - h, area.width(), h);
    footer_->raise();
    QScrollBar* bar = verticalScrollBar();
    // The range grows by the bar's height: rows 1000 pixels tall in a 400-pixel area under a
    // 30-pixel bar give a maximum of 630 instead of 600.
    if (verticalScrollMode() == ScrollPerPixel && rowCount() > 0 && area.height() > h)
      bar->setMaximum(std::max(0, verticalHeader()->length() - area.height() + h));
  }
  inGeometries_ = false;
}

void Grid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QTableView::scrollTo(index, hint);
  if (!footer_ || !index.isValid()) return;
  // A cell under the bar is not in sight: scroll on until it clears it.
  const int below = visualRect(index).bottom() - (viewport()->height() - footerHeight());
  if (below <= 0) return;
  if (verticalScrollMode() == ScrollPerPixel) verticalScrollBar()->setValue(verticalScrollBar()->value() + below);
}

// Cells are numbered row * shown-column count + position among shown columns, and the search wraps
// around. With 3 rows and 4 columns, the current cell at row 2, position 3 is 11; a forward search
// starts at 12, which wraps to 0. fromCurrent includes the current cell. Each cell is tested at
// most once, because left counts down from total.
bool Grid::findText(const QString& text, const FindOptions& o) {
  const QList<int> cols = shownColumns(false);
  const qint64 nc = cols.size(), nr = rowCount();
  if (text.isEmpty() || nc == 0 || nr == 0) return false;
  const qint64 total = nr * nc;
  const qint64 cur = currentIndex().isValid() && cols.contains(currentCol())
                         ? qint64(currentRowIndex()) * nc + cols.indexOf(currentCol())
                         : -1;
  qint64 at;
  if (cur < 0)
    at = o.backwards ? total - 1 : 0;
  else
    at = o.fromCurrent ? cur : cur + (o.backwards ? -1 : 1);
  // The double modulo wraps -1 to total - 1 as well.
  at = (at % total + total) % total;
  const GridModel::Needle n = GridModel::needle(text, o.matchCase, o.wholeCell);
  const int step = o.backwards ? -1 : 1;
  int r = static_cast<int>(at / nc), k = static_cast<int>(at % nc);
  for (qint64 left = total; left > 0;) {
    // Row by row, each row's cells in the order shown.
    const auto& row = model_->at(r);
    for (; k >= 0 && k < nc && left > 0; k += step, --left) {
      if (model_->matches(row, cols[k], n)) {
        setCurrentCell(r, cols[k]);
        scrollTo(model_->index(r, cols[k]));
        return true;
      }
    }
    // The next row starts at its first shown column going forward, or its last going backward.
    k = step > 0 ? 0 : static_cast<int>(nc) - 1;
    r += step;
    if (r == nr) r = 0;
    if (r < 0) r = static_cast<int>(nr) - 1;
  }
  return false;
}

// ---- moving ----

void Grid::setColumnsMovable(bool movable) { horizontalHeader()->setSectionsMovable(movable); }

void Grid::setRowsMovable(bool movable) {
  rowsMovable_ = movable;
  viewport()->setMouseTracking(movable);
}

bool Grid::rowsMovable() const { return rowsMovable_; }

// Renumbering after the move keeps the number column in 1, 2, … order.
void Grid::moveRow(int from, int to) {
  const int n = rowCount();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  model_->moveRow(from, to);
  if (numberCol_ >= 0) numberRows(numberCol_);
}

// The row a dragged row goes before (rowCount: after the last), from where the pointer is.
int Grid::dropRowAt(const QPoint& pos) const {
  const int row = rowAt(pos.y());
  // Above the rows gives 0; below the last row gives rowCount. Within a row, the upper half drops
  // before it and the lower half after it.
  if (row < 0) return pos.y() < 0 ? 0 : rowCount();
  const QRect r = visualRect(model_->index(row, 0));
  return pos.y() < r.center().y() ? row : row + 1;
}

// A press on a number cell becomes a drag only after the pointer has moved the platform's drag
// distance.
void Grid::mouseMoveEvent(QMouseEvent* event) {
  if (dragRow_ >= 0 && (event->buttons() & Qt::LeftButton)) {
    const QPoint pos = event->position().toPoint();
    if (!dragging_ && (pos - dragStart_).manhattanLength() >= QApplication::startDragDistance()) dragging_ = true;
    if (dragging_) {
      dropAt_ = dropRowAt(pos);
      viewport()->update();
      event->accept();
      return;
    }
  }
  // Without a button held, the cursor over number cells shows that rows can be taken there.
  if (rowsMovable_ && numberCol_ >= 0 && !(event->buttons() & Qt::LeftButton)) {
    // The number cells are where rows are taken to move them.
    const QModelIndex i = indexAt(event->position().toPoint());
    viewport()->setCursor(i.isValid() && i.column() == numberCol_ ? Qt::SizeVerCursor : Qt::ArrowCursor);
  }
  QTableView::mouseMoveEvent(event);
}

// The drop line is drawn over the finished table at the top of the target row, or below the last
// row.
void Grid::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (!dragging_ || dropAt_ < 0) return;
  // Where the row would go: a line between two rows.
  int y = 0;
  if (dropAt_ < rowCount())
    y = visualRect(model_->index(dropAt_, 0)).top();
  else if (rowCount() > 0)
    y = visualRect(model_->index(rowCount() - 1, 0)).bottom() + 1;
  QPainter p(viewport());
  p.setPen(QPen(palette().color(QPalette::Highlight), 2));
  p.drawLine(0, y, viewport()->width(), y);
}

// ---- popup menu and the right button ----

void Grid::setPopupMenu(QMenu* menu) { popup_ = menu; }
QMenu* Grid::popupMenu() const { return popup_; }

// The grid takes over the right button only when it has a menu or something listens to
// popupRequested; otherwise the base view handles it.
bool Grid::rightButtonRule() const {
  return popup_ || isSignalConnected(QMetaMethod::fromSignal(&Grid::popupRequested));
}

void Grid::mousePressEvent(QMouseEvent* event) {
  // The press makes the clicked cell current and marks rightPressed_, so that a release with no
  // matching press opens nothing.
  if (event->button() == Qt::RightButton && rightButtonRule()) {
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid()) {
      setCurrentIndex(i);
      emit cellClicked(i.row(), i.column());
    }
    rightPressed_ = true;
    event->accept();
    return;
  }
  // Drag state is cleared on every other press, so a press off the number column starts no drag.
  dragRow_ = -1;
  dragging_ = false;
  if (event->button() == Qt::LeftButton && rowsMovable_ && numberCol_ >= 0) {
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid() && i.column() == numberCol_) {
      dragRow_ = i.row();
      dragStart_ = event->position().toPoint();
    }
  }
  QTableView::mousePressEvent(event);
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && rightButtonRule()) {
    event->accept();
    if (!rightPressed_) return;
    rightPressed_ = false;
    const QPoint global = event->globalPosition().toPoint();
    emit popupRequested(global);
    if (popup_) popup_->popup(global);
    return;
  }
  // A press without a drag falls through as a normal click.
  if (event->button() == Qt::LeftButton && dragRow_ >= 0) {
    const int from = dragRow_;
    const bool moved = dragging_;
    const int drop = moved ? dropRowAt(event->position().toPoint()) : -1;
    dragRow_ = dropAt_ = -1;
    dragging_ = false;
    viewport()->update();
    if (moved) {
      event->accept();
      // The drop position counts the dragged row, so drops below it shift up by one: dragging row
      // 2 to drop position 5 moves it to row 4, and dropping at 0 moves it to 0.
      const int to = drop > from ? drop - 1 : drop;
      if (to != from && to >= 0 && to < rowCount()) {
        moveRow(from, to);
        setCurrentCell(to, currentCol() >= 0 ? currentCol() : numberCol_);
        emit rowMoved(from, to);
      }
      return;
    }
  }
  QTableView::mouseReleaseEvent(event);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
  // The signal follows the base handling, which may already have opened an editor.
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex i = indexAt(event->position().toPoint());
  if (i.isValid()) emit cellDoubleClicked(i.row(), i.column());
}

void Grid::contextMenuEvent(QContextMenuEvent* event) {
  // The menu opens on the right button's release (above); the keyboard's menu key opens it at the
  // current cell.
  if (!rightButtonRule() || event->reason() == QContextMenuEvent::Mouse) {
    event->accept();
    return;
  }
  const QRect r = visualRect(currentIndex());
  // With no current cell, the menu opens at the viewport's top-left corner.
  const QPoint global = viewport()->mapToGlobal(r.isValid() ? r.center() : QPoint(0, 0));
  emit popupRequested(global);
  if (popup_) popup_->popup(global);
  event->accept();
}
