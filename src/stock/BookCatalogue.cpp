#include "stock/BookCatalogue.h"

#include "platform/TextUtil.h"

namespace BookCatalogue {

QString PubdateCondition(const QDate& from, const QDate& to, Binds& binds) {
  binds.emplace_back(QStringLiteral(":pubfrom"), from.toString(QStringLiteral("yyyyMMdd")));
  binds.emplace_back(QStringLiteral(":pubto"), to.toString(QStringLiteral("yyyyMMdd")));
  return QStringLiteral(" and (%1 >= :pubfrom) and (%1 <= :pubto) ").arg(PubdateKey());
}

QString PubdateKey() { return QStringLiteral("left(regexp_replace(pubdate, '[^0-9]', ''), 8)"); }

QString ContainsCondition(const QString& column, const QString& param, const QString& text, Binds& binds) {
  binds.emplace_back(param, QStringLiteral("%") + text + QStringLiteral("%"));
  return QStringLiteral(" and %1 like %2 ").arg(column, param);
}

bool WholeNumber(const QString& text, qint64& value) {
  const QString t = Trim(text).remove(QLatin1Char(','));
  if (t.isEmpty()) return false;
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  bool ok = false;
  value = t.toLongLong(&ok);
  return ok;
}

}  // namespace BookCatalogue
