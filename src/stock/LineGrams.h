#pragma once
// Contains-searches ("%text%") of the order lines' titles, list names and customers through the
// bigram tables the server keeps beside the lines (db/schema/02_stock.sql): the pairs of adjacent
// characters of the typed text name the candidate lines, and the search keeps its own LIKE, so it
// returns exactly the rows it would return without them, only without reading the whole table.
#include <QString>
#include <QStringList>

#include "platform/LikeGrams.h"
#include "platform/SqlConnection.h"

namespace Stock {

enum class GramText { Title, ListName, Customer };

using ::LikeGrams;

// What a search through a pair table says while that table is being filled (scripts/db.sh rebuild, or
// the first fill by upgrade, running or stopped): it would miss lines, and an empty grid would read as
// "none". Names what was searched (제목, 주문목록명, 주문처).
QString PairsBeingFilledText(GramText text);

// " and <column> in (select ... where gram = :g0) and ..." for the pattern's pairs, with the pairs
// bound; column names the line's row key (GramText::Title) or its order-list key (the others) in the
// caller's statement, and comes from its fixed text. The empty text when the pattern has no pair.
// Throws AppError with PairsBeingFilledText when the pairs are needed and their table is not filled.
QString GramCondition(SqlConnection& db, GramText text, const QString& pattern, const QString& column, Binds& binds);

// " and <column> like <param> " bound to '%' + text + '%', and GramCondition of that same pattern on
// keyColumn, so that the pairs always come from the text the LIKE tests. column, param and keyColumn
// come from the caller's fixed statement text.
QString ContainsCondition(SqlConnection& db, GramText kind, const QString& column, const QString& param,
                          const QString& text, const QString& keyColumn, Binds& binds);

}  // namespace Stock
