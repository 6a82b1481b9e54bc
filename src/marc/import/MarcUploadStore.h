#pragma once
// The upload grid and the database: the upload into MARCTEXT with its duplicate handling, the duplicate
// check, the parked grid in MARCTEMP, and the rewrite of the ISO records of MARCFILE.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/SameRow.h"
#include "app/StoredRows.h"
#include "marc/record/MarcTextColumns.h"
#include "platform/Rows.h"

class Grid;
class SqlConnection;
struct TLoginContext;

namespace MarcUpload {

// One grid row to upload (columns 2 to 8).
struct UploadRow {
  QString isbn, gubun, title, author, publisher, pubyear, marc;
};
UploadRow UploadRowOf(const QStringList& gridRow);
// The same read from the grid cell by cell: the row's other cells are never made.
UploadRow UploadRowOf(const Grid& grid, int row);

// A row of the upload that was not stored, and why.
struct RowFailure {
  int row;  // index among the uploaded rows
  QString reason;
};
// "마크를 읽을 수 없어 저장하지 않았습니다.": a row without a record (the file's record could not be read).
QString UnreadableText();
// A store refused because the loaded file was read only up to the record before `record` (counted from 1).
QString UnreadText(qsizetype record);

struct UploadResult {
  int inserted = 0;
  int updated = 0;  // grid rows whose stored rows were overwritten
  int skipped = 0;  // overwrite on: duplicates of other offices only
  int done = 0;     // rows from the first that are stored, skipped or failed, committed
  std::vector<int> skippedRows;       // the skipped rows (indexes among the uploaded rows)
  std::vector<RowFailure> failures;   // rows not stored whose record could not be read
  bool cancelled = false;
  QString error;                // the failure that ended the upload; empty when none
  std::exception_ptr failure;  // the same, to show as it is
  int failedAt = -1;             // the row (index among the uploaded rows) whose statement failed,
  bool failedRowKnown = false;   // or, when not known, the first row of the failing batch
  int unknownTo = -1;  // rows failedAt..unknownTo-1 may be stored: the reply to their commit was lost
  // Every row stored or skipped: none failed, and the upload ran to its end.
  bool complete() const { return error.isEmpty() && !cancelled && failures.empty(); }
  // The rows (indexes among the uploaded rows) stored by this upload, or that may be.
  std::vector<int> storedRows() const;
  std::vector<int> unknownRows() const;
  // It ended where nothing may be sent again: the connection was lost, or the reply to a commit.
  bool lost() const;
};
// "입력 n건, 수정 n건, 건너뜀 n건" (and ", 실패 n건" when rows failed): the counts as the label, the process
// log and the batch summary show them.
QString CountsText(const UploadResult& r);
// Where a failed upload stopped and what it kept: the grid row (numbered as the user counts them) of
// failedAt, and the rows committed before the failing batch.
QString FailureDetail(const UploadResult& r, int gridRow);
// What the user is told of an upload of these grid rows (in the order uploaded) that stopped or left rows
// out: why, the rows that failed, and after a stop which rows went in and, with goesOn, where storing
// again goes on.
QString EndText(const QList<int>& rows, const UploadResult& r, bool goesOn);
// How a clerk goes on after an upload that stopped, once its grid is gone (the window closed, or the
// batch run moved on to the next file).
QString GoOnText(bool batch, bool overwrite);
// How the question before storing records again names what StoredRecords found (the texts of the
// declaration of MARCTEXT, SameRow::Table::Records): by ISBN, or, for records without one, by title key,
// author, publisher and year.
StoredTableCheck StoredAgainCheck(const SameRow::Found& found);

// Told the number of grid rows done after each committed batch; false stops after that batch.
using Progress = std::function<bool(int done)>;

// Uploads the rows in order, a batch at a time, each batch in one transaction (see ChunkedStore): a batch
// the server refuses is stored again row by row, and the row at fault ends the upload with the rows
// before it stored; a batch whose connection was lost ends it with the batches before it stored. A row
// without a record is not stored and counted as failed. A batch holds the key lock from before its look-up
// of stored records until its commit, so two stations never both insert one record. New rows take
// consecutive NO from the key allocator; the ISBN goes in as MarcText::StoredIsbn makes it.
// Without overwrite every row is inserted, but with skipStored a row the table holds already when its
// batch is stored (found as StoredRecords finds it: another station stored it meanwhile) is skipped and
// counted. With overwrite, a row whose ISBN (or twin) is stored updates the stored rows of the login
// office (of every office for the maker's office); a row stored only by other offices is skipped and
// counted; with skipStored too, a row without ISBN found stored by its title key, author, publisher and
// year is skipped.
UploadResult UploadRecords(SqlConnection& db, const TLoginContext& login, const std::vector<UploadRow>& rows,
                           bool overwrite, const QDate& today, const Progress& progress = {}, int batchSize = 500,
                           bool skipStored = false);
// The same with rows 0..count-1 made one batch at a time (a large grid's records are not all held at once).
UploadResult UploadRecords(SqlConnection& db, const TLoginContext& login, int count,
                           const std::function<UploadRow(int)>& rowAt, bool overwrite, const QDate& today,
                           const Progress& progress = {}, int batchSize = 500, bool skipStored = false);

// What a row is looked for by in MARCTEXT (SameRow::Table::Records): the ISBN as the table stores it
// (MarcText::StoredIsbn), and, for a row without one, the title key, author, publisher and year as the
// table keeps them (MarcText::ColumnsOf): what neither a sort of the record's fields nor an added note
// changes.
SameRow::Probe RecordProbe(const QString& storedIsbn, const MarcText::Columns& columns);
// What a look-up of stored records reads of a grid row: its ISBN, title, author, publisher and year cells.
struct RowKeys {
  QString isbn, title, author, publisher, pubyear;
};
// Which of rows 0..count-1 a stored record of any office stands for (RecordProbe), one statement for a few
// hundred rows; rows without ISBN and title cannot be looked for (unfindable). progress as above, after
// each few hundred rows; a stop leaves the rows after them New.
SameRow::Found StoredRecords(SqlConnection& db, int count, const std::function<RowKeys(int)>& keysAt,
                             const Progress& progress = {});
// The look-up keys of a grid row, read from its cells.
RowKeys RowKeysOf(const Grid& grid, int row);

// The grid has something to park: a row whose cells from column 2 on are not all empty.
bool GridHasData(const Rows& gridRows);
// What stands parked of the user when a save finds another than the one its window saw.
struct ParkedNow {
  QString state;  // as ParkedState would read it
  int rows = 0;
  QString regdate;
};
// Replaces the user's parked grid (the MARCTEMP rows without a list number) with these grid rows, in one
// transaction, after checking every row number (one that is no number is named by its row and column).
// Throws AppError; nothing is changed then. With `seen` (the parked grid's state as the window last loaded
// or stored it, empty for none, as a window that never did saw it), a parked grid in another state (the user
// parked at another station since) is not replaced: it is returned, and *seen becomes the state stored after
// a save.
std::optional<ParkedNow> SaveTempGrid(SqlConnection& db, const TLoginContext& login, const Rows& gridRows,
                                      const QDate& today, QString* seen = nullptr);
// The question before a parked grid another station stored since is replaced.
QString ParkedMeanwhileText(const ParkedNow& now);
// The question before a parked grid is replaced by a window that never loaded or stored one.
QString ParkedUnseenText(const ParkedNow& now);
// The user's parked grid in row-number order, as grid rows from column 1 to 15; `state` gets its state,
// read with it.
Rows LoadTempGrid(SqlConnection& db, const TLoginContext& login, QString* state = nullptr);

// MARCFILE rows of one GUBUN, rebuilt in ISO form with character counts, each by its own statement.
// Stops with AppError at a record that cannot be read or rebuilt, leaving it as it is.
int CountConvertRows(SqlConnection& db, const QString& gubun);
int ConvertMarcFileRows(SqlConnection& db, const QString& gubun, const Progress& progress = {});

}  // namespace MarcUpload
