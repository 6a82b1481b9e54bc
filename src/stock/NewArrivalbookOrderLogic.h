#pragma once
// New-book orders between offices without widgets: the order list read from a workbook, and the
// sending, which stores every line under one order number in one transaction.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/SameRow.h"
#include "platform/Rows.h"

class SqlConnection;
struct TLoginContext;

namespace NewArrivalbookOrder {

// Grid columns: the sheet's columns 1 to 8 in the same order.
enum Column { kLineNo = 0, kIsbn, kTitle, kAuthor, kPub, kPubdate, kPrice, kAmount, kColumnCount };
const QStringList& Titles();

// An office that orders are sent to: shown by its name, stored by its code (the code a delivering
// office's login carries, by which it finds what was sent to it).
struct Office {
  QString code, name;
  bool operator==(const Office&) const = default;
};
// The offices of the admin levels that see the orders sent to them (5 to 8), by name: the one list
// both the order window and the history offer.
QList<Office> DeliveringOffices(SqlConnection& db);
bool IsDeliveringLevel(const QString& adminLevel);

// Reads the order list of the first worksheet (row 1 holds titles) into rows of the grid's columns.
// begin(lastLine) once the number of lines is known; onLine(linesSoFar, lastLine, total) after each
// line. Price and quantity must be whole numbers, the price 0 or more and the quantity 1 or more, and the
// publication date a date (or empty):
// otherwise AppError naming the sheet row and the column, with the lines read before it (and the
// failing one) left in `lines` and `total` summed over the lines before it.
void ReadOrderSheet(const QString& fileName, Rows& lines, qint64& total,
                    const std::function<void(int, int, qint64)>& onLine = {},
                    const std::function<void(int)>& begin = {});
// Price × quantity of a line; throws AppError naming the row (as the user counts it) and the column
// when either is no whole number (an empty cell included), the price is below 0 or the quantity below 1.
qint64 LineAmount(const QStringList& line, int row = 0);
// The publication date as its digits, "yyyymmdd" ("yyyymm" or "yyyy" where no more is written),
// from a date cell's text or a date written with "-", ".", "/", blanks or 년 월 일 between its parts
// (a time after it left out); empty stays empty. Throws AppError naming `where` for a text that is no
// date.
QString PubdateDigits(const QString& text, const QString& where);
// "###,###,##0"
QString FormatTotal(qint64 total);

// The sheet row a line of the list came from (line 0 is sheet row 2, under the titles): the reading and
// the sending name a line by it alike.
int SheetRowOf(int line);

// What the login office's stored orders already hold of the lines, by the new-book orders' declaration
// (probe i is lines[i]): a line to the same delivering office of the same book (the ISBN's key or its
// twin), or, for a line without an ISBN, of the same title; a line with neither cannot be looked for.
// Throws AppError for a line the sending would refuse.
SameRow::Found SentBefore(SqlConnection& db, const TLoginContext& login, const Rows& lines,
                          const QString& deliveringOffice);
// A line whose ISBN cell holds words and no number: `where` names the sheet row and the column.
QString NotAnIsbnText(const QString& where, const QString& text);
// The refusal of a sending when another station sent some of the same lines meanwhile.
QString SentMeanwhileText();

// Stores the lines (`only`: those of these indexes; empty: every line) as BookOrder rows of status "주문"
// from the login office to the delivering office, all under one order number and one registration time
// (taken from `now`), in one transaction: all or nothing. The ISBN is stored as its key, an empty price as
// 0, the publication date as its digits; a quantity that is empty or below 1, a price below 0, a value
// that is no number or an ISBN cell of words fails naming the line's sheet row and the column.
// deliveringOffice is the office's code, which must be a stored delivering office's while the order goes
// in (looked at under the office table's key lock; UnknownDeliveringOfficeText otherwise). With sentSeen
// (how many of the lines SentBefore found when the clerk was asked), the office's stored orders are looked
// at again under the office's order lock, and a sending more of whose lines were sent meanwhile is refused
// with SentMeanwhileText. onLine(done) runs after each line. Returns the order number.
QString SendOrder(SqlConnection& db, const TLoginContext& login, const Rows& lines, const QString& deliveringOffice,
                  const QDateTime& now, const std::function<void(int)>& onLine = {},
                  std::optional<int> sentSeen = std::nullopt, const QList<int>& only = {});
QString UnknownDeliveringOfficeText(const QString& code);

}  // namespace NewArrivalbookOrder
