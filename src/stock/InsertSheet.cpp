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
  for (qsizetype at = 0; at < chars.size() && (maxLines <= 0 || lines.size() < maxLines); at += width) {
    const QList<uint> piece = chars.mid(at, width);
    lines << QString::fromUcs4(reinterpret_cast<const char32_t*>(piece.constData()), piece.size());
  }
  return lines;
}

namespace {
// Bold throughout the page; only the size changes.
class SheetPen {
 public:
  explicit SheetPen(QPainter& p) : p_(p), font_(p.font()) {
    font_.setBold(true);
    p_.setPen(Qt::black);
  }
  SheetPen& size(int points) {
    font_.setPointSize(points);
    p_.setFont(font_);
    return *this;
  }
  SheetPen& text(int x, int y, const QString& s) {
    Printing::textOut(p_, x, y, s);
    return *this;
  }
  // The title in lines of `width` characters from y on, one every `step` units.
  SheetPen& title(const QString& title, int width, int maxLines, int y, int step) {
    for (const QString& line : TitleLines(title, width, maxLines)) {
      text(0, y, line);
      y += step;
    }
    return *this;
  }

 private:
  QPainter& p_;
  QFont font_;
};
}  // namespace

void DrawInsertSheet(QPainter& p, const InsertSheet& sheet) {
  SheetPen(p)
      .size(35)
      .text(100, 1, sheet.number)
      .size(18)
      .text(0, 100, QStringLiteral("[") + sheet.customer + QStringLiteral("]   "))
      .text(0, 240, sheet.stockStatus == NotInStockMark() ? QStringLiteral("-----") : sheet.stockStatus)
      .size(12)
      .title(sheet.title, 18, 2, 160, 40)
      .text(0, 600, QStringLiteral("------------------end"));
}

void DrawStockSheet(QPainter& p, const StockSheet& sheet) {
  SheetPen(p)
      .size(15)
      .text(0, 10, QStringLiteral("[") + sheet.isbn + QStringLiteral("]   "))
      .text(0, 80, sheet.author)
      .text(0, 130, sheet.grade)
      .size(12)
      .text(0, 190, sheet.category)
      .title(sheet.title, 10, 0, 230, 30)
      .text(0, 600, QStringLiteral("--"));
}

void PrintStockSheet(const StockSheet& sheet, int orientationIndex) {
  Printing::printSheet(SheetOrientation(orientationIndex), [&](QPainter& p) { DrawStockSheet(p, sheet); });
}

void PrintInsertSheet(const InsertSheet& sheet, int orientationIndex) {
  Printing::printSheet(SheetOrientation(orientationIndex), [&](QPainter& p) { DrawInsertSheet(p, sheet); });
}

}  // namespace Stock
