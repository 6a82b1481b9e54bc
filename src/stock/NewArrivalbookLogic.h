#pragma once
// The new-book catalogue view without widgets: the category cascade, the search of every office's
// catalogue rows, the budget stop, the ticked count and value, and the workbook of the ticked books.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/Rows.h"
#include "stock/BookCatalogue.h"

class SqlConnection;

namespace NewArrivalbook {

// Grid columns.
enum Column {
  kCheck = 0, kNo = 1, kIsbn = 2, kTitle = 3, kAuthor = 4, kPub = 5, kPubdate = 6, kPrice = 7, kIntro = 8,
  kIndex = 9, kCategory1 = 10, kCategory2 = 11, kCategory3 = 12, kOffice = 13, kColumnCount = 14
};
const QStringList& Titles();

// --- Category cascade: the distinct levels, in order; the third level is chosen by the second alone.
QStringList FirstLevels(SqlConnection& db);
QStringList SecondLevels(SqlConnection& db, const QString& first);
QStringList ThirdLevels(SqlConnection& db, const QString& second);

// --- Search.
enum class Period { Days15 = 0, Month1 = 1, Months3 = 2, Free = 3 };
struct Criteria : BookCatalogue::TextFilters {
  bool byPub = false;
  QString pub;
  bool byBudget = false;
  QString budget;  // as typed, separators allowed
  bool byCategory = false;
  std::optional<QString> category1, category2, category3;  // nothing: no level chosen
  Period period = Period::Days15;
  QDate from, to;  // the free period
};
enum class Field { Isbn, Title, Author, Pub, Budget, Category };
struct Problem {
  Field field;
  QString message;
};
// A ticked filter without its value (texts as typed, searched untrimmed); a budget that is no whole number
// of 0 or more is refused with BudgetValue's words.
std::optional<Problem> CheckCriteria(const Criteria& c);
// The set amount ("설정금액"), thousands grouped or not ("1,500,000"), as a whole number of 0 or more;
// throws AppError naming the box.
int BudgetValue(const QString& text);
// The first and last publication day searched: the last 15, 30 or 90 days up to today, or the free period.
std::pair<QDate, QDate> PeriodBounds(const Criteria& c, const QDate& today);
// Every office's catalogue rows that meet the criteria (the catalogue is every office's to order from;
// each row shows the office that stored it), newest publication first; columns in the grid's order from
// kIsbn on, the price as stored (a whole number).
Rows Search(SqlConnection& db, const Criteria& c, const QDate& today);

// How many of the rows, from the first, are listed under the budget: the running total of their
// prices (column priceAt) may reach the budget but not exceed it.
int WithinBudget(const Rows& rows, int priceAt, qint64 budget);

// --- Ticked books.
// A price cell as a number ("9,800" is 9800); a cell that is no whole number, or one below 0, counts 0.
qint64 PriceValue(const QString& cell);
// The workbook of the ticked grid rows (whole rows in the grid's column order): the titles of the
// number, ISBN, title, author, publisher, date, price and category columns, then one row per book.
QList<QStringList> ExportRows(const Rows& ticked);
// Writes them to a new .xlsx file: ISBN and date as text, the price as a number.
void WriteExport(const QString& fileName, const Rows& ticked);

}  // namespace NewArrivalbook
