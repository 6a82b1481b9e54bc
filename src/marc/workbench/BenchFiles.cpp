#include "marc/workbench/BenchFiles.h"

#include "marc/record/RecordLines.h"

namespace Bench {

using namespace MarcExport;

QString ExportFilter() { return QStringLiteral("ALL(*.*);;Text(*.txt);;MARC (*.mrc)"); }

TickedRecords TickedRecordsOf(const TRecordRows& rows) {
  TickedRecords out;
  for (int r : rows.tickedRows()) {
    out.records << rows.record(r);
    out.rowNumbers << r + 1;
  }
  return out;
}

int FirstTickedWithoutAuthorMark(const TRecordRows& rows) {
  for (int r : rows.tickedRows())
    if (rows.cell(r, kCallMark).isEmpty()) return r;
  return -1;
}

ExportBytes IsoExport(const TickedRecords& ticked, DownFormat format) {
  // A tag sort or a cell edit can leave the record end behind a field that is no longer the last one
  // ("24510$a제목%&" before "9500 ..."): in the exchange record it would stand as data between two
  // fields, beside the directory's lengths. It goes to the record's end, where it belongs.
  QStringList records;
  records.reserve(ticked.records.size());
  for (const QString& record : ticked.records) {
    QStringList lines = MarcLines::Split(record);
    bool behind = false;
    for (qsizetype i = 0; i + 1 < lines.size() && !behind; ++i) behind = lines[i].endsWith(QStringLiteral("%&"));
    if (behind) {
      MarcLines::PutEndMarkLast(lines);
      records << MarcLines::Join(lines);
    } else {
      records << record;
    }
  }
  return IsoFile(records, format, ticked.rowNumbers, true);
}

ExportBytes ProofSheetExport(const TickedRecords& ticked, DownFormat format, int endMarkItem) {
  ProofSheetOptions options;
  options.endMark = endMarkItem == 1 ? QStringLiteral("↔") : QStringLiteral("&");
  // After a tag sort the record's last character can be a field end, which must stay.
  options.cut = ProofSheetOptions::Cut::FinalEndMarkOnly;
  options.finalLineEnd = true;
  return EncodeText(ProofSheet(ticked.records, options), format);
}

}  // namespace Bench
