/*
 * Converts ISBN-10 to ISBN-13 and back by rebuilding the check digit, and gives "0" for text it
 * cannot use. To13 needs ten or more characters, all digits but the last.
 */
#include "IsbnConvert.h"

// Stand-in until the common ISBN routines are available; same rules.
namespace IsbnConvert {
namespace {
bool digit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

QString To13(const QString& s) {
  if (s.size() < 2) return QStringLiteral("0");
  for (qsizetype i = 0; i + 1 < s.size(); ++i)
    if (!digit(s.at(i))) return QStringLiteral("0");
  if (s.size() < 10) return QStringLiteral("0");
  // Example: "0000000000" becomes 978 plus nine zeros; the weighted sum is 9x1+7x3+8x1 = 38, so
  // the check is (10-8)%10 = 2.
  QString twelve = (s.startsWith(QStringLiteral("11")) ? QStringLiteral("979") : QStringLiteral("978")) + s.left(9);
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (twelve.at(i).unicode() - u'0') * (i % 2 ? 3 : 1);
  return twelve + QChar(u'0' + (10 - sum % 10) % 10);
}

QString To10(const QString& s) {
  if (s.isEmpty()) return QStringLiteral("0");
  for (QChar c : s)
    if (!digit(c)) return QStringLiteral("0");
  if (s.size() < 12) return QStringLiteral("0");
  const QString nine = s.mid(3, 9);
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += (nine.at(i).unicode() - u'0') * (10 - i);
  const int r = sum % 11;
  // Weights run 10 down to 2; a remainder of 0 gives 0, 1 gives X, any other r gives 11 - r.
  const QChar check = r == 0 ? QChar(u'0') : r == 1 ? QChar(u'X') : QChar(u'0' + 11 - r);
  return nine + check;
}
}  // namespace IsbnConvert
