// How the listing grid and the workbook layers fare with large lists: fill, number, tick, sort,
// scroll and export 100,000 rows of 30 columns, and read the export back.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

#include "BenchKit.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "platform/XlsWriter.h"

namespace {
// Shared by every lap: started just before the first lap, and each lap restarts it, so each
// printed time is the time since the previous lap.
QElapsedTimer timer;
// Returns the number on the first line of /proc/self/status that begins with key, read from its
// seventh character on, so it fits only six-character keys such as "VmRSS:" and "VmHWM:". Returns
// 0 when no line matches or the file cannot be read.
long statusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(6));
  return 0;
}
long residentKb() { return statusKb("VmRSS:"); }
// Prints the time since the last lap, the current resident size and the peak resident size (VmHWM)
// so far.
void lap(const char* what) {
  std::printf("%-44s %8lld ms %8ld kB resident (peak so far %ld kB)\n", what, static_cast<long long>(timer.restart()),
              residentKb(), statusKb("VmHWM:"));
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is built, so the platform plugin is chosen without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::printf("command: %s\n", argv[0]);
  QElapsedTimer total;
  total.start();
  constexpr int kRows = 100000, kCols = 30;
  // Column 0 gets an empty title and 29 more follow, 30 in all, matching kCols.
  QStringList titles{""};
  for (int c = 1; c < kCols; ++c) titles << QStringLiteral("열%1").arg(c);
  Grid grid;
  grid.setColumns(titles);
  grid.setCheckColumn(true);
  grid.setSortable(true);
  grid.resize(1200, 800);
  grid.show();
  QApplication::processEvents();

  timer.start();
  lap("the empty grid shown");
  grid.beginListing();
  for (int r = 0; r < kRows; ++r) {
    const int row = grid.listingRow();
    // 7919 is prime and shares no factor with 100,000, so (r * 7919) % kRows is a permutation of
    // 0..99,999 and the ISBNs are distinct and unordered. For example, r = 1 gives 9788900007919
    // and r = 13 gives 9788900002947.
    grid.setCell(row, 2, QString::number(9788900000000LL + (r * 7919) % kRows));
    grid.setCell(row, 3, QStringLiteral("한글 서명 %1").arg(r));
    for (int c = 4; c < kCols; ++c) grid.setCell(row, c, QString::number(r + c));
  }
  grid.endListing(1);
  lap("fill 100,000 rows, one cell at a time");
  // Lets the queued repaint run, so the next lap times the paint alone.
  QApplication::processEvents();
  lap("paint");
  grid.toggleAllChecked();
  lap("tick all");
  grid.sortRows(2, Qt::AscendingOrder);
  lap("sort by ISBN");
  grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
  QApplication::processEvents();
  lap("scroll to the middle and paint");
  int ticked = 0;
  // Reads every row's check state and column 2, to time a full walk through the grid's accessors.
  for (int r = 0; r < grid.rowCount(); ++r) ticked += grid.isChecked(r) && !grid.cell(r, 2).isEmpty();
  lap("walk all rows");

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bench.xls"));
  // One row under XlsWriter::kMaxRows leaves room for the titles row within the format's limit.
  grid.setRowCount(XlsWriter::kMaxRows - 1);
  lap("drop to 65,535 rows");
  grid.writeXls(path);
  lap("export 65,535 rows + titles to .xls");
  const SheetReader sheet(path);
  lap("read the export back");
  std::printf("rows read %d, ticked %d\n", sheet.rowCount(), ticked);
  grid.resetRows();
  lap("reset to one row");
  // CPU time of the whole process, printed beside the wall time since `total` started.
  const BenchKit::Cpu cpu = BenchKit::SelfCpu();
  std::printf("whole run: %.2f s wall, %.2f s user, %.2f s system, peak %ld kB resident\n", total.nsecsElapsed() / 1e9,
              cpu.user, cpu.sys, statusKb("VmHWM:"));
  return 0;
}
