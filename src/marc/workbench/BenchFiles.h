#pragma once
// The files the work bench writes from the ticked rows of a record grid: the ISO 2709 file and the proof
// sheet, in the format the page's "Down파일 형태" box chooses.
#include <QList>
#include <QString>
#include <QStringList>

#include "marc/record/MarcExport.h"
#include "marc/workbench/RecordRows.h"

namespace Bench {

// The save dialog's filter of both files.
QString ExportFilter();

// The records (column 21) of the ticked rows, top to bottom, with the rows' numbers as the user counts
// them (grid row + 1). A ticked row without a record (column 21 blank) has nothing to write: it is
// left out and named in withoutRecord (grid rows).
struct TickedRecords {
  QStringList records;
  QList<int> rowNumbers;
  QList<int> withoutRecord;
};
TickedRecords TickedRecordsOf(const TRecordRows& rows);
// What an export adds to its done text about the ticked rows it left out for want of a record; empty
// when there were none.
QString LeftOutText(const TickedRecords& ticked);
// Said instead of writing a file when no ticked row has a record.
QString NothingToWriteText(const TickedRecords& ticked);

// The first ticked row whose author mark (column 13) is the empty text; -1 when none. A cell of blanks
// counts as filled.
int FirstTickedWithoutAuthorMark(const TRecordRows& rows);

// The ISO 2709 file: the records one after another, then CR LF; with ANSI the directories count CP949
// bytes, otherwise UTF-16 units (FF FE first). Throws AppError naming a row whose record cannot be laid out.
MarcExport::ExportBytes IsoExport(const TickedRecords& ticked, MarcExport::DownFormat format);

// The proof sheet: for each record CR LF CR LF, its trimmed text less a final "&", and the end mark
// ("↔" for item 1 of the end-mark box, else "&"); CR LF after the last.
MarcExport::ExportBytes ProofSheetExport(const TickedRecords& ticked, MarcExport::DownFormat format,
                                         int endMarkItem);

}  // namespace Bench
