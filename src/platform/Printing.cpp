/*
 * Prints tables and drawn sheets with Qt's printing classes, behind a backend that owns the
 * dialogs. printTable shows a preview, then the printer setup, then paints for real. The preview
 * and the final pass both go through paintTable, which scales the table to the page width, splits
 * the columns into bands across pages and pages the rows. One QPrinter from currentPrinter lives
 * until the application's post routines run, so the choices made in its dialogs carry over to
 * later prints and to the paper used by printSheet and renderSheet. install swaps in another
 * backend; until then WidgetPrinting is used.
 */
#include "platform/Printing.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/AppError.h"

namespace {
// The default backend: a modal preview with orientation buttons, Qt's print dialog, and no
// preparation step.
class WidgetPrinting : public PrintBackend {
 public:
  bool preview(QPrinter& printer, const QString& title, const std::function<void(QPrinter*)>& paint,
               QWidget* parent) override {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* view = new QPrintPreviewWidget(&printer, &dialog);
    // The preview asks for a repaint whenever it needs one, for example after an orientation
    // change. Each request runs the caller's paint on the printer it passes in.
    QObject::connect(view, &QPrintPreviewWidget::paintRequested, &dialog, [&](QPrinter* p) { paint(p); });
    auto* portrait = new QPushButton(QStringLiteral("Portrait"), &dialog);
    auto* landscape = new QPushButton(QStringLiteral("Landscape"), &dialog);
    QObject::connect(portrait, &QPushButton::clicked, view, &QPrintPreviewWidget::setPortraitOrientation);
    QObject::connect(landscape, &QPushButton::clicked, view, &QPrintPreviewWidget::setLandscapeOrientation);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* bar = new QHBoxLayout;
    bar->addWidget(portrait);
    bar->addWidget(landscape);
    bar->addStretch();
    bar->addWidget(buttons);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(view, 1);
    layout->addLayout(bar);
    dialog.resize(960, 720);
    view->fitToWidth();
    // True only when Print was pressed.
    return dialog.exec() == QDialog::Accepted;
  }
  bool printerSetup(QPrinter& printer, QWidget* parent) override {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
  void prepare(QPrinter&) override {}
};

// install only stores the pointer, so the installed backend is never deleted here.
PrintBackend* g_backend = nullptr;
QPrinter* g_printer = nullptr;

void beginOrThrow(QPainter& painter, QPrinter& printer) {
  if (!painter.begin(&printer)) throw AppError(QStringLiteral("프린터가 인쇄를 시작하지 못했습니다."));
}
}  // namespace

namespace Printing {

void install(PrintBackend* backend) { g_backend = backend; }

PrintBackend& backend() {
  static WidgetPrinting widgets;
  return g_backend ? *g_backend : widgets;
}

QPrinter& currentPrinter() {
  if (!g_printer) {
    g_printer = new QPrinter(QPrinter::HighResolution);
    // Deletes the printer when the application object is destroyed, and resets the pointer so a
    // later call would make a new one.
    qAddPostRoutine([] {
      delete g_printer;
      g_printer = nullptr;
    });
  }
  return *g_printer;
}

void paintTable(const Table& t, QPrinter* printer) {
  QPainter p;
  beginOrThrow(p, *printer);
  const QRect page(0, 0, printer->width(), printer->height());

  // Work in screen pixels, scaled so that all columns fill the page width, unless the texts would
  // then be smaller than can be read.
  int total = 0;
  // Negative widths count as 0. A total of 0 becomes 1 so the division below cannot be by zero.
  for (int w : t.widths) total += std::max(w, 0);
  if (total <= 0) total = 1;
  const int fontPixels = std::max(1, QFontInfo(t.font).pixelSize());
  const double readable = kMinPrintPoints / 72.0 * printer->logicalDpiY() / fontPixels;
  // The larger scale wins. For example, a page 9000 device pixels wide with columns totalling 1500
  // gives a scale of 6, unless readability needs more.
  const double scale = std::max(double(page.width()) / total, readable);
  p.scale(scale, scale);
  QFont font = t.font;
  font.setPixelSize(fontPixels);
  p.setFont(font);
  // Heights are in the unscaled units, because the painter's scale enlarges them with everything
  // else.
  const int rowHeight = QFontMetrics(t.font).height() + 6;
  QFont titleFont = font;
  titleFont.setPixelSize(font.pixelSize() * 8 / 5);
  titleFont.setBold(true);
  const bool hasHead = !t.page.title.isEmpty() || !t.page.topRight.isEmpty();
  const int headHeight = hasHead ? QFontMetrics(titleFont).height() + rowHeight : 0;
  const int footHeight = t.page.pageNumbers ? rowHeight * 3 / 2 : 0;
  const int pageHeight = int(page.height() / scale);
  const int pageWidth = int(page.width() / scale);
  // At least two rows per page: the header row plus one body row. For example, a page height of
  // 1000 with no head or foot and a row height of 20 gives 50 rows, 49 of them body rows.
  const int pageRows = std::max(2, (pageHeight - headHeight - footHeight) / rowHeight);
  const int bodyRows = pageRows - 1;
  const QPen line(QColor(160, 160, 160), 0);

  // The columns of each page across: all of them when they fit, else the key columns and as many of
  // the others as fit beside them.
  QList<QList<int>> bands;
  {
    // Key columns are deduplicated and out-of-range indices are dropped. The keys that remain are
    // repeated on every band.
    QList<int> keys;
    int keysWidth = 0;
    for (int i : t.keyColumns)
      if (i >= 0 && i < t.columns.size() && !keys.contains(i)) {
        keys << i;
        keysWidth += std::max(t.widths.value(i), 0);
      }
    std::sort(keys.begin(), keys.end());
    if (keysWidth > pageWidth / 2) {  // keys that would leave no room are not repeated
      keys.clear();
      keysWidth = 0;
    }
    QList<int> band;
    int used = 0;
    for (int i = 0; i < t.columns.size(); ++i) {
      const int w = std::max(t.widths.value(i), 0);
      if (keys.contains(i)) continue;
      // A column starts a new band only when the band already has one, so a column wider than the
      // page still gets a band of its own.
      if (!band.isEmpty() && keysWidth + used + w > pageWidth) {
        bands << band;
        band.clear();
        used = 0;
      }
      band << i;
      used += w;
    }
    // A table whose columns are all keys, or that has no columns, still gets one band.
    if (!band.isEmpty() || bands.isEmpty()) bands << band;
    for (QList<int>& b : bands) {
      // The keys are merged back and sorted so every band shows its columns in table order.
      b += keys;
      std::sort(b.begin(), b.end());
    }
  }

  auto drawRow = [&](int y, int row, const QList<int>& band) {
    int x = 0;
    for (int i : band) {
      const int w = std::max(t.widths.value(i), 0);
      // A zero-width column is not drawn, and the next one takes its place.
      if (w == 0) continue;
      const QRect cell(x, y, w, rowHeight);
      // A row of -1 means the header row: shaded, with the column titles centred.
      if (row < 0) p.fillRect(cell, QColor(230, 230, 230));
      p.setPen(line);
      p.drawRect(cell);
      p.setPen(Qt::black);
      QRect textRect = cell.adjusted(3, 0, -3, 0);
      // With checkColumn set, column 0 gets a box in each row that boxed allows, where a null
      // boxed means every row. The tick is two strokes drawn when checked returns true.
      if (t.checkColumn && i == 0 && row >= 0 && (!t.boxed || t.boxed(row))) {
        const int side = std::min(rowHeight - 8, w - 6);
        const QRect box(cell.left() + 3, cell.top() + (rowHeight - side) / 2, side, side);
        p.drawRect(box);
        if (t.checked && t.checked(row)) {
          p.drawLine(box.left() + side / 5, box.center().y(), box.center().x() - 1, box.bottom() - side / 5);
          p.drawLine(box.center().x() - 1, box.bottom() - side / 5, box.right() - side / 5, box.top() + side / 5);
        }
        textRect.setLeft(box.right() + 4);
      }
      // Band entries index titles and widths directly. t.columns maps them to the column passed to
      // t.cell.
      const QString text = row < 0 ? t.titles.value(i) : t.cell(row, t.columns[i]);
      const Qt::Alignment align = row < 0 ? Qt::AlignCenter : t.alignments.value(i, Qt::AlignLeft | Qt::AlignVCenter);
      p.drawText(textRect, int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
      x += w;
    }
  };

  auto drawPageTexts = [&](int pg, int pages) {
    p.setPen(Qt::black);
    if (hasHead) {
      const QRect band(0, 0, pageWidth, headHeight - rowHeight / 2);
      p.setFont(titleFont);
      p.drawText(band, int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine), t.page.title);
      p.setFont(font);
      p.drawText(band, int(Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine), t.page.topRight);
    }
    if (t.page.pageNumbers) {
      const QRect band(0, pageHeight - footHeight, pageWidth, footHeight);
      p.drawText(band, int(Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine),
                 QStringLiteral("%1/%2").arg(pg + 1).arg(pages));
    }
  };

  // Each page of rows with its pages across, one after the other.
  const int rowPages = std::max(1, (t.rows + bodyRows - 1) / bodyRows);
  const int pages = rowPages * static_cast<int>(bands.size());
  int pg = 0;
  for (int rp = 0; rp < rowPages; ++rp) {
    for (const QList<int>& band : bands) {
      // Every page but the first needs a new sheet, because the painter already started the first
      // one.
      if (pg > 0) printer->newPage();
      drawPageTexts(pg, pages);
      drawRow(headHeight, -1, band);
      for (int i = 0; i < bodyRows; ++i) {
        const int row = rp * bodyRows + i;
        if (row >= t.rows) break;
        drawRow(headHeight + (i + 1) * rowHeight, row, band);
      }
      ++pg;
    }
  }
  p.end();
}

// Returns false when either the preview or the setup is cancelled. The final paint uses the same
// printer, so the choices made in the dialogs apply.
bool printTable(const Table& table, QWidget* parent) {
  QPrinter& printer = currentPrinter();
  printer.setFullPage(false);
  printer.setPageOrientation(QPageLayout::Landscape);
  const auto paint = [&table](QPrinter* p) { paintTable(table, p); };
  if (!backend().preview(printer, QStringLiteral("Print overview"), paint, parent)) return false;
  if (!backend().printerSetup(printer, parent)) return false;
  backend().prepare(printer);
  paintTable(table, &printer);
  return true;
}

// The printer name is copied only for native output that has a name. Otherwise the new printer
// keeps its own default device.
void printSheet(QPageLayout::Orientation orientation, const SheetDrawing& draw, int dpi) {
  // A printer of its own at the sheet's resolution, on the current printer's device and paper.
  const QPrinter& current = currentPrinter();
  QPrinter printer(QPrinter::ScreenResolution);
  if (current.outputFormat() == QPrinter::NativeFormat && !current.printerName().isEmpty())
    printer.setPrinterName(current.printerName());
  printer.setPageSize(current.pageLayout().pageSize());
  printer.setFullPage(false);
  printer.setPageOrientation(orientation);
  // The resolution is set after the page setup, so the painter's coordinates come out in the
  // sheet's own dpi.
  printer.setResolution(dpi);
  backend().prepare(printer);
  QPainter p;
  beginOrThrow(p, printer);
  draw(p);
  p.end();
}

// The image is the size of the paint rectangle at this dpi, so the same drawing code gives the
// same layout as printSheet.
QImage renderSheet(QPageLayout::Orientation orientation, const SheetDrawing& draw, int dpi) {
  QPageLayout layout = currentPrinter().pageLayout();
  layout.setOrientation(orientation);
  QImage image(layout.paintRectPixels(dpi).size(), QImage::Format_RGB32);
  // One inch is 0.0254 m, so 300 dpi gives qRound(11811.02) = 11811 dots per metre.
  const int perMetre = qRound(dpi / 0.0254);
  image.setDotsPerMeterX(perMetre);
  image.setDotsPerMeterY(perMetre);
  image.fill(Qt::white);
  QPainter p(&image);
  draw(p);
  return image;
}

// y is taken as the top of the text, and adding the ascent turns it into the baseline that
// drawText expects.
void textOut(QPainter& painter, int x, int y, const QString& text) {
  painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

}  // namespace Printing
