#pragma once
// The receipt window's lists without widgets: the order lists by name, the four line lists joined
// with the office's stock rows, and the supplier list of the attempt-1 column. A line grid row is a
// list of 36 cell texts in the window's column order.
#include <QString>
#include <QStringList>

#include "app/FormEdit.h"
#include "platform/Rows.h"

class SqlConnection;
struct TLoginContext;

namespace KumsuList {

// The line grid.
enum Column {
  kCheck = 0, kNo = 1, kIsbn = 2, kJumuncom = 3, kBaljucom = 4, kBaljucom2 = 5, kBaljucom3 = 6, kSuseonum = 7,
  kIpgo = 8, kIpgoAmount = 9, kGrade = 10, kCategory = 11, kTitle = 12, kAuthor = 13, kPub = 14, kPubdate = 15,
  kCover = 16, kPriceUnit = 17, kPrice = 18, kPriceWon = 19, kOrderJong = 20, kAmount = 21, kEmergency = 22,
  kRegdate = 23, kBalju = 24, kBalju2 = 25, kBalju3 = 26, kChulgo = 27, kChulgoAmount = 28, kIdx = 29, kKey = 30,
  kMaeipRate = 31, kMaeipPrice = 32, kListName = 33, kStockStatus = 34, kStockCount = 35, kOffice = 36,
  kColumnCount = 37
};
const QStringList& Titles();
// The grid columns of purchase attempt 1, 2, 3; the attempt whose supplier a column holds, or 0.
int SupplierColumn(int attempt);
int TimeColumn(int attempt);
int AttemptOfColumn(int col);

// The order-list grid.
enum ListColumn { kListsNo = 0, kListsName = 1, kListsCount = 2, kListsKey = 3, kListsColumnCount = 4 };
const QStringList& ListTitles();

// Scoped order lists whose name contains the trimmed text, newest upload first, with their number
// of lines not yet received (of all lines with includeReceived): rows from kListsName on.
Rows OrderLists(SqlConnection& db, const TLoginContext& login, const QString& name, bool includeReceived);

// The line lists, rows from kIsbn on, by row key. The stock-number and count columns show the
// office's stock row of the line's exact ISBN, or the not-in-stock mark. With listed, what the list showed of
// each line's purchase attempts and steps (by row key), which the grid's writes go by.
// A: the scoped lines of one order list; only those not received unless includeReceived.
Rows LinesOfList(SqlConnection& db, const TLoginContext& login, const QString& odkey, bool includeReceived,
                 FormEdit::ListedRows* listed = nullptr);
// B: scoped lines of any order list whose received copies differ from the ordered copies.
Rows NotFullyReceived(SqlConnection& db, const TLoginContext& login, FormEdit::ListedRows* listed = nullptr);
// C: scoped lines of the order lists whose name contains the trimmed text; only the fully received
// ones with onlyFullyReceived. The price is shown as stored, without thousands separators.
Rows LinesOfListsNamed(SqlConnection& db, const TLoginContext& login, const QString& name, bool onlyFullyReceived,
                       FormEdit::ListedRows* listed = nullptr);
// D: scoped lines whose title contains the trimmed text.
Rows LinesWithTitle(SqlConnection& db, const TLoginContext& login, const QString& title,
                    FormEdit::ListedRows* listed = nullptr);

// The suppliers of every office in the order they were entered.
QStringList SupplierNames(SqlConnection& db);
// The texts sorted without regard to case, each once (the first of texts equal but for case stays).
QStringList RemoveDuplicates(const QStringList& texts);
// The attempt-1 supplier choices after the lines of one order list were listed: the suppliers and
// the lines' own attempt-1 suppliers, each once, sorted.
QStringList SupplierChoices(const QStringList& supplierNames, const Rows& lines);

}  // namespace KumsuList
