/*
 * Text helpers: trimming by code unit, cutting text without splitting a surrogate pair, splitting
 * and joining lines, a small date-time pattern formatter, stable case-insensitive sorting, and a
 * replaceable clock. Each function except SortLines returns a new string, and SortLines sorts the
 * list in place. Clock keeps one process-wide function; now() calls it when it is set and reads
 * the system time otherwise.
 */
#include "platform/TextUtil.h"

#include <algorithm>

// Walks both ends inward and copies once with mid, so "\t a b \n" becomes "a b", and all-blank
// text becomes empty once b meets e.
QString Trim(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s.at(b).unicode() <= 0x20) ++b;
  while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
  return s.mid(b, e - b);
}

QString CutAtChar(const QString& text, qsizetype count) {
  if (text.size() <= count) return text;
  // When the last unit kept would be a high surrogate it is dropped: "a😀" (three units) cut at 2
  // gives "a". A negative count gives an empty string through max.
  if (count > 0 && text.at(count - 1).isHighSurrogate()) --count;
  return text.left(std::max<qsizetype>(count, 0));
}

QString TrimLeft(const QString& s) {
  qsizetype b = 0;
  while (b < s.size() && s.at(b).unicode() <= 0x20) ++b;
  return s.mid(b);
}

QString TrimRight(const QString& s) {
  qsizetype e = s.size();
  while (e > 0 && s.at(e - 1).unicode() <= 0x20) --e;
  return s.left(e);
}

namespace {
bool IsBlank(QChar c) {
  const char16_t u = c.unicode();
  // Counts as blank: control characters and the space, every Unicode space, the zero-width space,
  // the word joiner and the BOM.
  return u <= 0x20 || c.isSpace() || u == 0x200B || u == 0x2060 || u == 0xFEFF;
}
}  // namespace

QString TrimBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s.at(b))) ++b;
  while (e > b && IsBlank(s.at(e - 1))) --e;
  return s.mid(b, e - b);
}

// A CR LF pair is one break because the LF is skipped. "a\r\nb\n" gives ["a","b"], "a\n\nb" gives
// ["a","","b"], and "\n" gives [""].
QStringList SplitLines(const QString& text) {
  QStringList out;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == u'\r' || c == u'\n') {
      out.append(text.mid(start, i - start));
      if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
      start = i + 1;
    }
  }
  // Only text after the last break adds a line; after a final break, start equals n.
  if (start < n) out.append(text.mid(start));
  return out;
}

// Every line, including the last, ends in CR LF, so for lines without breaks SplitLines undoes
// JoinLines: ["a",""] becomes "a\r\n\r\n" and then ["a",""] again.
QString JoinLines(const QStringList& lines) {
  QString out;
  for (const QString& l : lines) {
    out += l;
    out += QStringLiteral("\r\n");
  }
  return out;
}

QString FormatDateTime(const QString& pattern, const QDateTime& t) {
  QString out;
  const QDate d = t.date();
  const QTime tm = t.time();
  // Set by an h run and cleared by every other token except literals and quoted text, so in
  // "hh:mm" the ":" keeps it set and "mm" prints minutes.
  bool lastWasHour = false;
  auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  qsizetype i = 0;
  const qsizetype n = pattern.size();
  // Counts how many times c repeats from i, ignoring case.
  auto run = [&](QChar c) {
    qsizetype k = i;
    while (k < n && pattern.at(k).toLower() == c) ++k;
    return k - i;
  };
  while (i < n) {
    const QChar c = pattern.at(i);
    const QChar lc = c.toLower();
    if (c == u'"' || c == u'\'') {
      // A quote that is never closed copies the rest of the pattern.
      const qsizetype close = pattern.indexOf(c, i + 1);
      const qsizetype end = close < 0 ? n : close;
      out += pattern.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    qsizetype len = 1;
    if (lc == u'y') {
      len = run(u'y');
      // One or two y's give two digits and three or more give four, zero-padded: year 5 gives "05"
      // or "0005".
      out += len <= 2 ? two(d.year() % 100) : QString::number(d.year()).rightJustified(4, u'0');
      lastWasHour = false;
    } else if (lc == u'm') {
      // A longer run is taken two letters at a time: "mmm" for month 3 gives "03" and then "3", so
      // "033".
      len = std::min<qsizetype>(run(u'm'), 2);
      const int v = lastWasHour ? tm.minute() : d.month();
      out += len == 2 ? two(v) : QString::number(v);
      lastWasHour = false;
    } else if (lc == u'd') {
      len = std::min<qsizetype>(run(u'd'), 2);
      out += len == 2 ? two(d.day()) : QString::number(d.day());
      lastWasHour = false;
    } else if (lc == u'h') {
      len = std::min<qsizetype>(run(u'h'), 2);
      out += len == 2 ? two(tm.hour()) : QString::number(tm.hour());
      lastWasHour = true;
    } else if (lc == u'n') {
      len = std::min<qsizetype>(run(u'n'), 2);
      out += len == 2 ? two(tm.minute()) : QString::number(tm.minute());
      lastWasHour = false;
    } else if (lc == u's') {
      len = std::min<qsizetype>(run(u's'), 2);
      out += len == 2 ? two(tm.second()) : QString::number(tm.second());
      lastWasHour = false;
    } else if (lc == u'z') {
      len = run(u'z');
      // Fewer than three z's print the milliseconds unpadded; a longer run is taken whole and
      // prints three digits.
      out += len >= 3 ? QStringLiteral("%1").arg(tm.msec(), 3, 10, QLatin1Char('0')) : QString::number(tm.msec());
      lastWasHour = false;
    } else {
      out += c;
    }
    i += len;
  }
  return out;
}

void SortLines(QStringList& lines) {
  // stable_sort keeps lines that are equal apart from case in their original order.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
}

namespace Clock {
namespace {
// A function-local static, built on first use; an empty function makes now() fall back to the
// system clock.
std::function<QDateTime()>& source() {
  static std::function<QDateTime()> s;
  return s;
}
}  // namespace
QDateTime now() { return source() ? source()() : QDateTime::currentDateTime(); }
void set(std::function<QDateTime()> s) { source() = std::move(s); }
}  // namespace Clock
