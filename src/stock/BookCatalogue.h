#pragma once
// What the windows over the new-book catalogue (BookMng) share: the publication-date range, which
// compares every stored form of the date ("yyyymmdd", "yyyy-mm-dd", "yyyy.mm.dd" ...) by its digits,
// the text filters, and the catalogue's numbers as grid texts.
#include <QDate>
#include <QString>
#include <optional>
#include <utility>

#include "platform/SqlConnection.h"

namespace BookCatalogue {

// " and (<digits of pubdate> >= :pubfrom) and (<digits of pubdate> <= :pubto) ", the bounds written
// yyyymmdd. A date stored without its day or month ("2024", "202406") sorts before the first day of
// its period, as its text always did; an empty date is in no range.
QString PubdateCondition(const QDate& from, const QDate& to, Binds& binds);
// The publication date as those conditions compare it: its first eight digits.
QString PubdateKey();

// " and <column> like <param> " bound to '%' + text + '%'. column and param come from fixed texts.
QString ContainsCondition(const QString& column, const QString& param, const QString& text, Binds& binds);

// The ISBN, title and author filters both catalogue windows offer.
struct TextFilters {
  bool byIsbn = false;
  QString isbn;
  bool byTitle = false;
  QString title;
  bool byAuthor = false;
  QString author;
};
enum class TextField { Isbn, Title, Author };
// The first ticked filter whose (trimmed) text is empty, and what the window says about it.
std::optional<std::pair<TextField, QString>> MissingText(const TextFilters& f);
// The conditions of the ticked filters: the ISBN with its twin, title and author containing the text
// (trimmed first when trimTexts).
QString TextConditions(const TextFilters& f, bool trimTexts, Binds& binds);

}  // namespace BookCatalogue
