#include "marc/editor/MarcAuthorMark.h"

#include <QStringList>
#include <algorithm>

#include "common/AuthorMark.h"
#include "marc/record/RecordLines.h"
#include "marc/record/marcP.h"
#include "platform/TextUtil.h"

namespace {

bool IsLatin(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool Wanted(const QString& name, bool latin) { return !name.isEmpty() && IsLatin(name.at(0)) == latin; }

// The text after the first "$a" of a line up to the next "$", or up to its last character (the field or
// record end) when no "$" follows. A line without ▼a offers no name.
QString SubfieldAText(const QString& line) {
  const qsizetype a = MarcLines::SubfieldAt(line, u'a');
  if (a < 0) return {};
  QString rest = line.mid(a + 2);
  const qsizetype next = rest.indexOf(u'$');
  if (next >= 0) return rest.left(next);
  rest.chop(1);
  return rest;
}

}  // namespace

QString TitleForMark(const TMARC& record) {
  QString title = Trim(record.GetTagItem(QStringLiteral("245"), QStringLiteral("a"), false));
  title.remove(u',');
  if (title.startsWith(u'(')) {
    const qsizetype close = title.indexOf(u')');
    if (close >= 0) title = Trim(title.mid(close + 1));
  }
  return title;
}

QString AuthorForMark(const TMARC& record, bool Latin) {
  bool first700 = true;
  for (const QString& line : SplitLines(record.RawMarc())) {
    const QStringView tag = MarcLines::TagOf(line);
    QString name;
    if (tag == u"100" || tag == u"110" || tag == u"111") {
      name = Trim(record.GetTagItem(tag.toString(), QStringLiteral("a"), false));
    } else if (tag == u"700") {
      // Only the first 700 is asked; the later ones are passed over whatever it gave.
      if (!first700) continue;
      first700 = false;
      name = SubfieldAText(line);
    } else if (tag == u"900") {
      name = SubfieldAText(line);
    } else {
      continue;
    }
    if (Wanted(name, Latin)) return CleanAuthorName(name);
  }
  return {};
}

QString WithAuthorMark(const QString& record, const QString& mark) {
  using namespace MarcLines;
  // The mark is made of values taken out of the record: their signs go back in as data.
  const QString data = MarcDataToText(mark);
  QStringList lines = Split(record);
  const qsizetype at = FirstLine(lines, u"090");
  if (at >= 0) {
    QString& line = lines[at];
    if (!ReplaceSubfield(line, u'b', data)) {
      // Behind the value of ▼a, or before the first subfield when there is no ▼a.
      const qsizetype a = SubfieldAt(line, u'a');
      InsertSubfield(line, ValueEnd(line, a >= 0 ? a + 2 : std::min<qsizetype>(5, line.size())), u'b', data);
    }
    return Join(lines);
  }
  lines << QStringLiteral("090  $b") + data + kFieldEnd;
  SortByTag(lines);
  // The new field may sort last: the record end moves to whatever line is last now.
  PutEndMarkLast(lines);
  return Join(lines);
}
