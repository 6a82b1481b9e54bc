#pragma once
// What every order-desk window shares: the time-stamp keys, the office scoping rule, the ISBN twin
// condition, the transaction around a batch and the failure texts.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <utility>
#include <vector>

#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "platform/Rows.h"
#include "platform/SqlConnection.h"

class SheetReader;

namespace Stock {

// --- Keys made from the clock at the moment of the action (one per action, shared by its rows). The
// formats alone; an action takes its number through IssueClockNumber, never straight from these.
// "od" yy "-" mmdd "-" hhnnsszzz
QString OrderListKey(const QDateTime& t);
// "bj" yymmddhhnnsszzz
QString PurchaseOrderNumber(const QDateTime& t);
// The time a purchase-order number was made from; a null time for a text that is none.
QDateTime PurchaseOrderTime(const QString& number);
// "HD" yy "-" mmdd "-" hhnnsszzz
QString NewBookOrderNumber(const QDateTime& t);

enum class ClockNumber { OrderList, PurchaseOrder, NewBookOrder };
// The number of the kind for time t that no station has been given before: recorded as issued at once
// (table IssuedNumber), and moved on to the next free millisecond when another station (or an earlier
// action) took it. Call it outside the action's transaction, so that a station pressing in the same
// millisecond does not wait for that transaction. Throws SqlError when the server fails.
QString IssueClockNumber(SqlConnection& db, ClockNumber kind, const QDateTime& t);

// --- Office scoping: which tables an office owns and the column naming it are declared once
// (app/OfficeTables.h); these read that declaration.
using OfficeScope = OfficeTables::Scope;
// True for the maker's own office, which the scoped searches do not limit.
bool SeesEveryOffice(const QString& officeCode);
// The condition to append after "where 1=1" (or another condition): " and <alias>.<office column> = :<param>"
// bound to the login office code, or the empty text where the scope asks for none. table is a declared
// table's fixed name, never input.
QString OfficeCondition(OfficeScope scope, const TLoginContext& login, const QString& table, Binds& binds,
                        const QString& alias = {}, const QString& param = QStringLiteral(":officecode"));

// " and (<column> >= :<param>from) and (<column> <= :<param>to) ": the whole of the first and the last day.
QString DateRangeCondition(const QString& column, const QDate& from, const QDate& to, const QString& param,
                           Binds& binds);

// --- ISBN twin search, by the one ISBN key (common/Unit4.h).
// The other form of a typed ISBN's key: the ISBN-13 (978) of a valid ISBN-10, the ISBN-10 of a 978
// ISBN-13; empty where there is none (a 979 ISBN, a check character that is wrong, a text that is no ISBN).
QString IsbnTwin(const QString& typed);
// " and <column> in (...)" with the typed ISBN's key and its twin bound: the lines stored under either
// form, never a longer number that begins with it. A text without a number matches itself only.
QString IsbnTwinCondition(const QString& column, const QString& typed, Binds& binds);
// The ISBN criterion of a search that also takes a part of a number: a whole ISBN (a key of 10 or 13
// characters) is looked up as IsbnTwinCondition does; a shorter part finds the ISBNs that begin with
// its digits (hyphens and blanks dropped).
QString IsbnPartCondition(const QString& column, const QString& typed, Binds& binds);

// --- Order lines with the stock row of their office and book, as the receipt and release lists show them.
// The mark a line list shows in its stock-number column when the office keeps no stock row of the
// line's ISBN. It is never stored.
QString NotInStockMark();  // "재고아님"
// Fills the stock-number and count cells of line rows from the stock row of each line's office under the
// line's ISBN key or its twin (the first stored, as the receipt takes its copies from it), or the mark and
// an empty count where the office keeps none. Each row ends with the line's office code (the grid's
// last column). The stock rows are read a thousand ISBNs to a statement.
void ShowStockOf(SqlConnection& db, Rows& rows, int isbnAt, int mngcodeAt, int stockAt);

// The supplier list the order windows carry from their design ("인터파크" ... "현매"), for their
// search lists and supplier boxes.
const QStringList& DesignSupplierList();

// --- Transactions: the whole of work() is committed, or nothing of it when it throws.
template <class F>
void InTransaction(SqlConnection& c, F&& work) {
  TransactionGuard guard(c);
  std::forward<F>(work)();
  guard.commit();
}

// A failed action's message: the window's fixed text, two carriage returns, the error.
QString FailureText(const QString& fixedText, const std::exception& e);

// --- One order line as an update names it: its order-list key and its row key as a grid shows them.
struct LineRef {
  QString odkey;
  QString idx;  // converted when the statement runs: a text that is no number fails the update
};
// " where odkey = :ODKEY and odofficecode = :ODOFFICECODE and idx = :IDX " with the login office;
// OfficeScope::Scoped leaves the office out for the maker's office. Throws AppError when idx is no
// whole number.
QString LineCondition(const LineRef& line, OfficeScope scope, const TLoginContext& login, Binds& binds);
// Refuses (AppError naming each) the lines that belong to another office than the login's, before
// anything is changed: the maker's lists show every office's lines, its updates reach its own.
void RefuseOtherOfficesLines(SqlConnection& db, const TLoginContext& login, const std::vector<LineRef>& lines,
                             const QString& verb);
// The same for lines of any kind that carry their `ref` (listed lines, lines to release or place).
template <class Lines>
void RefuseOtherOfficesOf(SqlConnection& db, const TLoginContext& login, const Lines& lines, const QString& verb) {
  std::vector<LineRef> refs;
  refs.reserve(lines.size());
  for (const auto& line : lines) refs.push_back(line.ref);
  RefuseOtherOfficesLines(db, login, refs, verb);
}
// The failure of an update that a window would confirm but that found no line to change (a line of
// another office, or one deleted meanwhile).
QString NoLineChangedText();
// A batch over the ticked lines with none ticked: "체크된 도서가 없습니다. 처리할 도서를 먼저 체크해주세요."
QString NothingTickedText();
// True when rows holds a ticked line; otherwise says NothingTickedText().
bool AnyTicked(const QList<int>& rows);

// The end message of a batch in one transaction that was stopped by closing its window.
QString StoppedUploadText();  // "창을 닫아 작업을 멈췄습니다. 아무것도 저장하지 않았습니다."

// The text of a sheet cell (SheetReader::cell, row and column from 1); a cell holding an error value is
// named as the window's number messages name a cell, by the sheet row and the column's title ("4행 가격
// 칸에 오류 값이 있습니다: #N/A"), not by its letters.
QString SheetCell(const SheetReader& sheet, int row, int col, const QString& title);

}  // namespace Stock
