#include "marc/editor/MarcAuthorMark.h"

#include <QStringList>
#include <algorithm>

#include "common/AuthorMark.h"
#include "marc/record/marcP.h"
#include "platform/TextUtil.h"

namespace {

bool IsLatin(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool Wanted(const QString& name, bool latin) { return !name.isEmpty() && IsLatin(name.at(0)) == latin; }

// The text after the first "$a" of a line up to the next "$", or up to its last character (the field or
// record end) when no "$" follows. A line without ▼a offers no name.
QString SubfieldAText(const QString& line) {
  const qsizetype a = line.indexOf(QStringLiteral("$a"));
  if (a < 0) return {};
  QString rest = line.mid(a + 2);
  const qsizetype next = rest.indexOf(u'$');
  if (next >= 0) return rest.left(next);
  rest.chop(1);
  return rest;
}

// Where a subfield's data ends: the next subfield, the field end, the record end or the line end.
qsizetype DataEnd(const QString& line, qsizetype from) {
  for (qsizetype i = from; i < line.size(); ++i)
    if (line.at(i) == MarcMark::SubfieldText || line.at(i) == MarcMark::FieldText || line.at(i) == MarcMark::RecordText)
      return i;
  return line.size();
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
    const QStringView tag = QStringView(line).left(3);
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
  QStringList lines = SplitLines(record);
  for (QString& line : lines) {
    if (!line.startsWith(QLatin1String("090"))) continue;
    const qsizetype b = line.indexOf(QStringLiteral("$b"));
    if (b >= 0) {
      const qsizetype from = b + 2;
      line.replace(from, DataEnd(line, from) - from, mark);
    } else {
      const qsizetype a = line.indexOf(QStringLiteral("$a"));
      line.insert(DataEnd(line, a >= 0 ? a + 2 : std::min<qsizetype>(5, line.size())), QStringLiteral("$b") + mark);
    }
    return JoinLines(lines);
  }
  lines << QStringLiteral("090  $b") + mark + MarcMark::FieldText;
  SortLines(lines);
  // The new field may sort last: the record end moves to whatever line is last now.
  const QString fieldAndRecordEnd = QStringLiteral("%&");
  for (QString& line : lines)
    if (line.endsWith(fieldAndRecordEnd)) line.chop(1);
  if (!lines.last().endsWith(MarcMark::RecordText)) lines.last() += MarcMark::RecordText;
  return JoinLines(lines);
}
