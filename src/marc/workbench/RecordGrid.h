#pragma once
// A record grid of the work bench on the shared grid: the work-bench row's columns in fixed places, a
// check box in column 0 with the title box that ticks every row, sorting by the titles (Shift adds a
// column; column 2, the record key, sorts as text), cells the user may type into, and the page's record
// memo, which shows column 21 of the current row: it follows every change of the current row (a click,
// the keys, a tick, which makes its row current, a drag, a removal) and every write of that row's
// record, whoever makes it, and is emptied when the grid is filled anew. The grid remembers which row
// the memo's record came from, so that an apply writes it there and nowhere else.
//
// A row keeps its identity through sorts and removals: rowHandle() gives a handle that rowOf() finds
// again (-1 once the row is gone or the grid was filled anew). Rows that do not come from MARCTEXT (the
// ISO record table) are marked foreign, so that nothing stores them under their number. Each row also
// keeps the state its record was read in (readState), so that two rows of one record never speak for each
// other.
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "marc/record/OwnRecordWork.h"
#include "marc/workbench/BenchRow.h"
#include "marc/workbench/RecordRows.h"
#include "platform/Grid.h"

class QPlainTextEdit;

class TRecordGrid : public Grid {
  Q_OBJECT
 public:
  // columns: Bench::kRecordCols, or Bench::kWorkCols for the project work grid.
  TRecordGrid(int columns, bool seriesByField, QWidget* parent = nullptr);

  void setRecordMemo(QPlainTextEdit* memo) { memo_ = memo; }
  // Makes the row current in the column that is current (column 1 instead of the check box's).
  void makeCurrent(int row);
  // Shows the row's record in the memo, as that row's.
  void showInMemo(int row);
  // The row whose record the memo holds; -1 when it holds none (nothing was shown since the grid was
  // filled, or that row is gone).
  int memoRow() const { return rowOf(memoRow_); }

  // Empties the grid to one empty row (as before a search).
  void resetToEmptyRow();
  // Appends rows of the work-bench layout (columns from 0 on), unticked; returns the first one's index.
  int appendRecordRows(const Rows& rows);
  // Appends the rows (none: nothing changes); when the grid holds only the empty row resetToEmptyRow()
  // leaves, the rows take its place, so that a fill after a reset starts at the top. Returns the index of
  // the first row appended.
  int appendInPlaceOfEmptyRow(const Rows& rows);
  // Drops a last row that is still empty (the row a fill started from), unless it is the only row.
  void dropTrailingEmptyRow();

  // What each row's record was read as (TReadState); it follows its row through sorts, drags and the
  // removal of other rows, and a new fill forgets it.
  TReadState readState(int row) const;
  void setReadState(int row, const TReadState& state);
  // Rows a search read from MARCTEXT, from row `first` on: each one's state is that of its text as read.
  void noteReadRows(int first, const Rows& rows);
  // Rows of copies kept in a list or a project, from row `first` on, with the state each copy was kept with.
  void noteCopies(int first, const Rows& rows, const QStringList& versions);

  // Whether a row read stored record `no` (its read state names it); whether any row read one.
  bool holdsRecord(qint64 no) const { return held_.value(no) > 0; }
  bool holdsAnyRecord() const;
  // Whether the memo holds the row's record with what the clerk typed into it since and did not apply.
  bool memoTyped(int row) const;
  // The memo's text, as it stands, is no typing of the clerk's (a tool put it there).
  void noteMemoShown();
  // The station's own update of a stored record, made in another window: each row that read the record in the
  // state the update found, and whose record the clerk changed neither in its cell nor (unapplied) in the memo,
  // takes the record as stored (its view, its ISBN as stored, its state), and the memo follows it. The others
  // keep what they read: their store asks, naming the work (MarcText::OwnWorkBy).
  void followOwnWrite(const MarcText::OwnRecordWrite& write);

  QPersistentModelIndex rowHandle(int row) const;
  int rowOf(const QPersistentModelIndex& handle) const;
  void markForeign(int row);
  bool isForeign(int row) const;

  static QString hintText();

 private:
  void followCurrentRow(int row);
  // Shows a record written into the memo's row (cells from..to were written).
  void followRecordWrite(const QModelIndex& from, const QModelIndex& to);
  void clearMemo();
  void showMemo(const QString& text);

  QPlainTextEdit* memo_ = nullptr;
  QPersistentModelIndex memoRow_;
  bool memoFromRow_ = false;  // the memo was given a row's record (memoRow_ turns invalid when the row goes)
  QString memoRecord_;        // the record of that row as the memo last took it
  QString memoShown_;         // the memo's text as shown then (what the clerk typed since differs)
  QList<QPersistentModelIndex> foreign_;
  std::vector<TReadState> reads_;  // by row tag - 1
  QHash<qint64, int> held_;        // the rows' read states by the record they name
};

// What one window stored itself: for each stored record, the state it last stored it in and where from (a
// row of one of its record grids, or the record editor opened from it), so that a row, or the editor, that
// asks before it writes over a change can say the window made that change itself, and from which row.
class TStoredHere {
 public:
  // The window's name, as the editor's question names it ("마크다운로드 창").
  explicit TStoredHere(QString window) : window_(std::move(window)) {}
  // Row `row` of `grid` (on the page captioned `page`) stored record `no` in `version`.
  void noteRow(qint64 no, const QString& version, TRecordGrid* grid, int row, const QString& page);
  // The record editor opened from the window stored record `no` in `version`.
  void noteEditor(qint64 no, const QString& version);
  // Who stored record `no` in `version`, as a row of `asking` names it ("이 창의 1행", "이 창의 상세검색 탭
  // 2행", "이 창의 마크수정 창"), or, with no grid, as the editor names it ("마크다운로드 창의 ISBN일괄검색 탭
  // 1행"); empty when this window did not store that state last.
  QString by(qint64 no, const QString& version, const TRecordGrid* asking) const;

 private:
  struct Entry {
    QString version;
    bool editor = false;
    QPointer<TRecordGrid> grid;
    QPersistentModelIndex row;
    QString page;
  };
  QString window_;
  QHash<qint64, Entry> last_;
};

// A page of the work bench as its tools see it: the page's record grid and record memo, and the window's
// note of what it stored itself (none: the page keeps none).
class TRecordPage : public TRecordRows {
 public:
  TRecordPage(TRecordGrid* grid, QPlainTextEdit* memo, TStoredHere* storedHere = nullptr, QString caption = {})
      : grid_(grid), memo_(memo), storedHere_(storedHere), caption_(std::move(caption)) {}
  TRecordGrid* grid() const { return grid_; }
  QPlainTextEdit* memo() const { return memo_; }

  int rowCount() const override;
  int colCount() const override;
  QString title(int col) const override;
  QString cell(int row, int col) const override;
  void setCell(int row, int col, const QString& text) override;
  bool isChecked(int row) const override;
  void setChecked(int row, bool checked) override;
  int currentRow() const override;
  void setCurrentRow(int row) override;
  QString memoText() const override;
  void setMemoText(const QString& text) override;
  void repaintNow() override;
  TReadState readState(int row) const override { return grid_->readState(row); }
  void setReadState(int row, const TReadState& state) override { grid_->setReadState(row, state); }
  QString storedHereBy(int row, qint64 no, const QString& version) const override;
  void noteStoredHere(int row, qint64 no, const QString& version) override;

 private:
  TRecordGrid* grid_;
  QPlainTextEdit* memo_;
  TStoredHere* storedHere_;
  QString caption_;
};
