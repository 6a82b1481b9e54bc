#pragma once
// The Excel download of a record grid: the title row and every row as the grid shows them, written as
// an .xlsx workbook. ISBN, searched ISBN and registration number stay text, so that an ISBN keeps a
// leading zero and every digit; other cells that are plainly a number become numbers, and codes such
// as "007" or "813.60" stay as typed.
#include <QList>
#include <QString>
#include <QStringList>

class Grid;

namespace Bench {

// The titles, then the rows (column 0, the check box, as an empty cell).
QList<QStringList> GridSheetRows(const Grid& grid);

// Writes the grid to the file; returns how many cells were cut to what a cell holds. Throws AppError
// when the file cannot be written (an existing file then stays as it was).
int WriteGridWorkbook(const QString& fileName, const Grid& grid);

// The chosen name ending in ".xlsx" (added unless it is there): the file is a workbook of that kind.
QString WorkbookFileName(const QString& chosen);

// "엑셀다운로드 완료", with the count of cells cut when there were any.
QString DownloadDoneText(int cutCells);

}  // namespace Bench
