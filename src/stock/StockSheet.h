#pragma once
// The stock insert sheet: the page printed for a copy released from stock, with the bracketed ISBN,
// the author, the grade, the subject field and the whole title in lines of ten characters.
#include <QString>

class QPainter;

namespace Stock {

struct StockSheet {
  QString isbn;
  QString author;
  QString grade;
  QString category;
  QString title;
};

void DrawStockSheet(QPainter& painter, const StockSheet& sheet);
// One page on the current printer, oriented as the window's "간지인쇄방향" index says. Throws
// AppError when the printer cannot start the job.
void PrintStockSheet(const StockSheet& sheet, int orientationIndex);

}  // namespace Stock
