#pragma once
// The work the three record classes share: reading an ISO 2709 record (of UTF-16 units or of bytes) into
// the tagged text form, laying the tagged text form out as ISO 2709, and the field look-ups.
// Every number read from a record is checked before it is used; every cut stays inside the record.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <type_traits>
#include <vector>

namespace MarcCore {

template <class U>
struct Span {
  const U* p = nullptr;
  qsizetype n = 0;
  U operator[](qsizetype i) const { return p[i]; }
  // Copy(text, index, count) with a 1-based index: clipped to the text, never out of range.
  Span copy1(qsizetype index, qsizetype count) const {
    qsizetype start = index < 1 ? 0 : index - 1;
    if (start > n) start = n;
    if (count < 0) count = 0;
    if (count > n - start) count = n - start;
    return {p + start, count};
  }
};

inline Span<char16_t> span(QStringView v) { return {v.utf16(), v.size()}; }
inline Span<char> span(QByteArrayView v) { return {v.data(), v.size()}; }

template <class U>
inline unsigned unit(U c) {
  return static_cast<std::make_unsigned_t<U>>(c);
}

// Five digits and a lower-case ASCII letter: the record length and the record status of a leader.
template <class U>
bool looksIso(Span<U> v) {
  if (v.n < 6) return false;
  for (int i = 0; i < 5; ++i)
    if (unit(v[i]) < '0' || unit(v[i]) > '9') return false;
  return unit(v[5]) >= 'a' && unit(v[5]) <= 'z';
}

// A leader or directory number: leading blanks, then digits only. Anything else is not a number.
template <class U>
bool readNumber(Span<U> s, qint64& out) {
  qsizetype i = 0;
  while (i < s.n && unit(s[i]) == ' ') ++i;
  if (i == s.n || s.n - i > 9) return false;
  qint64 v = 0;
  for (; i < s.n; ++i) {
    const unsigned c = unit(s[i]);
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// Where the text of one field line comes from in the ISO record.
template <class U>
struct IsoLine {
  Span<U> tag;
  Span<U> data;
};

// Cuts an ISO record into its leader line parts and field lines. False when a leader or directory number
// is not a number (the record then has no text form).
template <class U>
bool cutIso(Span<U> v, Span<U>& leader1, Span<U>& leader2, std::vector<IsoLine<U>>& lines) {
  lines.clear();
  qint64 recLen = 0, base = 0;
  if (!readNumber(v.copy1(1, 5), recLen) || !readNumber(v.copy1(13, 5), base)) return false;
  leader1 = v.copy1(6, 3);
  leader2 = v.copy1(18, 2);
  const Span<U> dir = v.copy1(25, base - 25);
  const Span<U> data = v.copy1(base, recLen - base);  // begins with the directory's field mark
  for (qsizetype at = 0; at < dir.n; at += 12) {
    const Span<U> entry = dir.copy1(at + 1, 12);
    qint64 len = 0, pos = 0;
    if (!readNumber(entry.copy1(4, 4), len) || !readNumber(entry.copy1(8, 5), pos)) return false;
    lines.push_back({entry.copy1(1, 3), data.copy1(pos + 2, len)});
  }
  return true;
}

// 0x1F -> "$", 0x1E -> "%", 0x1D -> "&" in place.
void ctrlToText(QChar* p, qsizetype n);

// Grows a text by pieces written straight into it.
class TextOut {
 public:
  QChar* room(qsizetype k) {
    if (used_ + k > s_.size()) s_.resize(std::max<qsizetype>(s_.size() * 2, used_ + k));
    return s_.data() + used_;
  }
  void done(QChar* end) { used_ = end - s_.constData(); }
  void put(const char* ascii, qsizetype n) {
    QChar* p = room(n);
    for (qsizetype i = 0; i < n; ++i) p[i] = QLatin1Char(ascii[i]);
    done(p + n);
  }
  qsizetype size() const { return used_; }
  QString take() {
    s_.truncate(used_);
    return std::move(s_);
  }

 private:
  QString s_;
  qsizetype used_ = 0;
};

// The tagged text form of an ISO record: the leader line first, every line followed by CR LF, the marks as
// signs. `decode(out, piece)` appends the text of a piece of the record. Empty when a number is not one.
// With `lineStarts`, the offset of each line in the result is kept too.
template <class U, class Decode>
bool isoToText(Span<U> v, Decode&& decode, QString& raw, std::vector<qsizetype>* lineStarts = nullptr) {
  thread_local std::vector<IsoLine<U>> lines;
  Span<U> l1, l2;
  if (!cutIso(v, l1, l2, lines)) return false;
  qsizetype need = 3 + l1.n + l2.n + 2;
  for (const auto& l : lines) need += l.tag.n + l.data.n + 2;
  TextOut out;
  out.room(need + 16);
  if (lineStarts) lineStarts->assign(1, 0);
  out.put("000", 3);
  decode(out, l1);
  decode(out, l2);
  out.put("\r\n", 2);
  for (const auto& l : lines) {
    if (lineStarts) lineStarts->push_back(out.size());
    decode(out, l.tag);
    decode(out, l.data);
    out.put("\r\n", 2);
  }
  raw = out.take();
  ctrlToText(raw.data(), raw.size());
  return true;
}

// One field of a tagged text: its tag (up to three units) and everything after it on the line.
struct TextField {
  QStringView tag;
  QStringView data;
  qsizetype length = 0;  // in the units the record counts
};

struct TextLayout {
  QStringView leader;  // the leader part after "000"
  std::vector<TextField> fields;
  qint64 base = 0;
  qint64 recordLength = 0;
};

// Lines of a tagged text (CR LF, CR or LF; a final break adds no line), as views.
template <class F>
void forEachLine(QStringView text, F&& f) {
  const QChar* p = text.data();
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (c == u'\r' || c == u'\n') {
      if (!f(text.sliced(start, i - start))) return;
      if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  if (start < n) f(text.sliced(start));
}

// Splits the tagged text into leader part and fields, measures each field with `measure` (UTF-16 units,
// bytes of a code page) and checks that every number fits its digits. On failure `error` says why.
template <class Measure>
bool layoutText(QStringView text, Measure&& measure, TextLayout& lay, QString& error) {
  lay.leader = {};
  lay.fields.clear();
  forEachLine(text, [&](QStringView line) {
    bool blank = true;
    for (QChar c : line)
      if (c.unicode() > 0x20) {
        blank = false;
        break;
      }
    if (blank) return true;  // a blank line is no field
    if (line.startsWith(u"000")) {
      lay.leader = line.sliced(3);
    } else {
      const qsizetype t = std::min<qsizetype>(3, line.size());
      lay.fields.push_back({line.first(t), line.sliced(t), 0});
    }
    return true;
  });
  qint64 total = 0;
  for (TextField& f : lay.fields) {
    f.length = measure(f.data);
    if (f.length > 9999) {
      error = QStringLiteral("%1 필드의 길이가 %2(으)로 9999를 넘어 ISO 2709 레코드를 만들 수 없습니다.")
                  .arg(f.tag.toString())
                  .arg(f.length);
      return false;
    }
    total += f.length;
  }
  lay.base = 12 * qint64(lay.fields.size()) + 25;
  lay.recordLength = lay.base + total + 1;
  if (lay.recordLength > 99999) {
    error = QStringLiteral("레코드의 길이가 %1(으)로 99999를 넘어 ISO 2709 레코드를 만들 수 없습니다.")
                .arg(lay.recordLength);
    return false;
  }
  return true;
}

// Leader, directory and the directory's field mark: `base` units, the marks not yet put in.
QString isoHeader(const TextLayout& lay);

// "$" -> 0x1F and "%" -> 0x1E in place (the last step of building an ISO record).
template <class U>
void textToCtrl(U* p, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i) {
    if (p[i] == U('$'))
      p[i] = U(0x1F);
    else if (p[i] == U('%'))
      p[i] = U(0x1E);
  }
}

// A record counted in bytes needs a leader and directory of one byte per character.
bool headerIsAscii(const TextLayout& lay, const QString& header, QString& error);

// The ISO form in UTF-16 whose directory counts what `measure` counts; empty with `error` set when the
// numbers do not fit (or, with `asciiHeader`, a tag or the leader is not ASCII).
template <class Measure>
QString textToIso(QStringView text, Measure&& measure, QString& error, bool asciiHeader = false) {
  thread_local TextLayout lay;
  if (!layoutText(text, measure, lay, error)) return {};
  qsizetype size = lay.base + 1;
  for (const TextField& f : lay.fields) size += f.data.size();
  QString iso = isoHeader(lay);
  if (asciiHeader && !headerIsAscii(lay, iso, error)) return {};
  iso.reserve(size);
  for (const TextField& f : lay.fields) iso.append(f.data);
  textToCtrl(reinterpret_cast<char16_t*>(iso.data()), iso.size());
  iso.append(QChar(0x1D));
  return iso;
}

// The tagged text of an ISO record held as UTF-16 text, read unit by unit.
bool isoTextToRaw(QStringView v, QString& raw, std::vector<qsizetype>* lineStarts = nullptr);

// Builds a text-based record from either form; the ISO form built from text counts what `measure` counts.
// Nothing escapes: whatever went wrong leaves the forms assigned so far.
template <class Measure>
void buildRecord(const QString& text, Measure&& measure, QString& marcStr, QString& raw, QString& error,
                 bool asciiHeader = false) {
  try {
    if (text.isEmpty()) return;
    if (looksIso(span(QStringView(text)))) {
      marcStr = text;
      isoTextToRaw(text, raw);
    } else {
      QString r = text;
      ctrlToText(r.data(), r.size());
      raw = std::move(r);
      marcStr = textToIso(text, measure, error, asciiHeader);
    }
  } catch (...) {
  }
}

// The record of "iso|tag|ind1|ind2|data": the ISO text unchanged, its tagged text with the field put in.
void buildInsertTag(const QString& text, QString& marcStr, QString& raw);

// The field look-ups on a tagged text.
QString tagLine(QStringView raw, QStringView tag, bool offSub);
QString tagValue(QStringView raw, QStringView tag, QStringView sub, bool stdSub);

// Puts a field line into the tagged text of an ISO record ("iso|tag|ind1|ind2|data" split into parts).
// False when a tag is not a number.
bool insertTag(const QString& raw, const std::vector<qsizetype>& lineStarts, const QString& tag,
               const QString& ind1, const QString& ind2, const QString& data, QString& out);

}  // namespace MarcCore
