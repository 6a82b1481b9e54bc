// .xls: a bounded walk over the container and the records, in the manner of the .xlsx path: the
// records are read one by one from the file (never the whole file or stream at once), every length
// and string is checked before it is read, the shared strings go into the text store once, and the
// cells into the same compact store. Nothing is sized by what the file claims (its DIMENSIONS record
// only bounds where cells may stand), so a file costs what its records hold.
#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/SheetFormat.h"
#include "platform/SheetStore.h"

namespace {
quint64 key(quint32 r, quint32 c) { return (static_cast<quint64>(r) << 32) | c; }

QString errorName(int code) {
  switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#ERROR");
  }
}

quint16 le16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 le32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

double rkValue(quint32 rk) {
  const double v = (rk & 0x02) ? double(static_cast<qint32>(rk) >> 2)
                               : std::bit_cast<double>(static_cast<quint64>(rk & 0xFFFFFFFCu) << 32);
  return (rk & 0x01) ? v / 100 : v;
}

// A BIFF8 string with a one-byte (short) or two-byte length at pos inside one record; empty
// optional when it runs past the record.
std::optional<QString> biffString(const QByteArray& rec, qsizetype pos, bool shortLength = false) {
  const int lengthBytes = shortLength ? 1 : 2;
  if (pos + lengthBytes + 1 > rec.size()) return std::nullopt;
  const quint16 cch = shortLength ? static_cast<quint8>(rec.at(pos)) : le16(rec, pos);
  const quint8 flags = static_cast<quint8>(rec.at(pos + lengthBytes));
  pos += lengthBytes + 1;
  if (flags & 0x08) pos += 2;  // rich text run count
  if (flags & 0x04) pos += 4;  // phonetic size
  const bool wide = flags & 0x01;
  const qsizetype bytes = wide ? 2 * qsizetype(cch) : cch;
  if (pos + bytes > rec.size()) return std::nullopt;
  QString s;
  s.reserve(cch);
  for (qsizetype i = 0; i < cch; ++i)
    s += wide ? QChar(le16(rec, pos + 2 * i)) : QChar(static_cast<quint8>(rec.at(pos + i)));
  return s;
}

struct Record {
  quint16 type = 0;
  QByteArray body;  // lies in the reader's window: valid until the next record is read
  qint64 pos = 0;   // of the record header in the stream
};

// The records of the Workbook stream, read in order through a window onto it.
class Records {
 public:
  Records(SheetFormat::CompoundStream& stream, const SheetReader::Data& d) : s_(stream), d_(d), buf_(kWindow) {}

  qint64 pos() const { return pos_; }
  void seek(qint64 pos) { pos_ = pos; }

  // The next record; false at the stream's end. A length running past the stream or beyond the
  // BIFF8 limit is damage.
  bool next(Record& r) {
    if (pos_ + 4 > s_.size()) return false;
    const char* h = at(pos_, 4);
    r.type = qFromLittleEndian<quint16>(h);
    const quint16 len = qFromLittleEndian<quint16>(h + 2);
    if (len > 8224 || pos_ + 4 + len > s_.size()) d_.damaged(QStringLiteral("레코드가 손상되었습니다"));
    r.body = QByteArray::fromRawData(at(pos_ + 4, len), len);
    r.pos = pos_;
    pos_ += 4 + len;
    return true;
  }
  // The type of the next record, which stays to be read; -1 at the stream's end.
  int peek() {
    if (pos_ + 4 > s_.size()) return -1;
    return qFromLittleEndian<quint16>(at(pos_, 2));
  }
  // The body of the next record when it is a CONTINUE, which is then read; false when it is not.
  bool nextContinue(QByteArray& body) {
    Record r;
    if (peek() != 0x003C || !next(r)) return false;
    body = r.body;
    return true;
  }

 private:
  static constexpr qint64 kWindow = qint64(1) << 16;  // far more than a record (8,228 bytes)
  // The n bytes at pos, read into the window when they are not there yet.
  const char* at(qint64 pos, qint64 n) {
    if (pos < start_ || pos + n > start_ + held_) {
      start_ = pos;
      held_ = std::min(kWindow, s_.size() - pos);
      if (!s_.read(start_, buf_.data(), held_)) {
        held_ = 0;
        d_.damaged(QStringLiteral("파일을 읽을 수 없습니다"));
      }
    }
    return buf_.data() + (pos - start_);
  }
  SheetFormat::CompoundStream& s_;
  const SheetReader::Data& d_;
  std::vector<char> buf_;
  qint64 start_ = 0, held_ = 0, pos_ = 0;
};

// Characters of a string that may run on into CONTINUE records, each of which begins with the
// option byte of the characters it holds (a cell holds up to 32,767 characters, more than eight
// records' worth). Reads from body at `at` onwards, taking the records that follow as needed; false
// when they run out first.
bool continuedChars(Records& records, QByteArray& body, qsizetype& at, quint8 flags, qsizetype chars, char16_t* out) {
  qsizetype left = chars;
  while (left > 0) {
    const bool wide = flags & 0x01;
    const qsizetype n = std::min((body.size() - at) / (wide ? 2 : 1), left);
    const uchar* from = reinterpret_cast<const uchar*>(body.constData()) + at;
    for (qsizetype k = 0; k < n; ++k) *out++ = wide ? char16_t(from[2 * k] | from[2 * k + 1] << 8) : char16_t(from[k]);
    at += n * (wide ? 2 : 1);
    left -= n;
    if (left == 0) break;
    if (!records.nextContinue(body) || body.isEmpty()) return false;
    flags = static_cast<quint8>(body.at(0));
    at = 1;
  }
  return true;
}

// Reads the shared strings (the SST record, whose body is given, and the CONTINUE records after it)
// into the text store, string i becoming text i: a string's header never splits, and its characters
// may run on into the next records. False when they are damaged.
bool readSharedStrings(SheetReader::Data& d, Records& records, QByteArray part, quint32& count) {
  if (part.size() < 8) return false;
  count = le32(part, 4);
  if (count > d.limits.sharedStrings)
    d.damaged(QStringLiteral("공유 문자열이 %1개보다 많습니다").arg(d.limits.sharedStrings));
  qsizetype at = 8;
  auto nextPart = [&] {
    if (!records.nextContinue(part)) return false;
    at = 0;
    return true;
  };
  auto skip = [&](qsizetype n) {  // raw bytes that may cross records (formatting runs, extensions)
    while (n > 0) {
      if (at >= part.size()) {
        if (!nextPart()) return false;
        continue;
      }
      const qsizetype k = std::min(n, part.size() - at);
      at += k;
      n -= k;
    }
    return true;
  };
  for (quint32 i = 0; i < count; ++i) {
    if (at == part.size() && !nextPart()) return false;
    if (at + 3 > part.size()) return false;
    const qsizetype chars = le16(part, at);
    const quint8 flags = static_cast<quint8>(part.at(at + 2));
    at += 3;
    const quint16 runs = (flags & 0x08) && at + 2 <= part.size() ? le16(part, at) : 0;
    if (flags & 0x08) at += 2;
    const quint32 ext = (flags & 0x04) && at + 4 <= part.size() ? le32(part, at) : 0;
    if (flags & 0x04) at += 4;
    if (at > part.size()) return false;
    if (!continuedChars(records, part, at, flags, chars, d.roomForText(chars))) return false;
    d.commitText(chars);
    if (!skip(qsizetype(runs) * 4 + ext)) return false;
  }
  return true;
}

// The cached text result of a formula (a STRING record and the CONTINUE records after it).
std::optional<QString> formulaText(Records& records, QByteArray body) {
  if (body.size() < 3) return std::nullopt;
  const qsizetype chars = le16(body, 0);
  const quint8 flags = static_cast<quint8>(body.at(2));
  qsizetype at = 3;
  if (flags & 0x08) at += 2;  // rich text run count
  if (flags & 0x04) at += 4;  // phonetic size
  if (at > body.size()) return std::nullopt;
  QString text(chars, Qt::Uninitialized);
  if (!continuedChars(records, body, at, flags, chars, reinterpret_cast<char16_t*>(text.data()))) return std::nullopt;
  return text;
}

}  // namespace

void SheetStore::readXls(SheetReader::Data& d, QIODevice& file) {
  const auto stream = SheetFormat::CompoundStream::open(file, QStringLiteral("Workbook"));
  if (!stream)
    d.damaged(SheetFormat::CompoundStream::open(file, QStringLiteral("Book")) ? QStringLiteral("Excel 97보다 오래된 형식입니다")
                                                                             : QStringLiteral("파일 구조가 손상되었습니다"));
  const QString bad = QStringLiteral("레코드가 손상되었습니다");
  Records records(*stream, d);

  Record r;
  if (!records.next(r) || r.type != 0x0809) d.damaged(bad);
  if (r.body.size() < 4 || le16(r.body, 0) != 0x0600) d.damaged(QStringLiteral("Excel 97보다 오래된 형식입니다"));
  // Whether each format shows a date, decided once where it is defined: a long code is walked once,
  // not again for every number shown by it.
  QHash<int, bool> dateFormats;
  std::vector<int> xfFormat;
  std::vector<qint64> worksheets, sheets;  // of the worksheets, and of every sheet entry
  quint32 strings = 0;
  bool haveStrings = false;
  while (records.next(r)) {
    const QByteArray& b = r.body;
    switch (r.type) {
      case 0x0022:
        if (b.size() >= 2) d.date1904 = le16(b, 0) == 1;
        break;
      case 0x041E: {  // FORMAT
        const auto code = b.size() >= 2 ? biffString(b, 2) : std::nullopt;
        if (!code) d.damaged(bad);
        dateFormats.insert(le16(b, 0), SheetFormat::isDateFormatCode(*code));
        break;
      }
      case 0x0031:  // FONT
        if (b.size() < 16 || !biffString(b, 14, true)) d.damaged(bad);
        break;
      case 0x00E0:
        if (b.size() >= 4) xfFormat.push_back(le16(b, 2));
        break;
      case 0x0085: {  // BOUNDSHEET
        const auto name = b.size() >= 8 ? biffString(b, 6, true) : std::nullopt;
        if (!name) d.damaged(bad);
        const qint64 at = le32(b, 0);
        sheets.push_back(at);
        if (static_cast<quint8>(b.at(5)) == 0) {
          if (worksheets.empty()) d.sheetName = *name;
          worksheets.push_back(at);
        }
        break;
      }
      case 0x00FC:
        if (!haveStrings && !readSharedStrings(d, records, b, strings))
          d.damaged(QStringLiteral("공유 문자열이 잘못되었습니다"));
        haveStrings = true;
        break;
      case 0x002F:  // FILEPASS
        d.damaged(QStringLiteral("암호로 보호되어 있습니다"));
        break;
      default:
        break;
    }
    if (r.type == 0x000A) break;
  }
  const qint64 globalsEnd = records.pos();
  // Many entries may name one sheet: each sheet is checked, and walked, once.
  std::sort(sheets.begin(), sheets.end());
  sheets.erase(std::unique(sheets.begin(), sheets.end()), sheets.end());
  for (const qint64 at : sheets) {
    char bof[4];
    if (!stream->read(at, bof, 4) || qFromLittleEndian<quint16>(bof) != 0x0809) d.damaged(bad);
  }
  if (worksheets.empty()) d.damaged(QStringLiteral("워크시트가 없습니다"));
  const qint64 firstSheet = worksheets.front();
  std::sort(worksheets.begin(), worksheets.end());
  worksheets.erase(std::unique(worksheets.begin(), worksheets.end()), worksheets.end());

  std::vector<bool> xfDates;
  xfDates.reserve(xfFormat.size());
  for (const int id : xfFormat) {
    const auto code = dateFormats.constFind(id);
    xfDates.push_back(code != dateFormats.constEnd() ? *code : SheetFormat::isDateFormatId(id));
  }
  auto isDate = [&](quint16 xf) { return xf < xfDates.size() && xfDates[xf]; };
  auto number = [&](qint64 row, qint64 col, double v, quint16 xf) { d.addNumber(row, col, v, isDate(xf)); };
  auto text = [&](qint64 row, qint64 col, quint32 index) {
    if (d.textSize(index) == 0)
      d.touch(row, col);  // an empty text leaves the cell empty
    else
      d.add(row, col, SheetReader::Data::Text, index);
  };

  // Every worksheet's records are checked; the cells are those of the first. Walked in the order
  // they lie, each from where the one before ended, the walks together read the stream once: a
  // worksheet beginning inside another's records (or the workbook's own) is damage.
  qint64 walked = globalsEnd;
  for (const qint64 sheetAt : worksheets) {
    if (sheetAt < walked) d.damaged(QStringLiteral("워크시트의 레코드가 서로 겹칩니다"));
    records.seek(sheetAt);
    const bool take = sheetAt == firstSheet;
    quint64 pendingString = 0;
    bool waitString = false;
    // Cells outside the declared dimensions are damage.
    qint64 rowLimit = -1, colLimit = -1;
    while (records.next(r)) {
      const QByteArray& b = r.body;
      bool ok = true;
      switch (r.type) {
        case 0x0200:  // DIMENSIONS
          ok = b.size() >= 12 && rowLimit < 0;
          if (ok) {
            rowLimit = le32(b, 4);
            colLimit = le16(b, 10);
            ok = le32(b, 0) <= rowLimit && rowLimit <= 65536 && le16(b, 8) <= colLimit && colLimit <= 256;
          }
          break;
        case 0x00FD:  // LABELSST
          ok = b.size() >= 10 && le32(b, 6) < strings;
          break;
        case 0x0204:  // LABEL
        case 0x00D6:  // RSTRING
          ok = b.size() >= 8 && biffString(b, 6).has_value();
          break;
        case 0x00BD:  // MULRK
        case 0x00BE:  // MULBLANK
          ok = b.size() >= 6 && le16(b, b.size() - 2) >= le16(b, 2) &&
               (b.size() - 6) / (r.type == 0x00BD ? 6 : 2) == le16(b, b.size() - 2) - le16(b, 2) + 1 &&
               le16(b, b.size() - 2) < colLimit;
          break;
        case 0x0203:  // NUMBER
        case 0x0006:  // FORMULA
          ok = b.size() >= 14;
          break;
        case 0x027E:  // RK
          ok = b.size() >= 10;
          break;
        case 0x0201:  // BLANK
        case 0x0205:  // BOOLERR
          ok = b.size() >= 6;
          break;
        case 0x0001: case 0x0002: case 0x0003: case 0x0004: case 0x0005:  // cells of older formats
        case 0x0206: case 0x0406:
          ok = false;
          break;
        default:
          break;
      }
      static constexpr quint16 kCells[] = {0x00FD, 0x0204, 0x00D6, 0x00BD, 0x00BE, 0x0203, 0x0006, 0x027E, 0x0201, 0x0205};
      const bool cell = std::find(std::begin(kCells), std::end(kCells), r.type) != std::end(kCells);
      if (ok && cell) ok = le16(b, 0) < rowLimit && le16(b, 2) < colLimit;
      if (!ok) d.damaged(bad);
      if (r.type == 0x000A) break;
      if (!take) continue;
      // Every cell record holds at least its row and column (checked above).
      const qint64 row = cell ? le16(b, 0) : 0;
      const qint64 col = cell ? le16(b, 2) : 0;
      switch (r.type) {
        case 0x00FD: text(row, col, le32(b, 6)); break;  // LABELSST
        case 0x0204:
        case 0x00D6: d.put(row, col, *biffString(b, 6)); break;  // LABEL, RSTRING
        // Dates by their value, as in .xlsx: the time of day stays even where the format shows only
        // the date, and a date stays where it shows only the time.
        case 0x0203: number(row, col, std::bit_cast<double>(qFromLittleEndian<quint64>(b.constData() + 6)), le16(b, 4)); break;
        case 0x027E: number(row, col, rkValue(le32(b, 6)), le16(b, 4)); break;  // RK
        case 0x00BD:  // MULRK
          for (qsizetype at = 4, c = col; at + 6 <= b.size() - 2; at += 6, ++c) number(row, c, rkValue(le32(b, at + 2)), le16(b, at));
          break;
        // Formatted empty cells belong to the used range.
        case 0x0201: d.touch(row, col); break;  // BLANK
        case 0x00BE:  // MULBLANK
          d.touch(row, col);
          d.touch(row, le16(b, b.size() - 2));
          break;
        case 0x0205: {  // BOOLERR
          const quint8 v = b.size() >= 8 ? static_cast<quint8>(b.at(6)) : 0;
          if (b.size() >= 8 && b.at(7))
            d.put(row, col, errorName(v), true);
          else
            d.add(row, col, SheetReader::Data::Bool, v ? 1 : 0);
          break;
        }
        case 0x0006: {  // FORMULA: its last result
          const uchar* res = reinterpret_cast<const uchar*>(b.constData() + 6);
          waitString = false;
          if (res[6] == 0xFF && res[7] == 0xFF) {
            switch (res[0]) {
              case 0:
                pendingString = key(quint32(row), quint32(col));
                waitString = true;
                break;
              case 1: d.add(row, col, SheetReader::Data::Bool, res[2] ? 1 : 0); break;
              case 2: d.put(row, col, errorName(res[2]), true); break;
              default: d.touch(row, col); break;
            }
          } else {
            number(row, col, std::bit_cast<double>(qFromLittleEndian<quint64>(res)), le16(b, 4));
          }
          break;
        }
        case 0x0207:  // STRING after a formula with a text result
          if (waitString) {
            const auto t = formulaText(records, b);
            if (!t) d.damaged(bad);
            d.put(qint64(pendingString >> 32), qint64(pendingString & 0xFFFFFFFFu), *t);
          }
          waitString = false;
          break;
        default:
          break;
      }
    }
    walked = records.pos();
  }
}
