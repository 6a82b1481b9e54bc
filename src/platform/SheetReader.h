#pragma once
// Reads the first worksheet of a workbook file (.xlsx or .xls, told apart by content, not by name)
// as the texts a user saw in Excel. The whole sheet is read when the reader is made; cells are then
// taken one by one as Excel's Cells[row, column] would give them.
//
//   try {
//     SheetReader sheet(fileName);
//     const int last = sheet.lastLineRow({1}, 1, 2);  // lines end with the last one holding an ISBN
//     for (int r = 2; r <= last; ++r) grid->setCell(r - 2, 2, sheet.cell(r, 1));
//   } catch (const AppError& e) {
//     Dialogs::message(SheetCancelMessage(e.message()));
//   }
#include <QString>
#include <QtGlobal>
#include <initializer_list>
#include <memory>

// What a workbook may cost before it is refused as hostile (a zip bomb, millions of strings). The
// defaults are far beyond any sheet of this system and keep even a hostile file under a gigabyte of
// memory; a zip bomb is refused by its packing long before.
struct SheetLimits {
  qint64 inflatedBytes = qint64(1) << 30;  // all parts of a .xlsx together, unpacked; an .xls file
  int packRatio = 200;                     // unpacked to packed size of one part, past its first 4 MB
  qint64 cells = qint64(1) << 24;          // cells holding a value
  qint64 sharedStrings = qint64(1) << 22;  // entries of the shared string table
  qint64 textChars = qint64(1) << 26;      // characters of all texts kept, of any one text, and of all the
                                           // cells' texts (a shared text counted for each cell)
  qint64 rangeCells = 10000000;            // rows times columns a window reads (see lastLineRow)
};

class SheetReader {
 public:
  // Opens and reads the file; throws AppError when it is missing, not a workbook, damaged, has no
  // worksheet or goes beyond the limits.
  explicit SheetReader(const QString& fileName, const SheetLimits& limits = {});
  ~SheetReader();
  SheetReader(SheetReader&&) noexcept;
  SheetReader& operator=(SheetReader&&) noexcept;

  // Rows and columns of the used range (UsedRange.Rows.Count / UsedRange.Columns.Count): from the
  // first used row (column) to the last, so a sheet whose row 1 is blank counts one row fewer than
  // its last row number. 0 for an empty sheet.
  int rowCount() const;
  int colCount() const;
  // Number of the last used row (column), counted from 1; 0 for an empty sheet. Data rows under a
  // title row are rows 2 to lastRow(), also when row 1 is blank.
  int lastRow() const;
  int lastCol() const;
  // Top-left cell of the used range, counted from 1 (1 and 1 for an empty sheet).
  int firstRow() const;
  int firstCol() const;
  // The last row holding a value in any of the columns firstCol to lastCol (counted from 1), and the
  // last column holding a value in any row; 0 when there is none. Formatted empty cells hold none, so
  // a window reading its columns stops here rather than at a stray cell far below.
  int lastRowIn(int firstCol, int lastCol) const;
  int lastValueCol() const;
  // The last row of the lines a window reads (counted from 1; 0 when there is none): the last row
  // holding a value in one of keyCols, the cells a line cannot do without (its ISBN, title or
  // number). Rows below whose key cells are empty are no lines, whatever a formula filled down
  // beside them holds. Throws AppError, saying what to do, when the window's columns firstCol to
  // lastCol (those up to the sheet's last column holding a value: the others are empty) from row 1
  // down to that row are more cells than the limit (rangeCells).
  int lastLineRow(std::initializer_list<int> keyCols, int firstCol, int lastCol) const;
  // rowCount() as the windows that count the used range read it, but ending at lastLineRow(): the
  // smaller of the two.
  int lineRowCount(std::initializer_list<int> keyCols, int firstCol, int lastCol) const;

  // Text of the cell, row and column counted from 1: shared, inline and formula strings as stored;
  // numbers in their shortest form (a numeric ISBN as all its digits: no exponent, no ".0"); dates
  // "yyyy-mm-dd", with " hh:nn:ss" when the value has a time of day ("hh:nn:ss" alone for a time
  // without a date), and a date cell holding 0 or less, which is no date, as ""; booleans
  // "True"/"False"; empty or outside the sheet: "". A cell holding an
  // error value (#N/A, #DIV/0!, ...) throws AppError.
  QString cell(int row, int col) const;

  QString sheetName() const;

  struct Data;

 private:
  std::unique_ptr<Data> d_;
};

// The message the reading windows show when a workbook cannot be read:
// "작업이 취소되었습니다. Data확인요망-" + the error's text; with lineBreak, "Data확인요망-" starts a new line.
QString SheetCancelMessage(const QString& errorText, bool lineBreak = false);

// Text of a number as a sheet cell shows it (shared by the readers and the writers): whole numbers
// below 2^53 as plain digits, others with 15 significant digits, exponent only when needed.
QString SheetNumberText(double value);
