#pragma once
// The order processing view without widgets: the order lists without purchase order, the lines of a
// list, the line search with the ISBN twin, the typed supplier of an attempt and the first supplier
// of many lines. A line grid row is a list of 25 cell texts in the view's column order.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/FormEdit.h"
#include "platform/Rows.h"
#include "stock/LineSteps.h"
#include "stock/PurchaseAttempts.h"
#include "stock/StockCommon.h"

class SqlConnection;
struct TLoginContext;

namespace OrderprocessMng {

enum Column {
  kCheck = 0, kNo = 1, kIsbn = 2, kJumuncom = 3, kBaljucom = 4, kBaljucom2 = 5, kBaljucom3 = 6, kSuseonum = 7,
  kTitle = 8, kAuthor = 9, kPub = 10, kPubdate = 11, kPrice = 12, kAmount = 13, kEmergency = 14, kRegdate = 15,
  kBalju = 16, kBalju2 = 17, kBalju3 = 18, kIpgo = 19, kIpgoAmount = 20, kChulgo = 21, kChulgoAmount = 22,
  kIdx = 23, kKey = 24, kOffice = 25, kColumnCount = 26
};
const QStringList& Titles();
// The attempt whose supplier a column holds (1, 2, 3), or 0; the attempt's time column.
int AttemptOfColumn(int col);
int TimeColumn(int attempt);

enum ListColumn { kListNo = 0, kListKey = 1, kListName = 2, kListCustomer = 3, kListColumnCount = 4 };
const QStringList& ListTitles();

// Scoped order lists, once per customer, that have lines without an attempt-1 purchase time: rows
// of key, list name, customer (from kListKey on).
Rows NotOrderedLists(SqlConnection& db, const TLoginContext& login);
// Every scoped line of one order list, rows from kIsbn on, by key; with listed, what the list showed of
// each line's purchase attempts and steps (by row key), which the grid's writes go by.
Rows LinesOfList(SqlConnection& db, const TLoginContext& login, const QString& odkey,
                 FormEdit::ListedRows* listed = nullptr);

struct Criteria {
  bool byIsbn = false;
  QString isbn;  // matched with its ISBN-10/13 twin
  bool byCustomer = false;
  QString customer;
  bool byRegDate = false;
  QDate from, to;
};
enum class Field { Isbn, Customer };
struct Problem {
  Field field;
  QString message;
};
std::optional<Problem> CheckCriteria(const Criteria& c);
// Scoped lines that meet the criteria (all the office's lines when none is ticked), rows from kIsbn on;
// listed as LinesOfList.
Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c, FormEdit::ListedRows* listed = nullptr);

// The supplier typed into an attempt's column, stored as typed, with the time as purchase time (NULL
// for an empty supplier), in one transaction over the attempt as the grid listed it (LineSteps::WriteLine:
// another station's change since is asked about, ask, and so is a correction of an order that stands, which
// keeps its purchase time); a line that is not the login office's is a failure, and a line deleted since is
// Gone, *passedOver naming it.
LineSteps::Wrote SetTypedSupplier(SqlConnection& db, const TLoginContext& login, const Stock::LineRef& line,
                                  int attempt, const QString& supplier, const QDateTime& time,
                                  FormEdit::Loaded& loaded, const FormEdit::Ask& ask,
                                  FormEdit::ChangedRow* passedOver = nullptr, Stock::AttemptFound* found = nullptr);

// The attempt-1 supplier of every line (purchase times untouched), each over that supplier as the grid
// listed it (LineSteps::WriteLines: lines received, released or paid since are passed over by name, lines
// whose order stands are asked about as corrections, lines whose attempt changed since are named in one
// question, ask, and lines deleted meanwhile in goneText). A stored line's state moves on. Lines of other
// offices are refused by name before any change (AppError).
Stock::Marked SetFirstSupplier(SqlConnection& db, const TLoginContext& login, std::vector<Stock::ListedLine>& lines,
                               const QString& supplier, const FormEdit::Ask& ask);

}  // namespace OrderprocessMng
