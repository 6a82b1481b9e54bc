#include "marc/workbench/BenchFiles.h"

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
  return IsoFile(ticked.records, format, ticked.rowNumbers, true);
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
