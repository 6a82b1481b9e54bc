#pragma once
// Payments without widgets: the login office's order lines summed per purchase-order number, the lines
// of one purchase order, and the payment of a purchase order's lines. The window's statements name the
// order lines OrderDetailMng, which is the order lines themselves (a view of OrderDetailMng_2).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/FormEdit.h"
#include "platform/Rows.h"
#include "stock/OrderprocessMngLogic.h"

class SqlConnection;
struct TLoginContext;

namespace Payment {

// The summary grid: one row per purchase order (and payment).
enum SummaryColumn {
  kSumCheck = 0, kSumNo = 1, kSumListName = 2, kSumRegdate = 3, kSumJumuncom = 4, kSumPayment = 5,
  kSumPaymentDate = 6, kSumBaljunum = 7, kSumTotal = 8, kSumColumnCount = 9
};
const QStringList& SummaryTitles();

// The detail grid: the lines of one purchase order in the columns of the order processing view
// (OrderprocessMng::Column), then their payment, and the payment of an earlier purchase order a line placed
// again carries (that order's number, the amount and the date).
enum PaymentColumn {
  kPayment = OrderprocessMng::kColumnCount, kPaymentDate, kPrevBaljunum, kPrevPayment, kPrevPaymentDate, kColumnCount
};
const QStringList& Titles();

struct Criteria {
  bool byListName = false;
  QString listName;
  bool cashOnly = false;  // a supplier paid in cash in any attempt
  bool bySupplier = false;
  QString supplier;
  bool byPurchaseDate = false;
  QDate purchaseFrom, purchaseTo;
  bool byOrderDate = false;
  QDate orderFrom, orderTo;
  bool unpaid = false;
  bool ordered = false;  // on a purchase order that stands
};
enum class Field { ListName, Supplier };
struct Problem {
  Field field;
  QString message;
};
// A text filter ticked without its text.
std::optional<Problem> CheckCriteria(const Criteria& c);
// The login office's lines that meet the criteria, one row per list, order date, customer, payment,
// payment date and purchase-order number, newest number first; each with the value (price times
// copies, summed as decimals) of every line of its purchase order, whatever the filters. A line is on a
// purchase order while that order stands (attempt 1 placed under its number): a line cancelled from it is
// on none and not listed; lines never ordered are listed under no number. Rows from kSumListName on.
Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c);
// The login office's lines on one purchase order (or, for no number, never ordered), rows from
// OrderprocessMng::kIsbn on.
Rows LinesOf(SqlConnection& db, const TLoginContext& login, const QString& baljunum);

// What keeps an amount from being paid in: nothing typed, or no whole number of won of 1 or more
// (thousands may be grouped).
std::optional<QString> CheckAmount(const QString& amount);
// The amount as stored and shown: the number it reads as ("7,000" is "7000"). Throws AppError with
// CheckAmount's words.
QString PaidAmount(const QString& amount);

// The login office's lines on a purchase order as the payment panel loads them: each line as read (what a
// payment writes over), and what was paid.
struct PaidLines {
  QString baljunum;
  QList<FormEdit::Loaded> lines;  // in the order of idx
  QString paidOn;                 // the latest payment date among them (as a grid shows it); empty: unpaid
  QString amount;                 // the amounts paid on that date, as stored, joined by ", " where they differ
};
PaidLines LoadPaid(SqlConnection& db, const TLoginContext& login, const QString& baljunum);
// The question asked before paying a purchase order again: what is stored, and that 예 replaces it with
// the amount and date given.
QString PaidBeforeQuestion(const PaidLines& paid, const QString& amount, const QString& date);
// What a payment did: the loaded lines it paid (by index), and those it passed over, each named: lines
// cancelled from the purchase order, placed again or paid since the panel loaded them, and lines deleted.
struct PayOutcome {
  QList<int> stored;
  QList<FormEdit::ChangedRow> changed;
  QList<FormEdit::ChangedRow> gone;
};
// Stores the amount (PaidAmount) and the payment date on every loaded line of the purchase order, in one
// transaction, each only while the steps the payment builds on (LineSteps::Command::Payment: its purchase
// attempt 1 and its payment) are as the panel loaded them; a line changed since is passed over. A paid line's state moves on. Throws AppError when no line was loaded
// (another office's purchase order, one that has no line), and for a purchase order without a number.
PayOutcome Pay(SqlConnection& db, const TLoginContext& login, PaidLines& paid, const QString& amount,
               const QDateTime& date);
// The lines a payment passed over, each kind in a paragraph of its own; empty when none were.
QString PassedOverText(const PayOutcome& out);

}  // namespace Payment
