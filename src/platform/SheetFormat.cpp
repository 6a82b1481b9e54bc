#include "platform/SheetFormat.h"

#include <QBuffer>
#include <QDate>
#include <QIODevice>
#include <QLocale>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/SheetReader.h"
#include "platform/TextUtil.h"

QString SheetNumberText(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (value == 0) return QStringLiteral("0");  // also -0
  constexpr double kExact = 9007199254740992.0;  // 2^53: every whole number below is exact
  if (std::fabs(value) < kExact && value == std::floor(value)) {
    // Digit by digit: most numbers of a sheet are whole.
    const qint64 v = static_cast<qint64>(value);
    quint64 u = v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
    char16_t digits[20];
    int at = 20;
    do {
      digits[--at] = static_cast<char16_t>(u'0' + u % 10);
      u /= 10;
    } while (u);
    if (v < 0) digits[--at] = u'-';
    return QString(reinterpret_cast<const QChar*>(digits + at), 20 - at);
  }
  return QString::number(value, 'g', 15).toUpper();
}

namespace SheetFormat {

QString cellText(const QString& text, bool* cut) {
  *cut = text.size() > kMaxCellChars;
  return *cut ? CutAtChar(text, kMaxCellChars) : text;
}

QString cutCellsNote(int cells) {
  if (cells <= 0) return {};
  return QStringLiteral("32,767자가 넘는 셀 %1개는 앞의 32,767자만 저장되었습니다.").arg(cells);
}

bool isDateFormatId(int id) {
  // 14-22 and 45-47 everywhere; 27-36 and 50-58 are the date formats of East Asian locales.
  return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

namespace {
std::atomic<qint64> codesDecided{0};
}  // namespace

qint64 formatCodesDecided() { return codesDecided.load(std::memory_order_relaxed); }

bool isDateFormatCode(const QString& code) {
  codesDecided.fetch_add(1, std::memory_order_relaxed);
  // Only the first section decides; quoted text, escaped characters and bracketed colours or
  // conditions do not count, but elapsed times ([h], [mm], [ss]) do.
  bool inQuote = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code.at(i);
    if (inQuote) {
      if (c == u'"') inQuote = false;
      continue;
    }
    if (c == u'"') {
      inQuote = true;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;
    } else if (c == u';') {
      return false;
    } else if (c == u'[') {
      const qsizetype end = code.indexOf(u']', i);
      if (end < 0) return false;
      const QString inner = code.mid(i + 1, end - i - 1).toLower();
      if (!inner.isEmpty() && (inner.count(u'h') == inner.size() || inner.count(u'm') == inner.size() ||
                               inner.count(u's') == inner.size()))
        return true;
      i = end;
    } else {
      const char16_t l = QChar(c).toLower().unicode();
      if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's') return true;
      if (l == u'e' || l == u'0' || l == u'#' || l == u'?') return false;  // a number format
    }
  }
  return false;
}

QString dateText(double serial, bool date1904) {
  // A date cell holding 0 or less is no date: a formula's fallback (=IFERROR(...,0)) under a date format,
  // which Excel would show as a day before its first one. It reads as an empty cell.
  if (std::isfinite(serial) && serial < 0.5 / 86400.0) return {};
  // Excel shows no date for a serial past its range (after 9999-12-31): it reads as its number.
  constexpr double kDays = 2958466;  // 10000-01-01 in the 1900 system
  const double lastDay = date1904 ? kDays - 1462 : kDays;
  if (!(serial >= 0 && serial < lastDay)) return SheetNumberText(serial);
  const qint64 totalSeconds = std::llround(serial * 86400.0);
  qint64 days = totalSeconds / 86400;
  qint64 seconds = totalSeconds % 86400;
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  QDate base;
  if (date1904)
    base = QDate(1904, 1, 1);
  else if (days >= 1 && days < 61)
    base = QDate(1899, 12, 31);  // Excel counts the missing 1900-02-29; serials before it shift by one
  else
    base = QDate(1899, 12, 30);
  // Written digit by digit: a sheet may hold a hundred thousand dates.
  char16_t out[19];
  int n = 0;
  auto digits = [&](qint64 v, int count) {
    for (int i = count - 1; i >= 0; --i, v /= 10) out[n + i] = static_cast<char16_t>(u'0' + v % 10);
    n += count;
  };
  auto addTime = [&] {
    digits(seconds / 3600, 2);
    out[n++] = u':';
    digits(seconds / 60 % 60, 2);
    out[n++] = u':';
    digits(seconds % 60, 2);
  };
  if (days == 0 && seconds != 0 && !date1904) {
    addTime();
    return QString(reinterpret_cast<const QChar*>(out), n);
  }
  const QDate date = base.addDays(days);
  // The last second of the range may round up into a day past it.
  if (date.year() > 9999) return SheetNumberText(serial);
  digits(date.year(), 4);
  out[n++] = u'-';
  digits(date.month(), 2);
  out[n++] = u'-';
  digits(date.day(), 2);
  if (seconds != 0) {
    out[n++] = u' ';
    addTime();
  }
  return QString(reinterpret_cast<const QChar*>(out), n);
}

QString columnName(qint64 col) {
  QString s;
  for (qint64 c = col + 1; c > 0; c = (c - 1) / 26) s.prepend(QChar(static_cast<char16_t>(u'A' + (c - 1) % 26)));
  return s;
}

std::optional<double> exactNumber(const QString& text) {
  if (text.isEmpty() || text.size() > 24) return std::nullopt;
  // A whole number of up to 15 digits, as the number text writes it (no leading zero, no "-0"), is
  // read digit by digit: most numbers of a list are such.
  {
    const qsizetype sign = text.at(0) == u'-' ? 1 : 0;
    const qsizetype digits = text.size() - sign;
    bool whole = digits > 0 && digits <= 15;
    qint64 v = 0;
    for (qsizetype i = sign; whole && i < text.size(); ++i) {
      const char16_t u = text.at(i).unicode();
      whole = u >= u'0' && u <= u'9';
      v = v * 10 + (u - u'0');
    }
    if (whole) {
      if (text.at(sign) == u'0' && (digits > 1 || sign)) return std::nullopt;
      return static_cast<double>(sign ? -v : v);
    }
  }
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (!((u >= u'0' && u <= u'9') || u == u'-' || u == u'.' || u == u'E' || u == u'+')) return std::nullopt;
  }
  bool ok = false;
  const double v = QLocale::c().toDouble(text, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  if (SheetNumberText(v) != text) return std::nullopt;
  return v;
}

// ---- compound file ----

namespace {
constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
const QByteArray kMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

quint32 u32(const QByteArray& b, qsizetype at) {
  return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at));
}
quint16 u16(const QByteArray& b, qsizetype at) {
  return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData() + at));
}

// Reads n bytes at offset of the file of fileSize bytes; false when they are not all there.
bool readAt(QIODevice& f, qint64 fileSize, qint64 at, char* out, qint64 n) {
  if (at < 0 || n < 0 || at + n > fileSize || !f.seek(at)) return false;
  for (qint64 done = 0; done < n;) {
    const qint64 k = f.read(out + done, n - done);
    if (k <= 0) return false;
    done += k;
  }
  return true;
}

// The container's tables, read from the file; a stream is then found as the places of its pieces.
class CompoundReader {
 public:
  explicit CompoundReader(QIODevice& file) : f_(file), fileSize_(file.size()) {}

  bool open() {
    if (fileSize_ < 512) return false;
    const QByteArray h = bytesAt(0, 512);
    if (h.size() != 512 || !h.startsWith(kMagic)) return false;
    const int shift = u16(h, 30);
    if (shift != 9 && shift != 12) return false;
    sector_ = 1 << shift;
    miniShift_ = u16(h, 32);
    if (miniShift_ != 6) return false;
    sectorCount_ = (fileSize_ - sector_ + sector_ - 1) / sector_;  // header occupies one sector
    if (sectorCount_ <= 0) return false;
    const quint32 fatSectors = u32(h, 44);
    dirStart_ = u32(h, 48);
    miniCutoff_ = u32(h, 56);
    miniFatStart_ = u32(h, 60);
    quint32 difat = u32(h, 68);
    const quint32 difatCount = u32(h, 72);
    if (fatSectors > static_cast<quint64>(sectorCount_)) return false;

    std::vector<quint32> fatSectorList;
    for (int i = 0; i < 109 && fatSectorList.size() < fatSectors; ++i) fatSectorList.push_back(u32(h, 76 + 4 * i));
    const int perSector = sector_ / 4;
    std::vector<quint32> difatSectors;
    for (quint32 n = 0; n < difatCount && fatSectorList.size() < fatSectors; ++n) {
      if (!fullSector(difat)) return false;
      difatSectors.push_back(difat);
      const QByteArray sector = bytesAt(offset(difat), sector_);
      if (sector.size() != sector_) return false;
      for (int i = 0; i < perSector - 1 && fatSectorList.size() < fatSectors; ++i) fatSectorList.push_back(u32(sector, 4 * i));
      difat = u32(sector, 4 * (perSector - 1));
    }
    if (fatSectorList.size() < fatSectors) return false;
    fat_.reserve(fatSectorList.size() * perSector);
    // Which sectors belong to the container itself; a stream running through them is damaged.
    reserved_.assign(static_cast<size_t>(sectorCount_), 0);
    for (quint32 s : difatSectors) reserved_[s] = 1;
    for (quint32 s : fatSectorList) {
      if (!fullSector(s) || reserved_[s]) return false;
      reserved_[s] = 1;
      const QByteArray sector = bytesAt(offset(s), sector_);
      if (sector.size() != sector_) return false;
      for (int i = 0; i < perSector; ++i) fat_.push_back(u32(sector, 4 * i));
    }
    const auto dirSectors = chain(dirStart_, -1);
    if (!dirSectors) return false;
    const auto dir = whole(*dirSectors, -1);
    if (!dir) return false;
    for (quint32 s : *dirSectors) reserved_[s] = 1;
    dir_ = *dir;
    if (dir_.size() < 128 || dir_.at(66) != 5) return false;
    // Every entry, used or not, must be well formed: other readers trust these fields.
    const quint32 entries = static_cast<quint32>(dir_.size() / 128);
    for (qsizetype at = 0; at + 128 <= dir_.size(); at += 128) {
      const int type = dir_.at(at + 66);
      const int nameBytes = u16(dir_, at + 64);
      if (type < 0 || type > 5 || type == 3 || type == 4 || nameBytes > 64 || nameBytes % 2 != 0 ||
          (type != 0 && nameBytes < 2))
        return false;
      for (int link = 68; link <= 76; link += 4) {
        const quint32 id = u32(dir_, at + link);
        if (id != kNoStream && id >= entries) return false;
      }
      const quint32 size = u32(dir_, at + 120);
      if (type == 0 && size != 0) return false;
      if (size > static_cast<quint64>(fileSize_)) return false;
    }
    return true;
  }

  // The places of the named stream's pieces in the file, and their size.
  struct Pieces {
    int piece = 0;
    std::vector<qint64> at;
    qint64 size = 0;
  };
  std::optional<Pieces> stream(const QString& name) const {
    const qsizetype entries = dir_.size() / 128;
    for (qsizetype e = 1; e < entries; ++e) {
      const qsizetype at = e * 128;
      if (dir_.at(at + 66) != 2) continue;
      const int nameBytes = u16(dir_, at + 64);
      if (nameBytes < 2 || nameBytes > 64) continue;
      QString n;
      for (int i = 0; i < nameBytes / 2 - 1; ++i) n += QChar(u16(dir_, at + 2 * i));
      if (n.compare(name, Qt::CaseInsensitive) != 0) continue;
      const quint32 start = u32(dir_, at + 116);
      const qint64 size = u32(dir_, at + 120);  // version 3 files keep the high half zero
      if (size < miniCutoff_) return miniPieces(start, size);
      const auto sectors = chain(start, size);
      if (!sectors) return std::nullopt;
      Pieces p{sector_, {}, size};
      p.at.reserve(sectors->size());
      for (quint32 s : *sectors) p.at.push_back(offset(s));
      return p;
    }
    return std::nullopt;
  }

 private:
  bool validSector(quint32 s) const { return s < static_cast<quint64>(sectorCount_); }
  bool fullSector(quint32 s) const { return validSector(s) && offset(s) + sector_ <= fileSize_; }
  qint64 offset(quint32 s) const { return static_cast<qint64>(s + 1) * sector_; }
  QByteArray bytesAt(qint64 at, qint64 n) const {
    QByteArray b(n, Qt::Uninitialized);
    return readAt(f_, fileSize_, at, b.data(), n) ? b : QByteArray();
  }

  // The sectors of a FAT chain that hold `size` bytes, each there in the file; size -1 takes the
  // whole chain. A chain that loops, or runs through the container's own sectors, is damage.
  std::optional<std::vector<quint32>> chain(quint32 start, qint64 size) const {
    if (size > fileSize_) return std::nullopt;
    std::vector<quint32> out;
    std::vector<char> seen(static_cast<size_t>(sectorCount_), 0);
    qint64 held = 0;
    quint32 s = start;
    while (s != kEnd && (size < 0 || held < size)) {
      if (!validSector(s) || s >= fat_.size() || seen[s] || (!reserved_.empty() && reserved_[s])) return std::nullopt;
      seen[s] = 1;
      const qint64 want = size < 0 ? sector_ : std::min<qint64>(sector_, size - held);
      // Only the file's last sector may be cut short, and only where no byte of it is wanted.
      if (size >= 0 && offset(s) + want > fileSize_) return std::nullopt;
      out.push_back(s);
      held += want;
      s = fat_[s];
    }
    if (size >= 0 && held < size) return std::nullopt;
    return out;
  }

  // The bytes of a chain's sectors, cut to size (-1: as far as the file holds them).
  std::optional<QByteArray> whole(const std::vector<quint32>& sectors, qint64 size) const {
    QByteArray out;
    for (quint32 s : sectors) {
      const qint64 n = std::min<qint64>(sector_, fileSize_ - offset(s));
      const QByteArray b = bytesAt(offset(s), n);
      if (b.size() != n) return std::nullopt;
      out += b;
    }
    if (size >= 0) out.truncate(size);
    return out;
  }

  // A small stream lives in the mini stream, which the root entry (entry 0) holds.
  std::optional<Pieces> miniPieces(quint32 start, qint64 size) const {
    const int mini = 1 << miniShift_;
    if (size == 0) return Pieces{mini, {}, 0};
    if (u32(dir_, 116) == kEnd) return std::nullopt;
    const qint64 rootSize = u32(dir_, 120);
    const auto root = chain(u32(dir_, 116), rootSize);
    const auto miniFatSectors = chain(miniFatStart_, -1);
    if (!root || !miniFatSectors) return std::nullopt;
    const auto miniFatBytes = whole(*miniFatSectors, -1);
    if (!miniFatBytes) return std::nullopt;
    std::vector<quint32> miniFat;
    for (qsizetype i = 0; i + 4 <= miniFatBytes->size(); i += 4) miniFat.push_back(u32(*miniFatBytes, i));
    Pieces p{mini, {}, size};
    quint32 s = start;
    qsizetype steps = 0;
    for (qint64 held = 0; held < size; held += mini) {
      if (s == kEnd || s >= miniFat.size() || ++steps > static_cast<qsizetype>(miniFat.size())) return std::nullopt;
      const qint64 at = static_cast<qint64>(s) * mini;
      if (at + mini > rootSize) return std::nullopt;
      // A mini sector never straddles two sectors: sectors are whole multiples of it.
      p.at.push_back(offset((*root)[static_cast<size_t>(at / sector_)]) + at % sector_);
      s = miniFat[s];
    }
    return p;
  }

  QIODevice& f_;
  const qint64 fileSize_;
  int sector_ = 512;
  int miniShift_ = 6;
  qint64 sectorCount_ = 0;
  quint32 dirStart_ = 0;
  quint32 miniCutoff_ = 4096;
  quint32 miniFatStart_ = kEnd;
  std::vector<quint32> fat_;
  std::vector<char> reserved_;
  QByteArray dir_;
};
}  // namespace

CompoundStream::CompoundStream(QIODevice& file, int piece, std::vector<qint64> pieces, qint64 size)
    : file_(file), fileSize_(file.size()), piece_(piece), pieces_(std::move(pieces)), size_(size) {}

std::unique_ptr<CompoundStream> CompoundStream::open(QIODevice& file, const QString& name) {
  CompoundReader r(file);
  if (!r.open()) return nullptr;
  auto p = r.stream(name);
  if (!p) return nullptr;
  return std::unique_ptr<CompoundStream>(new CompoundStream(file, p->piece, std::move(p->at), p->size));
}

bool CompoundStream::read(qint64 pos, char* out, qint64 n) {
  if (pos < 0 || n < 0 || pos + n > size_) return false;
  while (n > 0) {
    size_t i = static_cast<size_t>(pos / piece_);
    const qint64 within = pos % piece_;
    const qint64 from = pieces_[i] + within;
    qint64 k = std::min<qint64>(n, piece_ - within);
    // Pieces that follow each other in the file are read at once.
    for (; k < n && i + 1 < pieces_.size() && pieces_[i + 1] == pieces_[i] + piece_; ++i) k = std::min<qint64>(n, k + piece_);
    if (!readAt(file_, fileSize_, from, out, k)) return false;
    pos += k;
    out += k;
    n -= k;
  }
  return true;
}

std::optional<QByteArray> compoundStream(const QByteArray& file, const QString& name) {
  QBuffer buffer;
  buffer.setData(file);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  const auto s = CompoundStream::open(buffer, name);
  if (!s) return std::nullopt;
  QByteArray out(s->size(), Qt::Uninitialized);
  if (!s->read(0, out.data(), out.size())) return std::nullopt;
  return out;
}

namespace {
void put32(QByteArray& b, qsizetype at, quint32 v) {
  qToLittleEndian<quint32>(v, reinterpret_cast<uchar*>(b.data() + at));
}
void put16(QByteArray& b, qsizetype at, quint16 v) {
  qToLittleEndian<quint16>(v, reinterpret_cast<uchar*>(b.data() + at));
}

void dirEntry(QByteArray& dir, int index, const QString& name, char type, quint32 child, quint32 start,
              quint32 size) {
  const qsizetype at = index * 128;
  for (qsizetype i = 0; i < name.size() && i < 31; ++i) put16(dir, at + 2 * i, name.at(i).unicode());
  put16(dir, at + 64, static_cast<quint16>((name.size() + 1) * 2));
  dir[at + 66] = type;
  dir[at + 67] = 1;  // black
  put32(dir, at + 68, kNoStream);
  put32(dir, at + 72, kNoStream);
  put32(dir, at + 76, child);
  put32(dir, at + 116, start);
  put32(dir, at + 120, size);
}
}  // namespace

QByteArray compoundFile(const QString& streamName, QByteArray stream) {
  constexpr int kSector = 512, kPer = kSector / 4;
  // Streams under 4096 bytes would go to the mini stream; padding keeps one layout for all sizes.
  if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
  const qsizetype streamSectors = (stream.size() + kSector - 1) / kSector;
  stream.append(streamSectors * kSector - stream.size(), '\0');
  const qsizetype dirSectors = 1;
  qsizetype fatSectors = 0, difatSectors = 0;
  for (;;) {
    const qsizetype total = streamSectors + dirSectors + fatSectors + difatSectors;
    const qsizetype needFat = (total + kPer - 1) / kPer;
    const qsizetype needDifat = needFat > 109 ? (needFat - 109 + kPer - 2) / (kPer - 1) : 0;
    if (needFat == fatSectors && needDifat == difatSectors) break;
    fatSectors = needFat;
    difatSectors = needDifat;
  }
  const quint32 dirStart = static_cast<quint32>(streamSectors);
  const quint32 fatStart = dirStart + dirSectors;
  const quint32 difatStart = fatStart + static_cast<quint32>(fatSectors);

  QByteArray header(kSector, '\0');
  header.replace(0, 8, kMagic);
  put16(header, 24, 0x003E);
  put16(header, 26, 0x0003);
  put16(header, 28, 0xFFFE);
  put16(header, 30, 9);
  put16(header, 32, 6);
  put32(header, 44, static_cast<quint32>(fatSectors));
  put32(header, 48, dirStart);
  put32(header, 56, 4096);
  put32(header, 60, kEnd);
  put32(header, 64, 0);
  put32(header, 68, difatSectors ? difatStart : kEnd);
  put32(header, 72, static_cast<quint32>(difatSectors));
  for (int i = 0; i < 109; ++i)
    put32(header, 76 + 4 * i, i < fatSectors ? fatStart + static_cast<quint32>(i) : kFree);

  QByteArray dir(kSector, '\0');
  for (int e = 0; e < 4; ++e) {
    put32(dir, e * 128 + 68, kNoStream);
    put32(dir, e * 128 + 72, kNoStream);
    put32(dir, e * 128 + 76, kNoStream);
  }
  dirEntry(dir, 0, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
  dirEntry(dir, 1, streamName, 2, kNoStream, 0, static_cast<quint32>(stream.size()));

  QByteArray fat(fatSectors * kSector, '\xFF');
  auto setFat = [&](qsizetype i, quint32 v) { put32(fat, i * 4, v); };
  for (qsizetype i = 0; i < streamSectors; ++i) setFat(i, i + 1 < streamSectors ? static_cast<quint32>(i + 1) : kEnd);
  setFat(dirStart, kEnd);
  for (qsizetype i = 0; i < fatSectors; ++i) setFat(fatStart + i, kFatSect);
  for (qsizetype i = 0; i < difatSectors; ++i) setFat(difatStart + i, kDifSect);

  QByteArray difat(difatSectors * kSector, '\xFF');
  for (qsizetype d = 0; d < difatSectors; ++d) {
    for (int i = 0; i < kPer - 1; ++i) {
      const qsizetype fatIndex = 109 + d * (kPer - 1) + i;
      if (fatIndex < fatSectors) put32(difat, d * kSector + 4 * i, fatStart + static_cast<quint32>(fatIndex));
    }
    put32(difat, d * kSector + 4 * (kPer - 1), d + 1 < difatSectors ? difatStart + static_cast<quint32>(d + 1) : kEnd);
  }
  // One copy of the stream, into room for the whole file.
  QByteArray file;
  file.reserve(header.size() + stream.size() + dir.size() + fat.size() + difat.size());
  file += header;
  file += stream;
  stream = QByteArray();
  file += dir;
  file += fat;
  file += difat;
  return file;
}

}  // namespace SheetFormat
