/*
 * Reads order lines from OrderDetailMng_2 for the order processing view and writes the suppliers
 * typed in it. Every query adds the login's office condition through Scoped. Line queries select
 * the LineColumns columns, and Listed takes what the list keeps of each line's purchase attempts
 * off the rows before they reach the grid. Writes go through LineSteps under a named work: a
 * single typed cell through WriteLine, and the first supplier of many lines through WriteLines.
 */
#include "stock/OrderprocessMngLogic.h"

#include "app/GlobalVar.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/LineGrams.h"
#include "stock/LineSteps.h"
#include "stock/PurchaseAttempts.h"

using namespace Stock;

namespace OrderprocessMng {

// One title per Column value, 26 in all, with an empty title over the check column; a title added
// or moved here must match the enum or the headers shift.
const QStringList& Titles() {
  static const QStringList t{
      QString(), QStringLiteral("no"), QStringLiteral("ISBN"), QStringLiteral("주문처"), QStringLiteral("발주처"),
      QStringLiteral("발주처2"), QStringLiteral("발주처3"), QStringLiteral("수서번호"), QStringLiteral("서명"),
      QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"), QStringLiteral("가격"),
      QStringLiteral("수량"), QStringLiteral("긴급"), QStringLiteral("주문"), QStringLiteral("발주"),
      QStringLiteral("발주2차"), QStringLiteral("발주3차"), QStringLiteral("입고"), QStringLiteral("입고수량"),
      QStringLiteral("출고"), QStringLiteral("출고수량"), QStringLiteral("idx"), QStringLiteral("주문키"),
      QStringLiteral("업체코드")};
  return t;
}

// For example kBaljucom2 gives 2; a column outside the three supplier columns gives 0, so callers
// can tell non-supplier cells apart.
int AttemptOfColumn(int col) { return AttemptOf(col, kBaljucom, kBaljucom2, kBaljucom3); }

// For example attempt 3 gives kBalju3, the column whose time a typed supplier sets.
int TimeColumn(int attempt) { return ByAttempt(attempt, kBalju, kBalju2, kBalju3); }

// Four titles, in ListColumn order.
const QStringList& ListTitles() {
  static const QStringList t{QStringLiteral("no"), QStringLiteral("주문번호"), QStringLiteral("주문목록명"),
                             QStringLiteral("주문처")};
  return t;
}

namespace {
// The line columns in the grid's order, kIsbn to kOffice, and then what else the list keeps of the line.
const FormEdit::ListedColumns& LineColumns() {
  // These are the 24 database columns in the order of Column from kIsbn to kOffice, so a fetched
  // row drops into the grid from kIsbn on. A column added here needs its Column value in the same
  // place, or every later cell moves over by one.
  static const FormEdit::ListedColumns columns(
      FormEdit::Table::PurchaseAttempts,
      {QStringLiteral("odisbn"), QStringLiteral("odjumuncom"), QStringLiteral("odbaljucom"), QStringLiteral("odbaljucom2"),
       QStringLiteral("odbaljucom3"), QStringLiteral("odsuseonum"), QStringLiteral("odtitle"), QStringLiteral("odauthor"),
       QStringLiteral("odpub"), QStringLiteral("odpubdate"), QStringLiteral("odprice"), QStringLiteral("odamount"),
       QStringLiteral("odemergency"), QStringLiteral("odregdate"), QStringLiteral("odbalju"), QStringLiteral("odbalju2"),
       QStringLiteral("odbalju3"), QStringLiteral("odipgo"), QStringLiteral("odipgoamount"), QStringLiteral("odchulgo"),
       QStringLiteral("odchulgoamount"), QStringLiteral("idx"), QStringLiteral("odkey"), QStringLiteral("odofficecode")});
  return columns;
}

QString LineSelect() {
  // The "where 1=1" lets each condition that follows be appended as it comes, including the office
  // condition, without tracking which one comes first.
  return QStringLiteral("select ") + LineColumns().select() + QStringLiteral(" from OrderDetailMng_2 where 1=1 ");
}

// The lines read, with what the list keeps of them taken off the rows.
Rows Listed(SqlConnection& db, const QString& sql, const Binds& b, FormEdit::ListedRows* listed) {
  Rows rows = db.rows(sql, b);
  // The kept values are taken off even when the caller passes no listed, so the returned rows
  // always have the same shape.
  FormEdit::ListedRows kept = LineColumns().take(rows);
  if (listed) *listed = std::move(kept);
  return rows;
}

QString Scoped(const TLoginContext& login, Binds& b) {
  // The office condition's text is returned to be appended to the SQL, and its values are bound
  // into b.
  return OfficeCondition(OfficeScope::Scoped, login, QStringLiteral("OrderDetailMng_2"), b);
}
}  // namespace

// Lines with odbalju null are those without an attempt-1 purchase time. The grouping gives one row
// per key, list name and customer, so a list whose lines name two customers shows twice.
Rows NotOrderedLists(SqlConnection& db, const TLoginContext& login) {
  Binds b;
  const QString office = Scoped(login, b);
  return db.rows(QStringLiteral("select odkey, odlistname, odjumuncom from OrderDetailMng_2 where odbalju is null ") +
                     office + QStringLiteral(" group by odkey, odlistname, odjumuncom order by odkey, odlistname, odjumuncom"),
                 b);
}

Rows LinesOfList(SqlConnection& db, const TLoginContext& login, const QString& odkey, FormEdit::ListedRows* listed) {
  // The key is bound rather than spliced into the SQL.
  Binds b{{QStringLiteral(":odkey"), BindText(odkey)}};
  const QString office = Scoped(login, b);
  return Listed(db, LineSelect() + QStringLiteral(" and odkey = :odkey ") + office + QStringLiteral(" order by idx"),
                b, listed);
}

std::optional<Problem> CheckCriteria(const Criteria& c) {
  // The ISBN is checked first, so with both boxes ticked and both texts empty only the ISBN
  // problem is reported; the dates are not checked.
  if (c.byIsbn && c.isbn.isEmpty()) return Problem{Field::Isbn, QStringLiteral("ISBN을 입력해주세요!")};
  if (c.byCustomer && c.customer.isEmpty()) return Problem{Field::Customer, QStringLiteral("주문처 입력해주세요!")};
  return std::nullopt;
}

Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c, FormEdit::ListedRows* listed) {
  Binds b;
  // With nothing ticked, only the office condition narrows the rows.
  QString sql = LineSelect() + Scoped(login, b);
  if (c.byIsbn) sql += IsbnTwinCondition(QStringLiteral("odisbn"), c.isbn, b);
  if (c.byCustomer)
    sql += ContainsCondition(db, GramText::Customer, QStringLiteral("odjumuncom"), QStringLiteral(":customer"),
                             Trim(c.customer), QStringLiteral("odkey"), b);
  // Both dates are bound under names that start with ":reg".
  if (c.byRegDate) sql += DateRangeCondition(QStringLiteral("odregdate"), c.from, c.to, QStringLiteral(":reg"), b);
  return Listed(db, sql + QStringLiteral(" order by idx"), b, listed);
}

LineSteps::Wrote SetTypedSupplier(SqlConnection& db, const TLoginContext& login, const LineRef& line, int attempt,
                                  const QString& supplier, const QDateTime& time, FormEdit::Loaded& loaded,
                                  const FormEdit::Ask& ask, FormEdit::ChangedRow* passedOver, AttemptFound* found) {
  // The work name lives until WriteLine returns.
  const FormEdit::WorkName work(QStringLiteral("발주처 수정"));
  // An empty supplier is passed with a null time, so clearing a supplier also clears that
  // attempt's purchase time.
  return LineSteps::WriteLine(db, login, LineSteps::Command::ViewSupplierCell, attempt, line, loaded,
                              SupplierValues(attempt, supplier, supplier.isEmpty() ? QDateTime() : time), ask,
                              passedOver, found);
}

Stock::Marked SetFirstSupplier(SqlConnection& db, const TLoginContext& login, std::vector<ListedLine>& lines,
                               const QString& supplier, const FormEdit::Ask& ask) {
  // The supplier alone is set; the rest of the attempt tells whether the line was placed since under the
  // supplier the list showed.
  const FormEdit::WorkName work(QStringLiteral("발주처일괄수정"));
  // The attempt is fixed at 1 and only its supplier column is bound, which leaves every purchase
  // time as it was.
  return LineSteps::WriteLines(db, login, LineSteps::Command::ViewSupplierBatch, 1, lines,
                               {{AttemptSupplierColumn(1), BindText(supplier)}}, ask);
}

}  // namespace OrderprocessMng
