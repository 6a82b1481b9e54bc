/*
 * Draws the stock insert sheet and prints it. DrawStockSheet writes each field at a fixed vertical
 * position with a bold font, changing only the point size. PrintStockSheet passes it to
 * Printing::printSheet as the callback that draws the page.
 */
#include "stock/StockSheet.h"

#include <QFont>
#include <QPainter>

#include "platform/Printing.h"
#include "stock/InsertSheet.h"

namespace Stock {

void DrawStockSheet(QPainter& p, const StockSheet& sheet) {
  // Bold throughout; only the size changes.
  QFont font = p.font();
  font.setBold(true);
  auto size = [&](int points) {
    font.setPointSize(points);
    p.setFont(font);
  };
  p.setPen(Qt::black);
  size(15);
  Printing::textOut(p, 0, 10, QStringLiteral("[") + sheet.isbn + QStringLiteral("]   "));
  Printing::textOut(p, 0, 80, sheet.author);
  Printing::textOut(p, 0, 130, sheet.grade);
  size(12);
  Printing::textOut(p, 0, 190, sheet.category);
  int y = 230;
  // Each title line sits 30 below the last, starting at 230. A three-line title lands at 230, 260
  // and 290.
  for (const QString& line : TitleLines(sheet.title, 10, 0)) {
    Printing::textOut(p, 0, y, line);
    y += 30;
  }
  // Drawn at 600 whatever the title's length; a title line drawn at 590 is the last one above it.
  Printing::textOut(p, 0, 600, QStringLiteral("--"));
}

void PrintStockSheet(const StockSheet& sheet, int orientationIndex) {
  // The sheet is captured by reference, so it must stay alive until printSheet returns.
  Printing::printSheet(SheetOrientation(orientationIndex), [&](QPainter& p) { DrawStockSheet(p, sheet); });
}

}  // namespace Stock
