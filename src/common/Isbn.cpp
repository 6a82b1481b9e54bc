#include "platform/TextUtil.h"
#include "common/Unit4.h"

namespace {
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
int digit(QChar c) { return c.unicode() - u'0'; }
}  // namespace

QString Isbn10To13(const QString& isbn10) {
  if (isbn10.size() < 2) return QStringLiteral("0");
  for (qsizetype i = 0; i + 1 < isbn10.size(); ++i)
    if (!isDigit(isbn10.at(i))) return QStringLiteral("0");
  const QString twelve = (isbn10.startsWith(u"11") ? QStringLiteral("979") : QStringLiteral("978")) + isbn10.left(9);
  int sum = 0;
  for (qsizetype i = 0; i < twelve.size(); ++i) sum += digit(twelve.at(i)) * (i % 2 == 0 ? 1 : 3);
  return twelve + QString::number((10 - sum % 10) % 10);
}

QString Isbn13To10(const QString& isbn13) {
  if (isbn13.isEmpty()) return QStringLiteral("0");
  for (QChar c : isbn13)
    if (!isDigit(c)) return QStringLiteral("0");
  const QString nine = isbn13.mid(3, 9);
  int sum = 0;
  for (qsizetype i = 0; i < nine.size(); ++i) sum += digit(nine.at(i)) * static_cast<int>(10 - i);
  const int r = sum % 11;
  const QString check = r == 0 ? QStringLiteral("0") : r == 1 ? QStringLiteral("X") : QString::number(11 - r);
  return nine + check;
}

bool HasIsbn10Twin(const QString& isbn13) {
  return isbn13.size() == 13 && (isbn13.startsWith(u"978") || isbn13.startsWith(u"97911"));
}

bool IsIsbn10(const QString& text) {
  if (text.size() != 10) return false;
  int sum = 0;
  for (qsizetype i = 0; i < 9; ++i) {
    if (!isDigit(text.at(i))) return false;
    sum += digit(text.at(i)) * static_cast<int>(10 - i);
  }
  const QChar last = text.at(9);
  if (last == u'X' || last == u'x') return (sum + 10) % 11 == 0;
  if (!isDigit(last)) return false;
  return (sum + digit(last)) % 11 == 0 || (text.startsWith(u"11") && Isbn10To13(text) == QStringLiteral("979") + text);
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
    if (startsWithAny({u"97889", u"97880", u"97989", u"97980", u"97911"})) return QStringLiteral("1");
    if (startsWithAny({u"9780", u"9781", u"9790", u"9791"})) return QStringLiteral("2");
    if (startsWithAny({u"9787", u"9797"})) return QStringLiteral("3");
    if (startsWithAny({u"9784", u"9794"})) return QStringLiteral("4");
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
