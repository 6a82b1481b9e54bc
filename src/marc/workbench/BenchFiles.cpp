#include "marc/workbench/BenchFiles.h"

#include "app/StoredRows.h"
#include "marc/record/RecordLines.h"
#include "platform/TextUtil.h"

namespace Bench {

using namespace MarcExport;

QString ExportFilter() { return QStringLiteral("ALL(*.*);;Text(*.txt);;MARC (*.mrc)"); }

TickedRecords TickedRecordsOf(const TRecordRows& rows) {
  TickedRecords out;
  for (int r : rows.tickedRows()) {
    const QString record = rows.record(r);
    if (Trim(record).isEmpty()) {
      out.withoutRecord << r;
      continue;
    }
    out.records << record;
    out.rowNumbers << r + 1;
  }
  return out;
}

QString LeftOutText(const TickedRecords& ticked) {
  if (ticked.withoutRecord.isEmpty()) return {};
  return QStringLiteral("마크가 없어 파일에 넣지 않은 행 %1건: %2")
      .arg(ticked.withoutRecord.size())
      .arg(StoredRows::RangesText(ticked.withoutRecord));
}

QString NothingToWriteText(const TickedRecords& ticked) {
  return QStringLiteral("선택한 행 %1건 모두 마크가 없어 다운로드하지 않았습니다: %2")
      .arg(ticked.withoutRecord.size())
      .arg(StoredRows::RangesText(ticked.withoutRecord));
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
