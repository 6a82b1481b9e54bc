#pragma once
// The insert sheet: one page that goes into a received or released book and tells the packer the
// insert-sheet number, the customer, the stock number and the title. Positions are device units of
// the sheet printer (see Printing::printSheet).
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPainter;

namespace Stock {

struct InsertSheet {
  QString number;       // the customer's insert-sheet (management) number
  QString customer;
  QString stockStatus;  // the stock number, or the not-in-stock mark
  QString title;
};

// The window's "간지인쇄방향": index 0 ("가로방향") prints portrait, any other landscape.
QPageLayout::Orientation SheetOrientation(int orientationIndex);

// A title cut into lines of `width` characters (a Hangul syllable is one), at most maxLines of them
// (0: no limit); what lies beyond is not printed.
QStringList TitleLines(const QString& title, int width, int maxLines);

void DrawInsertSheet(QPainter& painter, const InsertSheet& sheet);
// One page on the current printer. Throws AppError when the printer cannot start the job.
void PrintInsertSheet(const InsertSheet& sheet, int orientationIndex);

}  // namespace Stock
