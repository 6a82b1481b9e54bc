#pragma once
// Payments without widgets: the login office's order lines summed per purchase-order number, the lines
// of one purchase order, and the payment of a purchase order's lines. The window's statements name the
// order lines OrderDetailMng, which is the order lines themselves (a view of OrderDetailMng_2).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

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
// (OrderprocessMng::Column), then their payment.
enum PaymentColumn { kPayment = OrderprocessMng::kColumnCount, kPaymentDate, kColumnCount };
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
  bool ordered = false;  // attempt 1 placed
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
// copies, summed as decimals) of every line of its purchase order, whatever the filters. Rows from
// kSumListName on.
Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c);
// The login office's lines of one purchase order, rows from OrderprocessMng::kIsbn on.
Rows LinesOf(SqlConnection& db, const TLoginContext& login, const QString& baljunum);

// What keeps an amount from being paid in: nothing typed, or no whole number of won of 1 or more
// (thousands may be grouped).
std::optional<QString> CheckAmount(const QString& amount);
// The amount as stored and shown: the number it reads as ("7,000" is "7000"). Throws AppError with
// CheckAmount's words.
QString PaidAmount(const QString& amount);

// The latest payment date among the purchase order's lines (as a grid shows it), empty when none
// was paid.
QString PaidOn(SqlConnection& db, const TLoginContext& login, const QString& baljunum);
// The paid state of the purchase order's lines: each paid line's key, amount and date; empty when none
// was paid. A payment of another amount on the same day changes it, as the first payment does.
QString PaidState(SqlConnection& db, const TLoginContext& login, const QString& baljunum);
// The question asked before paying a purchase order again.
QString PaidBeforeQuestion(const QString& paidOn);
// Stores the amount (PaidAmount) and the payment date on every line of the purchase order, in one
// transaction, each line by its key, office and row key. paidStateSeen is the PaidState when the clerk
// looked: a purchase order whose paid state has changed since then (another station paid it meanwhile)
// is refused with PaidMeanwhileText, and its payment stays. Throws AppError when no line was changed.
// Returns the number of lines paid.
int Pay(SqlConnection& db, const TLoginContext& login, const QString& baljunum, const QString& amount,
        const QDateTime& date, const QString& paidStateSeen);
// The refusal of a payment when another station paid the purchase order meanwhile (paidOn: its date now).
QString PaidMeanwhileText(const QString& paidOn);

}  // namespace Payment
