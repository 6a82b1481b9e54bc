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

// Whether the record's own numbers describe exactly these units: the record length is their number and
// ends with the record mark, the base address lies behind whole 12-unit directory entries and follows the
// directory's field mark, and every entry (digits only) places a field that ends with a field mark inside
// the data. A record recognised so is read as one whatever its record status (leader/05) holds.
template <class U>
bool agrees(Span<U> v) {
  auto number = [&](qsizetype at, int width, qint64& out) {
    qint64 n = 0;
    for (int i = 0; i < width; ++i) {
      const unsigned d = v[at + i] - '0';
      if (d > 9) return false;
      n = n * 10 + d;
    }
    out = n;
    return true;
  };
  qint64 recLen = 0, base = 0;
  if (v.n < 26 || !number(0, 5, recLen) || !number(12, 5, base)) return false;
  if (recLen != v.n || base < 25 || base >= recLen || (base - 25) % 12 != 0) return false;
  if (v[recLen - 1] != 0x1D || v[base - 1] != 0x1E) return false;
  for (qsizetype e = 24; e + 12 <= base - 1; e += 12) {
    qint64 len = 0, pos = 0;
    if (!number(e + 3, 4, len) || !number(e + 7, 5, pos)) return false;
    const qint64 end = base + pos + len;  // one past the field's mark
    if (len < 1 || end > recLen - 1 || v[end - 1] != 0x1E) return false;
  }
  return true;
}

// Whether a text is a record in the ISO form: it begins as a leader does (five digits and a lower-case
// letter), or its numbers agree with it.
template <class U>
bool isIso(Span<U> v) {
  return looksIso(v) || agrees(v);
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

// ---- marks inside data ----
// The tagged text form has no escape for its marks: a "$", "%" or "&" inside a field's data is held there as
// the full-width "＄", "％", "＆" (U+FF04 to U+FF06; "\xEF\xBC\x84".. in UTF-8, "\xA3\xA4".. in CP949), and
// the ISO form holds it as the ASCII sign again. The three ASCII signs, the three full-width ones and their
// last bytes each follow one another.
inline constexpr char16_t kWideFirst = 0xFF04;

// The units of a record: what a full-width sign takes there.
enum class Units { Utf16, Utf8, Cp949 };
constexpr int wideUnits(Units u) { return u == Units::Utf16 ? 1 : u == Units::Utf8 ? 3 : 2; }
// The units a record of U holds: UTF-16 for text; UTF-8 or CP949 (anything but UTF-8) for bytes.
template <class U>
constexpr Units unitsFor(Units u) {
  if constexpr (std::is_same_v<U, char16_t>) return Units::Utf16;
  else return u == Units::Utf8 ? Units::Utf8 : Units::Cp949;
}

// Where the data of an ISO field ends: at its last field mark, when what follows that mark is no data
// (the "&" that old records kept after the mark of their last field, as the record end of the text they
// were made from, or a record mark). A field whose last mark has data behind it was cut across
// another by a directory that misplaces its fields: it has no end of its own (the whole span is data),
// and every field and record mark inside it is left out, as for a sound field.
template <class U>
qsizetype dataEnd(Span<U> d) {
  for (qsizetype i = d.n; i > 0; --i) {
    if (d[i - 1] != 0x1E) continue;
    for (qsizetype j = i; j < d.n; ++j)
      if (d[j] != '&' && d[j] != 0x1D) return d.n;
    return i;
  }
  return d.n;
}

// Turns the marks into their signs in place (0x1F "$", 0x1E "%", 0x1D "&"), as the copy of a record into
// the text form always did; returns whether some unit needs more than that: a "$", "%" or "&" of the data,
// a line break, or a line or paragraph separator. `endMarks` gets the number of field and record marks
// (0x1E, 0x1D), which tells a caller that knows how many fields end with their mark whether one of them
// holds a mark before its end. One pass without branches, so that many units go at once and it costs what
// the marks alone did (in UTF-8 the separators are looked for apart, by memchr).
template <Units kUnits, class U>
bool marksToSigns(U* p, qsizetype n, qsizetype& endMarks) {
  using UU = std::make_unsigned_t<U>;
  UU care = 0;
  qsizetype ends = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const UU c = UU(p[i]);
    // 0x1D, 0x1E, 0x1F are "&", "%", "$": 0x43 - c. Blended by a mask, since a choice would store only
    // on a mark and keep the loop from going many units at once.
    const UU mark = UU(UU(0) - UU(UU(c - UU(0x1D)) <= UU(2)));
    p[i] = U(UU(c ^ UU(mark & UU(c ^ UU(UU(0x43) - c)))));
    ends += UU(c - UU(0x1D)) <= UU(1);
    UU x = UU(c - UU('$')) <= UU(2) ? UU(1) : UU(0);
    x |= c == UU('\r') ? UU(1) : UU(0);
    x |= c == UU('\n') ? UU(1) : UU(0);
    if constexpr (kUnits == Units::Utf16) x |= UU(c - UU(0x2028)) <= UU(1) ? UU(1) : UU(0);
    care |= x;
  }
  endMarks = ends;
  // U+2028 and U+2029 in UTF-8: "\xE2\x80\xA8", "\xE2\x80\xA9".
  if constexpr (kUnits == Units::Utf8 && std::is_same_v<U, char>) {
    for (const char* q = static_cast<const char*>(std::memchr(p, 0xE2, size_t(n))); q && !care;
         q = static_cast<const char*>(std::memchr(q + 1, 0xE2, size_t(p + n - q - 1))))
      care = q + 2 < p + n && q[1] == char(0x80) && UU(q[2] - 0xA8) <= 1;
  }
  return care != 0;
}

// Copies n units into the text form one by one: the marks as their signs, each "$", "%", "&" before
// `dataEnd` as its full-width sign, and each line break (CR LF, CR, LF, U+2028, U+2029) as "|", since a
// field is one line. A field or record mark before the unit that ends the data (a mark inside the field,
// which would end it there in the text form) is left out, as cells leave the marks out. Returns the end;
// at most n × wideUnits(units) units are written.
template <class U>
U* putText(U* d, const U* p, qsizetype n, qsizetype dataEnd, Units units) {
  using UU = std::make_unsigned_t<U>;
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned c = UU(p[i]);
    const unsigned k = c - '$';
    if (c - 0x1Du <= 2) {
      if (c != 0x1F && i + 1 < dataEnd) continue;
      *d++ = U(c == 0x1F ? '$' : c == 0x1E ? '%' : '&');
    } else if (k <= 2 && i < dataEnd) {
      if constexpr (std::is_same_v<U, char16_t>) {
        *d++ = char16_t(kWideFirst + k);
      } else if (units == Units::Utf8) {
        *d++ = char(0xEF);
        *d++ = char(0xBC);
        *d++ = char(0x84 + k);
      } else {
        *d++ = char(0xA3);
        *d++ = char(0xA4 + k);
      }
    } else if (c == '\r' || c == '\n') {
      *d++ = U('|');
      if (c == '\r' && i + 1 < n && p[i + 1] == U('\n')) ++i;
    } else if (std::is_same_v<U, char16_t> && c - 0x2028u <= 1) {
      *d++ = U('|');
    } else if (!std::is_same_v<U, char16_t> && units == Units::Utf8 && c == 0xE2 && i + 2 < n &&
               UU(p[i + 1]) == 0x80 && UU(p[i + 2]) - 0xA8u <= 1) {
      *d++ = U('|');
      i += 2;
    } else {
      *d++ = p[i];
    }
  }
  return d;
}

// Calls f(at, k) for each full-width sign of the text (k: 0 "＄", 1 "％", 2 "＆"). CP949 is walked character by
// character, since a sign's first byte may also end another character.
template <class U, class F>
void forEachWide(Span<U> s, Units units, F&& f) {
  if constexpr (std::is_same_v<U, char16_t>) {
    for (qsizetype i = 0; i < s.n; ++i)
      if (unsigned k = s[i] - kWideFirst; k <= 2) f(i, k);
  } else if (units == Units::Utf8) {
    for (qsizetype i = 0; i + 2 < s.n; ++i)
      if (s[i] == 0xEF && s[i + 1] == 0xBC && s[i + 2] - 0x84u <= 2) f(i, s[i + 2] - 0x84u);
  } else {
    for (qsizetype i = 0; i < s.n; ++i) {
      if (s[i] < 0x81 || i + 1 == s.n) continue;
      if (s[i] == 0xA3 && s[i + 1] - 0xA4u <= 2) f(i, s[i + 1] - 0xA4u);
      ++i;
    }
  }
}

// How many full-width signs the text holds. UTF-16 and UTF-8 are counted without branches (0xEF only ever
// begins a character); CP949 is walked only when some 0xA3 is followed by the last byte of a sign.
template <class U>
qsizetype countWide(Span<U> s, Units units) {
  using UU = std::make_unsigned_t<U>;
  const UU* p = reinterpret_cast<const UU*>(s.p);
  qsizetype k = 0;
  if constexpr (std::is_same_v<U, char16_t>) {
    for (qsizetype i = 0; i < s.n; ++i) k += UU(p[i] - kWideFirst) <= 2;
    return k;
  } else if (units == Units::Utf8) {
    if (!std::memchr(s.p, 0xEF, size_t(s.n))) return 0;  // most texts hold none, which memchr tells fastest
    for (qsizetype i = 0; i + 2 < s.n; ++i)
      k += (p[i] == 0xEF) & (p[i + 1] == 0xBC) & (UU(p[i + 2] - 0x84) <= 2);
    return k;
  } else {
    if (!std::memchr(s.p, 0xA3, size_t(s.n))) return 0;
    for (qsizetype i = 0; i + 1 < s.n; ++i) k |= (p[i] == 0xA3) & (UU(p[i + 1] - 0xA4) <= 2);
    if (k == 0) return 0;
    k = 0;
    forEachWide(s, units, [&](qsizetype, unsigned) { ++k; });
    return k;
  }
}

// Copies the field data of a tagged text as the ISO form holds it: "$" as 0x1F, "%" as 0x1E, and each
// full-width sign as its ASCII sign again; returns the end.
template <class U>
U* putIsoField(U* d, Span<U> s, Units units) {
  qsizetype from = 0;
  auto copy = [&](qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
      const U c = s.p[i];
      *d++ = c == U('$') ? U(0x1F) : c == U('%') ? U(0x1E) : c;
    }
  };
  forEachWide(s, units, [&](qsizetype at, unsigned k) {
    copy(at);
    *d++ = U('$' + k);
    from = at + wideUnits(unitsFor<U>(units));
  });
  copy(s.n);
  return d;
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

// "$" -> 0x1F and "%" -> 0x1E in place (the last step of building an ISO record); blended by a mask, as
// marksToSigns does, so that many units go at once.
template <class U>
void textToCtrl(U* p, qsizetype n) {
  using UU = std::make_unsigned_t<U>;
  for (qsizetype i = 0; i < n; ++i) {
    const UU c = UU(p[i]);
    const UU mark = UU(UU(0) - UU(UU(c - UU('$')) <= UU(1)));
    p[i] = U(UU(c ^ UU(mark & UU(c ^ UU(UU(0x43) - c)))));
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
// A "$", "%" or "&" of the field data goes in as its full-width sign, in `units`, and a line break inside
// the record as "|". Only a record whose one pass over its copy met a unit needing more is written again
// unit by unit.
template <class U>
bool isoToText(Span<U> v, Buffer<U>& raw, std::vector<qsizetype>* lineStarts = nullptr,
               Units units = Units::Utf16) {
  thread_local std::vector<IsoLine<U>> lines;
  Span<U> l1, l2;
  if (!cutIso(v, l1, l2, lines)) return false;
  units = unitsFor<U>(units);
  qsizetype need = 3 + l1.n + l2.n + 2;
  // Fields that end with their field mark: where the record holds no other field or record mark, none
  // lies inside a field.
  qsizetype endedFields = 0;
  for (const IsoLine<U>& l : lines) {
    need += l.tag.n + l.data.n + 2;
    endedFields += l.data.n > 0 && l.data[l.data.n - 1] == 0x1E;
  }
  // Fast: every part copied as it is and the whole made text in one pass, the line ends put in after it
  // (in their place meanwhile a unit that needs nothing); slow, when that pass met a unit needing more:
  // the record again, each part as putText writes it.
  thread_local std::vector<qsizetype> ends;
  auto write = [&](Buffer<U>& out, bool fast) {
    U* const first = unitsOf<U>(out);
    U* d = first;
    auto put = [&](Span<U> s, qsizetype dataEnd) {
      if (fast) {
        std::memcpy(static_cast<void*>(d), s.p, s.n * sizeof(U));
        d += s.n;
      } else {
        d = putText(d, s.p, s.n, dataEnd, units);
      }
    };
    auto lineEnd = [&] {
      ends.push_back(d - first);
      *d++ = U(fast ? '0' : '\r');
      *d++ = U(fast ? '0' : '\n');
    };
    ends.clear();
    if (lineStarts) lineStarts->assign(1, 0);
    *d++ = U('0');
    *d++ = U('0');
    *d++ = U('0');
    put(l1, 0);
    put(l2, 0);
    lineEnd();
    for (const IsoLine<U>& l : lines) {
      if (lineStarts) lineStarts->push_back(d - first);
      put(l.tag, 0);
      put(l.data, dataEnd(l.data));
      lineEnd();
    }
    if (!fast) {
      out.resize(d - first);
      return true;
    }
    qsizetype endMarks = 0;
    const bool care = units == Units::Utf16  ? marksToSigns<Units::Utf16>(first, d - first, endMarks)
                      : units == Units::Utf8 ? marksToSigns<Units::Utf8>(first, d - first, endMarks)
                                             : marksToSigns<Units::Cp949>(first, d - first, endMarks);
    if (care || endMarks != endedFields) return false;
    for (qsizetype e : ends) {
      first[e] = U('\r');
      first[e + 1] = U('\n');
    }
    return true;
  };
  Buffer<U> out(need, Qt::Uninitialized);
  if (!write(out, true)) {
    // A full-width sign takes more units than the sign it stands for; a line break may take fewer.
    qsizetype most = 3 + l1.n + l2.n + 2;
    for (const IsoLine<U>& l : lines) most += l.tag.n + l.data.n * wideUnits(units) + 2;
    out = Buffer<U>(most, Qt::Uninitialized);
    write(out, false);
    out.squeeze();
  }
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
  qsizetype wide = 0;    // full-width signs in the data, each written as its ASCII sign
  qsizetype line = 0;        // the line's place among the text's lines, from 0
  qsizetype lineData = 0;    // the units of the line after the tag, before closeField took what it does not write
  bool endTaken = false;     // closeField took a record-end sign off the line's end
  qsizetype inner = 0;       // units of the field left out by the writer (innerMarks)
  bool innerRecordEnd = false;  // a record-end sign among them
  // Set by layoutText (shapeField), for the writer: whether the field is left out of the ISO form, and the
  // blanks a data field with fewer than two units before its first subfield mark gets there, so that its
  // indicators are two units and no mark.
  bool leftOut = false;
  qsizetype pad = 0;         // blanks put in after the first `lead` units written
  qsizetype lead = 0;
};

// What the writer could not write of a field as the text holds it, so that every reader takes the record
// without a warning; the writer of a file tells the user (FieldNoteText).
enum class FieldNote : unsigned char {
  BadTag,            // a tag that is not three ASCII letters or digits: the field is left out
  NoSubfield,        // a data field whose data stands in no subfield: left out
  OutsideSubfields,  // text between a data field's indicators and its first subfield: left out of it
  Indicators,        // an indicator that is no ASCII letter, digit or blank: written as a blank
};

// What a field line holds beyond its field is not written, so that every field of the record ends with
// its field mark and the record mark follows the last one directly (as readers of the form require):
// blanks after the closing "%", the record-end sign "&" after the closing "%" (where a sort left it) and
// on the last line the "&" that the editors' texts end with. A line without its closing "%" gets the
// field mark added. Old records that carry the "&" inside their last field still read as they always did.
template <class U>
void closeField(TextField<U>& f, bool last) {
  Span<U>& d = f.data;
  auto endsWith = [&](unsigned a, unsigned b) { return d.n > 0 && (d[d.n - 1] == a || d[d.n - 1] == b); };
  auto dropBlanks = [&] {
    while (endsWith(' ', '\t')) --d.n;
  };
  const qsizetype whole = d.n;
  f.lineData = whole;
  dropBlanks();
  f.endTaken = false;
  if (endsWith('&', 0x1D)) {
    --d.n;
    dropBlanks();
    f.endTaken = last || endsWith('%', 0x1E);
  }
  if (!f.endTaken) d.n = whole;
  const qsizetype kept = d.n;
  dropBlanks();
  f.addMark = !endsWith('%', 0x1E);
  if (f.addMark) d.n = kept;
}

// A field's end is the end of its line. A field mark inside a field (text typed after the field's end,
// a line that ends in several marks) is left out where the field is written, so that what follows it
// joins the field before its end; a record mark right after such a field mark (a record end that text
// was typed behind) goes with it. `d` is the field without its closing mark. Calls skip(i) for each unit
// left out; returns whether a record mark was among them.
template <class U, class Skip>
bool forEachInnerMark(Span<U> d, Skip&& skip) {
  bool record = false, afterMark = false;
  for (qsizetype i = 0; i < d.n; ++i) {
    const unsigned c = d[i];
    if (c == '%' || c == 0x1E) {
      afterMark = true;
    } else if (!(afterMark && (c == '&' || c == 0x1D))) {
      afterMark = false;
      continue;
    } else {
      record = true;
    }
    skip(i);
  }
  return record;
}

// The field's data without the units forEachInnerMark leaves out, its closing mark kept.
template <class U>
U* putWithoutInnerMarks(U* d, const TextField<U>& f) {
  const qsizetype body = f.data.n - (f.addMark ? 0 : 1);
  qsizetype from = 0;
  forEachInnerMark(f.data.first(body), [&](qsizetype i) {
    std::memcpy(static_cast<void*>(d), f.data.p + from, (i - from) * sizeof(U));
    d += i - from;
    from = i + 1;
  });
  std::memcpy(static_cast<void*>(d), f.data.p + from, (f.data.n - from) * sizeof(U));
  return d + f.data.n - from;
}

// Field and record marks in the text: a record whose fields hold no more field marks than the closing
// ones has none inside a field, which one look at the whole text tells. Without branches.
template <class U>
qsizetype countFieldMarks(Span<U> s) {
  using UU = std::make_unsigned_t<U>;
  qsizetype n = 0;
  for (qsizetype i = 0; i < s.n; ++i) {
    const UU c = UU(s.p[i]);
    n += (c == UU('%')) | (c == UU(0x1E));
  }
  return n;
}

template <class U>
struct TextLayout {
  Span<U> leader;  // the leader part after "000"
  std::vector<TextField<U>> fields;
  qint64 base = 0;
  qint64 recordLength = 0;
  // Fields the writer writes otherwise than the text holds them, each written into a copy of its own
  // (shapeField); a field's data then lies in one of these.
  std::vector<Buffer<U>> shaped;
};

// Splits the tagged text into its leader part and its fields as the writer takes them (closeField), each
// with the units it leaves out inside (forEachInnerMark).
template <class U>
void splitFields(Span<U> text, TextLayout<U>& lay) {
  lay.leader = {};
  lay.fields.clear();
  qsizetype at = -1;
  forEachLine(text, [&](Span<U> line) {
    ++at;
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
      TextField<U> f;
      f.tag = line.first(t);
      f.data = line.from(t);
      f.line = at;
      lay.fields.push_back(f);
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
  qsizetype closing = 0;
  for (size_t i = 0; i < lay.fields.size(); ++i) {
    closeField(lay.fields[i], i + 1 == lay.fields.size());
    closing += lay.fields[i].addMark ? 0 : 1;
  }
  if (countFieldMarks(text) == closing) return;  // each field holds its closing mark alone
  for (TextField<U>& f : lay.fields)
    f.innerRecordEnd =
        forEachInnerMark(f.data.first(f.data.n - (f.addMark ? 0 : 1)), [&f](qsizetype) { ++f.inner; });
}

// A tag every reader takes: three ASCII letters or digits.
template <class U>
bool readableTag(Span<U> tag) {
  if (tag.n != 3) return false;
  for (qsizetype i = 0; i < 3; ++i) {
    const unsigned c = tag[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// Whether an indicator unit is one readers take: an ASCII letter, digit or blank.
inline bool readableIndicator(unsigned c) {
  return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

template <class U>
Span<U> spanOf(const Buffer<U>& b) {
  return {reinterpret_cast<const U*>(b.constData()), b.size()};
}

// How the writer writes a field (TextField: leftOut, lead, pad; or a copy of its own in `shaped`), so that
// every reader takes it without a warning:
//  - a field whose tag is no three ASCII letters or digits is left out (noted);
//  - a field's inner marks are left out (forEachInnerMark);
//  - a control field (001 to 009) is left out when it has no data;
//  - a data field's indicators are the units before its first subfield mark, at most two (a full-width sign
//    one unit); missing ones are blanks, one that is no ASCII letter, digit or blank is written as a blank
//    (noted); text between them and the first subfield mark is left out (noted when it is more than blanks);
//    a subfield mark with no code behind it (before another mark or the field's end) is left out;
//  - a data field with no subfield (a mark with its code) is left out (noted when it holds more than
//    indicators readers take; MarcLines::DataOutsideSubfields tells such a field, and one with text before
//    its first subfield).
// `note(kind, what)` is called with each thing noted and the units it concerns.
template <class U, class Note>
void shapeField(TextField<U>& f, Units units, std::vector<Buffer<U>>& shaped, Note&& note) {
  f.leftOut = false;
  f.lead = 0;
  f.pad = 0;
  if (!readableTag(f.tag)) {
    f.leftOut = true;
    note(FieldNote::BadTag, f.data.first(f.data.n - (f.addMark ? 0 : 1)));
    return;
  }
  if (f.inner) {
    Buffer<U> b(f.data.n - f.inner, Qt::Uninitialized);
    putWithoutInnerMarks(unitsOf<U>(b), f);
    shaped.push_back(std::move(b));
    f.data = spanOf<U>(shaped.back());
    f.inner = 0;
  }
  const Span<U> body = f.data.first(f.data.n - (f.addMark ? 0 : 1));
  if (f.tag[0] == '0' && f.tag[1] == '0' && f.tag[2] >= '0' && f.tag[2] <= '9') {
    f.leftOut = body.n == 0;
    return;
  }
  const qsizetype wide = wideUnits(units);
  auto isMark = [&](qsizetype i) { return body[i] == '$' || body[i] == 0x1F; };
  auto unitsAt = [&](qsizetype i) -> qsizetype {
    const unsigned c = body[i];
    bool sign = false;
    if constexpr (std::is_same_v<U, char16_t>) {
      sign = c - kWideFirst <= 2;
    } else if (units == Units::Utf8) {
      sign = c == 0xEF && i + 2 < body.n && body[i + 1] == 0xBC && body[i + 2] - 0x84u <= 2;
    } else {
      sign = c == 0xA3 && i + 1 < body.n && body[i + 1] - 0xA4u <= 2;
    }
    return sign ? wide : 1;
  };
  qsizetype afterIndicators = 0, lead = 0;
  bool indicatorsRead = true;
  while (afterIndicators < body.n && lead < 2 && !isMark(afterIndicators)) {
    const qsizetype n = unitsAt(afterIndicators);
    indicatorsRead = indicatorsRead && n == 1 && readableIndicator(body[afterIndicators]);
    afterIndicators += n;
    ++lead;
  }
  qsizetype first = afterIndicators;
  bool textBefore = false;
  for (; first < body.n && !isMark(first); ++first) textBefore = textBefore || body[first] > 0x20;
  auto emptyMark = [&](qsizetype i) { return isMark(i) && (i + 1 == body.n || isMark(i + 1)); };
  // A subfield is a mark with its code; marks without one are no subfields.
  bool coded = false, empty = false;
  for (qsizetype i = first; i < body.n; ++i) {
    if (!isMark(i)) continue;
    const bool e = emptyMark(i);
    coded = coded || !e;
    empty = empty || e;
  }
  if (!coded) {
    f.leftOut = true;
    // Indicators that readers take and blanks alone are no data: such a field is simply not written.
    if (textBefore || !indicatorsRead) note(FieldNote::NoSubfield, body);
    return;
  }
  if (indicatorsRead && first == afterIndicators && !empty) {
    f.lead = lead;
    f.pad = 2 - lead;
    return;
  }
  if (!indicatorsRead) note(FieldNote::Indicators, body.first(afterIndicators));
  if (textBefore) note(FieldNote::OutsideSubfields, body.from(afterIndicators).first(first - afterIndicators));
  Buffer<U> b(2 + body.n - first + 1, Qt::Uninitialized);
  U* const start = unitsOf<U>(b);
  U* d = start;
  for (qsizetype i = 0; i < afterIndicators;) {
    const qsizetype n = unitsAt(i);
    *d++ = n == 1 && readableIndicator(body[i]) ? body.p[i] : U(' ');
    i += n;
  }
  while (d - start < 2) *d++ = U(' ');
  for (qsizetype i = first; i < body.n; ++i)
    if (!emptyMark(i)) *d++ = body.p[i];
  *d++ = U('%');
  b.resize(d - start);
  shaped.push_back(std::move(b));
  f.data = spanOf<U>(shaped.back());
  f.addMark = false;
  f.lead = 2;
}

// What the user is told of a field the writer wrote otherwise than the text holds it (shapeField): its tag,
// what it concerns.
QString FieldNoteText(FieldNote note, const QString& tag, const QString& what);

// Splits the tagged text into leader part and fields (splitFields), shapes each as the writer writes it
// (shapeField; with `notes`, what it noted goes there as FieldNoteText), measures each field with `measure`
// (UTF-16 units, bytes of a code page) and checks that every number fits its digits. On failure `error`
// says why; `textOf` gives a tag's text for it.
template <class U, class Measure, class TextOf>
bool layoutText(Span<U> text, Measure&& measure, TextOf&& textOf, TextLayout<U>& lay, QString& error,
                Units units, QStringList* notes = nullptr) {
  splitFields(text, lay);
  lay.shaped.clear();
  // What a full-width sign counts beyond the one unit of the ASCII sign it is written as.
  units = unitsFor<U>(units);
  Span<U> sign;
  if constexpr (std::is_same_v<U, char16_t>) {
    static constexpr char16_t k[1] = {kWideFirst};
    sign = {k, 1};
  } else {
    static constexpr char utf8[3] = {char(0xEF), char(0xBC), char(0x84)};
    static constexpr char cp949[2] = {char(0xA3), char(0xA4)};
    sign = units == Units::Utf8 ? Span<U>{utf8, 3} : Span<U>{cp949, 2};
  }
  const qint64 wideExtra = qint64(measure(sign)) - 1;
  const bool anyWide = countWide(text, units) > 0;  // most records hold none: one look at the whole
  qint64 total = 0;
  qsizetype written = 0;
  for (TextField<U>& f : lay.fields) {
    shapeField(f, units, lay.shaped, [&](FieldNote kind, Span<U> what) {
      if (notes) notes->append(FieldNoteText(kind, textOf(f.tag), textOf(what)));
    });
    if (f.leftOut) continue;
    ++written;
    f.wide = anyWide ? countWide(f.data, units) : 0;
    // The blanks put in are ASCII: one unit each, whatever the record counts.
    f.length = measure(f.data) + (f.addMark ? 1 : 0) - f.wide * wideExtra + f.pad;
    if (f.length > 9999) {
      error = QStringLiteral("%1 필드의 길이가 %2(으)로 9999를 넘어 ISO 2709 레코드를 만들 수 없습니다.")
                  .arg(textOf(f.tag))
                  .arg(f.length);
      return false;
    }
    total += f.length;
  }
  lay.base = 12 * qint64(written) + 25;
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
  // A leader position holds a printable ASCII code; anything else a broken record brought (a control
  // character, a mark, a byte of another script) is written as a blank, the code of "not given".
  auto code = [&](qsizetype from, qsizetype count) {
    for (qsizetype i = from; i < from + count; ++i) {
      const unsigned c = i < lay.leader.n ? lay.leader[i] : ' ';
      *p++ = c >= 0x20 && c < 0x7F ? U(c) : U(' ');
    }
  };
  digits(lay.recordLength, 5);
  code(0, 3);
  put("  22");
  digits(lay.base, 5);
  code(3, 2);
  put(" 4500");
  qint64 pos = 0;
  for (const TextField<U>& f : lay.fields) {
    if (f.leftOut) continue;
    padded(f.tag, 0, 3);
    digits(f.length, 4);
    digits(pos, 5);
    pos += f.length;
  }
  *p++ = U(0x1E);
}

// A record counted in bytes needs a leader and directory of one byte per character: every tag must be ASCII
// (the leader's codes are written as blanks where they are not, writeHeader).
template <class U, class TextOf>
bool headerIsAscii(const TextLayout<U>& lay, TextOf&& textOf, QString& error) {
  auto ascii = [](Span<U> s) {
    for (qsizetype i = 0; i < s.n; ++i)
      if (s[i] >= 0x80) return false;
    return true;
  };
  for (const TextField<U>& f : lay.fields) {
    if (f.leftOut) continue;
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
// Full-width signs of the field data (in `units`) are written as the ASCII signs. Fields are written as
// shapeField shapes them; with `notes`, what it noted goes there.
template <class U, class Measure, class TextOf>
Buffer<U> textToIso(Span<U> text, Measure&& measure, TextOf&& textOf, QString& error, bool asciiHeader,
                    Units units = Units::Utf16, QStringList* notes = nullptr) {
  thread_local TextLayout<U> lay;
  units = unitsFor<U>(units);
  if (!layoutText(text, measure, textOf, lay, error, units, notes)) return {};
  if (asciiHeader && !headerIsAscii(lay, textOf, error)) return {};
  const qsizetype wide = wideUnits(units);
  qsizetype size = lay.base + 1;
  for (const TextField<U>& f : lay.fields)
    if (!f.leftOut) size += f.data.n + (f.addMark ? 1 : 0) - f.wide * (wide - 1) + f.pad;
  Buffer<U> iso(size, Qt::Uninitialized);
  U* p = unitsOf<U>(iso);
  writeHeader(lay, p);
  const bool anyWide = std::any_of(lay.fields.begin(), lay.fields.end(), [](const TextField<U>& f) { return f.wide; });
  // The leader and the directory are written as they are: only the fields' signs become marks.
  p += lay.base;
  U* const first = p;
  for (const TextField<U>& f : lay.fields) {
    if (f.leftOut) continue;
    U* const fieldStart = p;
    const Span<U> data = f.data;
    if (anyWide && f.wide) {
      p = putIsoField(p, data, units);
    } else {
      std::memcpy(static_cast<void*>(p), data.p, data.n * sizeof(U));
      if (anyWide) textToCtrl(p, data.n);
      p += data.n;
    }
    if (f.pad) {
      // The indicators the field lacks, as blanks after those it has (its closing mark, when written, moves
      // along with the rest).
      U* const at = fieldStart + f.lead;
      std::memmove(static_cast<void*>(at + f.pad), at, (p - at) * sizeof(U));
      for (qsizetype i = 0; i < f.pad; ++i) at[i] = U(' ');
      p += f.pad;
    }
    if (f.addMark) *p++ = U(0x1E);
  }
  // Without full-width signs the whole record takes its marks in one pass.
  if (!anyWide) textToCtrl(first, p - first);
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
