/*
 * Converts, checks and normalizes ISBNs. IsbnKey turns any written form into a bare key of digits
 * and a final X. IsValidIsbnKey and IsbnTwinKey decide whether that key has a counterpart of the
 * other length, which Isbn10To13 and Isbn13To10 compute, and SameIsbn and IsbnLookupKeys combine
 * key and twin for comparisons and look-ups. The converters report failure as the text "0", which
 * the twin step turns into empty. IsbnCountryCode and IsIsbn10 stand alone over the typed text.
 */
#include "platform/TextUtil.h"
#include "common/Unit4.h"

namespace {
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
int digit(QChar c) { return c.unicode() - u'0'; }
}  // namespace

QString Isbn10To13(const QString& isbn10) {
  // Only the characters before the last are checked, because the old check character is dropped
  // and computed anew.
  if (isbn10.size() < 2) return QStringLiteral("0");
  for (qsizetype i = 0; i + 1 < isbn10.size(); ++i)
    if (!isDigit(isbn10.at(i))) return QStringLiteral("0");
  // Every ISBN-10 names a 978 book: the 979 ranges were opened after ten digits went out of use, so ten
  // digits beginning "11" are an English-language 978-1-1 book, never a 979-11 one.
  const QString twelve = QStringLiteral("978") + isbn10.left(9);
  int sum = 0;
  // ISBN-13 weights alternate 1 and 3: for 0306406152 the twelve digits 978030640615 sum to 93, so
  // the check is (10 - 3) % 10 = 7, giving 9780306406157.
  for (qsizetype i = 0; i < twelve.size(); ++i) sum += digit(twelve.at(i)) * (i % 2 == 0 ? 1 : 3);
  return twelve + QString::number((10 - sum % 10) % 10);
}

QString Isbn13To10(const QString& isbn13) {
  if (isbn13.isEmpty()) return QStringLiteral("0");
  for (QChar c : isbn13)
    if (!isDigit(c)) return QStringLiteral("0");
  // The three-digit prefix and the final check digit are dropped, keeping the nine digits between
  // them.
  const QString nine = isbn13.mid(3, 9);
  int sum = 0;
  // Weights run from 10 down to 2: for 9780306406157 the nine digits 030640615 sum to 130,
  // remainder 9, so the check is 11 - 9 = 2 and the result is 0306406152. A remainder of 1 calls
  // for ten, written X.
  for (qsizetype i = 0; i < nine.size(); ++i) sum += digit(nine.at(i)) * static_cast<int>(10 - i);
  const int r = sum % 11;
  const QString check = r == 0 ? QStringLiteral("0") : r == 1 ? QStringLiteral("X") : QString::number(11 - r);
  return nine + check;
}

bool HasIsbn10Twin(const QString& isbn13) { return isbn13.size() == 13 && isbn13.startsWith(u"978"); }

bool IsIsbn10(const QString& text) {
  if (text.size() != 10) return false;
  int sum = 0;
  for (qsizetype i = 0; i < 9; ++i) {
    if (!isDigit(text.at(i))) return false;
    sum += digit(text.at(i)) * static_cast<int>(10 - i);
  }
  const QChar last = text.at(9);
  // The check character is accepted here in either case and counts as ten.
  if (last == u'X' || last == u'x') return (sum + 10) % 11 == 0;
  if (!isDigit(last)) return false;
  return (sum + digit(last)) % 11 == 0;
}

QString Isbn13Of(const QString& typed) { return typed.size() == 10 ? Isbn10To13(typed) : typed; }

QString Isbn10Of(const QString& typed) { return typed.size() == 13 ? Isbn13To10(typed) : typed; }

QString IsbnCountryCode(const QString& isbn) {
  const QString t = Trim(isbn);
  auto startsWithAny = [&t](std::initializer_list<const char16_t*> prefixes) {
    for (const char16_t* p : prefixes)
      if (t.startsWith(QStringView(p))) return true;
    return false;
  };
  if (t.size() == 13) {
    // The Korean prefixes are tested first because 97911 would otherwise meet 9791 in the next
    // list; in the ten-digit branch, 11 is likewise tested before 1.
    if (startsWithAny({u"97889", u"97880", u"97989", u"97980", u"97911"})) return QStringLiteral("1");
    if (startsWithAny({u"9780", u"9781", u"9790", u"9791"})) return QStringLiteral("2");
    if (startsWithAny({u"9787", u"9797"})) return QStringLiteral("3");
    if (startsWithAny({u"9784", u"9794"})) return QStringLiteral("4");
    // Any other 13-character text, digits or not, counts as English-language and others.
    return QStringLiteral("2");
  }
  if (t.size() == 10) {
    if (startsWithAny({u"89", u"80", u"11"})) return QStringLiteral("1");
    if (startsWithAny({u"0", u"1"})) return QStringLiteral("2");
    if (t.startsWith(u'7')) return QStringLiteral("3");
    if (t.startsWith(u'4')) return QStringLiteral("4");
    return QStringLiteral("2");
  }
  return {};
}

namespace {
// Blanks and hyphens a clerk, a sheet or a catalogue puts between the groups of an ISBN.
bool isIsbnSeparator(QChar c) {
  switch (c.unicode()) {
    case u' ': case u'\t': case 0x00A0: case 0x2007: case 0x202F: case 0x3000:
    case u'-': case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
    case 0xFF0D:
      return true;
    default:
      return false;
  }
}

QChar foldWidth(QChar c) {
  // Full-width digits map onto ASCII by their offset from full-width zero, and full-width and
  // lower-case x become X, so keys only ever hold an upper-case X.
  if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) return QChar(static_cast<char16_t>(u'0' + (c.unicode() - 0xFF10)));
  if (c.unicode() == 0xFF38 || c.unicode() == 0xFF58) return QChar(u'X');
  if (c == u'x') return QChar(u'X');
  return c;
}

bool validThirteen(const QString& key) {
  if (key.size() != 13) return false;
  int sum = 0;
  for (qsizetype i = 0; i < 13; ++i) {
    if (!isDigit(key.at(i))) return false;
    sum += digit(key.at(i)) * (i % 2 == 0 ? 1 : 3);
  }
  return sum % 10 == 0;
}

bool validTen(const QString& key) {
  if (key.size() != 10) return false;
  int sum = 0;
  for (qsizetype i = 0; i < 10; ++i) {
    const QChar c = key.at(i);
    // Only the tenth place may be X, worth ten with weight one; an upper-case X is enough because
    // keys have it folded already.
    if (i == 9 && c == u'X') {
      sum += 10;
    } else {
      if (!isDigit(c)) return false;
      sum += digit(c) * static_cast<int>(10 - i);
    }
  }
  return sum % 11 == 0;
}
}  // namespace

QString IsbnKey(const QString& written) {
  qsizetype i = 0;
  const qsizetype n = written.size();
  auto skipSeparators = [&] {
    while (i < n && (isIsbnSeparator(written.at(i)) || written.at(i) < QChar(u' '))) ++i;
  };
  // Leading separators and control characters (anything below the blank) are passed over before
  // the label is looked for.
  skipSeparators();
  // The label's four ASCII letters in either case, no other letter folded to one of them: the table's key
  // (MarcIsbnKey of db/schema/05_marc.sql) reads it so too.
  const auto labelAt = [&](qsizetype at) {
    static constexpr char16_t kLabel[] = u"ISBN";
    if (at + 4 > n) return false;
    for (qsizetype j = 0; j < 4; ++j) {
      const char16_t c = written.at(at + j).unicode();
      if (c != kLabel[j] && c != kLabel[j] + (u'a' - u'A')) return false;
    }
    return true;
  };
  if (labelAt(i)) {
    i += 4;
    // A colon after the label, ASCII or full-width, is passed over.
    if (i < n && (written.at(i) == u':' || written.at(i).unicode() == 0xFF1A)) ++i;
    skipSeparators();
  }
  QString key;
  // The lengths at which a separator closed the digits read so far, for a run too long to be one ISBN.
  QList<qsizetype> closes;
  for (; i < n; ++i) {
    const QChar c = foldWidth(written.at(i));
    if (isDigit(c)) {
      key += c;
    } else if (c == u'X' && key.size() == 9) {
      key += c;
      break;
    } else if (isIsbnSeparator(c)) {
      // A run of separators records its length once, and a separator before any digit records
      // nothing: for "978-89-364-3426-7" the closes are 3, 5, 8 and 12.
      if (!key.isEmpty() && (closes.isEmpty() || closes.last() != key.size())) closes << key.size();
    } else {
      break;
    }
  }
  // Up to 13 characters is taken as one number without testing its check character.
  if (key.size() <= 13) return key;
  for (qsizetype at : closes)
    if ((at == 13 && validThirteen(key.left(13))) || (at == 10 && validTen(key.left(10)))) return key.left(at);
  return key;
}

bool IsValidIsbnKey(const QString& key) { return validTen(key) || validThirteen(key); }

QString IsbnTwinKey(const QString& key) {
  // A number whose check character is wrong names no book: its computed twin would be another book's.
  if (!IsValidIsbnKey(key)) return {};
  QString twin;
  if (key.size() == 10)
    twin = Isbn10To13(key);
  else if (HasIsbn10Twin(key))
    twin = Isbn13To10(key);
  // "0" is the converters' failure text and is returned as no twin.
  return twin == u"0" ? QString() : twin;
}

bool SameIsbn(const QString& a, const QString& b) {
  const QString ka = IsbnKey(a);
  if (ka.isEmpty()) return false;
  const QString kb = IsbnKey(b);
  // An empty key matches nothing, so two texts without a number are never the same; the empty test
  // on kb keeps a key with no twin from matching an empty b.
  return ka == kb || (!kb.isEmpty() && IsbnTwinKey(ka) == kb);
}

QStringList IsbnLookupKeys(const QString& written) {
  const QString key = IsbnKey(written);
  if (key.isEmpty()) return {};
  const QString twin = IsbnTwinKey(key);
  // A twin equal to the key would only repeat it, so a single entry is returned then.
  return twin.isEmpty() || twin == key ? QStringList{key} : QStringList{key, twin};
}

