#pragma once
// What the bibliographic upload and the holdings check windows share: file filters, the hand-over of
// a grid to a workbook file, and counters that repaint as they count.
#include <QString>
#include <functional>

class Grid;
class QLabel;
class QProgressBar;
class QWidget;

// The upload window's open dialog: workbooks, text files, anything.
extern const QString kUploadFilter;
// Workbooks the windows write.
extern const QString kWorkbookFilter;

// The name with ".xlsx" appended when it has no extension.
QString WorkbookFileName(const QString& fileName);
// The file a workbook chosen in the save dialog is written to (WorkbookFileName): empty when ".xlsx" was
// appended, a file of that name exists (the dialog asked about the name as typed) and the clerk will not
// have it overwritten.
QString WorkbookFileToWrite(const QString& chosen);

// Writes the grid's titles and then every row, all cells as text, to a new .xlsx file. rowDone is
// told each grid row (from 0) once it is taken. Throws AppError when the file cannot be written.
// titles, when given, stand in the first row in place of the grid's own.
void WriteGridWorkbook(const QString& fileName, const Grid* grid, const std::function<void(int row)>& rowDone = {},
                       const QStringList* titles = nullptr);

// Widens the columns to their contents (the title and the first thousand rows, each text by its first
// 256 characters), within min and max.
void FitColumns(Grid* grid, int minWidth, int maxWidth);
// Widens the columns to their titles, at least minWidth.
void FitColumnsToTitles(Grid* grid, int minWidth);

// The thin progress gauge of both windows, empty, in the given colour ("#d01010").
QProgressBar* NewGauge(QWidget* parent, const QString& colour);

// Moves the gauge (held at its maximum), repainting it only when its percentage changes: the work
// that moves it does not yield.
void SetGauge(QProgressBar* gauge, int value);

// Shows the number and repaints the label at once (the work that counts does not yield).
void ShowCount(QLabel* label, int count);
