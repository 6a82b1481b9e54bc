#include "stock/LineGrams.h"

namespace Stock {

QString GramCondition(GramText text, const QString& pattern, const QString& column, Binds& binds) {
  QString select, param;
  switch (text) {
    case GramText::Title:
      select = QStringLiteral("select idx from OrderTitleGram where gram = %1");
      param = QStringLiteral(":tg%1");
      break;
    case GramText::ListName:
      select = QStringLiteral("select odkey from OrderListGram where col = 1 and gram = %1");
      param = QStringLiteral(":lg%1");
      break;
    case GramText::Customer:
      select = QStringLiteral("select odkey from OrderListGram where col = 2 and gram = %1");
      param = QStringLiteral(":cg%1");
      break;
  }
  QString sql;
  const QStringList grams = LikeGrams(pattern);
  for (qsizetype i = 0; i < grams.size(); ++i) {
    const QString name = param.arg(i);
    binds.emplace_back(name, grams[i]);
    sql += QStringLiteral(" and %1 in (%2) ").arg(column, select.arg(name));
  }
  return sql;
}

QString ContainsCondition(GramText kind, const QString& column, const QString& param, const QString& text,
                          const QString& keyColumn, Binds& binds) {
  const QString pattern = QStringLiteral("%") + text + QStringLiteral("%");
  binds.emplace_back(param, pattern);
  return QStringLiteral(" and %1 like %2 ").arg(column, param) + GramCondition(kind, pattern, keyColumn, binds);
}

}  // namespace Stock
