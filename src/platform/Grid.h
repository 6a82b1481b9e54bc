#pragma once
// The listing grid every work window uses: a QTableView over a compact model of texts, with a
// cell-style API. Rows are data rows counted from 0; the title row is not a row (a grid that the
// system describes with RowCount n holds n - 1 rows here). Columns count from 0 as usual.
//
// Typical listing:
//   grid->setColumns({"", "no", "ISBN", "서명", "idx"});
//   grid->setCheckColumn(true);          // check box per row in column 0, check-all box in its title
//   grid->hideColumn(4);                 // key column
//   grid->beginListing();                // one empty row
//   while (q.next()) {
//     const int r = grid->listingRow();  // row 0 first, then appended rows
//     grid->setCell(r, 2, q.value("isbn").toString());
//   }
//   grid->endListing(1);                 // numbers column 1; nothing found: "검색결과가 없습니다. "
//
// Right-button rule: when a popup menu is set (or popupRequested is connected), a right press makes
// the cell under the pointer current and emits cellClicked as a left click would; the release opens
// the menu at the pointer.
//
// The grid is a QTableView: column widths, hidden key columns (hideColumn), selection behaviour and
// edit triggers are Qt's own calls. Hidden columns are exported but not printed.
//
// Rows filtered out by a title cell's filter drop-down stay in the grid but are not rows of it while
// the filter holds: rowCount, cell, checkedRows, the title box, export and print see the rows shown,
// so an action never reaches a row the user cannot see. A new listing (resetRows, fill, beginListing)
// drops the filter. Columns moved by dragging their titles keep their numbers; export and print follow
// the order shown. Rows moved by dragging keep their texts and ticks, and the running numbers follow.
#include <QColor>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <memory>

#include "platform/Printing.h"
#include "platform/Rows.h"

class GridModel;
class QMenu;

// Rows whose texts are made when they are asked for (rows of a large file kept in a compact form).
// Asked on the grid's thread only.
class GridRowSource {
 public:
  virtual ~GridRowSource() = default;
  // The text of column col (below 64) of the source's row `row`.
  virtual QString text(qsizetype row, int col) const = 0;
};

class Grid : public QTableView {
  Q_OBJECT

 public:
  explicit Grid(QWidget* parent = nullptr);
  ~Grid() override;

  // ---- shape ----
  // Sets the column count and the titles; rows keep their texts in the columns that remain.
  void setColumns(const QStringList& titles);
  void setColCount(int count);
  int colCount() const;
  void setTitle(int col, const QString& text);
  QString title(int col) const;
  QStringList titles() const;

  int rowCount() const;
  // Adds empty rows at the end or drops rows from the end.
  void setRowCount(int count);
  // Room for this many rows in all, before a long fill.
  void reserveRows(int count);
  // Appends one empty row, or a row with texts from column 0 on; returns its index.
  int addRow();
  int addRow(const QStringList& texts);
  void insertRow(int row);
  void removeRow(int row);
  void removeRows(int row, int count);
  // No rows at all.
  void clearRows();
  // One empty, unticked row (what listing windows show before and after an empty search). Not
  // named reset(): that is the view's own slot.
  void resetRows();

  // ---- cells ----
  // Outside the grid: reading gives "", writing is ignored.
  QString cell(int row, int col) const;
  void setCell(int row, int col, const QString& text);
  // Texts from firstCol on.
  void setCells(int row, int firstCol, const QStringList& texts);
  // Appends the rows at once (each row's texts from firstCol on, ticked or not); cheaper than a row
  // and a cell at a time for long lists. Returns the index of the first row appended.
  int appendRows(const Rows& rows, int firstCol = 0, bool checked = false);
  // Appends the rows from..from+count-1 of the source, which the grid keeps until its rows are cleared
  // or all removed; a text set on such a row is the row's own from then on. Returns the index of the
  // first row.
  int appendRows(std::shared_ptr<const GridRowSource> source, qsizetype from, qsizetype count, bool checked = false);
  // A row's background; an invalid colour gives the default back. The colour goes with its row.
  void setRowColor(int row, const QColor& color);
  QColor rowColor(int row) const;
  // A number the window keeps with a row (0 until one is set; a new row has none): never shown, exported
  // or printed, it moves with its row through sorts and drags and goes when the row goes.
  void setRowTag(int row, quint32 tag);
  quint32 rowTag(int row) const;
  QStringList rowTexts(int row) const;
  // Every cell of the row is empty or blanks alone (characters up to U+0020); no text is made.
  bool rowIsBlank(int row) const;
  // First row, from `from` on, whose column col equals text exactly; -1 when none.
  int findRow(int col, const QString& text, int from = 0) const;

  // ---- check boxes (column 0) ----
  // A check box in every row's column 0; titleBox adds one in column 0's title cell that ticks
  // every row (or unticks them all when every row is ticked). Column 0 may still hold a text.
  void setCheckColumn(bool on, bool titleBox = true);
  // Alone: the title cell's box is ticked and unticked by itself and ticks no row.
  enum class TitleBox { None, TicksAll, Alone };
  void setCheckColumn(bool on, TitleBox titleBox);
  bool isTitleBoxChecked() const;  // of an Alone box
  bool hasCheckColumn() const;
  bool isChecked(int row) const;
  void setChecked(int row, bool checked);
  void setAllChecked(bool checked);
  QList<int> checkedRows() const;
  int checkedCount() const;
  // State of the title box: every row ticked (and at least one row).
  bool allChecked() const;
  // What a click on the title box does.
  void toggleAllChecked();

  // ---- filling from rows ----
  enum class WhenEmpty { KeepEmptyRow, SayNothingFound };
  // Shows the rows, each row's texts from firstCol on, unticked, and numbers numberCol 1, 2, 3, ...
  // (-1: no numbers). No rows: one empty row, and with SayNothingFound "검색결과가 없습니다. " is
  // shown. Returns the number of rows shown.
  int fill(const Rows& rows, int firstCol = 0, int numberCol = -1, WhenEmpty whenEmpty = WhenEmpty::SayNothingFound);

  // ---- listing row by row ----
  void beginListing();
  // The row for the next record: the empty row of beginListing first, then new rows.
  int listingRow();
  // Rows added since beginListing.
  int listedCount() const;
  // Drops the spare row and numbers numberCol 1, 2, 3, ... (numberCol -1: no numbers). When nothing
  // was listed the grid keeps one empty row and, with showEmptyMessage, "검색결과가 없습니다. " is
  // shown. Returns the number of rows listed.
  int endListing(int numberCol, bool showEmptyMessage = true);
  // Writes 1, 2, 3, ... into col of every row (rows filtered out too, in the grid's order), and keeps
  // col as the running-number column that moved rows renumber.
  void numberRows(int col);
  void setNumberColumn(int col);
  int numberColumn() const;  // -1: none
  static QString emptyResultText();  // "검색결과가 없습니다. "

  // ---- editing ----
  // Cells are read-only unless their column is editable.
  void setEditable(bool editable);
  void setColumnEditable(int col, bool editable);
  bool isColumnEditable(int col) const;
  // Edits of col pick from a drop-down list of these items (typing another text is allowed).
  void setColumnItems(int col, const QStringList& items);
  QStringList columnItems(int col) const;
  // How a column's cells are edited: ReadOnly; Text (a line, or with items a drop-down that also takes
  // a typed text); List (a drop-down of the column's items and nothing else, stored as soon as one is
  // picked); Memo (several lines in a box that drops down over the cells below); Spin (whole numbers,
  // with the arrows and the Up and Down keys to count); Number (numbers, as setColumnNumeric). A text
  // that does not fit the editor never goes into the cell (see setColumnNumeric).
  enum class Editor { ReadOnly, Text, List, Memo, Spin, Number };
  void setColumnEditor(int col, Editor editor);
  Editor columnEditor(int col) const;
  // One editor per column from column 0 on: a window's column table.
  void setColumnEditors(const QList<Editor>& editors);
  // Edits of col take numbers only (thousands may be grouped): a key that makes no number is refused
  // with a message naming the column, and a text that is no number never goes into the cell.
  void setColumnNumeric(int col, bool numeric = true);
  // An open cell editor puts its text into the cell and closes, as leaving the cell would; a click
  // elsewhere in the grid's window does this before the click is handled. False when the text could
  // not go in (the editor then stays open).
  bool commitEdit();
  // While cellEdited is handled: the text the cell held before the edit (to put back what the edit
  // could not store).
  QString textBeforeEdit() const { return textBeforeEdit_; }
  void setColumnAlignment(int col, Qt::Alignment alignment);

  // ---- current cell ----
  int currentRowIndex() const;  // -1 when none
  int currentCol() const;
  void setCurrentCell(int row, int col);

  // ---- sorting ----
  // A click on a column title sorts by that column (again: the other way round); a Shift-click adds
  // the column as a further key (or turns its order round). Whole rows move, every column with them.
  // By default a column tells its kinds of text apart: numbers sort as numbers and come first, then
  // dates ("2015-1-21", "2015/01/21 10:20") by date, then other texts by character codes without regard
  // to case. A column set to Text sorts every text that way, so key "10" comes before "9". Equal rows
  // keep their order.
  enum class SortMode { Auto, Text };
  void setColumnSortMode(int col, SortMode mode);
  SortMode columnSortMode(int col) const;
  void setSortable(bool sortable);
  bool isSortable() const;
  void sortRows(int col, Qt::SortOrder order);
  // Sorts by several columns, the first one deciding first.
  using SortKey = QPair<int, Qt::SortOrder>;
  void sortRows(const QList<SortKey>& keys);

  // ---- filter drop-downs ----
  // A drop-down in col's title cell lists "(All)" and the column's values, each with a check box:
  // ticking values shows only the rows holding one of them, "(All)" shows every row again. The values
  // offered are those handed in (setColumnFilterValues), else the column's items, else the distinct
  // texts the column holds.
  void setColumnFilter(int col, bool on = true);
  bool hasColumnFilter(int col) const;
  void setColumnFilterValues(int col, const QStringList& values);
  QStringList filterChoices(int col) const;
  // Shows only the rows whose col holds one of values (none: the column filters nothing), as ticking
  // them in the drop-down does; filters of several columns all hold.
  void setFilter(int col, const QStringList& values);
  QStringList filterValues(int col) const;
  void clearFilter();
  bool isFiltered() const;
  // Rows in the grid, filtered out or not.
  int allRowCount() const;
  // Opens col's drop-down below its title cell, as a click on its arrow does.
  void openFilter(int col);
  static QString allValuesText();  // "(All)"

  // ---- search footer ----
  // A search bar under the rows: a text, next and previous, match case and whole cell. Typing looks
  // from the current cell on; next and previous from the cell after or before it, round the end.
  void setSearchFooter(bool shown);
  QWidget* searchFooter() const;  // null while there is none
  struct FindOptions {
    bool matchCase = false;
    bool wholeCell = false;
    bool backwards = false;
    bool fromCurrent = false;  // the current cell itself may be the one found
  };
  // Makes the next shown cell holding text current (rows and columns as shown); false when none does.
  bool findText(const QString& text, const FindOptions& options);
  // As the view's own, and clear of the search bar.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  // ---- moving ----
  // Columns move by dragging their titles; code still names them by their numbers.
  void setColumnsMovable(bool movable);
  // Rows move by dragging their running-number cell (numberColumn).
  void setRowsMovable(bool movable);
  bool rowsMovable() const;
  // Moves a row so that it becomes row to; the running numbers are written anew.
  void moveRow(int from, int to);

  // ---- export and print ----
  // Columns written as text by exportXls even where they hold digits (ISBN columns).
  void setTextColumns(const QSet<int>& cols);
  QSet<int> textColumns() const;
  // The grid export: save dialog for .xls files, ".xls" appended to a name without extension (a file of
  // that name is overwritten only when the user says so), the titles and every row (hidden columns too)
  // on the sheet "ResultSheet", then "엑셀다운로드 완료" (saying how many cells were cut to what a cell
  // holds, if any were). False when the dialog was cancelled or the file kept; a failure to write throws
  // AppError.
  bool exportXls();
  // The same without dialog or message, to the given file name (taken as it is); returns how many
  // cells were cut.
  int writeXls(const QString& fileName) const;
  // The grid print: preview "Print overview" (fit to page, landscape), printer dialog, print of the
  // shown columns in the chosen orientation, with the page texts on every page. False when cancelled.
  // Where the columns need more than a page's width at a readable size, they go over several pages,
  // the key columns (the check box, the running number and those set here) on every one.
  bool print(const Printing::PageTexts& pageTexts = {});
  void setPrintKeyColumns(const QList<int>& cols);

  // ---- popup menu ----
  void setPopupMenu(QMenu* menu);  // not owned
  QMenu* popupMenu() const;

  // How sorting compares two cell texts (<0, 0, >0).
  static int compareTexts(const QString& a, const QString& b, SortMode mode = SortMode::Auto);
  // The number a text sorts as; ok false for texts that are no number.
  static double numberKey(const QString& text, bool* ok);
  // The moment a date text sorts as (milliseconds since the epoch); ok false for texts that are no date.
  static double dateKey(const QString& text, bool* ok);

 signals:
  void cellClicked(int row, int col);
  void cellDoubleClicked(int row, int col);
  // An edit in place ended and changed the text (textBeforeEdit() tells what it was).
  void cellEdited(int row, int col);
  // The user ticked or unticked one row's box.
  void checkToggled(int row, bool checked);
  // The user clicked the title box; every row now has this state.
  void allCheckedToggled(bool checked);
  // The user clicked a title box that stands alone.
  void titleBoxToggled(bool checked);
  void currentCellChanged(int row, int col);
  void popupRequested(const QPoint& globalPos);
  // The rows shown changed with a filter.
  void filterChanged();
  // The user dragged a row to another place.
  void rowMoved(int from, int to);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void updateGeometries() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool rightButtonRule() const;
  void headerClicked(int section);
  int footerHeight() const;
  int dropRowAt(const QPoint& pos) const;
  QList<int> shownColumns(bool withHidden) const;

  GridModel* model_;
  QMenu* popup_ = nullptr;
  QSet<int> textCols_;
  bool sortable_ = false;
  QList<SortKey> sortKeys_;
  bool rightPressed_ = false;
  int listed_ = 0;
  int numberCol_ = -1;
  QList<int> printKeys_;
  QWidget* footer_ = nullptr;
  bool inGeometries_ = false;
  bool rowsMovable_ = false;
  int dragRow_ = -1;  // the row pressed on its number, while rows move
  QPoint dragStart_;
  QString textBeforeEdit_;
  bool dragging_ = false;
  int dropAt_ = -1;  // where the dragged row would go: before this row (rowCount: at the end)
};
