/*
 * Builds a one-sheet BIFF8 workbook in memory and hands it to SheetFormat::compoundFile as the
 * "Workbook" stream. The sheet's records come first, so cells can be written while distinct
 * strings are collected in first-seen order. The workbook-globals records are then built, ending
 * with the shared string table made from those strings. The sheet's stream position is patched
 * into the BOUNDSHEET record, and the sheet bytes are appended after the globals. Both write
 * overloads go through build, then WholeFile::write.
 */
#include "platform/XlsWriter.h"

#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <vector>

#include "platform/AppError.h"
#include "platform/SheetFormat.h"
#include "platform/WholeFile.h"

namespace {
constexpr int kMaxRecord = 8224;  // BIFF8 limit of one record's data

// Cell formats written after the fifteen style formats: general, whole number "0", text "@".
constexpr quint16 kXfGeneral = 15, kXfWhole = 16, kXfText = 17;

void add16(QByteArray& b, quint16 v) {
  char c[2];
  qToLittleEndian(v, c);
  b.append(c, 2);
}
void add32(QByteArray& b, quint32 v) {
  char c[4];
  qToLittleEndian(v, c);
  b.append(c, 4);
}
void add8(QByteArray& b, quint8 v) { b.append(static_cast<char>(v)); }

// A record is its type, its 16-bit body length, then the body. Every caller keeps the body within
// kMaxRecord; only SharedStrings splits its data across records.
void record(QByteArray& out, quint16 type, const QByteArray& body) {
  add16(out, type);
  add16(out, static_cast<quint16>(body.size()));
  out += body;
}

// Picks the string form: one byte per character when every character is at most U+00FF, UTF-16
// otherwise. For example, "abc" takes 3 bytes and "맑은" takes 4.
bool fitsLatin1(const QString& s) {
  for (const QChar c : s)
    if (c.unicode() > 0xFF) return false;
  return true;
}

void addChars(QByteArray& b, QStringView s, bool wide) {
  for (const QChar c : s) {
    if (wide)
      add16(b, c.unicode());
    else
      add8(b, static_cast<quint8>(c.unicode()));
  }
}

// String with a one-byte length (font and sheet names).
QByteArray shortString(const QString& s) {
  QByteArray b;
  const bool wide = !fitsLatin1(s);
  add8(b, static_cast<quint8>(s.size()));
  add8(b, wide ? 1 : 0);
  addChars(b, s, wide);
  return b;
}

// Version 0x0600 marks BIFF8. The kind is 0x0005 for the globals and 0x0010 for the worksheet, as
// the callers pass it.
QByteArray bof(quint16 kind) {
  QByteArray b;
  add16(b, 0x0600);
  add16(b, kind);
  add16(b, 0x0DBB);
  add16(b, 0x07CC);
  add32(b, 0);
  add32(b, 0x00000006);
  return b;
}

QByteArray xf(quint16 font, quint16 format, bool style, quint8 usedAttributes) {
  QByteArray b;
  add16(b, font);
  add16(b, format);
  add16(b, style ? 0xFFF5 : 0x0001);  // locked; a style has no parent, a cell format has style 0
  add8(b, 0x20);                      // bottom aligned
  add8(b, 0);
  add8(b, 0);
  add8(b, usedAttributes);
  add32(b, 0);
  add32(b, 0);
  add16(b, 0x20C0);  // default pattern colours
  return b;
}

// The shared string table, split into SST and CONTINUE records as BIFF8 requires: a string's
// header never splits, and characters continued in the next record get a fresh option byte.
class SharedStrings {
 public:
  // total counts every LABELSST cell, including repeats; the second count is the number of
  // distinct strings. An EXTSST bucket starts every perBucket_ strings. With 1,000 strings that is
  // max(8, 1000/128 + 1) = 8; with 2,000 strings it is 16.
  SharedStrings(quint32 total, const QStringList& strings) {
    const int count = static_cast<int>(strings.size());
    perBucket_ = std::max(8, count / 128 + 1);
    add32(cur_, total);
    add32(cur_, static_cast<quint32>(count));
    for (int i = 0; i < count; ++i) addString(strings[i], i % perBucket_ == 0);
    flush();
  }
  const QByteArray& records() const { return out_; }

  // Each bucket entry gives the stream position of its first string (sstStreamPos plus that
  // string's offset in out_), then the offset inside its own record, record header included.
  QByteArray extSst(quint32 sstStreamPos) const {
    QByteArray b;
    add16(b, static_cast<quint16>(perBucket_));
    for (const auto& [pos, inRecord] : buckets_) {
      add32(b, sstStreamPos + pos);
      add16(b, inRecord);
      add16(b, 0);
    }
    return b;
  }

 private:
  void addString(const QString& s, bool bucketStart) {
    const bool wide = !fitsLatin1(s);
    const int charSize = wide ? 2 : 1;
    // The 3-byte header (length and option byte) and at least one character must fit in the
    // current record, so a header is never split. For example, at 8,222 bytes used the record is
    // flushed first.
    if (cur_.size() + 3 + (s.isEmpty() ? 0 : charSize) > kMaxRecord) flush();
    if (bucketStart) {
      // The 4 counts the header that flush will put in front of cur_.
      const qsizetype inRecord = 4 + cur_.size();
      buckets_.push_back({static_cast<quint32>(out_.size() + inRecord), static_cast<quint16>(inRecord)});
    }
    add16(cur_, static_cast<quint16>(s.size()));
    add8(cur_, wide ? 1 : 0);
    qsizetype done = 0;
    while (done < s.size()) {
      // Room is counted in whole characters. A wide string with one byte left gets room 0, so the
      // record is flushed and the next CONTINUE starts with the option byte again.
      const qsizetype room = (kMaxRecord - cur_.size()) / charSize;
      if (room == 0) {
        flush();
        add8(cur_, wide ? 1 : 0);
        continue;
      }
      const qsizetype n = std::min(room, s.size() - done);
      addChars(cur_, QStringView(s).mid(done, n), wide);
      done += n;
    }
  }
  void flush() {
    // The first record is the SST; each later one is a CONTINUE.
    record(out_, first_ ? 0x00FC : 0x003C, cur_);
    cur_.clear();
    first_ = false;
  }

  QByteArray out_, cur_;
  bool first_ = true;
  int perBucket_ = 8;
  std::vector<std::pair<quint32, quint16>> buckets_;
};
}  // namespace

QByteArray XlsWriter::build(const QString& sheetName, int rows, int cols, const CellText& cell,
                            const QSet<int>& textColumns, int* cutCells) {
  int cutCount = 0;
  if (rows > kMaxRows)
    throw AppError(QStringLiteral(".xls 시트에는 %1행까지만 들어갑니다. 이 표는 %2행입니다.").arg(kMaxRows).arg(rows));
  if (cols > kMaxCols)
    throw AppError(
        QStringLiteral(".xls 시트에는 %1열까지만 들어갑니다. 이 표는 %2열입니다.").arg(kMaxCols).arg(cols));
  // Negative sizes give an empty sheet rather than a failure.
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);

  // The sheet, its cells written straight into it; strings are numbered in the order they first occur.
  QByteArray cells;
  cells.reserve(static_cast<qsizetype>(rows) * cols * 12 + 64);
  record(cells, 0x0809, bof(0x0010));
  {
    QByteArray b;
    add32(b, 0);
    // Dimensions: rows and columns are each given as first index 0 and one past the last. A 3×2
    // table stores 3 and 2.
    add32(b, static_cast<quint32>(rows));
    add16(b, 0);
    add16(b, static_cast<quint16>(cols));
    add16(b, 0);
    record(cells, 0x0200, b);
  }
  QHash<QString, quint32> index;
  QStringList strings;
  quint32 total = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      bool cut = false;
      // cellText cuts text longer than a cell holds and sets cut. Empty cells get no record at
      // all.
      const QString text = SheetFormat::cellText(cell(r, c), &cut);
      if (text.isEmpty()) continue;
      cutCount += cut ? 1 : 0;
      // A cell record is written straight into the sheet's bytes: a NUMBER or a LABELSST.
      char rec[18];
      // Record layout: type at 0, length at 2, row at 4, column at 6, XF at 8, value at 10. A
      // NUMBER is 18 bytes in all, a LABELSST 14.
      qToLittleEndian(static_cast<quint16>(r), rec + 4);
      qToLittleEndian(static_cast<quint16>(c), rec + 6);
      const bool asText = textColumns.contains(c);
      const auto number = asText ? std::nullopt : SheetFormat::exactNumber(text);
      if (number) {
        const double v = *number;
        qToLittleEndian(quint16(0x0203), rec);
        qToLittleEndian(quint16(14), rec + 2);
        // Only whole numbers of magnitude at least 1e11 get format "0". For example, 123456789012
        // uses kXfWhole, while 12345 and 0.5 keep the general format.
        qToLittleEndian(v == std::floor(v) && std::fabs(v) >= 1e11 ? kXfWhole : kXfGeneral, rec + 8);
        qToLittleEndian(std::bit_cast<quint64>(v), rec + 10);
        cells.append(rec, 18);
      } else {
        // Repeated texts reuse the index of their first occurrence, so strings holds each text
        // once.
        auto it = index.constFind(text);
        if (it == index.constEnd()) {
          it = index.insert(text, static_cast<quint32>(strings.size()));
          strings << text;
        }
        qToLittleEndian(quint16(0x00FD), rec);
        qToLittleEndian(quint16(10), rec + 2);
        qToLittleEndian(asText ? kXfText : kXfGeneral, rec + 8);
        qToLittleEndian(static_cast<quint32>(*it), rec + 10);
        cells.append(rec, 14);
        ++total;
      }
    }
  }

  // Workbook globals.
  QByteArray g;
  record(g, 0x0809, bof(0x0005));
  {
    QByteArray b;
    add16(b, 0x04B0);  // UTF-16
    record(g, 0x0042, b);
  }
  {
    QByteArray b;
    for (quint16 v : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258}) add16(b, v);
    record(g, 0x003D, b);
  }
  {
    QByteArray b;
    add16(b, 0);  // dates count from 1900
    record(g, 0x0022, b);
  }
  {
    QByteArray font;
    add16(font, 220);     // 11 pt
    add16(font, 0);       // plain
    add16(font, 0x7FFF);  // automatic colour
    add16(font, 400);     // normal weight
    add16(font, 0);
    add8(font, 0);
    add8(font, 0);
    add8(font, 0x81);  // Hangul character set
    add8(font, 0);
    font += shortString(QStringLiteral("맑은 고딕"));
    for (int i = 0; i < 4; ++i) record(g, 0x0031, font);  // readers expect fonts 0 to 3
  }
  // XF 0 and XFs 1 to 14 are the fifteen style formats. They are followed by the cell formats at
  // indices 15, 16 and 17, which must stay in step with kXfGeneral, kXfWhole and kXfText.
  record(g, 0x00E0, xf(0, 0, true, 0x00));
  for (int i = 1; i < 15; ++i) record(g, 0x00E0, xf(0, 0, true, 0xF4));
  record(g, 0x00E0, xf(0, 0, false, 0x00));
  record(g, 0x00E0, xf(0, 1, false, 0x04));   // "0"
  record(g, 0x00E0, xf(0, 49, false, 0x04));  // "@"
  {
    QByteArray b;
    add16(b, 0x8000);  // built-in style "Normal" on format 0
    add8(b, 0);
    add8(b, 0xFF);
    record(g, 0x0293, b);
  }
  // The sheet's position is known only once all the globals are built. It is patched at +4, past
  // this record's header.
  const qsizetype boundSheetAt = g.size();
  {
    QByteArray b;
    add32(b, 0);  // position of the sheet, set below
    add8(b, 0);   // visible
    add8(b, 0);   // worksheet
    b += shortString(sheetName.left(31));
    record(g, 0x0085, b);
  }
  const SharedStrings sst(total, strings);
  // The globals start the stream at offset 0, so an offset in g is also a stream position, as
  // EXTSST needs.
  const quint32 sstPos = static_cast<quint32>(g.size());
  g += sst.records();
  record(g, 0x00FF, sst.extSst(sstPos));
  record(g, 0x000A, {});
  qToLittleEndian(static_cast<quint32>(g.size()), g.data() + boundSheetAt + 4);

  // The sheet's closing records.
  QByteArray& s = cells;
  {
    QByteArray b;
    add16(b, 0x06B6);  // grid lines, headers, zeros, outline symbols, selected, active
    add16(b, 0);
    add16(b, 0);
    add16(b, 0x40);
    add16(b, 0);
    add16(b, 0);
    add16(b, 0);
    add32(b, 0);
    record(s, 0x023E, b);
  }
  record(s, 0x000A, {});

  if (cutCells) *cutCells = cutCount;
  // Releasing the sheet's copy after appending keeps only one full copy of the workbook before it
  // is wrapped.
  g.reserve(g.size() + s.size() + 4096);
  g += s;
  s = QByteArray();
  return SheetFormat::compoundFile(QStringLiteral("Workbook"), std::move(g));
}

int XlsWriter::write(const QString& fileName, const QString& sheetName, int rows, int cols, const CellText& cell,
                     const QSet<int>& textColumns) {
  int cut = 0;
  const QByteArray bytes = build(sheetName, rows, cols, cell, textColumns, &cut);
  WholeFile::write(fileName, bytes);
  return cut;
}

// The widest row sets the column count. Missing cells of shorter rows read as empty and are
// skipped.
int XlsWriter::write(const QString& fileName, const QString& sheetName, const QList<QStringList>& rows,
                     const QSet<int>& textColumns) {
  int cols = 0;
  for (const auto& r : rows) cols = std::max(cols, static_cast<int>(r.size()));
  return write(fileName, sheetName, static_cast<int>(rows.size()), cols,
        [&](int r, int c) { return c < rows[r].size() ? rows[r][c] : QString(); }, textColumns);
}

// "report" becomes "report.xls"; "report.csv" is left as it is.
QString XlsWriter::withExtension(const QString& fileName) {
  return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".xls") : fileName;
}
