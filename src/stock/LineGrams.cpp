/*
 * Builds the SQL that narrows a contains-search through the bigram tables. ContainsCondition binds
 * the LIKE pattern and appends GramCondition of that same pattern. GramCondition ANDs one "key in
 * (select … where gram = :param)" clause for each pair that LikeGrams yields. Before adding any
 * clause it reads OrderGramFill, and it throws the being-filled text when the table's mark row is
 * missing.
 */
#include "stock/LineGrams.h"

#include "platform/AppError.h"

namespace Stock {

namespace {

// The row of OrderGramFill that stands while a table's pairs are complete: the titles' table, or the
// list names' and customers' one. A rebuild deletes it before it empties the table, the fill adds it
// once the table holds every line's pairs.
QString FilledMark(GramText text) { return text == GramText::Title ? QStringLiteral("titles") : QStringLiteral("lists"); }
}  // namespace

QString PairsBeingFilledText(GramText text) {
  const QString what = text == GramText::Title      ? QStringLiteral("도서명")
                       : text == GramText::ListName ? QStringLiteral("주문목록명")
                                                    : QStringLiteral("주문처");
  return QStringLiteral("%1 검색에 쓰는 색인을 다시 만드는 중이라, 지금 검색하면 주문도서를 빠뜨립니다. 색인이 다 만들어진 뒤 "
                        "다시 검색하세요. 만들기가 멈춘 채라면 관리자에게 알리세요.")
      .arg(what);
}

QString GramCondition(SqlConnection& db, GramText text, const QString& pattern, const QString& column, Binds& binds) {
  QString select, param;
  // Titles' pairs are keyed by line idx; list names and customers share OrderListGram, told apart
  // by col 1 and 2, and are keyed by order-list key.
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
  // Checked only when there are pairs: a pattern without one adds no clause and needs no table.
  if (!grams.isEmpty() && db.scalar(QStringLiteral("select count(*) from OrderGramFill where what = :what"),
                                    {{QStringLiteral(":what"), FilledMark(text)}})
                                 .toInt() == 0)
    throw AppError(PairsBeingFilledText(text));
  for (qsizetype i = 0; i < grams.size(); ++i) {
    const QString name = param.arg(i);
    binds.emplace_back(name, grams[i]);
    // Each pair gets its own bind (:tg0, :tg1 and so on); the clauses are ANDed, so a line must
    // hold every pair.
    sql += QStringLiteral(" and %1 in (%2) ").arg(column, select.arg(name));
  }
  return sql;
}

QString ContainsCondition(SqlConnection& db, GramText kind, const QString& column, const QString& param,
                          const QString& text, const QString& keyColumn, Binds& binds) {
  const QString pattern = QStringLiteral("%") + text + QStringLiteral("%");
  binds.emplace_back(param, pattern);
  return QStringLiteral(" and %1 like %2 ").arg(column, param) + GramCondition(db, kind, pattern, keyColumn, binds);
}

}  // namespace Stock
