#pragma once
// The bibliographic upload without widgets: the two column layouts of the upload sheet, the save of
// grid rows into BOOKDATA, the direct upload of a sheet into INFO_BOOK, and the author mark of a row.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/SameRow.h"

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

// The ISBN of a cell: its key (IsbnKey) when that has ten or thirteen characters; empty otherwise.
QString IsbnOf(const QString& cell);
// What the main ISBN cell (020 $a) is stored as: its ISBN (in the form the sheet gave, 10 or 13), or,
// for a cell that holds none, the cell trimmed, so that nothing written there is lost.
QString StoredIsbn(const QString& cell);

// What a row (its cells by column, in a layout) is looked for by in BOOKDATA (SameRow::Table::Bookdata): the
// key of its ISBN cell when that holds a whole ISBN, else its file name and title; only those cells are read.
SameRow::Probe BookdataProbe(int layout, const std::function<QString(int column)>& cell);
// The named lock two stations' saves into BOOKDATA take turns under, from the look at the table to the
// last row stored.
QString BookdataLock();

// Saves each row as one new BOOKDATA row in the layout's mapping: cells trimmed (<= U+0020) at both
// ends, an empty cell as the empty text, T_245_A_ITITL empty, DATE_IN the given day, BNO the largest
// stored key plus one. A row whose cells are all empty is no book and is passed over. Rows go in a few
// hundred at a time, each chunk in one transaction (ChunkedStore); `stored` is told the count after every
// chunk. A failing row throws AppError and leaves the rows before it stored; a chunk whose commit got no
// reply throws AppError of unknown outcome, and `unknownTo`, where given, gets the end of the rows that
// may be stored. `blank`, where given, tells a row of no book without its texts (else the texts are
// looked at); `number`, where given, numbers a row for the messages (else its place among the books).
void SaveToBookdata(SqlConnection& db, int layout, int rowCount, const std::function<QStringList(int row)>& row,
                    const QDate& day, const std::function<void(int stored)>& stored = {},
                    const std::function<bool(int row)>& blank = {}, const std::function<int(int row)>& number = {},
                    int* unknownTo = nullptr);

// The INFO_BOOK columns the direct upload fills from sheet columns 1 to 27, in sheet order.
const QStringList& InfoBookUploadColumns();
// The sheet rows the direct upload reads, the title row included: the used range's row count, but
// none past the last row holding a value in those columns.
int InfoBookSheetRows(const SheetReader& sheet);
// Reads every cell the direct upload would store; a cell the sheet cannot give throws AppError naming
// the first sheet row not read (StoredRows::HalfReadText), so that no row of a half-read sheet is stored.
void CheckInfoBookSheet(const SheetReader& sheet);
// The data rows (0 for sheet row 2) the direct upload stores: those of the rows it reads whose 27 cells
// hold more than blanks (a wholly blank row is no book).
QList<int> InfoBookBooks(const SheetReader& sheet);
// Which of these data rows (0 for sheet row 2) INFO_BOOK holds already (SameRow::Table::InfoBook), one
// probe per row in their order: by the key of the ISBN in sheet column 2; a row without one cannot be found.
SameRow::Found InfoBookStored(SqlConnection& db, const SheetReader& sheet, const QList<int>& rows);
// The named lock two stations' direct uploads take turns under.
QString InfoBookLock();
// Stores the rows of InfoBookBooks (or only the data rows `only`, 0 for sheet row 2) as new INFO_BOOK
// rows: the first 27 cells as the sheet shows them (untrimmed), but the ISBN as StoredIsbn
// keeps it; DATE_IN the given day, IBNO the largest stored key plus one. Rows go in chunks as above; a
// failing row (or a cell the sheet cannot give) throws AppError and leaves the rows before it stored.
// Returns the rows stored.
int UploadToInfoBook(SqlConnection& db, const SheetReader& sheet, const QDate& day,
                     const std::function<void(int stored)>& stored = {}, const QList<int>* only = nullptr);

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
