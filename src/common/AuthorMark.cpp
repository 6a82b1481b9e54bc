/*
 * Builds a call number's author mark from an author, a title and a table index. MakeAuthorMark
 * picks the branch for the index and takes whole code points off the author and title. It asks the
 * range-table lookups or the exact-key statements for the number, then joins prefix, number and
 * title initial with nothing between them. FirstCharCode supplies initials from
 * FIRST_CHAR_AUTHORCODE, with a fixed digit fallback, and the small helpers cut keys and
 * characters. Nothing is kept here between calls; every lookup goes through the connection or the
 * installed caches.
 */
#include "common/AuthorMark.h"

#include "common/AuthorCode.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace {

// The code point that starts at i, whole.
QString CharAt(const QString& text, qsizetype i) {
  if (i >= text.size()) return {};
  // A high surrogate followed by its low half is taken as one two-unit character, so a character
  // outside the basic plane is never split; a lone surrogate is taken alone.
  const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
  return text.mid(i, n);
}

// The second character starts where the first ends, one or two units in, so for "김철수" it is "철"; a
// one-character text gives empty.
QString SecondCharOf(const QString& text) { return CharAt(text, FirstCharOf(text).size()); }

QString DigitInitial(QChar digit) {
  switch (digit.unicode()) {
    case u'3':
    case u'4': return QStringLiteral("ㅅ");
    case u'7': return QStringLiteral("ㅊ");
    case u'8': return QStringLiteral("ㅍ");
    case u'9': return QStringLiteral("ㄱ");
    default: return QStringLiteral("ㅇ");  // 0, 1, 2, 5, 6
  }
}

bool IsAsciiDigit(const QString& c) { return c.size() == 1 && c.at(0) >= u'0' && c.at(0) <= u'9'; }

QString AsciiUpper(const QString& c) {
  // Only a to z are raised, by the fixed distance of 32 between the cases; accented and other
  // letters stay as they are.
  if (c.size() == 1 && c.at(0) >= u'a' && c.at(0) <= u'z') return QString(QChar(c.at(0).unicode() - 32));
  return c;
}

// The Cutter-Sanborn key: up to and including the character that follows the first blank.
QString CutterKey(const QString& name) {
  const qsizetype blank = name.indexOf(u' ');
  if (blank < 0) return name;
  // For "Smith John" the blank is at 5, so the key is "Smith J"; a blank at the very end gives the
  // name with its trailing blank.
  return name.left(blank + 1) + CharAt(name, blank + 1);
}

// A statement as it reads with its value in place; shown only, never run.
QString ShownStatement(const QString& head, const QString& value) { return head + u'\'' + value + u'\''; }

const char* LeejaeshulTable(int index) {
  switch (index) {
    case kLeejaeshul2: return "LEEJAESHUL2_AUTHORCODE";
    case kLeejaeshul5: return "LEEJAESHUL5_AUTHORCODE";
    default: return "LEEJAESHUL6_AUTHORCODE";
  }
}

}  // namespace

const QStringList& AuthorMarkTableNames() {
  static const QStringList names = {QStringLiteral("이재철 2표"), QStringLiteral("이재철 5표"), QStringLiteral("이재철 6표"),
                                    QStringLiteral("장일세"),     QStringLiteral("CURTER_SANBORN"),
                                    QStringLiteral("동양서저자기호")};
  return names;
}

QString FirstCharOf(const QString& text) { return CharAt(text, 0); }

QString FirstCharCode(SqlConnection& db, const QString& Ch) {
  const QString code = FirstCharAuthorCode(db, Ch);
  if (!code.isEmpty()) return code;
  // The statement gets the character untouched; only the fallback trims, so " 5" still falls back
  // to the digit's initial.
  const QString c = FirstCharOf(Trim(Ch));
  if (IsAsciiDigit(c)) return DigitInitial(c.at(0));
  return c;
}

QString CleanAuthorName(const QString& name) {
  QString s = name;
  // The percent signs go before trimming, so "% Kim" loses the blank the sign left in front too.
  s.remove(u'%');
  s = TrimLeft(s);
  s.remove(u',');
  return s;
}

QString MakeAuthorMark(SqlConnection& db, const QString& Author, const QString& Title, int TableIndex,
                       const AuthorMarkOptions& options) {
  const QString a1 = FirstCharOf(Author);
  const QString t1 = FirstCharOf(Title);
  const QString key = options.lookupKey.value_or(Author);
  const auto note = [&options](const QString& line) {
    if (options.note) options.note(line);
  };
  switch (TableIndex) {
    case kLeejaeshul2:
    case kLeejaeshul5:
    case kLeejaeshul6: {
      const QString table = QString::fromLatin1(LeejaeshulTable(TableIndex));
      const QString a2 = SecondCharOf(Author);
      // These tables always key by the author's second character, never by options.lookupKey.
      QString number = LeejaeshulAuthorCode(db, table, a2);
      note(ShownStatement(QStringLiteral("select * from ") + table + QStringLiteral(" where gubun = "), a2));
      // The note shows the code as the statement found it, before an empty one becomes "1".
      note(number);
      if (number.isEmpty()) number = QStringLiteral("1");
      const QString initial = FirstCharCode(db, t1);
      note(ShownStatement(QStringLiteral("select gubun, code from FIRST_CHAR_AUTHORCODE where gubun = "), t1));
      return a1 + number + initial;
    }
    case kJangilse: return FirstCharCode(db, a1) + JangilseAuthorCode(key) + FirstCharCode(db, t1);
    case kCutter: {
      const QString cut = CutterKey(key);
      if (cut.isEmpty()) return {};
      return AsciiUpper(a1) + CutterAuthorCode(cut) + t1;
    }
    case kOrient: return a1 + OrientAuthorCode(key) + FirstCharCode(db, t1);
  }
  // Reached only for an index outside 0 to 5, since every valid branch returns.
  throw AppError(QStringLiteral("저자기호표 번호가 올바르지 않습니다: %1").arg(TableIndex));
}
