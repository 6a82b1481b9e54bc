#pragma once
// The work-bench row: the titles of the record grids, and the cells a row takes from a stored record
// or from its record text.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "marc/workbench/RecordRows.h"

class TMARC;

namespace Bench {

// The titles of a record grid: 26 columns, 30 on the project work grid. The ISBN list grid names its
// series columns by their field ("440 a(총서명)"), which lets cell edits there reach the record.
QStringList RecordGridTitles(int columns, bool seriesByField);

// The columns a row takes from its record (5, 10 to 20, 23, 24): each subfield's value with its ISBD
// punctuation off; 15 without "p.", 17 without "cm", 18 without "\", those three trimmed; with
// trimAll every value trimmed.
void PutRecordView(QStringList& row, const TMARC& record, bool trimAll);

// A stored record as a search reads it.
struct StoredRecord {
  QString no, gubun, isbn, title, author, publisher, pubyear;
  QString record;  // as stored, decoded from UTF-8
};

// A row of a record grid for a stored record found by a search for `searched` (columns 0 and 1 empty,
// 25 empty); with trimAll every value trimmed, else the stored values as they are.
QStringList FoundRow(const StoredRecord& found, const QString& searched, bool trimAll);
// The row of a searched ISBN without stored record: only the searched ISBN.
QStringList NotFoundRow(const QString& searched);

// What the apply step writes into a row from a record text: 3, 5 to 24 and the emptied 25 (columns 0,
// 1, 2 and 4 are not among them); every value trimmed, 21 the text itself; the ISBN, title, author,
// publisher, year and national class (22) as MARCTEXT stores them (MarcText::ColumnsOfRecord).
QList<QPair<int, QString>> AppliedColumns(const QString& record);
// Writes them into a row and ticks it.
void RefreshRow(TRecordRows& rows, int row, const QString& record);

// An ISBN cell as the work bench's tables keep it: its key (IsbnKey), in the form, 10 or 13, it was
// written in; a cell that holds no number keeps its text, trimmed, so that nothing typed is lost.
QString StoredIsbn(const QString& cell);

// The memo's text as typed text enters the text form (MarcTypedToText), its lines that hold nothing but
// blanks left out, the others sorted by their tag alone (letters without regard to case; the lines of one
// tag in the order the clerk left them), each followed by CR LF.
QString SortedRecordText(const QString& memoText);

}  // namespace Bench
