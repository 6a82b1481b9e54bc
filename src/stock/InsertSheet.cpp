/*
 * Paints and prints the one-page insert sheet. PrintInsertSheet turns the window's orientation
 * index into a page orientation and has Printing::printSheet call DrawInsertSheet. DrawInsertSheet
 * writes the number, the bracketed customer, the stock status and at most two title lines at fixed
 * positions.
 */
#include "stock/InsertSheet.h"

#include <QFont>
#include <QPainter>

#include "platform/Printing.h"
#include "stock/StockCommon.h"

namespace Stock {

QPageLayout::Orientation SheetOrientation(int orientationIndex) {
  return orientationIndex == 0 ? QPageLayout::Portrait : QPageLayout::Landscape;
}

QStringList TitleLines(const QString& title, int width, int maxLines) {
  // Counted in characters, not UTF-16 units, so that no character is cut in two.
  const QList<uint> chars = title.toUcs4();
  QStringList lines;
  // Steps width characters at a time until the text or maxLines runs out. With width 18 and
  // maxLines 2, a 40-character title yields characters 0–17 and 18–35, and the last four are
  // dropped.
  for (qsizetype at = 0; at < chars.size() && (maxLines <= 0 || lines.size() < maxLines); at += width) {
    const QList<uint> piece = chars.mid(at, width);
    lines << QString::fromUcs4(reinterpret_cast<const char32_t*>(piece.constData()), piece.size());
  }
  return lines;
}

void DrawInsertSheet(QPainter& p, const InsertSheet& sheet) {
  // Bold throughout; only the size changes.
  QFont font = p.font();
  font.setBold(true);
  auto size = [&](int points) {
    font.setPointSize(points);
    p.setFont(font);
  };
  p.setPen(Qt::black);
  size(35);
  Printing::textOut(p, 100, 1, sheet.number);
  size(18);
  Printing::textOut(p, 0, 100, QStringLiteral("[") + sheet.customer + QStringLiteral("]   "));
  // The not-in-stock mark prints as dashes.
  Printing::textOut(p, 0, 240, sheet.stockStatus == NotInStockMark() ? QStringLiteral("-----") : sheet.stockStatus);
  size(12);
  int y = 160;
  for (const QString& line : TitleLines(sheet.title, 18, 2)) {
    Printing::textOut(p, 0, y, line);
    y += 40;
  }
  Printing::textOut(p, 0, 600, QStringLiteral("------------------end"));
}

void PrintInsertSheet(const InsertSheet& sheet, int orientationIndex) {
  Printing::printSheet(SheetOrientation(orientationIndex), [&](QPainter& p) { DrawInsertSheet(p, sheet); });
}

}  // namespace Stock
