/*
 * Reads the author and title that an author mark is made from out of a record's text lines, and
 * writes the finished mark into 090 ▼b. TAuthorMarkTables checks the table number once and
 * refreshes the range table when the choice needs one. It then builds each mark from the author's
 * and title's first characters. Exact-table lookups are cached per character in two hashes for the
 * object's lifetime, so repeated characters across a batch hit the database once.
 */
#include "marc/workbench/AuthorMarkEdits.h"

#include "common/AuthorCode.h"
#include "common/AuthorMark.h"
#include "marc/record/RecordLines.h"
#include "marc/record/marcCore.h"
#include "marc/record/marcP.h"
#include "marc/workbench/BatchLines.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace AuthorMarkEdits {

namespace {

using MarcLines::TagOf;

// Only ASCII letters count, so Hangul, Hanja and digits all count as non-Latin.
bool IsLatin(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// The ▼a of an added entry: after its first "$a" up to the next mark; null when the line has no "$a"
// or nothing behind it.
QString EntryName(const QString& line) {
  // Only the first "$a" of the line is used.
  const qsizetype at = line.indexOf(QStringLiteral("$a"));
  if (at < 0) return {};
  const qsizetype from = at + 2;
  const qsizetype end = MarcLines::ValueEnd(line, from);
  return end > from ? line.mid(from, end - from) : QString();
}

QString FirstValue(const QStringList& lines, QStringView tag, QStringView code) {
  const qsizetype at = MarcLines::FirstLine(lines, tag);
  return at < 0 ? QString() : MarcCore::subfieldValue(lines[at], tag, code, false);
}

QString Cleaned(const QString& name) {
  // "%Smith, John" becomes "Smith, John", then "SmithJohn".
  QString s = name;
  s.remove(u'%');
  s = TrimLeft(s);
  s.remove(u',');
  s.remove(u' ');
  return s;
}

}  // namespace

QString AuthorOf(const QStringList& lines, bool latin) {
  // Lines are scanned in order and the first match returns. Once an added entry of the other
  // script is seen, later 700/710/711 lines are ignored, but 900 and 1XX lines are still checked.
  bool otherScriptAdded = false;
  for (const QString& line : lines) {
    const QStringView tag = TagOf(line);
    if (tag == u"700" || tag == u"710" || tag == u"711") {
      if (otherScriptAdded) continue;
      const QString name = EntryName(line);
      if (name.isEmpty()) continue;
      if (IsLatin(name[0]) == latin) return Cleaned(name);
      otherScriptAdded = true;
    } else if (tag == u"900") {
      const QString name = EntryName(line);
      if (!name.isEmpty() && IsLatin(name[0]) == latin) return Cleaned(name);
    } else if (tag == u"100" || tag == u"110" || tag == u"111") {
      // The ▼a comes from the first line with this tag, not necessarily the current one.
      const QString v = Trim(FirstValue(lines, tag, u"a"));
      if (!v.isEmpty() && IsLatin(v[0]) == latin) return Cleaned(v);
    }
  }
  return {};
}

QString TitleOf(const QStringList& lines) {
  QString t = Trim(FirstValue(lines, u"245", u"a"));
  t.remove(u',');
  // "(개정판) 한국사" becomes "한국사". Only a leading "(" with a matching ")" is dropped.
  if (t.startsWith(u'(')) {
    const qsizetype close = t.indexOf(u')');
    if (close >= 0) t = Trim(t.mid(close + 1));
  }
  return t;
}

void WriteMark(QStringList& lines, const QString& mark) {
  // The mark is made of values taken out of the record: their signs go back in as data.
  const QString data = MarcDataToText(mark);
  const qsizetype at = MarcLines::FirstLine(lines, u"090");
  if (at >= 0) {
    // Only the mark's own subfield changes, so a rerun replaces the mark instead of adding to it.
    QString& line = lines[at];
    // ReplaceSubfield returns true when the line already had a ▼b.
    if (MarcLines::ReplaceSubfield(line, u'b', data)) return;
    const qsizetype c = MarcLines::SubfieldAt(line, u'c');
    // For "090  $a813.6$c2" the ▼b goes in front of "$c2".
    MarcLines::InsertSubfield(line, c >= 0 ? c : MarcLines::FieldEnd(line), u'b', data);
    return;
  }
  // The end mark is checked before appending and sorting, because sorting can move it off the last
  // line.
  const bool endMark = BatchLines::HasEndMark(lines);
  lines.append(QStringLiteral("090  $b") + data + MarcLines::kFieldEnd);
  MarcLines::SortByTag(lines);
  if (endMark) MarcLines::PutEndMarkLast(lines);
}

}  // namespace AuthorMarkEdits

TAuthorMarkTables::TAuthorMarkTables(SqlConnection& db, int table, AuthorMarkEdits::TitleMode mode,
                                     TAuthorCodeCache* range)
    : db_(db), table_(table), mode_(mode), range_(range) {
  if (table_ < kLeejaeshul2 || table_ > kOrient)
    throw AppError(QStringLiteral("저자기호표 번호가 올바르지 않습니다: %1").arg(table_));
  // The choices from 장일세 upward read a range table, so they need range_.
  if (table_ >= kJangilse) {
    if (!range_) throw AppError(QStringLiteral("저자기호표를 읽을 수 없습니다: 데이터 모듈이 없습니다."));
    range_->Refresh();
  }
}

bool TAuthorMarkTables::latin() const { return table_ == kCutter; }

QString TAuthorMarkTables::letter(const QString& character) {
  auto it = letters_.constFind(character);
  // Whatever the lookup returns, including an empty code, is cached for later calls.
  if (it == letters_.constEnd()) it = letters_.insert(character, FirstCharCode(db_, character));
  return *it;
}

QString TAuthorMarkTables::syllable(const QString& character) {
  auto it = syllables_.constFind(character);
  if (it == syllables_.constEnd()) {
    // Only the three Leejaeshul cases of mark reach this, and table_ picks the table name by
    // position.
    static const char* const tables[] = {"LEEJAESHUL2_AUTHORCODE", "LEEJAESHUL5_AUTHORCODE", "LEEJAESHUL6_AUTHORCODE"};
    // A one-character author asks for the empty key, not for none.
    const QString key = character.isNull() ? QStringLiteral("") : character;
    it = syllables_.insert(character, LeejaeshulAuthorCode(db_, QString::fromLatin1(tables[table_]), key));
  }
  return *it;
}

QString TAuthorMarkTables::mark(const QString& author, const QString& title) {
  const QString a1 = FirstCharOf(author);
  const QString t1 = FirstCharOf(title);
  // This is a lambda, so the database letter lookup runs only in the cases that use it; Cutter
  // takes t1 as it is.
  const auto titlePart = [&] { return mode_ == AuthorMarkEdits::kSyllable ? t1 : letter(t1); };
  switch (table_) {
    case kLeejaeshul2:
    case kLeejaeshul5:
    case kLeejaeshul6: {
      // For "홍길동" this looks up "길" and yields "홍" + number + title part. A missing number becomes
      // "1".
      QString number = syllable(FirstCharOf(author.mid(a1.size())));
      if (number.isEmpty()) number = QStringLiteral("1");
      return a1 + number + titlePart();
    }
    case kJangilse: return letter(a1) + range_->NearestCode(author) + titlePart();
    case kCutter: {
      // A single lowercase ASCII letter is upper-cased, and anything else is kept as it is.
      const QString upper = a1.size() == 1 && a1[0] >= u'a' && a1[0] <= u'z' ? a1.toUpper() : a1;
      return upper + Trim(range_->NearestCode(author)) + t1;
    }
    case kOrient: return a1 + range_->NearestCode(author) + titlePart();
  }
  // A table_ outside the cases gives an empty mark.
  return {};
}
