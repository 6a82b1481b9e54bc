/*
 * Implements the reader's public side over the store in SheetReader::Data. The constructor opens
 * the file and picks the .xlsx or .xls filler by the file's first bytes, then calls finish() so
 * that rows can be found. After that, every accessor only reads the store. The store counts rows
 * and columns from 0 and the public methods count from 1, so each accessor adds or subtracts one.
 * lastLineRow bounds how many cells a window will walk, and throws a message saying what to delete
 * when that bound is passed.
 */
#include "platform/SheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/AppError.h"
#include "platform/FileErrors.h"
#include "platform/SheetFormat.h"
#include "platform/SheetStore.h"

SheetReader::SheetReader(const QString& fileName, const SheetLimits& limits) : d_(std::make_unique<Data>()) {
  // The name and limits are stored before anything can throw, because damaged() quotes fileName
  // and the fillers' checks read limits.
  d_->fileName = fileName;
  d_->limits = limits;
  QFile f(fileName);
  // A directory or unopenable path fails here. The reason given is the system's when the path
  // exists, and a fixed no-such-file text otherwise.
  if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly))
    throw AppError(FileErrors::cannotOpen(QFileInfo(fileName).fileName(), QFileInfo::exists(fileName)
                                                                                ? FileErrors::reason(f)
                                                                                : QStringLiteral("파일이 없습니다")));
  // peek leaves the device at its start, so the .xls reader gets the file unread.
  const QByteArray head = f.peek(8);
  if (head.startsWith("PK\x03\x04")) {
    // readXlsx is given no device, only the Data holding the file name, so this handle is closed
    // first.
    f.close();
    SheetStore::readXlsx(*d_);
  } else if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    // The file's size is the budget's first check: its records are what the reading costs.
    if (f.size() > d_->limits.inflatedBytes)
      d_->damaged(QStringLiteral("%1 MB보다 큽니다").arg(d_->limits.inflatedBytes >> 20));
    SheetStore::readXls(*d_, f);
  } else {
    throw AppError(QStringLiteral("\"%1\" 파일은 엑셀 파일이 아닙니다").arg(QFileInfo(fileName).fileName()));
  }
  // finish() must follow either filler: it puts out-of-order cells in order and builds rowStart,
  // and both find() and the run searches below rely on that.
  d_->finish();
}

SheetReader::~SheetReader() = default;
SheetReader::SheetReader(SheetReader&&) noexcept = default;
SheetReader& SheetReader::operator=(SheetReader&&) noexcept = default;

// An empty sheet gives 0. For example, store rows 1 to 4 give rowCount 4, firstRow 2 and lastRow
// 5.
int SheetReader::rowCount() const { return d_->any ? static_cast<int>(d_->lastRow - d_->firstRow + 1) : 0; }
int SheetReader::colCount() const { return d_->any ? static_cast<int>(d_->lastCol - d_->firstCol + 1) : 0; }
int SheetReader::firstRow() const { return d_->any ? static_cast<int>(d_->firstRow + 1) : 1; }
int SheetReader::firstCol() const { return d_->any ? static_cast<int>(d_->firstCol + 1) : 1; }
int SheetReader::lastRow() const { return d_->any ? static_cast<int>(d_->lastRow + 1) : 0; }
int SheetReader::lastCol() const { return d_->any ? static_cast<int>(d_->lastCol + 1) : 0; }
// valueCol is -1 on an empty sheet, so this gives 0 with no check of any.
int SheetReader::lastValueCol() const { return static_cast<int>(d_->valueCol + 1); }

int SheetReader::lastRowIn(int firstCol, int lastCol) const {
  // Columns below 1 are clamped to 1. For example, (0, 3) searches store columns 0 to 2, and (5,
  // 4) returns 0 at once.
  const qint64 from = std::max(firstCol, 1) - 1, to = qint64(lastCol) - 1;
  if (from > to) return 0;
  // From the last row up: the rows holding cells, each with its cells by column.
  const auto& runs = d_->runs;
  const auto& cells = d_->cells;
  // Runs are in row order and each run's cells are sorted by column, so the first run from the end
  // with a cell in range gives the answer.
  for (size_t i = runs.size(); i-- > 0;) {
    const auto b = cells.begin() + runs[i].first;
    const auto e = i + 1 < runs.size() ? cells.begin() + runs[i + 1].first : cells.end();
    const auto it = std::lower_bound(b, e, from, [](const Data::Cell& a, qint64 col) { return a.col() < col; });
    if (it != e && it->col() <= to) return runs[i].row + 1;
  }
  return 0;
}
int SheetReader::lastLineRow(std::initializer_list<int> keyCols, int firstCol, int lastCol) const {
  int last = 0;
  // Each key column's last value row is found on its own and the largest is kept, so one filled
  // key column makes a line.
  for (const int c : keyCols) last = std::max(last, lastRowIn(c, c));
  // What the window walks is bounded, not what the sheet holds beside or below its lines; its columns
  // past the sheet's last holding a value are empty, however many the window has.
  const qint64 from = std::max(firstCol, 1);
  // Width is cut at the last column holding a value. For example, columns 1 to 40 with values
  // ending at column 12 and last = 100000 cost 1,200,000 cells, within the default.
  const qint64 to = std::min<qint64>(lastCol, d_->valueCol + 1);
  if (qint64(last) * std::max<qint64>(to - from + 1, 0) <= d_->limits.rangeCells) return last;
  const QString range = QStringLiteral("값이 있는 범위(%1%2:%3%4)가 %5셀보다 넓습니다. ")
                            .arg(SheetFormat::columnName(from - 1))
                            .arg(1)
                            .arg(SheetFormat::columnName(to - 1))
                            .arg(last)
                            .arg(d_->limits.rangeCells);
  // The columns between that hold no value make it wide when those that do would fit: a value lies far
  // to the right of the others (a note typed out there).
  std::vector<bool> holds(static_cast<size_t>(to - from + 1));
  qint64 held = 0, farRow = -1;
  // holds marks each window column that has a value in any row, so held counts distinct columns,
  // not cells.
  for (const Data::Cell& c : d_->cells) {
    if (c.col() < from - 1 || c.col() > to - 1 || holds[static_cast<size_t>(c.col() - from + 1)]) continue;
    holds[static_cast<size_t>(c.col() - from + 1)] = true;
    ++held;
  }
  // If only the columns holding values would fit, the empty columns between them make the range
  // wide, so the message names the far-right value's cell.
  if (qint64(last) * held <= d_->limits.rangeCells) {
    // Named by the sheet's last column holding a value, at its first row.
    const qint64 col = d_->valueCol;
    // Rows are searched from the top; the first row with a cell in valueCol gives farRow.
    for (size_t i = 0; i < d_->runs.size() && farRow < 0; ++i) {
      const auto b = d_->cells.begin() + d_->runs[i].first;
      const auto e = i + 1 < d_->runs.size() ? d_->cells.begin() + d_->runs[i + 1].first : d_->cells.end();
      const auto it = std::lower_bound(b, e, col, [](const Data::Cell& a, qint64 c) { return a.col() < c; });
      if (it != e && it->col() == col) farRow = d_->runs[i].row;
    }
    d_->damaged(range + QStringLiteral("%1%2 셀처럼 오른쪽 멀리 떨어진 값을 지운 뒤 다시 불러오세요")
                            .arg(SheetFormat::columnName(col))
                            .arg(farRow + 1));
  }
  // Reached when even the columns holding values are too many for this many rows.
  d_->damaged(range + QStringLiteral("아래쪽까지 채워진 수식이나 값을 지운 뒤 다시 불러오세요"));
}
int SheetReader::lineRowCount(std::initializer_list<int> keyCols, int firstCol, int lastCol) const {
  // For example, a used range of 499 rows with a last key row of 120 gives 120.
  return std::min(rowCount(), lastLineRow(keyCols, firstCol, lastCol));
}
QString SheetReader::sheetName() const { return d_->sheetName; }

QString SheetReader::cell(int row, int col) const {
  // Coordinates below 1, and cells that are not stored, both read as empty text.
  if (row < 1 || col < 1) return QString();
  const Data::Cell* c = d_->find(row - 1, col - 1);
  if (!c) return QString();
  switch (c->kind()) {
    case Data::Whole:
    // Whole and other numbers differ only in where the value is kept; number() returns the double
    // either way.
    case Data::Number: return SheetNumberText(d_->number(*c));
    case Data::WholeDate:
    case Data::Date: return SheetFormat::dateText(d_->number(*c), d_->date1904);
    case Data::Bool: return c->value() ? QStringLiteral("True") : QStringLiteral("False");
    case Data::Text: return d_->sharedText(static_cast<quint32>(c->value()));
    // An error value leaves the switch and reaches the throw below, which quotes the stored error
    // text.
    case Data::Error: break;
  }
  throw AppError(QStringLiteral("%1%2 셀에 오류 값이 있습니다: %3")
                     .arg(SheetFormat::columnName(col - 1))
                     .arg(row)
                     .arg(d_->text(static_cast<quint32>(c->value()))));
}

QString SheetCancelMessage(const QString& errorText, bool lineBreak) {
  return QStringLiteral("작업이 취소되었습니다.") + (lineBreak ? QStringLiteral("\r\n") : QStringLiteral(" ")) +
         QStringLiteral("Data확인요망-") + errorText;
}
