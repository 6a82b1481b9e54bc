/*
 * Builds a comparison key for a title: trims it, upper-cases the ASCII letters in place, then
 * deletes every occurrence of each listed blank or punctuation string in turn.
 */
#include "marc/record/TitleKey.h"

#include <QStringList>

#include "platform/TextUtil.h"

QString MarcTitleKey(const QString& title) {
  QString key = Trim(title);
  // Only a–z shift, by their fixed distance to A–Z, so every other character keeps its code.
  for (QChar& c : key)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  // Removed in this order; only a pair of backslashes goes, so a single one stays.
  static const QStringList kRemoved = {
      QStringLiteral("?"),  QStringLiteral(","),  QStringLiteral("."), QStringLiteral("/"), QStringLiteral(">"),
      QStringLiteral("<"),  QStringLiteral(";"),  QStringLiteral(":"), QStringLiteral("\""), QStringLiteral("'"),
      QStringLiteral("~"),  QStringLiteral("`"),  QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("_"),
      QStringLiteral("%"),  QStringLiteral("$"),  QStringLiteral("#"), QStringLiteral("@"), QStringLiteral("!"),
      QStringLiteral(")"),  QStringLiteral("("),  QStringLiteral("*"), QStringLiteral("&"), QStringLiteral("^"),
      QStringLiteral("\\\\"), QStringLiteral("|"), QStringLiteral("["), QStringLiteral("]"), QStringLiteral("{"),
      QStringLiteral("}"),  QStringLiteral("+"),  QStringLiteral("="), QStringLiteral("·")};
  // For example, " Hello, world! " becomes "HELLO, WORLD!" after trimming and upper-casing, and
  // then "HELLOWORLD" once ",", " " and "!" are removed.
  for (const QString& s : kRemoved) key.remove(s);
  return key;
}
