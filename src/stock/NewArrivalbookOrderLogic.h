#pragma once
// New-book orders between offices without widgets: the order list read from a workbook, and the
// sending, which stores every line under one order number in one transaction.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/Rows.h"

class SqlConnection;
struct TLoginContext;

namespace NewArrivalbookOrder {

// Grid columns: the sheet's columns 1 to 8 in the same order.
enum Column { kLineNo = 0, kIsbn, kTitle, kAuthor, kPub, kPubdate, kPrice, kAmount, kColumnCount };
const QStringList& Titles();
// The delivering offices to choose from.
const QStringList& DeliveringOffices();

// Reads the order list of the first worksheet (row 1 holds titles) into rows of the grid's columns.
// onLine(linesSoFar, lastLine, total) runs after each line. Price and quantity must be whole numbers:
// otherwise AppError, with the lines read before it (and the failing one) left in `lines`.
void ReadOrderSheet(const QString& fileName, Rows& lines, qint64& total,
                    const std::function<void(int, int, qint64)>& onLine = {});
// Price × quantity of a line; throws AppError with the platform's conversion text when either is no
// whole number (an empty cell included).
qint64 LineAmount(const QStringList& line);
// "###,###,##0"
QString FormatTotal(qint64 total);

// Stores every line as a BookOrder row of status "주문" from the login office to the delivering
// office, all under one order number and one registration time (taken from `now`), in one
// transaction: all or nothing. An empty price or quantity is stored as 0. onLine(done) runs after each
// line. Returns the order number.
QString SendOrder(SqlConnection& db, const TLoginContext& login, const Rows& lines, const QString& deliveringOffice,
                  const QDateTime& now, const std::function<void(int)>& onLine = {});

}  // namespace NewArrivalbookOrder
