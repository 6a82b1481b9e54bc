/*
 * Builds the SQL condition fragments for the new-book catalogue filters. Each builder appends its
 * named values to the caller's binds and returns an " and ..." text that the caller adds after its
 * where clause. MissingText is checked before TextConditions, so that a ticked filter with blank
 * text is reported instead of being searched.
 */
#include "stock/BookCatalogue.h"

#include "platform/TextUtil.h"
#include "stock/StockCommon.h"

namespace BookCatalogue {

// Both bounds are bound as yyyyMMdd texts and compared as strings against PubdateKey, so June 2024
// becomes '20240601' to '20240630'.
QString PubdateCondition(const QDate& from, const QDate& to, Binds& binds) {
  binds.emplace_back(QStringLiteral(":pubfrom"), from.toString(QStringLiteral("yyyyMMdd")));
  binds.emplace_back(QStringLiteral(":pubto"), to.toString(QStringLiteral("yyyyMMdd")));
  return QStringLiteral(" and (%1 >= :pubfrom) and (%1 <= :pubto) ").arg(PubdateKey());
}

// Strips every non-digit and keeps at most eight characters: '2024.06.15' and '2024-06-15 10:00'
// both give '20240615'.
QString PubdateKey() { return QStringLiteral("left(regexp_replace(pubdate, '[^0-9]', ''), 8)"); }

QString ContainsCondition(const QString& column, const QString& param, const QString& text, Binds& binds) {
  binds.emplace_back(param, QStringLiteral("%") + text + QStringLiteral("%"));
  return QStringLiteral(" and %1 like %2 ").arg(column, param);
}

// Checked in ISBN, title, author order, so only the first empty one is reported.
std::optional<std::pair<TextField, QString>> MissingText(const TextFilters& f) {
  if (f.byIsbn && Trim(f.isbn).isEmpty()) return std::pair{TextField::Isbn, QStringLiteral("ISBN을 입력해주세요!")};
  if (f.byTitle && Trim(f.title).isEmpty()) return std::pair{TextField::Title, QStringLiteral("서명을 입력해주세요!")};
  if (f.byAuthor && Trim(f.author).isEmpty())
    return std::pair{TextField::Author, QStringLiteral("저자명을 입력해주세요!")};
  return std::nullopt;
}

QString TextConditions(const TextFilters& f, bool trimTexts, Binds& binds) {
  const auto text = [trimTexts](const QString& t) { return trimTexts ? Trim(t) : t; };
  QString sql;
  if (f.byIsbn) sql += Stock::IsbnTwinCondition(QStringLiteral("isbn"), f.isbn, binds);
  if (f.byTitle) sql += ContainsCondition(QStringLiteral("title"), QStringLiteral(":title"), text(f.title), binds);
  if (f.byAuthor) sql += ContainsCondition(QStringLiteral("author"), QStringLiteral(":author"), text(f.author), binds);
  return sql;
}

}  // namespace BookCatalogue
