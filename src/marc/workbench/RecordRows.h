#pragma once
// The rows of a work bench record grid as the bench's tools see them (the batch forms, the
// registration-number form, the exports, the second-database form): cells read and written by column
// number, the ticked rows, the current row and the record memo of the same page. The work bench gives
// the page that is showing through ActiveRecordGrid(); a test gives a stand-in of its own.
//
// Rows count from 0 (the title row is no row); columns are those of the work-bench row below and never
// move while the window lives.
#include <QList>
#include <QString>

namespace Bench {

// The work-bench row.
enum Col {
  kCheck = 0,       // the row's check box; no text
  kNo = 1,          // "No": running number
  kSno = 2,         // "Sno": NO of the stored record
  kIsbn = 3,        // ISBN as stored
  kSearchIsbn = 4,  // the ISBN searched for
  kRegNo = 5,       // 049 ▼l
  kTitle = 6,
  kAuthor = 7,
  kPublisher = 8,
  kPubYear = 9,
  kKdc = 10,        // 056 ▼a
  kDdc = 11,        // 082 ▼a
  kCallClass = 12,  // 090 ▼a
  kCallMark = 13,   // 090 ▼b, the author mark
  kCallVol = 14,    // 090 ▼c
  kPages = 15,      // 300 ▼a without "p."
  kIllus = 16,      // 300 ▼b
  kSize = 17,       // 300 ▼c without "cm"
  kPrice = 18,      // 950 ▼b without "\"
  kSeries = 19,     // 440 ▼a
  kSeriesNo = 20,   // 440 ▼v
  kRecord = 21,     // the whole record, tagged text form (ISO 2709 form on rows of the ISO table)
  kKind = 22,       // GUBUN
  kPartNo = 23,     // 245 ▼n
  kPartName = 24,   // 245 ▼p
  kDone = 25,       // processed mark
  // The project work grid only.
  kFirstRegId = 26,
  kFirstRegDate = 27,
  kModifyId = 28,
  kModifyDate = 29,
};
inline constexpr int kRecordCols = 26;
inline constexpr int kWorkCols = 30;

}  // namespace Bench

// The state of the stored record a row's record was read in (MarcText::VersionOf) or last stored as: an
// update of that record from the row writes only over this state, and asks when another station changed it.
// Each row keeps its own, so that two rows of one record never speak for each other.
struct TReadState {
  qint64 no = 0;      // the stored record's key
  QString version;    // empty: not known
  // Taken with a copy kept in a named list or a project's work row: the question says the record changed
  // since the copy was saved, which may be by this clerk's own apply from it.
  bool copy = false;
};

class TRecordRows {
 public:
  virtual ~TRecordRows() = default;

  virtual int rowCount() const = 0;
  virtual int colCount() const = 0;
  // The title of a column as its grid shows it (the cell edits recognise their columns by it).
  virtual QString title(int col) const = 0;
  // Outside the rows or columns: reading gives "", writing is ignored.
  virtual QString cell(int row, int col) const = 0;
  virtual void setCell(int row, int col, const QString& text) = 0;
  virtual bool isChecked(int row) const = 0;
  virtual void setChecked(int row, bool checked) = 0;
  // The row of the focused cell; -1 when none.
  virtual int currentRow() const = 0;
  // Makes this row the current one, and the memo shows its record. A tool that puts a row's record into
  // the memo makes that row current too, so that applying the memo writes the record back into its own row.
  virtual void setCurrentRow(int row) { (void)row; }
  // The record memo of the same page.
  virtual QString memoText() const = 0;
  virtual void setMemoText(const QString& text) = 0;
  // Lets the grid show what was written now, during a long pass.
  virtual void repaintNow() {}
  // What the row's record was read as (see TReadState); none when it never was.
  virtual TReadState readState(int row) const {
    (void)row;
    return {};
  }
  virtual void setReadState(int row, const TReadState& state) {
    (void)row;
    (void)state;
  }
  // The state the row read stored record `no` in; none when the row read another record (its "Sno" was
  // typed over since) or never read one, so that a store cannot tell a change by another station.
  TReadState readStateOf(int row, qint64 no) const;
  // Who in this window stored record `no` in the state `version` (another of its rows, the record editor
  // opened from it), named as the question of row `row` names it ("이 창의 1행"); empty when this window did
  // not, or stored the record in another state since.
  virtual QString storedHereBy(int row, qint64 no, const QString& version) const {
    (void)row;
    (void)no;
    (void)version;
    return {};
  }
  // Row `row` stored record `no` in the state `version`.
  virtual void noteStoredHere(int row, qint64 no, const QString& version) {
    (void)row;
    (void)no;
    (void)version;
  }

  // The ticked rows, top to bottom.
  QList<int> tickedRows() const;
  int tickedCount() const;
  QString record(int row) const { return cell(row, Bench::kRecord); }
  void setRecord(int row, const QString& text) { setCell(row, Bench::kRecord, text); }
};

// The work bench as its tools reach it at the moment they act.
class TRecordBench {
 public:
  virtual ~TRecordBench() = default;
  // The record grid and memo of the page that is showing; null when that page has none.
  virtual TRecordRows* ActiveRecordGrid() = 0;
};

// The open work bench, or the stand-in a test put in its place; null when there is neither.
TRecordBench* RecordBench();
// A stand-in for the work bench (null: the open work bench again). Not owned.
void SetRecordBench(TRecordBench* standIn);
