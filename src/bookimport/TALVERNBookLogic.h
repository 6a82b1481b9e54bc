#pragma once
// The bibliographic upload without widgets: the two column layouts of the upload sheet, the save of
// grid rows into BOOKDATA, the direct upload of a sheet into INFO_BOOK, and the author mark of a row.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class SheetReader;
class SqlConnection;

namespace TALVERNBook {

// The input type (RadioGroup1): which column layout the grid has and how it is read.
enum Layout { kKormarc = 0, kUsmarc = 1 };

// Columns of each layout; the last one holds the file name, filled by the loader.
constexpr int kKormarcColumns = 101;
constexpr int kUsmarcColumns = 118;
int ColumnCount(int layout);
int FileNameColumn(int layout);

// One BOOKDATA element column and the grid column that fills it in each layout (-1: that layout does
// not write it), with its caption there (null: the layout has no such column).
struct BookColumn {
  const char* column;
  int kormarc;
  int usmarc;
  const char16_t* kormarcCaption;
  const char16_t* usmarcCaption;  // null where it is the KORMARC caption

  int gridColumn(int layout) const { return layout == kKormarc ? kormarc : usmarc; }
  QString caption(int layout) const;
};
// Every element column, Upload_filename included (BNO, T_245_A_ITITL and DATE_IN are the save's own).
const std::vector<BookColumn>& BookColumns();
// The caption row of a layout, column 0 first.
const QStringList& Captions(int layout);

// No cell holds more than blanks.
bool IsEmptyRow(const QStringList& cells);

// Saves each row as one new BOOKDATA row in the layout's mapping: cells trimmed (<= U+0020) at both
// ends, an empty cell as the empty text, T_245_A_ITITL empty, DATE_IN the given day, BNO the largest
// stored key plus one. A row whose cells are all empty is no book and is passed over. Rows go in a few
// hundred at a time, each chunk in one transaction; `stored` is told the count after every chunk. A
// failing row throws AppError and leaves the rows before it stored. `blank`, where given, tells a row of no
// book without its texts (else the texts are looked at).
void SaveToBookdata(SqlConnection& db, int layout, int rowCount, const std::function<QStringList(int row)>& row,
                    const QDate& day, const std::function<void(int stored)>& stored = {},
                    const std::function<bool(int row)>& blank = {});

// The INFO_BOOK columns the direct upload fills from sheet columns 1 to 27, in sheet order.
const QStringList& InfoBookUploadColumns();
// The sheet rows the direct upload reads, the title row included: the used range's row count, but
// none past the last row holding a value in those columns.
int InfoBookSheetRows(const SheetReader& sheet);
// Stores sheet rows 2 to InfoBookSheetRows as new INFO_BOOK rows: the first 27 cells as the
// sheet shows them (untrimmed), DATE_IN the given day, IBNO the largest stored key plus one. Rows go
// in chunks as above; a failing row (or a cell the sheet cannot give) throws AppError and leaves the
// rows before it stored.
void UploadToInfoBook(SqlConnection& db, const SheetReader& sheet, const QDate& day,
                      const std::function<void(int stored)>& stored = {});

// Where the author mark of a row comes from and goes to, by layout (the table choices that match a
// layout use exactly its positions; a choice used on the other layout reads that layout's columns).
struct MarkColumns {
  std::vector<int> authors;  // in order of preference
  int lastResort;            // first author (KORMARC 245 $d) / statement of responsibility (USMARC 245 $c)
  int title;
  int mark;
  int jangilseKey;  // the cell the 장일세 number is looked up by
};
const MarkColumns& MarkColumnsOf(int layout);

// The author of a row: the first preferred cell that is not blank, trimmed; else the trimmed last resort.
QString RowAuthor(const MarkColumns& cols, const std::function<QString(int col)>& cell);

// The author mark of one grid row with the table choice (AuthorMarkTable). Author and title are taken
// from the trimmed cells as they stand; the nearest-key tables look up the cleaned name (장일세: the
// cleaned 245 $d cell). nullopt when the Cutter-Sanborn key is empty: the row gets no mark.
// With the 이재철 5표 table, note is told the statements and the code found (see AuthorMarkOptions).
std::optional<QString> RowAuthorMark(SqlConnection& db, int layout, int table, const std::function<QString(int col)>& cell,
                                     const std::function<void(const QString&)>& note = {});

}  // namespace TALVERNBook
