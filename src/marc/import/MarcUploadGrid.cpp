#include "marc/import/MarcUploadGrid.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>

#include "common/Unit4.h"
#include "marc/record/MarcFile.h"
#include "marc/record/RecordLines.h"
#include "marc/record/marcCore.h"
#include "marc/record/marcP.h"
#include "marc/record/marcPR.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace MarcUpload {

const QStringList& Titles() {
  static const QStringList t{
      QString(),
      QStringLiteral("번호"),
      QStringLiteral("isbn"),
      QStringLiteral("구분"),
      QStringLiteral("서명"),
      QStringLiteral("저자"),
      QStringLiteral("출판사"),
      QStringLiteral("출판년도"),
      QStringLiteral("원본파일"),
      QStringLiteral("원본파일길이"),
      QStringLiteral("DDC"),
      QStringLiteral("KDC"),
      QStringLiteral("본문언어"),
      QStringLiteral("원서언어"),
      QStringLiteral("페이지수"),
      QStringLiteral("총서명"),
      QString(),
  };
  return t;
}

// ---- field look-ups ----

int GridFields::slot(unsigned a, unsigned b, unsigned c) {
  // The tags the grid reads: 020 041 049 056 082 245 260 300 440.
  if (a < '0' || a > '9' || b < '0' || b > '9' || c < '0' || c > '9') return -1;
  switch ((a - '0') * 100 + (b - '0') * 10 + (c - '0')) {
    case 20: return 0;
    case 41: return 1;
    case 49: return 2;
    case 56: return 3;
    case 82: return 4;
    case 245: return 5;
    case 260: return 6;
    case 300: return 7;
    case 440: return 8;
    default: return -1;
  }
}

namespace {

// Calls line(start, length) for each line of the text split as the record's own look-up splits them (at
// CR LF, CR or LF) until it returns true.
template <class U, class Line>
void ForLines(const U* p, qsizetype n, Line&& line) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const auto c = static_cast<std::make_unsigned_t<U>>(p[i]);
    if (c != '\r' && c != '\n') continue;
    if (line(start, i - start)) return;
    if (c == '\r' && i + 1 < n && p[i + 1] == U('\n')) ++i;
    start = i + 1;
  }
  if (start < n) line(start, n - start);
}

}  // namespace

GridFields::GridFields(QStringView raw) {
  const char16_t* p = raw.utf16();
  // Every line is looked at: a later 020 may hold the ISBN.
  ForLines(p, raw.size(), [&](qsizetype at, qsizetype len) {
    if (len < 3) return false;
    const int s = slot(p[at], p[at + 1], p[at + 2]);
    if (s == 0) addIsbnLine(raw.sliced(at, len));
    if (s >= 0 && lines_[s].isNull()) lines_[s] = raw.sliced(at, len);
    return false;
  });
}

GridFields::GridFields(QByteArrayView raw, TextCodec::Encoding codePage) {
  MarcCore::forEachLine(MarcCore::span(raw), [&](MarcCore::Span<char> l) {
    if (l.n < 3) return true;
    const int s = slot(l[0], l[1], l[2]);
    if (s < 0 || (s > 0 && !lines_[s].isNull())) return true;
    keepDecoded(s, RTMARC::Decode(QByteArrayView(l.p, l.n), codePage));
    return true;
  });
}

void GridFields::keepDecoded(int s, QString line) {
  if (s == 0) {
    isbnDecoded_ << line;
    addIsbnLine(isbnDecoded_.last());
  }
  if (lines_[s].isNull()) {
    decoded_[s] = std::move(line);
    lines_[s] = decoded_[s];
  }
}

bool GridFields::fromIso(QByteArrayView record, TextCodec::Encoding codePage) {
  const MarcCore::Span<char> v = MarcCore::span(record);
  if (!MarcCore::isIso(v)) return false;
  // The text form is the leader line, then each directory entry's tag and field: the first line of a tag
  // is its first entry.
  thread_local std::vector<MarcCore::IsoLine<char>> entries;
  thread_local QByteArray line;
  MarcCore::Span<char> leader1, leader2;
  if (!MarcCore::cutIso(v, leader1, leader2, entries)) return true;  // no text form: no line
  for (const MarcCore::IsoLine<char>& e : entries) {
    const int s = slot(e.tag[0], e.tag[1], e.tag[2]);
    if (s < 0 || (s > 0 && !lines_[s].isNull())) continue;
    // As the record's text form holds the line: a data "$", "%", "&" as its full-width sign, a line break
    // as "|".
    const MarcCore::Units units = codePage == TextCodec::Encoding::Utf8 || codePage == TextCodec::Encoding::Utf8Bom
                                      ? MarcCore::Units::Utf8
                                      : MarcCore::Units::Cp949;
    line.resize(3 + e.data.n * MarcCore::wideUnits(units));
    std::memcpy(line.data(), e.tag.p, 3);
    const char* end = MarcCore::putText(line.data() + 3, e.data.p, e.data.n, MarcCore::dataEnd(e.data), units);
    keepDecoded(s, RTMARC::Decode(QByteArrayView(line.constData(), end - line.constData()), codePage));
  }
  return true;
}

MarcText::ColumnLines GridFields::columnLines() const {
  return {isbnLines_, lines_[slot('2', '4', '5')], lines_[slot('2', '6', '0')]};
}

QString GridFields::value(QStringView tag, QStringView sub) const {
  const int s = tag.size() == 3 ? slot(tag[0].unicode(), tag[1].unicode(), tag[2].unicode()) : -1;
  if (s < 0 || lines_[s].isNull()) return {};
  return MarcCore::subfieldValue(lines_[s], tag, sub, false);
}

// ---- cuts ----

QString LeftAnsi(const QString& text, qsizetype bytes) {
  // CP949 takes at most two bytes a character.
  if (text.size() * 2 <= bytes) return text;
  qsizetype used = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    qsizetype units = 1, width = 1;
    if (c >= 0x80) {
      if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        units = 2;  // outside CP949: written as one "?"
      } else if (c >= 0xAC00 && c <= 0xD7A3) {
        width = 2;
      } else {
        width = TextCodec::ansiLength(QStringView(text).sliced(i, 1));
      }
    }
    if (used + width > bytes) return text.left(i);
    used += width;
    i += units - 1;
  }
  return text;
}

// ---- the agency step ----

namespace {

// The lines with the agency's 040, or false when nothing changed.
bool PutAgency(QStringList& lines, const QString& code) {
  if (lines.isEmpty()) return false;
  SortLines(lines);
  const QString line040 = QStringLiteral("040  $a") + MarcDataToText(code) + u'%';
  if (const qsizetype at = MarcLines::FirstLine(lines, u"040"); at >= 0)
    lines[at] = line040;
  else
    MarcLines::InsertField(lines, line040, MarcLines::WhenNoneHigher::Skip);  // none above 040: no 040
  return true;  // sorted all the same
}

}  // namespace

QString WithAgency(const QString& record, const QString& code) {
  const TMARC r(record);
  QStringList lines = SplitLines(r.RawMarc());
  if (!PutAgency(lines, code)) return record;
  const TMARC rebuilt(JoinLines(lines));
  return rebuilt.MarcStr().isEmpty() ? record : rebuilt.MarcStr();
}

QByteArray WithAgency(const QByteArray& record, TextCodec::Encoding codePage, const QString& code) {
  const RTMARC r(record, codePage);
  QStringList lines = SplitLines(r.RawMarcText());
  if (!PutAgency(lines, code)) return record;
  const QString text = JoinLines(lines);
  const bool ansi = codePage == TextCodec::Encoding::Ansi;
  // Built again from bytes of the file's own code page, so the directory counts what the file holds.
  const RTMARC rebuilt(ansi ? TextCodec::toAnsi(text) : text.toUtf8(), codePage);
  return rebuilt.MarcStr().isEmpty() ? record : rebuilt.MarcStr();
}

// ---- rows ----

namespace {

// The short cells of a record's row (not the check box, the number or the record's text).
template <class Cut>
void FillCells(const GridFields& f, const ParseOptions& options, Cut cut, QString* row) {
  // The columns the upload stores, by the rule of every writer of MARCTEXT.
  const MarcText::Columns c = MarcText::ColumnsOfLines(f.columnLines());
  row[kIsbn] = c.isbn;
  row[kGubun] = c.nationalClass;
  row[kTitle] = c.title;
  row[kAuthor] = c.author;
  row[kPublisher] = c.publisher;
  row[kPubYear] = c.pubyear;
  row[kDdc] = cut(f.value(u"082", u"a"), 30);
  row[kKdc] = cut(f.value(u"056", u"a"), 30);
  row[kLan1] = cut(f.value(u"041", u"a"), 3);
  row[kLan2] = cut(f.value(u"041", u"h"), 3);
  row[kPage] = cut(f.value(u"300", u"a"), 20);
  row[kTotTitle] = cut(f.value(u"440", u"a"), 250);
  row[kRegNum] = options.regNum ? Trim(f.value(u"049", u"l")) : QString();
}

// The record after the agency step, in the units of its file.
QString Agency(QStringView record, const ParseOptions& options) {
  QString iso = record.toString();
  return options.agency.isEmpty() ? iso : WithAgency(iso, options.agency);
}

QByteArray Agency(QByteArrayView record, TextCodec::Encoding codePage, const ParseOptions& options) {
  QByteArray iso = QByteArray::fromRawData(record.data(), record.size());
  return options.agency.isEmpty() ? iso : WithAgency(iso, codePage, options.agency);
}

// The row's short cells from the record, and with wholeRow its text and length too; returns the record's
// length after the agency step.
qsizetype MakeCells(QStringView record, const ParseOptions& options, QString* row, bool wholeRow) {
  const QString iso = Agency(record, options);
  const TMARC r(iso);
  FillCells(GridFields(r.RawMarc()), options, LeftChars, row);
  if (wholeRow) {
    row[kRawMarc] = r.RawMarc();
    row[kFileLen] = QString::number(iso.size());
  }
  return iso.size();
}

qsizetype MakeCells(QByteArrayView record, TextCodec::Encoding codePage, const ParseOptions& options, QString* row,
                    bool wholeRow) {
  const QByteArray iso = Agency(record, codePage, options);
  GridFields fields;
  if (fields.fromIso(iso, codePage)) {
    FillCells(fields, options, LeftAnsi, row);
    if (wholeRow) row[kRawMarc] = RTMARC(iso, codePage).RawMarcText();
  } else {
    const RTMARC r(iso, codePage);
    FillCells(GridFields(QByteArrayView(r.RawMarc()), codePage), options, LeftAnsi, row);
    if (wholeRow) row[kRawMarc] = r.RawMarcText();
  }
  if (wholeRow) row[kFileLen] = QString::number(iso.size());
  return iso.size();
}

// The length of the record at pos of the buffer that holds text, cut to the buffer; -1 at the end of
// the run.
qsizetype RecordLength(const MarcFileBuffer& buffer, qsizetype pos) {
  qsizetype len = -1;
  if (buffer.holdsChars()) {
    len = MarcRecordLengthAt(QStringView(buffer.chars), pos);
    if (len >= 0) len = std::min(len, buffer.chars.size() - pos);
  } else if (!buffer.bytes.isEmpty()) {
    len = MarcRecordLengthAt(buffer.bytes, pos);
    if (len >= 0) len = std::min(len, buffer.bytes.size() - pos);
  }
  return len;
}

}  // namespace

QStringList RecordRow(QStringView record, const ParseOptions& options) {
  QStringList row(kColumnCount);
  MakeCells(record, options, row.data(), true);
  return row;
}

QStringList RecordRow(QByteArrayView record, TextCodec::Encoding codePage, const ParseOptions& options) {
  QStringList row(kColumnCount);
  MakeCells(record, codePage, options, row.data(), true);
  return row;
}

// ---- compact rows ----

namespace {

// The columns packed for each row, in their order there.
constexpr int kPacked[] = {kIsbn, kGubun, kTitle, kAuthor, kPublisher, kPubYear, kDdc,
                           kKdc,  kLan1,  kLan2,  kPage,   kTotTitle,  kRegNum};
constexpr int PackedIndex(int col) {
  for (int i = 0; i < int(std::size(kPacked)); ++i)
    if (kPacked[i] == col) return i;
  return -1;
}
constexpr qsizetype kBlockUnits = qsizetype(4) << 20;  // 8 MB

}  // namespace

RecordRows::Block::Block(qsizetype n) : size(n) {
  const size_t bytes = size_t(n) * sizeof(char16_t);
#ifdef __linux__
  constexpr size_t kHuge = size_t(2) << 20;
  if (bytes >= 2 * kHuge) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
      madvise(p, bytes, MADV_HUGEPAGE);
      units = static_cast<char16_t*>(p);
      mapped_ = true;
      return;
    }
  }
#endif
  units = new char16_t[size_t(n)];
}

RecordRows::Block::~Block() {
  if (!units) return;
#ifdef __linux__
  if (mapped_) {
    munmap(units, size_t(size) * sizeof(char16_t));
    return;
  }
#endif
  delete[] units;
}

RecordRows::RecordRows(MarcFileBuffer buffer, ParseOptions options)
    : buffer_(std::move(buffer)), reader_(buffer_), textReader_(buffer_), options_(std::move(options)) {
  recs_.reserve(static_cast<size_t>(buffer_.count));
}

void RecordRows::pack(const QString* cells, Rec& rec) {
  qsizetype need = 0;
  for (int c : kPacked) need += 2 + cells[c].size();
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < need) {
    blocks_.emplace_back(std::max(need, kBlockUnits));
  }
  Block& b = blocks_.back();
  rec.block = static_cast<quint32>(blocks_.size() - 1);
  rec.at = static_cast<quint32>(b.used);
  char16_t* p = b.units + b.used;
  // Each cell: its length in one unit (two, the first with its top bit set, from 0x8000 on), then its units.
  for (int c : kPacked) {
    const qsizetype n = cells[c].size();
    if (n < 0x8000) {
      *p++ = char16_t(n);
    } else {
      *p++ = char16_t(0x8000 | (n >> 16));
      *p++ = char16_t(n & 0xFFFF);
    }
    std::memcpy(p, cells[c].utf16(), size_t(n) * sizeof(char16_t));
    p += n;
  }
  b.used = p - b.units;
}

bool RecordRows::parseNext() {
  if (size() >= buffer_.count) return false;
  QString cells[kColumnCount];
  qsizetype len = -1, fileLen = 0;
  if (buffer_.holdsChars()) {
    len = RecordLength(buffer_, pos_);
    if (len < 0) return false;
    fileLen = MakeCells(QStringView(buffer_.chars).sliced(pos_, len), options_, cells, false);
  } else {
    len = reader_.recordLengthAt(pos_);
    if (len < 0) return false;
    len = std::min(len, buffer_.bytes.size() - pos_);
    const QByteArrayView record = reader_.at(pos_, len);
    if (record.size() != len) return false;
    fileLen = MakeCells(record, buffer_.codePage, options_, cells, false);
  }
  Rec rec{pos_, static_cast<qint32>(len), static_cast<qint32>(fileLen), 0, 0};
  pack(cells, rec);
  recs_.push_back(rec);
  pos_ += len;
  return true;
}

QString RecordRows::text(qsizetype row, int col) const {
  if (row < 0 || row >= size()) return {};
  const Rec& r = recs_[static_cast<size_t>(row)];
  switch (col) {
    case kNo: return QString::number(row + 1);
    case kFileLen: return QString::number(r.fileLen);
    case kRawMarc: {
      if (buffer_.holdsChars())
        return TMARC(Agency(QStringView(buffer_.chars).sliced(r.pos, r.len), options_)).RawMarc();
      // Rows asked in file order (an upload, an export) are read a chunk at a time.
      if (!textReader_.holds(r.pos, r.len) && !buffer_.unchanged()) return {};
      const QByteArrayView record = textReader_.at(r.pos, r.len);
      if (record.size() != r.len) return {};
      return RTMARC(Agency(record, buffer_.codePage, options_), buffer_.codePage).RawMarcText();
    }
    default: break;
  }
  const int k = PackedIndex(col);
  if (k < 0) return {};
  const char16_t* p = blocks_[r.block].units + r.at;
  for (int i = 0;; ++i) {
    qsizetype n = *p++;
    if (n & 0x8000) n = (n & 0x7FFF) << 16 | *p++;
    if (i == k) return n ? QString(reinterpret_cast<const QChar*>(p), n) : QString();
    p += n;
  }
}

// ---- the run of records ----

RecordCursor::RecordCursor(const MarcFileBuffer& buffer) : buffer_(buffer) {}

bool RecordCursor::next(const ParseOptions& options, QStringList& row) {
  if (done_ >= buffer_.count) return false;
  const qsizetype len = RecordLength(buffer_, pos_);
  if (len < 0) return false;
  if (buffer_.holdsChars())
    row = RecordRow(QStringView(buffer_.chars).sliced(pos_, len), options);
  else
    row = RecordRow(buffer_.bytes.sliced(pos_, len), buffer_.codePage, options);
  pos_ += len;
  ++done_;
  return true;
}

}  // namespace MarcUpload
