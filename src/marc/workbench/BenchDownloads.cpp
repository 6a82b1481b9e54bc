/*
 * Turns a record grid into sheet rows, with the titles first and then each row's texts, and writes
 * them as an .xlsx workbook. It then builds the done message, adding the writer's note on cut
 * cells when there is one.
 */
#include "marc/workbench/BenchDownloads.h"

#include "marc/record/MarcExport.h"
#include "marc/workbench/RecordRows.h"
#include "platform/Grid.h"
#include "platform/SheetFormat.h"
#include "platform/SheetWriter.h"

namespace Bench {

QList<QStringList> GridSheetRows(const Grid& grid) {
  QList<QStringList> rows;
  // The reserve counts the title row on top of the grid's rows.
  rows.reserve(grid.rowCount() + 1);
  rows << grid.titles();
  for (int r = 0; r < grid.rowCount(); ++r) rows << grid.rowTexts(r);
  return rows;
}

int WriteGridWorkbook(const QString& fileName, const Grid& grid) {
  return SheetWriter::write(fileName, GridSheetRows(grid), {kIsbn, kSearchIsbn, kRegNo});
}

QString WorkbookFileName(const QString& chosen) {
  return MarcExport::WithSuffix(chosen, QStringLiteral(".xlsx"));
}

QString DownloadDoneText(int cutCells) {
  const QString note = SheetFormat::cutCellsNote(cutCells);
  return QStringLiteral("엑셀다운로드 완료") + (note.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + note);
}

}  // namespace Bench
