#pragma once
// Pieces the order windows lay out alike.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "stock/LineSteps.h"
#include "stock/StockCommon.h"

class Grid;
class QCheckBox;
class QDateEdit;
class QWidget;

namespace Stock {

// A date picker with a calendar drop-down, showing yyyy-mm-dd.
QDateEdit* NewDatePicker(QWidget* parent, const QDate& date);

// A criterion's inputs are enabled while its box is ticked.
void InputsFollow(QCheckBox* box, std::initializer_list<QWidget*> inputs);

// The grid of order lists under its caption on the left, the line grid taking the rest on the right.
QWidget* ListsBesideLines(QWidget* parent, const QString& caption, Grid* lists, Grid* lines, int listsWidth);

// A grid of order lists: titles, column widths (screen pixels, per column), whole rows selected, one
// empty row.
void SetUpListGrid(Grid* grid, const QStringList& titles, const QList<int>& widths);

// A line grid whose texts may be corrected before a print or an export: every column editable but
// the given ones (the check box, the running number and the row keys are never typed into).
void EditableExcept(Grid* grid, std::initializer_list<int> readOnly);

// The columns a line grid is set up by.
struct LineGridColumns {
  int no, isbn, title, idx, key;
  QList<int> times;  // date-time columns
};
// A line grid: the titles, a box per row in column 0 (and one in the title cell that ticks every row
// when titleBox), every column editable but the box, the number and the row keys, the ISBN exported as
// text and printed with the title on every page, one empty row, and the widths of the box, the number,
// the ISBN, the title and the times.
void SetUpLineGrid(Grid* grid, const QStringList& titles, const LineGridColumns& columns, bool titleBox);

// The texts of the ticked rows, whole rows in grid order.
Rows TickedTexts(const Grid* grid);

// The ticked rows of a line grid and the lines they name (key and row key columns).
struct TickedLines {
  QList<int> rows;
  std::vector<LineRef> lines;
};
TickedLines Ticked(const Grid* grid, int keyCol, int idxCol);
// True when every ticked row names a stored line (its row key); otherwise says which rows do not (a spare
// empty row, say) and nothing is to be done.
bool AllStoredLines(const TickedLines& t);
// True when the grid row names a stored line (its row key); otherwise says so by its row.
bool StoredLineRow(const Grid* grid, int row, int idxCol);
// "저장된 주문건이 아닌 행은 처리할 수 없습니다: " followed by the rows.
QString NotStoredLinesText(const QList<int>& rows);

// A supplier picked or typed into an attempt's cell of a line grid, which the window writes (LineSteps::WriteLine),
// and what the row shows after the write.
class SupplierCellEdit {
 public:
  // The cell as the clerk left it; the text it held before the edit is what the list read.
  SupplierCellEdit(Grid* grid, int row, int col, int idxCol);
  // False when the row names no stored line: said by its row, and the cell shows what it held.
  bool listed() const { return listed_; }
  // After the write (ran: it did not fail, a failure having been said): true when it stored. Otherwise the
  // cell shows what the line keeps (the order's supplier the clerk kept, or what the list read) and a line
  // passed over or gone is named; keepTyped leaves the clerk's text in the cell for those two.
  bool stored(bool ran, LineSteps::Wrote written, const FormEdit::ChangedRow& passed, const AttemptFound& found,
              bool keepTyped = false) const;
  // After a stored write: the attempt's time cell shows the purchase time of an order that stands, else `time`.
  void showTime(int timeCol, const AttemptFound& found, const QString& time) const;

 private:
  Grid* grid_;
  int row_, col_;
  QString before_;
  bool listed_;
};

}  // namespace Stock
