#pragma once
// The work the three record classes share, over UTF-16 units (TMARC, ATMARC) or bytes (RTMARC): reading
// an ISO 2709 record into the tagged text form, laying the tagged text form out as ISO 2709, and the field
// look-ups. Every number read from a record is checked before it is used; every cut stays inside the
// record. In both UTF-8 and CP949 the marks, the line breaks and ASCII never occur inside a multi-byte
// character, so bytes can be cut and marked like units.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace MarcCore {

template <class U>
struct Span {
  const U* p = nullptr;
  qsizetype n = 0;
  unsigned operator[](qsizetype i) const { return static_cast<std::make_unsigned_t<U>>(p[i]); }
  // Copy(text, index, count) with a 1-based index: clipped to the text, never out of range.
  Span copy1(qsizetype index, qsizetype count) const {
    qsizetype start = index < 1 ? 0 : index - 1;
    if (start > n) start = n;
    if (count < 0) count = 0;
    if (count > n - start) count = n - start;
    return {p + start, count};
  }
  Span from(qsizetype i) const { return {p + i, n - i}; }
  Span first(qsizetype k) const { return {p, std::min(k, n)}; }
  bool startsWithAscii(const char* s) const {
    const qsizetype k = qsizetype(std::strlen(s));
    if (n < k) return false;
    for (qsizetype i = 0; i < k; ++i)
      if ((*this)[i] != static_cast<unsigned char>(s[i])) return false;
    return true;
  }
  bool operator==(Span o) const { return n == o.n && std::equal(p, p + n, o.p); }
};

inline Span<char16_t> span(QStringView v) { return {v.utf16(), v.size()}; }
inline Span<char> span(QByteArrayView v) { return {v.data(), v.size()}; }
inline QStringView view(Span<char16_t> s) { return QStringView(s.p, s.n); }

// Five digits and a lower-case ASCII letter: the record length and the record status of a leader.
template <class U>
bool looksIso(Span<U> v) {
  if (v.n < 6) return false;
  for (int i = 0; i < 5; ++i)
    if (v[i] < '0' || v[i] > '9') return false;
  return v[5] >= 'a' && v[5] <= 'z';
}

// A leader or directory number: leading blanks, then digits only. Anything else is not a number.
template <class U>
bool readNumber(Span<U> s, qint64& out) {
  qsizetype i = 0;
  while (i < s.n && s[i] == ' ') ++i;
  if (i == s.n || s.n - i > 9) return false;
  qint64 v = 0;
  for (; i < s.n; ++i) {
    const unsigned c = s[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// A directory number: `width` digits as a rule, read straight; anything else as readNumber reads it.
template <class U>
bool readEntryNumber(const U* p, int width, qint64& out) {
  qint64 v = 0;
  for (int i = 0; i < width; ++i) {
    const unsigned d = unsigned(static_cast<std::make_unsigned_t<U>>(p[i])) - '0';
    if (d > 9) return readNumber(Span<U>{p, width}, out);
    v = v * 10 + d;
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

// Cuts an ISO record into its leader line parts and field lines. The directory is its complete 12-unit
// entries; a shorter leftover at its end (an entry written with a five-digit length shifts the rest) is no
// entry. False when a leader or directory number is not a number, or when the fields together would take
// more than twice the record: entries that point at the same data again and again would otherwise turn a
// record of 99,999 units into a text of many millions. (Twice still reads a record whose directory counts
// more bytes per character than its data holds, as a file re-encoded without new numbers has.) The record
// then has no text form.
template <class U>
bool cutIso(Span<U> v, Span<U>& leader1, Span<U>& leader2, std::vector<IsoLine<U>>& lines) {
  lines.clear();
  qint64 recLen = 0, base = 0;
  if (!readNumber(v.copy1(1, 5), recLen) || !readNumber(v.copy1(13, 5), base)) return false;
  leader1 = v.copy1(6, 3);
  leader2 = v.copy1(18, 2);
  const Span<U> dir = v.copy1(25, base - 25);
  const Span<U> data = v.copy1(base, recLen - base);  // begins with the directory's field mark
  qint64 taken = 0;
  for (const U* entry = dir.p; entry + 12 <= dir.p + dir.n; entry += 12) {
    qint64 len = 0, pos = 0;
    if (!readEntryNumber(entry + 3, 4, len) || !readEntryNumber(entry + 7, 5, pos)) return false;
    const Span<U> field = data.copy1(pos + 2, len);
    taken += field.n;
    if (taken > 2 * v.n) return false;
    lines.push_back({Span<U>{entry, 3}, field});
  }
  return true;
}

// Whether any unit is one of the marks 0x1D, 0x1E, 0x1F; without branches, so that many units go at once.
template <class U>
bool hasCtrlMarks(const U* p, qsizetype n) {
  using UU = std::make_unsigned_t<U>;  // in the units' own width, so that a vector holds the most
  UU any = 0;
  for (qsizetype i = 0; i < n; ++i) any |= UU(UU(UU(p[i]) - UU(0x1D)) <= UU(2));
  return any != 0;
}

// 0x1F -> "$", 0x1E -> "%", 0x1D -> "&" in place; without branches, so that many units go at once.
template <class U>
void ctrlToText(U* p, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i) {
    const U c = p[i];
    p[i] = c == U(0x1F) ? U('$') : c == U(0x1E) ? U('%') : c == U(0x1D) ? U('&') : c;
  }
}

// "$" -> 0x1F and "%" -> 0x1E in place (the last step of building an ISO record).
template <class U>
void textToCtrl(U* p, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i) {
    const U c = p[i];
    p[i] = c == U('$') ? U(0x1F) : c == U('%') ? U(0x1E) : c;
  }
}

template <class U>
using Buffer = std::conditional_t<std::is_same_v<U, char>, QByteArray, QString>;

template <class U>
U* unitsOf(Buffer<U>& b) {
  return reinterpret_cast<U*>(b.data());
}

// The tagged text form of an ISO record, in the units of the record: the leader line first, every line
// followed by CR LF, the marks as signs. With `lineStarts`, the offset of each line is kept too.
template <class U>
bool isoToText(Span<U> v, Buffer<U>& raw, std::vector<qsizetype>* lineStarts = nullptr) {
  thread_local std::vector<IsoLine<U>> lines;
  Span<U> l1, l2;
  if (!cutIso(v, l1, l2, lines)) return false;
  qsizetype need = 3 + l1.n + l2.n + 2;
  for (const auto& l : lines) need += l.tag.n + l.data.n + 2;
  Buffer<U> out(need, Qt::Uninitialized);
  U* d = unitsOf<U>(out);
  auto put = [&](Span<U> s) {
    std::memcpy(static_cast<void*>(d), s.p, s.n * sizeof(U));
    d += s.n;
  };
  auto crlf = [&] {
    *d++ = U('\r');
    *d++ = U('\n');
  };
  if (lineStarts) lineStarts->assign(1, 0);
  *d++ = U('0');
  *d++ = U('0');
  *d++ = U('0');
  put(l1);
  put(l2);
  crlf();
  for (const auto& l : lines) {
    if (lineStarts) lineStarts->push_back(d - unitsOf<U>(out));
    put(l.tag);
    put(l.data);
    crlf();
  }
  ctrlToText(unitsOf<U>(out), out.size());
  raw = std::move(out);
  return true;
}

// Lines of a tagged text (CR LF, CR or LF; a final break adds no line). `f` returns false to stop.
template <class U, class F>
void forEachLine(Span<U> text, F&& f) {
  qsizetype start = 0;
  if constexpr (std::is_same_v<U, char>) {
    // Bytes: memchr finds the next CR and the next LF many bytes at a time; the nearer one ends the line.
    const char* p = text.p;
    const qsizetype n = text.n;
    auto next = [&](char c, qsizetype from) {
      const void* q = from < n ? std::memchr(p + from, c, size_t(n - from)) : nullptr;
      return q ? static_cast<const char*>(q) - p : n;
    };
    qsizetype cr = next('\r', 0), lf = next('\n', 0);
    while (start < n) {
      if (cr < start) cr = next('\r', start);
      if (lf < start) lf = next('\n', start);
      const qsizetype i = std::min(cr, lf);
      if (i == n) break;
      if (!f(Span<U>{p + start, i - start})) return;
      start = i + 1;
      if (p[i] == '\r' && start < n && p[start] == '\n') ++start;
    }
  } else {
    for (qsizetype i = 0; i < text.n; ++i) {
      const unsigned c = text[i];
      if (c == '\r' || c == '\n') {
        if (!f(Span<U>{text.p + start, i - start})) return;
        if (c == '\r' && i + 1 < text.n && text[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
  }
  if (start < text.n) f(text.from(start));
}

// One field of a tagged text: its tag (up to three units) and everything after it on the line.
template <class U>
struct TextField {
  Span<U> tag;
  Span<U> data;
  qsizetype length = 0;  // in the units the record counts, the field mark the writer adds included
  bool addMark = false;  // the line lacks its closing "%": the writer adds the field mark
};

// What a field line holds beyond its field is not written, so that every field of the record ends with
// its field mark and the record mark follows the last one directly (as readers of the form require):
// blanks after the closing "%", and on the last line the record-end sign "&" that the editors' texts
// end with. A line without its closing "%" gets the field mark added. Old records that carry the "&"
// inside their last field still read as they always did.
template <class U>
void closeField(TextField<U>& f, bool last) {
  Span<U>& d = f.data;
  auto endsWith = [&](unsigned a, unsigned b) { return d.n > 0 && (d[d.n - 1] == a || d[d.n - 1] == b); };
  auto dropBlanks = [&] {
    while (endsWith(' ', '\t')) --d.n;
  };
  const qsizetype whole = d.n;
  dropBlanks();
  if (last && endsWith('&', 0x1D)) {
    --d.n;
    dropBlanks();
  } else {
    d.n = whole;
  }
  const qsizetype kept = d.n;
  dropBlanks();
  if (!endsWith('%', 0x1E)) {
    d.n = kept;
    f.addMark = true;
  }
}

template <class U>
struct TextLayout {
  Span<U> leader;  // the leader part after "000"
  std::vector<TextField<U>> fields;
  qint64 base = 0;
  qint64 recordLength = 0;
};

// Splits the tagged text into leader part and fields, measures each field with `measure` (UTF-16 units,
// bytes of a code page) and checks that every number fits its digits. On failure `error` says why;
// `textOf` gives a tag's text for it.
template <class U, class Measure, class TextOf>
bool layoutText(Span<U> text, Measure&& measure, TextOf&& textOf, TextLayout<U>& lay, QString& error) {
  lay.leader = {};
  lay.fields.clear();
  forEachLine(text, [&](Span<U> line) {
    bool blank = true;
    for (qsizetype i = 0; i < line.n; ++i)
      if (line[i] > 0x20) {
        blank = false;
        break;
      }
    if (blank) return true;  // a blank line is no field
    if (line.startsWithAscii("000")) {
      lay.leader = line.from(3);
    } else {
      const qsizetype t = std::min<qsizetype>(3, line.n);
      lay.fields.push_back({line.first(t), line.from(t), 0});
    }
    return true;
  });
  // The record-end sign alone on the last line is no field.
  if (!lay.fields.empty()) {
    const TextField<U>& f = lay.fields.back();
    const Span<U> line{f.tag.p, f.tag.n + f.data.n};  // the tag and the data lie side by side
    bool sign = line[0] == '&' || line[0] == 0x1D;
    for (qsizetype i = 1; sign && i < line.n; ++i) sign = line[i] == ' ' || line[i] == '\t';
    if (sign) lay.fields.pop_back();
  }
  for (size_t i = 0; i < lay.fields.size(); ++i) closeField(lay.fields[i], i + 1 == lay.fields.size());
  qint64 total = 0;
  for (TextField<U>& f : lay.fields) {
    f.length = measure(f.data) + (f.addMark ? 1 : 0);
    if (f.length > 9999) {
      error = QStringLiteral("%1 필드의 길이가 %2(으)로 9999를 넘어 ISO 2709 레코드를 만들 수 없습니다.")
                  .arg(textOf(f.tag))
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

// Writes leader, directory and the directory's field mark (`base` units), the marks not yet put in. A
// missing leader part or tag character is a blank.
template <class U>
void writeHeader(const TextLayout<U>& lay, U* p) {
  auto digits = [&](qint64 v, int width) {
    for (int i = width - 1; i >= 0; --i) {
      p[i] = U('0' + v % 10);
      v /= 10;
    }
    p += width;
  };
  auto put = [&](const char* s) {
    while (*s) *p++ = U(*s++);
  };
  auto padded = [&](Span<U> s, qsizetype from, qsizetype count) {
    for (qsizetype i = from; i < from + count; ++i) *p++ = i < s.n ? s.p[i] : U(' ');
  };
  digits(lay.recordLength, 5);
  padded(lay.leader, 0, 3);
  put("  22");
  digits(lay.base, 5);
  padded(lay.leader, 3, 2);
  put(" 4500");
  qint64 pos = 0;
  for (const TextField<U>& f : lay.fields) {
    padded(f.tag, 0, 3);
    digits(f.length, 4);
    digits(pos, 5);
    pos += f.length;
  }
  *p++ = U(0x1E);
}

// A record counted in bytes needs a leader and directory of one byte per character: the leader part's first
// five characters and every tag must be ASCII.
template <class U, class TextOf>
bool headerIsAscii(const TextLayout<U>& lay, TextOf&& textOf, QString& error) {
  auto ascii = [](Span<U> s) {
    for (qsizetype i = 0; i < s.n; ++i)
      if (s[i] >= 0x80) return false;
    return true;
  };
  if (!ascii(lay.leader.first(5))) {
    error = QStringLiteral("리더 \"%1\"에 ASCII가 아닌 문자가 있어 ISO 2709 레코드를 만들 수 없습니다.")
                .arg(textOf(lay.leader));
    return false;
  }
  for (const TextField<U>& f : lay.fields) {
    if (!ascii(f.tag)) {
      error = QStringLiteral("태그 \"%1\"에 ASCII가 아닌 문자가 있어 ISO 2709 레코드를 만들 수 없습니다.")
                  .arg(textOf(f.tag));
      return false;
    }
  }
  return true;
}

// The ISO form of a tagged text in the record's units, whose directory counts what `measure` counts; empty
// with `error` set when the numbers do not fit (or, with `asciiHeader`, a tag or the leader is not ASCII).
template <class U, class Measure, class TextOf>
Buffer<U> textToIso(Span<U> text, Measure&& measure, TextOf&& textOf, QString& error, bool asciiHeader) {
  thread_local TextLayout<U> lay;
  if (!layoutText(text, measure, textOf, lay, error)) return {};
  if (asciiHeader && !headerIsAscii(lay, textOf, error)) return {};
  qsizetype size = lay.base + 1;
  for (const TextField<U>& f : lay.fields) size += f.data.n + (f.addMark ? 1 : 0);
  Buffer<U> iso(size, Qt::Uninitialized);
  U* p = unitsOf<U>(iso);
  writeHeader(lay, p);
  p += lay.base;
  for (const TextField<U>& f : lay.fields) {
    std::memcpy(static_cast<void*>(p), f.data.p, f.data.n * sizeof(U));
    p += f.data.n;
    if (f.addMark) *p++ = U(0x1E);
  }
  textToCtrl(unitsOf<U>(iso), size - 1);
  *p = U(0x1D);
  return iso;
}

// The first line whose first three units equal `tag`.
template <class U>
bool findLine(Span<U> raw, Span<U> tag, Span<U>& found) {
  bool any = false;
  forEachLine(raw, [&](Span<U> line) {
    if (line.first(3) == tag) {
      found = line;
      any = true;
      return false;
    }
    return true;
  });
  return any;
}

// The field look-ups on a found field line.
QString lineWithoutSubfieldMarks(QStringView line);
QString subfieldValue(QStringView line, QStringView tag, QStringView sub, bool stdSub);

// The lines of a tagged text read from an ISO record, cut at the offsets isoToText kept.
template <class U, class Decode>
QStringList linesAt(const Buffer<U>& raw, const std::vector<qsizetype>& starts, Decode&& decode) {
  QStringList lines;
  for (size_t i = 0; i < starts.size(); ++i) {
    const qsizetype end = (i + 1 < starts.size() ? starts[i + 1] : raw.size()) - 2;
    lines.append(decode(Span<U>{reinterpret_cast<const U*>(raw.constData()) + starts[i], end - starts[i]}));
  }
  return lines;
}

// Puts a field line into the lines of an ISO record (leader line first) before the first field of a greater
// tag, or last. False when a tag is not a number.
bool insertTag(QStringList lines, const QString& tag, const QString& ind1, const QString& ind2,
               const QString& data, QString& out);

// Splits "iso|tag|ind1|ind2|data" (empty parts skipped): false when a part is missing.
bool insertTagParts(const QString& text, QString& iso, QString& tag, QString& ind1, QString& ind2, QString& data);

}  // namespace MarcCore
