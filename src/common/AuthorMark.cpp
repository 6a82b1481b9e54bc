#include "common/AuthorMark.h"

#include "common/AuthorCode.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace {

const char* const kSyllableTables[] = {"LEEJAESHUL2_AUTHORCODE", "LEEJAESHUL5_AUTHORCODE", "LEEJAESHUL6_AUTHORCODE"};

// The character after the first one (a whole code point), or "".
QString secondCharOf(const QString& text) {
  const QString first = FirstCharOf(text);
  return FirstCharOf(text.mid(first.size()));
}

QString digitInitial(QChar c) {
  switch (c.unicode()) {
    case u'0': case u'1': case u'2': case u'5': case u'6': return QStringLiteral("ㅇ");
    case u'3': case u'4': return QStringLiteral("ㅅ");
    case u'7': return QStringLiteral("ㅊ");
    case u'8': return QStringLiteral("ㅍ");
    case u'9': return QStringLiteral("ㄱ");
    default: return {};
  }
}

// A statement as it reads with its value in place; shown only, never run.
QString shownStatement(const QString& head, const QString& value) { return head + u'\'' + value + u'\''; }

QString upperAscii(const QString& s) {
  QString out = s;
  for (QChar& c : out)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return out;
}

// Up to and including the character that follows the first blank; the whole key without a blank.
QString cutterKey(const QString& key) {
  const qsizetype blank = key.indexOf(u' ');
  if (blank < 0) return key;
  return key.left(blank + 1) + FirstCharOf(key.mid(blank + 1));
}

}  // namespace

const QStringList& AuthorMarkTableNames() {
  static const QStringList names{QStringLiteral("이재철 2표"), QStringLiteral("이재철 5표"),   QStringLiteral("이재철 6표"),
                                 QStringLiteral("장일세"),     QStringLiteral("CURTER_SANBORN"), QStringLiteral("동양서저자기호")};
  return names;
}

QString FirstCharOf(const QString& text) {
  if (text.isEmpty()) return {};
  if (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) return text.left(2);
  return text.left(1);
}

QString FirstCharCode(SqlConnection& db, const QString& Ch) {
  const QString code = FirstCharAuthorCode(db, Ch);
  if (!code.isEmpty()) return code;
  const QString c = FirstCharOf(Trim(Ch));
  if (c.isEmpty()) return {};
  const QString digit = digitInitial(c[0]);
  return digit.isEmpty() ? c : digit;
}

QString CleanAuthorName(const QString& name) {
  QString s = name;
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
  const auto note = [&](const QString& line) {
    if (options.note) options.note(line);
  };
  switch (TableIndex) {
    case kLeejaeshul2:
    case kLeejaeshul5:
    case kLeejaeshul6: {
      const QString table = QString::fromLatin1(kSyllableTables[TableIndex]);
      const QString a2 = secondCharOf(Author);
      QString number = LeejaeshulAuthorCode(db, table, a2);
      note(shownStatement(QStringLiteral("select * from ") + table + QStringLiteral(" where gubun = "), a2));
      note(number);
      if (number.isEmpty()) number = QStringLiteral("1");
      const QString initial = FirstCharCode(db, t1);
      note(shownStatement(QStringLiteral("select gubun, code from FIRST_CHAR_AUTHORCODE where gubun = "), t1));
      return a1 + number + initial;
    }
    case kJangilse: {
      const QString prefix = FirstCharCode(db, a1);
      const QString number = JangilseAuthorCode(key);
      return prefix + number + FirstCharCode(db, t1);
    }
    case kCutter: {
      const QString cut = cutterKey(key);
      if (cut.isEmpty()) return {};
      return upperAscii(a1) + CutterAuthorCode(cut) + t1;
    }
    case kOrient: {
      const QString number = OrientAuthorCode(key);
      return a1 + number + FirstCharCode(db, t1);
    }
    default:
      throw AppError(QStringLiteral("삽입할 저자기호를 선택하세요!"));
  }
}
