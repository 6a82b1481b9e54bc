/*
 * Implements the header's line helpers as plain scans over QStringView. Tag reads feed the field
 * tests and the tag searches. SubfieldAt, ValueEnd and FieldEnd locate the spans that the replace,
 * insert and set calls edit, and FieldEnd also bounds the fixed-position writers. Functions keep
 * no state between calls and change only the line or list passed in.
 */
#include "marc/record/RecordLines.h"

#include <algorithm>

#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/TextUtil.h"

namespace MarcLines {

QStringList Split(const QString& text) { return SplitLines(text); }
QString Join(const QStringList& lines) { return JoinLines(lines); }

// ---- tags ----

QStringView TagOf(QStringView line) { return line.left(3); }

QStringView TrimmedTagOf(QStringView line) {
  // Code points up to 0x20 count as blanks, so tabs and other control characters are trimmed along
  // with spaces; an all-blank line yields an empty tag.
  qsizetype from = 0, to = line.size();
  while (from < to && line[from].unicode() <= 0x20) ++from;
  while (to > from && line[to - 1].unicode() <= 0x20) --to;
  return line.sliced(from, to - from).left(3);
}

bool TagNumber(QStringView line, int& number) { return TryStrToInt(TagOf(line).toString(), number); }

QString TagNotNumberText(const QString& tag) { return WholeNumberNeededText(QStringLiteral("태그"), tag); }

int TagValue(const QString& tag) {
  int number = 0;
  if (!TryStrToInt(tag, number)) throw AppError(TagNotNumberText(tag));
  return number;
}

bool StartsWithTag(QStringView line) {
  if (line.size() < 3) return false;
  // ASCII ranges are tested explicitly, so a Hangul or full-width character never passes as a tag
  // character.
  for (qsizetype i = 0; i < 3; ++i) {
    const char16_t c = line[i].unicode();
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
  }
  return true;
}

bool IsFieldLine(QStringView line) {
  if (!StartsWithTag(line) || TagOf(line) == u"000") return false;
  // Only the part behind the tag is scanned, and one character above 0x20 that is not a mark is
  // enough: "245 %&" is no field line, while "245 a" is.
  for (const QChar c : line.sliced(3))
    if (c.unicode() > 0x20 && c != kFieldEnd && c != kRecordEnd) return true;
  return false;
}

Outside DataOutsideSubfields(QStringView line) {
  qsizetype from = 0, to = line.size();
  while (from < to && line[from].unicode() <= 0x20) ++from;
  line = line.sliced(from);
  if (!StartsWithTag(line) || TagOf(line) == u"000") return Outside::None;
  // Only all-digit tags 000 to 009 are treated as control fields here; a tag such as "00A" goes on
  // to the data-field checks.
  if (line[0] == u'0' && line[1] == u'0' && line[2] >= u'0' && line[2] <= u'9') return Outside::None;
  to = line.size();
  while (to > 3 && (line[to - 1].unicode() <= 0x20 || line[to - 1] == kFieldEnd || line[to - 1] == kRecordEnd)) --to;
  const QStringView body = line.sliced(3, to - 3);
  const qsizetype sub = body.indexOf(kSubfield);
  qsizetype indicators = 0;
  bool readable = true;
  // At most two characters are read as indicators, stopping early at a "$". `readable` stays true
  // only while each one is a blank, an ASCII letter or a digit.
  for (; indicators < 2 && indicators < body.size() && indicators != sub; ++indicators) {
    const char16_t c = body[indicators].unicode();
    readable = readable && (c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
  }
  const QStringView between = body.sliced(indicators, (sub < 0 ? body.size() : sub) - indicators);
  const bool text = std::any_of(between.begin(), between.end(), [](QChar c) { return c.unicode() > 0x20; });
  // Without a "$", an unreadable indicator alone also counts. For example, "24510abc" gives
  // NoSubfield, "24510$aT" gives None, and "24510x$aT" gives BeforeFirstSubfield.
  if (sub < 0) return text || !readable ? Outside::NoSubfield : Outside::None;
  return text ? Outside::BeforeFirstSubfield : Outside::None;
}

namespace {

bool HasTag(QStringView line, QStringView tag, TagRead read) {
  return (read == TagRead::Trimmed ? TrimmedTagOf(line) : TagOf(line)) == tag;
}

}  // namespace

qsizetype FirstLine(const QStringList& lines, QStringView tag, TagRead read) {
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (HasTag(lines[i], tag, read)) return i;
  return -1;
}

qsizetype LastLine(const QStringList& lines, QStringView tag, TagRead read) {
  for (qsizetype i = lines.size() - 1; i >= 0; --i)
    if (HasTag(lines[i], tag, read)) return i;
  return -1;
}

// ---- subfields ----

qsizetype SubfieldAt(QStringView line, QChar code, qsizetype from) {
  // A negative `from` is read as 0. A "$" in the last position has no code after it, which ends
  // the search.
  for (qsizetype at = line.indexOf(kSubfield, std::max<qsizetype>(0, from)); at >= 0 && at + 1 < line.size();
       at = line.indexOf(kSubfield, at + 1))
    if (line[at + 1] == code) return at;
  return -1;
}

qsizetype ValueEnd(QStringView line, qsizetype from) {
  // Clamping makes a start past the end return the line's size. The trailing "&" is excluded only
  // when no "$" or "%" came first: in "$aabc&", starting from 2, the value ends at 5.
  from = std::clamp<qsizetype>(from, 0, line.size());
  for (qsizetype i = from; i < line.size(); ++i)
    if (line[i] == kSubfield || line[i] == kFieldEnd) return i;
  const qsizetype end = line.size();
  return end > from && line[end - 1] == kRecordEnd ? end - 1 : end;
}

qsizetype FieldEnd(QStringView line) {
  const qsizetype f = line.indexOf(kFieldEnd);
  if (f >= 0) return f;
  return !line.isEmpty() && line.back() == kRecordEnd ? line.size() - 1 : line.size();
}

QString SubfieldValue(QStringView line, QChar code) {
  const qsizetype at = SubfieldAt(line, code);
  if (at < 0) return {};
  const qsizetype from = at + 2;
  const QStringView value = line.sliced(from, ValueEnd(line, from) - from);
  // A subfield with nothing after its code returns a non-null empty string, so callers can tell it
  // apart from a missing subfield, which returns a null QString.
  return value.isEmpty() ? QStringLiteral("") : value.toString();
}

bool ReplaceSubfield(QString& line, QChar code, const QString& value) {
  const qsizetype at = SubfieldAt(line, code);
  if (at < 0) return false;
  const qsizetype from = at + 2;
  // Only the span up to ValueEnd is replaced, so the following subfield and the end marks stay in
  // place.
  line.replace(from, ValueEnd(line, from) - from, value);
  return true;
}

void InsertSubfield(QString& line, qsizetype at, QChar code, const QString& value) {
  line.insert(std::clamp<qsizetype>(at, 0, line.size()), QString(kSubfield) + code + value);
}

void SetSubfield(QString& line, QChar code, const QString& value) {
  // Adding at FieldEnd places the new subfield before "%" or a closing "&": setting code c to "X"
  // in "245 $ab%" gives "245 $ab$cX%".
  if (!ReplaceSubfield(line, code, value)) InsertSubfield(line, FieldEnd(line), code, value);
}

// ---- fields ----

qsizetype InsertField(QStringList& lines, const QString& line, WhenNoneHigher none) {
  int tag = 0;
  if (!TagNumber(line, tag)) return -1;
  // Insertion happens only before a strictly greater tag, so a new field lands after any existing
  // fields with the same tag.
  for (qsizetype i = 0; i < lines.size(); ++i) {
    int other = 0;
    if (TagNumber(lines[i], other) && other > tag) {
      lines.insert(i, line);
      return i;
    }
  }
  if (none == WhenNoneHigher::Skip) return -1;
  lines.append(line);
  return lines.size() - 1;
}

int RemoveFields(QStringList& lines, QStringView tag, TagRead read) {
  return static_cast<int>(lines.removeIf([&](const QString& l) { return HasTag(l, tag, read); }));
}

void SortByTag(QStringList& lines) {
  // Only the first three characters are compared, and digits sort before letters. The stable sort
  // keeps lines with equal tags in their previous order.
  std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
    return TagOf(a).compare(TagOf(b), Qt::CaseInsensitive) < 0;
  });
}

// ---- fixed positions ----

qsizetype LeaderIndex(int leaderPosition) {
  // The leader line keeps just these five positions, packed right behind the three-character tag.
  switch (leaderPosition) {
    case 5: return 3;
    case 6: return 4;
    case 7: return 5;
    case 17: return 6;
    case 18: return 7;
    default: return -1;
  }
}

// Positions 0 to 39 map to indexes 3 to 42; for example, 008/35 is at index 38.
qsizetype Index008(int position) { return position < 0 || position > 39 ? -1 : position + 3; }

bool SetAt(QString& line, qsizetype index, QStringView value) {
  // The tag is no data; the field end, the record end and whatever follows them are not either.
  if (index < 3 || index + value.size() > FieldEnd(line)) return false;
  for (qsizetype i = 0; i < value.size(); ++i) line[index + i] = value[i];
  return true;
}

bool SetLeader(QString& leaderLine, int leaderPosition, QChar value) {
  const qsizetype at = LeaderIndex(leaderPosition);
  return at >= 0 && SetAt(leaderLine, at, QStringView(&value, 1));
}

bool Set008(QString& line008, int position, QStringView value) {
  const qsizetype at = Index008(position);
  // The length test keeps the value within 008/00-39: a three-character value at 008/38 is refused
  // even when the line is long enough.
  return at >= 0 && position + value.size() <= 40 && SetAt(line008, at, value);
}

// ---- the record end mark ----

bool TakeEndMark(QString& line) {
  const QString right = TrimRight(line);
  // The mark is chopped from the right-trimmed copy, so trailing blanks go only when a mark is
  // found; otherwise the line stays untouched.
  if (!right.endsWith(kRecordEnd)) return false;
  line = right.chopped(1);
  return true;
}

void PutEndMarkLast(QStringList& lines) {
  if (lines.isEmpty()) return;
  const QString fieldAndRecordEnd = QString(kFieldEnd) + kRecordEnd;
  for (QString& line : lines)
    if (line.endsWith(fieldAndRecordEnd)) line.chop(1);
  if (!lines.last().endsWith(kRecordEnd)) lines.last() += kRecordEnd;
}

}  // namespace MarcLines
