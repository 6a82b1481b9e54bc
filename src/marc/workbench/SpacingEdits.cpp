/*
 * Batch edits on a record's lines, all done by plain text replacement around the "$" subfield
 * marks and all changing the list in place. The edits are blanks around a chosen punctuation mark,
 * a period at the field end of one tag, blanks between numbers and units in 300 or the units
 * removed, blanks before repeated "$a" in 653, and ISBD punctuation. Apart from MarkBlanks, which
 * touches every line, each edit picks its lines by trimmed tag. The unit patterns are shared by
 * the unit spacing and by the periods put after "p" and "v".
 */
#include "marc/workbench/SpacingEdits.h"

#include <QRegularExpression>

#include "marc/record/RecordLines.h"
#include "platform/TextUtil.h"

namespace {

// The tag as an owned string, so that it can be compared with literals and table entries.
QString TagOf(const QString& line) { return MarcLines::TrimmedTagOf(line).toString(); }

// A unit counts only right after a number (one blank between them allowed) and not as the start of a
// word: "250p.", "25 cm", but never the p of "maps" or "pv", nor the "p" of "3 parts".
const QRegularExpression& UnitAfterNumber(const char* unit) {
  static QRegularExpression p(QStringLiteral("(\\d)( ?)p(?![A-Za-z])"));
  static QRegularExpression cm(QStringLiteral("(\\d)( ?)cm(?![A-Za-z])"));
  static QRegularExpression v(QStringLiteral("(\\d)( ?)v(?![A-Za-z])"));
  // The pattern is chosen by the unit's first character alone: 'p' and 'c' pick their own patterns
  // and anything else gets the "v" pattern.
  return unit[0] == 'p' ? p : unit[0] == 'c' ? cm : v;
}

// Keeps the digit, drops any blank and writes `between` and the unit again, so "250p" spaced
// becomes "250 p" and "25 cm" joined becomes "25cm".
QString Units(QString line, const char* unit, const QString& between) {
  return line.replace(UnitAfterNumber(unit), QStringLiteral("\\1") + between + QString::fromLatin1(unit));
}

// Each punctuated form: when it does not occur in the line and the bare subfield does, every bare one
// takes the mark.
void Punctuate(QString& line, const QString& form) {
  // The form minus its leading mark, e.g. ":$c" gives "$c".
  const QString bare = form.mid(1);
  // One ":$c" anywhere in the line leaves every bare "$c" as it is, so running the edit a second
  // time changes nothing.
  if (!line.contains(form) && line.contains(bare)) line.replace(bare, form);
}

}  // namespace

const QStringList& TSpacingEdits::MarkItems() {
  static const QStringList items = {QStringLiteral("(,) 콤마"),   QStringLiteral("(.) 점"),
                                    QStringLiteral("(:) 콜론"),   QStringLiteral("(;) 세미콜론"),
                                    QStringLiteral("(/) 슬래쉬"), QStringLiteral("(+) 플러스"),
                                    QStringLiteral("(=) 등호")};
  // Must stay in the same order as the marks in MarkOf, because a combo-box index picks from both
  // lists.
  return items;
}

QString TSpacingEdits::MarkOf(int item) {
  static const QStringList marks = {QStringLiteral(","), QStringLiteral("."), QStringLiteral(":"), QStringLiteral(";"),
                                    QStringLiteral("/"), QStringLiteral("+"), QStringLiteral("=")};
  // value() gives an empty string for an index outside the list instead of failing.
  return marks.value(item);
}

void TSpacingEdits::MarkBlanks(QStringList& lines, const QString& mark, bool before, bool after, bool remove) {
  // With mark ":" the three forms are ":$", ": $" and " :$".
  const QString bare = mark + u'$';
  const QString spacedAfter = mark + QStringLiteral(" $");
  const QString spacedBefore = u' ' + mark + u'$';
  for (QString& line : lines) {
    if (remove) {
      if (after && line.contains(spacedAfter)) line.replace(spacedAfter, bare);
      if (before && line.contains(spacedBefore)) line.replace(spacedBefore, bare);
    } else {
      // With both sides chosen the steps chain: "a:$b" first becomes "a :$b", and since ":$" is
      // still there the after step makes it "a : $b".
      if (before && !line.contains(spacedBefore) && line.contains(bare)) line.replace(bare, spacedBefore);
      if (after && !line.contains(spacedAfter) && line.contains(bare)) line.replace(bare, spacedAfter);
    }
  }
}

QString TSpacingEdits::CheckPeriodTag(const QString& tag) {
  // Any tag that is not exactly three characters after trimming gets the message; an empty result
  // means the tag is usable.
  return Trim(tag).size() == 3 ? QString() : QStringLiteral("Tag명에 정확하게 Tag를 입력해주세요.");
}

void TSpacingEdits::PeriodAtEnd(QStringList& lines, const QString& tag, Period how) {
  if (how == Period::None) return;
  const QString t = Trim(tag);
  for (QString& line : lines) {
    if (TagOf(line) != t) continue;
    const qsizetype end = MarcLines::FieldEnd(line);
    // The end > 0 guard keeps a field end at position 0 from reading before the start of the line.
    const bool hasPeriod = end > 0 && line[end - 1] == u'.';
    if (how == Period::Add && !hasPeriod)
      line.insert(end, u'.');
    else if (how == Period::Remove && hasPeriod)
      line.remove(end - 1, 1);
  }
}

void TSpacingEdits::Units300(QStringList& lines, Spacing how) {
  if (how == Spacing::None) return;
  const QString between = how == Spacing::Spaced ? QStringLiteral(" ") : QString();
  for (QString& line : lines) {
    if (TagOf(line) != u"300") continue;
    // Only "p" and "cm" are spaced here; "v" is left as it is.
    line = Units(Units(line, "p", between), "cm", between);
  }
}

void TSpacingEdits::RemoveUnits300(QStringList& lines, bool pages, bool size) {
  // The blank and the period are both optional, so "250 p." and "250p" both become "250".
  static const QRegularExpression page(QStringLiteral("(\\d) ?p\\.?(?![A-Za-z])"));
  static const QRegularExpression cm(QStringLiteral("(\\d) ?cm(?![A-Za-z])"));
  for (QString& line : lines) {
    if (TagOf(line) != u"300") continue;
    if (pages) line.replace(page, QStringLiteral("\\1"));
    if (size) line.replace(cm, QStringLiteral("\\1"));
  }
}

void TSpacingEdits::Blank653(QStringList& lines, Spacing how) {
  if (how == Spacing::None) return;
  // However many blanks stood before a repeated "$a", one stays (or none), so a second run changes nothing.
  static const QRegularExpression blanksA(QStringLiteral(" *\\$a"));
  const QString with = how == Spacing::Spaced ? QStringLiteral(" $a") : QStringLiteral("$a");
  for (QString& line : lines) {
    if (TagOf(line) != u"653") continue;
    const QString t = Trim(line);
    // Only "$a" after the first seven characters of the trimmed line is touched, and any run of
    // blanks before it becomes one or none: spaced turns "$aA  $aB$aC" into "$aA $aB $aC". The
    // line comes back trimmed even when nothing else changed.
    line = t.left(7) + t.mid(7).replace(blanksA, with);
  }
}

void TSpacingEdits::Punctuation(QStringList& lines, bool punctuation, bool pv) {
  if (pv) {
    // Only the first 300 line takes the "p." and "v." periods.
    const qsizetype at = [&] {
      for (qsizetype i = 0; i < lines.size(); ++i)
        if (TagOf(lines[i]) == u"300") return i;
      return qsizetype(-1);
    }();
    if (at >= 0) {
      QString& line = lines[at];
      for (const char* unit : {"p", "v"}) {
        // Only a unit after its number takes the period, and only when none of them has it yet.
        const QRegularExpression& re = UnitAfterNumber(unit);
        bool hasPeriod = false, bare = false;
        qsizetype firstBare = -1;
        for (auto it = re.globalMatch(line); it.hasNext();) {
          const auto m = it.next();
          // The end of the match falls right after the unit letter, which is where a period would
          // stand.
          const qsizetype after = m.capturedEnd(0);
          if (after < line.size() && line[after] == u'.') {
            hasPeriod = true;
          } else if (!bare) {
            bare = true;
            firstBare = after;
          }
        }
        // Only the first bare unit gets the period: in "xii, 250 p ; 25 cm" the match "0 p" is
        // followed by a blank, so the line becomes "250 p. ; 25 cm".
        if (!hasPeriod && bare) line.insert(firstBare, u'.');
      }
    }
  }
  if (!punctuation) return;
  // For each tag, the punctuated forms its bare subfields take; Punctuate handles each form
  // separately.
  static const QList<QPair<QString, QStringList>> table = {
      {QStringLiteral("020"), {QStringLiteral(":$c")}},
      {QStringLiteral("100"),
       {QStringLiteral("=$h"), QStringLiteral(",$c"), QStringLiteral(",$d"), QStringLiteral(",$e"), QStringLiteral(",$g")}},
      {QStringLiteral("110"), {QStringLiteral(".$b")}},
      {QStringLiteral("245"),
       {QStringLiteral("=$x"), QStringLiteral(":$b"), QStringLiteral(":$c"), QStringLiteral(".$n"), QStringLiteral(",$p"),
        QStringLiteral("/$d")}},
      {QStringLiteral("250"), {QStringLiteral("/$b")}},
      {QStringLiteral("260"), {QStringLiteral(":$b"), QStringLiteral(",$c")}},
      {QStringLiteral("300"), {QStringLiteral(":$b"), QStringLiteral(";$c"), QStringLiteral("+$e")}},
      {QStringLiteral("440"), {QStringLiteral(".$n"), QStringLiteral(",$p"), QStringLiteral(",$x"), QStringLiteral(";$v")}},
      {QStringLiteral("700"), {QStringLiteral(",$d")}},
      {QStringLiteral("710"), {QStringLiteral(".$b")}},
  };
  for (QString& line : lines) {
    const QString tag = TagOf(line);
    for (const auto& [t, forms] : table) {
      if (t != tag) continue;
      for (const QString& form : forms) Punctuate(line, form);
    }
    if (tag != u"245") continue;
    // Every further statement of responsibility not yet set off by ";" or ",".
    for (qsizetype at = line.indexOf(QStringLiteral("$e")); at >= 0; at = line.indexOf(QStringLiteral("$e"), at + 2)) {
      // A "$e" at the very start of the line has nothing before it and so always gets the ";".
      if (at > 0 && (line[at - 1] == u';' || line[at - 1] == u',')) continue;
      line.insert(at, u';');
      ++at;
    }
  }
}
