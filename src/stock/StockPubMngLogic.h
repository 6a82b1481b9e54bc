#pragma once
// The publisher stock view without widgets: the search of the login office's catalogue rows by
// ISBN, title, author, publication and registration period, status, stock presence and stock range.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/Rows.h"
#include "stock/BookCatalogue.h"

class SqlConnection;
struct TLoginContext;

namespace StockPubMng {

// Grid columns.
enum Column {
  kCheck = 0, kNo = 1, kIsbn = 2, kTitle = 3, kAuthor = 4, kPub = 5, kPubdate = 6, kPrice = 7, kAmount = 8,
  kStatus = 9, kIdx = 10, kColumnCount = 11
};
const QStringList& Titles();
// The status choices, the empty one first.
const QStringList& StatusItems();

struct Criteria : BookCatalogue::TextFilters {
  bool byPubdate = false;
  QDate pubFrom, pubTo;
  bool byStatus = false;
  QString status;
  bool byStock = false;
  bool inStock = true;  // "유"; false: "무"
  bool byCount = false;
  QString atLeast, atMost;  // as typed; either may be empty
  bool byRegdate = false;
  QDate regFrom, regTo;
};
enum class Field { Isbn, Title, Author, AtLeast, AtMost };
struct Problem {
  Field field;
  QString message;
};
// A ticked filter without its value, or a stock bound that is no whole number.
std::optional<Problem> CheckCriteria(const Criteria& c);
// The login office's catalogue rows (the maker's office too sees only its own) that meet the
// criteria, by row key; columns in the grid's order from kIsbn on. Throws AppError on a stock bound
// that is no whole number.
Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c);

}  // namespace StockPubMng
