/*
 * Helpers the upload and holdings-check windows share: settling the name of the workbook file to
 * write, copying a grid into it as text, sizing grid columns, and counters that show progress. A
 * name chosen in the save dialog goes through WorkbookFileToWrite, which uses WorkbookFileName,
 * before WriteGridWorkbook writes to it. SetGauge and ShowCount repaint at once, because the loop
 * that calls them does not yield to the event loop.
 */
#include "bookimport/BookImportShared.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QStyle>
#include <algorithm>

#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SheetWriter.h"

const QString kUploadFilter = QStringLiteral("xls; xlsx (*.xls *.xlsx);;txt (*.txt);;*.* (*)");
const QString kWorkbookFilter = QStringLiteral("Excel (*.xlsx)");

QString WorkbookFileName(const QString& fileName) {
  return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".xlsx") : fileName;
}

QString WorkbookFileToWrite(const QString& chosen) {
  if (chosen.isEmpty()) return {};
  const QString file = WorkbookFileName(chosen);
  // Only an appended name is checked here, because the dialog already asked about a name kept as
  // typed. For example, "list" becomes "list.xlsx", and if that file exists a declined question
  // returns empty.
  if (file != chosen && QFileInfo::exists(file) &&
      !Dialogs::questionDefaultNo(QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?")))
    return {};
  return file;
}

void WriteGridWorkbook(const QString& fileName, const Grid* grid, const std::function<void(int row)>& rowDone,
                       const QStringList* titles) {
  QList<QStringList> rows;
  rows.reserve(grid->rowCount() + 1);
  rows << (titles ? *titles : grid->titles());
  for (int r = 0; r < grid->rowCount(); ++r) {
    rows << grid->rowTexts(r);
    if (rowDone) rowDone(r);
  }
  // The grid hands over texts: an ISBN or a code of digits stays as it was typed.
  QSet<int> text;
  // Every column index goes into the set, so the writer treats every column as text.
  for (int c = 0; c < grid->colCount(); ++c) text.insert(c);
  SheetWriter::write(fileName, rows, text);
}

void FitColumns(Grid* grid, int minWidth, int maxWidth) {
  // Each text is measured by its first characters, more than the widest column shows: measuring
  // whole texts of thousands of characters froze the window for a minute.
  constexpr int kRows = 1000, kChars = 256;
  const QFontMetrics fm(grid->font());
  // The focus-frame margin plus one, taken once for each side of the cell.
  const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
  const int rows = std::min(grid->rowCount(), kRows);
  for (int c = 0; c < grid->colCount(); ++c) {
    int width = grid->horizontalHeader()->sectionSizeHint(c);
    // The scan of a column stops once it reaches maxWidth, since the clamp below would cut it
    // there anyway.
    for (int r = 0; r < rows && width < maxWidth; ++r)
      width = std::max(width, fm.horizontalAdvance(grid->cell(r, c).left(kChars)) + margin);
    grid->setColumnWidth(c, std::clamp(width, minWidth, maxWidth));
  }
}

void FitColumnsToTitles(Grid* grid, int minWidth) {
  const QFontMetrics fm(grid->horizontalHeader()->font());
  for (int c = 0; c < grid->colCount(); ++c)
    grid->setColumnWidth(c, std::max(minWidth, fm.horizontalAdvance(grid->title(c)) + 16));
}

QProgressBar* NewGauge(QWidget* parent, const QString& colour) {
  auto* g = new QProgressBar(parent);
  g->setRange(0, 1);
  g->setValue(0);
  g->setTextVisible(false);
  g->setMaximumHeight(12);
  g->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(colour));
  return g;
}

void SetGauge(QProgressBar* gauge, int value) {
  // The value is clipped to the maximum and taken as whole percent of the range. With range
  // 0..400, value 3 gives 0 and 4 gives 1, so only every fourth step repaints. A range of zero
  // span always gives 0.
  const auto percent = [gauge](int v) {
    const int span = gauge->maximum() - gauge->minimum();
    return span > 0 ? (std::min(v, gauge->maximum()) - gauge->minimum()) * 100 / span : 0;
  };
  const bool repaint = percent(value) != percent(gauge->value());
  gauge->setValue(std::min(value, gauge->maximum()));
  if (repaint) gauge->repaint();
}

void ShowCount(QLabel* label, int count) {
  label->setText(QString::number(count));
  label->repaint();
}
