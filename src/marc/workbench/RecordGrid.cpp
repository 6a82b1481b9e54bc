#include "marc/workbench/RecordGrid.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <algorithm>

#include "app/Panel.h"
#include "marc/record/MarcTextVersion.h"
#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

using namespace Bench;

TRecordGrid::TRecordGrid(int columns, bool seriesByField, QWidget* parent) : Grid(parent) {
  setColumns(RecordGridTitles(columns, seriesByField));
  setCheckColumn(true, true);
  setSortable(true);
  // The record key sorts as text: key 10 before key 9.
  setColumnSortMode(kSno, SortMode::Text);
  setEditable(true);
  setColumnEditable(kCheck, false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setSectionsMovable(false);
  // Rows move by their running number, which follows them; columns stay where the tools expect them.
  setNumberColumn(kNo);
  setRowsMovable(true);
  setToolTip(hintText());
  setColumnWidth(kCheck, 28);
  setColumnWidth(kNo, 40);
  setColumnWidth(kRecord, 160);
  setTextColumns({kIsbn, kSearchIsbn, kRegNo});
  resetToEmptyRow();
  connect(this, &Grid::cellClicked, this, [this](int row, int col) {
    // A tick leaves Qt's current cell where it was; the row ticked becomes current, as on any other cell.
    if (col == kCheck && row != currentRowIndex()) makeCurrent(row);
    showInMemo(row);
  });
  connect(this, &Grid::currentCellChanged, this, [this](int row, int) { followCurrentRow(row); });
  connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] {
    if (memoFromRow_ && !memoRow_.isValid()) followCurrentRow(currentRowIndex());
  });
  // A new fill: the memo's record belongs to no row shown now.
  connect(model(), &QAbstractItemModel::modelReset, this, [this] { clearMemo(); });
  // Every write of a cell comes this way, whoever makes it (a search filling the row again, a batch form,
  // the editor, a typed cell), so none can leave the memo on the record from before.
  connect(model(), &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) { followRecordWrite(from, to); });
}

namespace {
// A record stored before line and paragraph separators were kept out of data may still hold them; the
// memo would show them as line breaks and the next apply cut the field there, so they show as "|", as
// a line break inside data does.
QString MemoRecordText(QString record) {
  return record.replace(QChar::LineSeparator, u'|').replace(QChar::ParagraphSeparator, u'|');
}
}  // namespace

void TRecordGrid::makeCurrent(int row) { setCurrentCell(row, currentCol() > kCheck ? currentCol() : kNo); }

void TRecordGrid::showInMemo(int row) {
  if (row < 0 || row >= rowCount()) return;
  memoRow_ = rowHandle(row);
  memoFromRow_ = true;
  memoRecord_ = cell(row, kRecord);
  showMemo(MemoRecordText(memoRecord_));
}

void TRecordGrid::showMemo(const QString& text) {
  if (!memo_) return;
  SetMemoText(memo_, text);
  memoShown_ = MemoText(memo_);
}

void TRecordGrid::noteMemoShown() {
  if (memo_) memoShown_ = MemoText(memo_);
}

bool TRecordGrid::memoTyped(int row) const {
  return memo_ && memoFromRow_ && row >= 0 && row == memoRow() && MemoText(memo_) != memoShown_;
}

void TRecordGrid::followRecordWrite(const QModelIndex& from, const QModelIndex& to) {
  if (from.column() > kRecord || to.column() < kRecord) return;
  const int row = memoRow();
  if (row < from.row() || row > to.row()) return;
  const QString record = cell(row, kRecord);
  // The record is as the memo took it: what the clerk typed into the memo meanwhile stays.
  if (record == memoRecord_) return;
  memoRecord_ = record;
  if (!memo_) return;
  // The apply writes the memo's own record back with its lines sorted; the memo keeps the clerk's order,
  // each line as the record took it (text typed after a field's end inside that field).
  const QString typed = MemoText(memo_);
  if (SortedRecordText(typed) == MemoRecordText(record)) {
    const QString entered = MarcTypedToText(typed);
    if (entered != typed) SetMemoText(memo_, entered);
    // The memo holds what the row now holds.
    memoShown_ = MemoText(memo_);
    return;
  }
  showMemo(MemoRecordText(record));
}

void TRecordGrid::followCurrentRow(int row) {
  if (row >= 0) {
    // Moving within the row keeps what the user typed into the memo.
    if (row != memoRow()) showInMemo(row);
  } else if (memoFromRow_ && !memoRow_.isValid()) {
    clearMemo();
  }
}

void TRecordGrid::clearMemo() {
  memoRow_ = QPersistentModelIndex();
  memoFromRow_ = false;
  memoRecord_.clear();
  showMemo(QString());
}

QString TRecordGrid::hintText() {
  return QStringLiteral("분류,저자기호,페이지,삽도,크기,가격,총서명,총서번호 cell을 수정하면 마크에 반영됩니다.");
}

void TRecordGrid::resetToEmptyRow() {
  resetRows();
  foreign_.clear();
  reads_.clear();
  held_.clear();
}

bool TRecordGrid::holdsAnyRecord() const {
  return std::any_of(held_.begin(), held_.end(), [](int rows) { return rows > 0; });
}

void TRecordGrid::followOwnWrite(const MarcText::OwnRecordWrite& write) {
  if (!holdsRecord(write.no)) return;
  const QString key = QString::number(write.no);
  for (int r = 0; r < rowCount(); ++r) {
    const TReadState read = readState(r);
    // Read in another state (another station's change before the work), holding another key typed over its
    // own, or changed by the clerk: left as it is.
    if (read.no != write.no || read.version != write.before || Trim(cell(r, kSno)) != key || isForeign(r)) continue;
    if (MarcText::VersionOfText(cell(r, kRecord)) != read.version || memoTyped(r)) continue;
    for (const auto& [col, text] : AppliedColumns(write.text))
      if (col != kKind && col != kDone) setCell(r, col, text);
    setCell(r, kIsbn, write.isbn);
    setReadState(r, {write.no, write.after, false});
  }
}

TReadState TRecordGrid::readState(int row) const {
  const quint32 tag = rowTag(row);
  return tag > 0 && tag <= reads_.size() ? reads_[tag - 1] : TReadState();
}

void TRecordGrid::setReadState(int row, const TReadState& state) {
  if (row < 0 || row >= rowCount()) return;
  ++held_[state.no];
  const quint32 tag = rowTag(row);
  if (tag > 0 && tag <= reads_.size()) {
    if (--held_[reads_[tag - 1].no] <= 0) held_.remove(reads_[tag - 1].no);
    reads_[tag - 1] = state;
    return;
  }
  reads_.push_back(state);
  setRowTag(row, static_cast<quint32>(reads_.size()));
}

void TRecordGrid::noteReadRows(int first, const Rows& rows) {
  for (qsizetype i = 0; i < rows.size(); ++i) {
    qint64 no = 0;
    if (TryStrToInt64(Trim(rows[i].value(kSno)), no) && no > 0)
      setReadState(first + static_cast<int>(i), {no, MarcText::VersionOfText(rows[i].value(kRecord)), false});
  }
}

void TRecordGrid::noteCopies(int first, const Rows& rows, const QStringList& versions) {
  for (qsizetype i = 0; i < rows.size(); ++i) {
    qint64 no = 0;
    if (TryStrToInt64(Trim(rows[i].value(kSno)), no) && no > 0)
      setReadState(first + static_cast<int>(i), {no, versions.value(i), true});
  }
}

int TRecordGrid::appendRecordRows(const Rows& rows) { return appendRows(rows, 0, false); }

int TRecordGrid::appendInPlaceOfEmptyRow(const Rows& rows) {
  if (rows.isEmpty()) return rowCount();
  if (rowCount() == 1 && rowTexts(0).join(QString()).isEmpty()) clearRows();
  return appendRecordRows(rows);
}

void TRecordGrid::dropTrailingEmptyRow() {
  const int last = rowCount() - 1;
  if (last < 1) return;
  for (int c = 0; c < colCount(); ++c)
    if (!cell(last, c).isEmpty()) return;
  removeRow(last);
}

QPersistentModelIndex TRecordGrid::rowHandle(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  return QPersistentModelIndex(model()->index(row, 0));
}

int TRecordGrid::rowOf(const QPersistentModelIndex& handle) const {
  return handle.isValid() && handle.model() == model() ? handle.row() : -1;
}

void TRecordGrid::markForeign(int row) {
  if (row < 0 || row >= rowCount() || isForeign(row)) return;
  foreign_.removeIf([](const QPersistentModelIndex& i) { return !i.isValid(); });
  foreign_ << rowHandle(row);
}

bool TRecordGrid::isForeign(int row) const {
  for (const QPersistentModelIndex& i : foreign_)
    if (i.isValid() && i.row() == row) return true;
  return false;
}

// ---- what the window stored itself ----

void TStoredHere::noteRow(qint64 no, const QString& version, TRecordGrid* grid, int row, const QString& page) {
  last_.insert(no, {version, false, grid, grid ? grid->rowHandle(row) : QPersistentModelIndex(), page});
}

void TStoredHere::noteEditor(qint64 no, const QString& version) { last_.insert(no, {version, true, nullptr, {}, {}}); }

QString TStoredHere::by(qint64 no, const QString& version, const TRecordGrid* asking) const {
  const auto it = last_.constFind(no);
  if (it == last_.constEnd() || version.isEmpty() || it->version != version) return {};
  const QString here = asking ? QStringLiteral("이 창의 ") : window_ + QStringLiteral("의 ");
  if (it->editor) return asking ? QStringLiteral("이 창의 마크수정 창") : QStringLiteral("마크수정 창");
  const int row = it->grid ? it->grid->rowOf(it->row) : -1;
  if (row < 0) return here + QStringLiteral("다른 행(지금은 목록에 없는 행)");
  const QString page = it->grid == asking || it->page.isEmpty() ? QString() : it->page + QStringLiteral(" 탭 ");
  return here + page + QStringLiteral("%1행").arg(row + 1);
}

// ---- the page as the tools see it ----

int TRecordPage::rowCount() const { return grid_->rowCount(); }
int TRecordPage::colCount() const { return grid_->colCount(); }
QString TRecordPage::title(int col) const { return grid_->title(col); }
QString TRecordPage::cell(int row, int col) const { return grid_->cell(row, col); }
void TRecordPage::setCell(int row, int col, const QString& text) { grid_->setCell(row, col, text); }
bool TRecordPage::isChecked(int row) const { return grid_->isChecked(row); }
void TRecordPage::setChecked(int row, bool checked) { grid_->setChecked(row, checked); }

int TRecordPage::currentRow() const {
  // As long as no cell has had the focus, the first row counts as current.
  const int r = grid_->currentRowIndex();
  if (r >= 0) return r;
  return grid_->rowCount() > 0 ? 0 : -1;
}

void TRecordPage::setCurrentRow(int row) {
  if (row < 0 || row >= grid_->rowCount()) return;
  grid_->makeCurrent(row);
  grid_->showInMemo(row);
}

QString TRecordPage::memoText() const { return memo_ ? MemoText(memo_) : QString(); }

QString TRecordPage::storedHereBy(int row, qint64 no, const QString& version) const {
  (void)row;
  return storedHere_ ? storedHere_->by(no, version, grid_) : QString();
}

void TRecordPage::noteStoredHere(int row, qint64 no, const QString& version) {
  if (storedHere_) storedHere_->noteRow(no, version, grid_, row, caption_);
}

void TRecordPage::setMemoText(const QString& text) {
  if (memo_) SetMemoText(memo_, text);
  // What a tool puts into the memo is no typing of the clerk's.
  grid_->noteMemoShown();
}

void TRecordPage::repaintNow() {
  grid_->viewport()->repaint();
  if (memo_) memo_->viewport()->repaint();
}

// ---- the ticked rows ----

TReadState TRecordRows::readStateOf(int row, qint64 no) const {
  const TReadState s = readState(row);
  return s.no == no ? s : TReadState();
}

QList<int> TRecordRows::tickedRows() const {
  QList<int> out;
  for (int r = 0; r < rowCount(); ++r)
    if (isChecked(r)) out << r;
  return out;
}

int TRecordRows::tickedCount() const {
  int n = 0;
  for (int r = 0; r < rowCount(); ++r)
    if (isChecked(r)) ++n;
  return n;
}
