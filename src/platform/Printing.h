#pragma once
// Printing: the grid print (preview, printer dialog, print) and one-page sheets drawn in device
// units of a fixed resolution. Dialogs and the printer's destination go through a backend, so
// tests can confirm the dialogs and print to PDF files without a person.
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QStringList>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;

class PrintBackend {
 public:
  virtual ~PrintBackend() = default;
  // The print preview; paint draws every page onto the printer it is given. True: confirmed.
  virtual bool preview(QPrinter& printer, const QString& title, const std::function<void(QPrinter*)>& paint,
                       QWidget* parent) = 0;
  // The printer setup dialog. True: confirmed.
  virtual bool printerSetup(QPrinter& printer, QWidget* parent) = 0;
  // Called just before each job starts printing on the printer.
  virtual void prepare(QPrinter& printer) = 0;
};

namespace Printing {
// The backend in force (the widget one unless a test installed its own; not owned).
void install(PrintBackend* backend);
PrintBackend& backend();

// The application's current printer (the system's default printer until a dialog changes it).
QPrinter& currentPrinter();

// Texts on every page of a table print: a title centred above the table, a text at the top right
// (a date, for instance) and, with pageNumbers, the page number and the page count as "n/m" at the
// bottom right.
struct PageTexts {
  QString title;
  QString topRight;
  bool pageNumbers = false;
};

// What the grid print draws: the shown columns with their titles and screen widths.
struct Table {
  QList<int> columns;  // grid columns, in order
  QList<int> widths;   // screen pixels, per entry of columns
  QStringList titles;  // per entry of columns
  QList<Qt::Alignment> alignments;  // per entry of columns; empty: all left
  int rows = 0;
  bool checkColumn = false;  // columns[0] is column 0 with a check box per row
  // Entries of columns printed on every page when the columns need more than one page's width.
  QList<int> keyColumns;
  std::function<QString(int row, int col)> cell;
  std::function<bool(int row)> checked;
  std::function<bool(int row)> boxed;  // whether a row has its box (none: every row)
  QFont font;
  PageTexts page;
};

// The grid print: the preview titled "Print overview", fit to the page width, landscape; when
// confirmed, the printer dialog; when that is confirmed, the print in the orientation chosen. Texts are
// never printed smaller than kMinPrintPoints: columns that would need it go over several pages side by
// side, each page with the key columns, page by page of rows.
constexpr double kMinPrintPoints = 8.0;
// False when a dialog was cancelled. Throws AppError when the printer cannot start the job.
bool printTable(const Table& table, QWidget* parent);
// Draws the table onto the printer's pages (titles repeated on each page).
void paintTable(const Table& table, QPrinter* printer);

// One-page sheets: coordinates and sizes are device units of a page at dpi dots per inch, the
// origin at the top left of the printable area; font point sizes hold at that resolution. 203 dpi
// is the resolution of the label printers the insert sheets were laid out for.
constexpr int kSheetDpi = 203;
using SheetDrawing = std::function<void(QPainter&)>;
// Prints one page on the current printer. Throws AppError when the printer cannot start the job.
void printSheet(QPageLayout::Orientation orientation, const SheetDrawing& draw, int dpi = kSheetDpi);
// The same page drawn on a white image of the current printer's paper size, to look at.
QImage renderSheet(QPageLayout::Orientation orientation, const SheetDrawing& draw, int dpi = kSheetDpi);
// Draws text with the top of its line at y, as a canvas's text output does.
void textOut(QPainter& painter, int x, int y, const QString& text);
}  // namespace Printing
