#pragma once
// Purchase orders without widgets: the lists and the search, the purchase order of an attempt, its
// cancel, the supplier of many lines, and the summaries the window shows. A line grid row is a list
// of 35 cell texts in the window's column order.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/FormEdit.h"
#include "platform/Rows.h"
#include "stock/LineSteps.h"
#include "stock/PurchaseAttempts.h"
#include "stock/StockCommon.h"

class SqlConnection;
struct TLoginContext;

namespace BaljuProcess {

// The line grid.
enum Column {
  kCheck = 0, kNo = 1, kIsbn = 2, kJumuncom = 3, kBaljucom = 4, kBaljucom2 = 5, kBaljucom3 = 6, kSuseonum = 7,
  kTitle = 8, kAuthor = 9, kPub = 10, kPubdate = 11, kPriceUnit = 12, kPrice = 13, kPriceWon = 14, kAmount = 15,
  kEmergency = 16, kRegdate = 17, kBalju = 18, kBalju2 = 19, kBalju3 = 20, kIpgo = 21, kIpgoAmount = 22,
  kChulgo = 23, kChulgoAmount = 24, kIdx = 25, kKey = 26, kMaeipRate = 27, kMaeipPrice = 28, kCause1 = 29,
  kMemo1 = 30, kCause2 = 31, kMemo2 = 32, kCause3 = 33, kMemo3 = 34, kOffice = 35, kColumnCount = 36
};
const QStringList& Titles();
// Grid columns of attempt 1, 2, 3.
int SupplierColumn(int attempt);  // kBaljucom, kBaljucom2, kBaljucom3
int TimeColumn(int attempt);      // kBalju, kBalju2, kBalju3
int CauseColumn(int attempt);     // kCause1, kCause2, kCause3
int MemoColumn(int attempt);      // kMemo1, kMemo2, kMemo3

// The not-yet-ordered grid.
enum ListColumn { kListNo = 0, kListKey = 1, kListSupplier = 2, kListCount = 3, kListColumnCount = 4 };
const QStringList& ListTitles();

// The supplier entries of the search list; the last, "현매", stands for every cash supplier.
const QStringList& SupplierEntries();

// Supplier names of the scoped order lines, sorted: the drop-down lists of the supplier columns.
QStringList SupplierNamesInLines(SqlConnection& db, const TLoginContext& login);
// Order lists with lines neither released nor ordered, per list and supplier, newest first: rows of
// key, supplier, count (from kListKey on).
Rows NotOrderedLists(SqlConnection& db, const TLoginContext& login);
// Every scoped line of one order list, rows from kIsbn on; with listed, what the list showed of each line's
// purchase attempts and steps (by row key), which the grid's writes go by.
Rows LinesOfList(SqlConnection& db, const TLoginContext& login, const QString& odkey,
                 FormEdit::ListedRows* listed = nullptr);

struct Criteria {
  bool bySupplier = false;
  bool supplierTyped = false;     // "직접입력" rather than "목록선택"
  QStringList supplierEntries;    // ticked entries of SupplierEntries()
  QString supplierText;           // the typed supplier
  bool byCustomer = false;
  QString customer;
  bool byPurchaseDate = false;    // attempt 1
  QDate purchaseFrom, purchaseTo;
  bool byOrderDate = false;
  QDate orderFrom, orderTo;
  bool byListName = false;
  QString listName;
  bool byIsbn = false;
  QString isbn;                   // a whole ISBN (with its twin) or the first digits of one
  bool byTitle = false;
  QString title;
};
enum class Field { SupplierText, SupplierList, Customer, ListName, Isbn, Title };
struct Problem {
  Field field;
  QString message;
};
// The first criterion ticked without its input, in the window's order.
std::optional<Problem> CheckCriteria(const Criteria& c);
// Scoped lines not yet released that meet the criteria, rows from kIsbn on, by key; listed as LinesOfList.
Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c, FormEdit::ListedRows* listed = nullptr);

// A ticked line, the supplier its row shows for the attempt, and the line as the grid listed it.
struct Line {
  Stock::LineRef ref;
  QString supplier;
  FormEdit::Loaded over;
};
// Called after each line is committed: its index among the lines, whether the server changed it, and the
// line's state as the grid keeps it now (moved on for what was written).
using LineDone = std::function<void(int index, bool changed, const FormEdit::Loaded& now)>;

// What a purchase order did: lines changed, and lines refused by name, each with what changed of it since
// the grid listed it.
struct Placed {
  int changed = 0;
  QDateTime time;  // the purchase time stored: attempt 1's is the time its number was made from
  // Placed already: attempt 1 whose purchase order stands, attempts 2 and 3 placed since the list.
  QList<FormEdit::ChangedRow> taken;
  // Changed elsewhere since the list otherwise: the attempt, the receipt, the release or the payment.
  QList<FormEdit::ChangedRow> refused;
  QList<FormEdit::ChangedRow> noSupplier;  // no supplier in the row for the attempt
  // Paid, and already keeping an earlier order's payment beside its own: placed again, one would be lost.
  QList<FormEdit::ChangedRow> carrying;
  QList<FormEdit::ChangedRow> gone;  // deleted since the list
};
// The purchase order of one attempt, each line in its own transaction, all with the one purchase time;
// attempt 1 also gives every line the purchase-order number made from that time (and the time the number
// was made from, should another station have taken that millisecond's). A line is placed only over the
// attempt and the steps the grid listed (LineSteps::OverLines, LineSteps::Command::PurchaseOrder), only while
// no purchase order of the attempt stands (none placed, or its order cancelled: a number kept is then
// replaced by the new one, and a payment the line carries from that earlier order moves beside it, unless an
// earlier order's payment is kept there already), and only to the supplier its row shows; other lines are
// refused by name and not changed. Only lines of the login office change: another office's are refused by
// name before any change (AppError). Lines committed before a failure stay; the failure is thrown.
// done is called as each line is committed, with the purchase time it holds.
using PlacedDone = std::function<void(int index, bool changed, const FormEdit::Loaded& now, const QDateTime& time)>;
Placed PurchaseOrder(SqlConnection& db, const TLoginContext& login, int attempt, const std::vector<Line>& lines,
                     const QDateTime& time, const PlacedDone& done = {});
// What a cancel did: lines cancelled (done), and the lines passed over, named: those whose attempt, receipt,
// release or payment changed since the grid listed them (with what was done), those without the attempt,
// and those deleted since.
using Cancelled = Stock::ListedBatch;
// Clears the attempt's supplier and time and unplaces its order (the purchase-order number stays), each line
// in its own transaction, only over the attempt and the steps as the grid listed them (LineSteps::OverLines,
// LineSteps::Command::PurchaseCancel): a line changed since is left as it is. The login office's lines only: another office's are refused by name before any change
// (AppError).
// done tells whether the line is stored without the attempt now, and its state as the grid keeps it.
Cancelled CancelOrder(SqlConnection& db, const TLoginContext& login, int attempt,
                      const std::vector<Stock::ListedLine>& lines, const LineDone& done = {});
// One supplier and one purchase time for the attempt of every line, each over the attempt as the grid
// listed it (LineSteps::WriteLines: lines received, released or paid since are passed over by name, lines
// whose order stands are asked about as corrections and keep their purchase time, lines whose attempt
// changed since are named in one question, ask). A stored line's state moves on. Lines of other offices are
// refused by name before any change (AppError).
Stock::Marked SetSupplierForLines(SqlConnection& db, const TLoginContext& login, int attempt,
                                  std::vector<Stock::ListedLine>& lines, const QString& supplier, const QDateTime& time,
                                  const FormEdit::Ask& ask);
// The supplier of one line chosen from a drop-down list, with the time as purchase time (unless its order
// stands: a correction, asked about), in one transaction over the attempt as the grid listed it
// (LineSteps::WriteLine: a line deleted since is Gone, *passedOver naming it).
LineSteps::Wrote SetSupplierOfLine(SqlConnection& db, const TLoginContext& login, int attempt,
                                   const Stock::LineRef& line, const QString& supplier, const QDateTime& time,
                                   FormEdit::Loaded& loaded, const FormEdit::Ask& ask,
                                   FormEdit::ChangedRow* passedOver = nullptr, Stock::AttemptFound* found = nullptr);

// The window's summaries; lines refused get lines of their own, each named.
QString PurchaseSummary(int requested, const Placed& placed);
QString CancelSummary(int requested, const Cancelled& cancelled);

}  // namespace BaljuProcess
