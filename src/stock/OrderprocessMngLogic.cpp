#include "stock/OrderprocessMngLogic.h"

#include "app/GlobalVar.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/LineGrams.h"
#include "stock/PurchaseAttempts.h"

using namespace Stock;

namespace OrderprocessMng {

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

int AttemptOfColumn(int col) { return AttemptOf(col, kBaljucom, kBaljucom2, kBaljucom3); }

int TimeColumn(int attempt) { return ByAttempt(attempt, kBalju, kBalju2, kBalju3); }

const QStringList& ListTitles() {
  static const QStringList t{QStringLiteral("no"), QStringLiteral("주문번호"), QStringLiteral("주문목록명"),
                             QStringLiteral("주문처")};
  return t;
}

namespace {
// The line columns in the grid's order, kIsbn to kOffice, and then the line as listed.
QString LineSelect() {
  return QStringLiteral(
             "select odisbn, odjumuncom, odbaljucom, odbaljucom2, odbaljucom3, odsuseonum, odtitle, odauthor, odpub, "
             " odpubdate, odprice, odamount, odemergency, odregdate, odbalju, odbalju2, odbalju3, odipgo, odipgoamount, "
             " odchulgo, odchulgoamount, idx, odkey, odofficecode, ") +
         FormEdit::LoadedColumns(FormEdit::Table::PurchaseAttempts) + QStringLiteral(" from OrderDetailMng_2 where 1=1 ");
}

// The lines read, with their purchase attempts as listed taken off the rows.
Rows Listed(SqlConnection& db, const QString& sql, const Binds& b, FormEdit::LoadedRows* loaded) {
  Rows rows = db.rows(sql, b);
  const FormEdit::LoadedRows listed = FormEdit::TakeLoaded(rows, kIdx - kIsbn);
  if (loaded) *loaded = listed;
  return rows;
}

QString Scoped(const TLoginContext& login, Binds& b) {
  return OfficeCondition(OfficeScope::Scoped, login, QStringLiteral("OrderDetailMng_2"), b);
}
}  // namespace

Rows NotOrderedLists(SqlConnection& db, const TLoginContext& login) {
  Binds b;
  const QString office = Scoped(login, b);
  return db.rows(QStringLiteral("select odkey, odlistname, odjumuncom from OrderDetailMng_2 where odbalju is null ") +
                     office + QStringLiteral(" group by odkey, odlistname, odjumuncom order by odkey, odlistname, odjumuncom"),
                 b);
}

Rows LinesOfList(SqlConnection& db, const TLoginContext& login, const QString& odkey, FormEdit::LoadedRows* loaded) {
  Binds b{{QStringLiteral(":odkey"), BindText(odkey)}};
  const QString office = Scoped(login, b);
  return Listed(db, LineSelect() + QStringLiteral(" and odkey = :odkey ") + office + QStringLiteral(" order by idx"),
                b, loaded);
}

std::optional<Problem> CheckCriteria(const Criteria& c) {
  if (c.byIsbn && c.isbn.isEmpty()) return Problem{Field::Isbn, QStringLiteral("ISBN을 입력해주세요!")};
  if (c.byCustomer && c.customer.isEmpty()) return Problem{Field::Customer, QStringLiteral("주문처 입력해주세요!")};
  return std::nullopt;
}

Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c, FormEdit::LoadedRows* loaded) {
  Binds b;
  QString sql = LineSelect() + Scoped(login, b);
  if (c.byIsbn) sql += IsbnTwinCondition(QStringLiteral("odisbn"), c.isbn, b);
  if (c.byCustomer)
    sql += ContainsCondition(db, GramText::Customer, QStringLiteral("odjumuncom"), QStringLiteral(":customer"),
                             Trim(c.customer), QStringLiteral("odkey"), b);
  if (c.byRegDate) sql += DateRangeCondition(QStringLiteral("odregdate"), c.from, c.to, QStringLiteral(":reg"), b);
  return Listed(db, sql + QStringLiteral(" order by idx"), b, loaded);
}

FormEdit::Written SetTypedSupplier(SqlConnection& db, const TLoginContext& login, const LineRef& line, int attempt,
                                   const QString& supplier, const QDateTime& time, FormEdit::Loaded& loaded,
                                   const FormEdit::Ask& ask) {
  return SetLineSupplier(db, login, line, attempt, supplier, supplier.isEmpty() ? QDateTime() : time, loaded, ask);
}

FormEdit::RowsOutcome SetFirstSupplier(SqlConnection& db, const TLoginContext& login, std::vector<ListedLine>& lines,
                                       const QString& supplier, const FormEdit::Ask& ask) {
  // The supplier alone is set; the attempt's time and number tell whether the line was placed since under
  // the supplier the list showed.
  return WriteAttempts(db, login, lines, {{AttemptSupplierColumn(1), BindText(supplier)}}, ask,
                       {AttemptTimeColumn(1), QStringLiteral("odbaljunum")});
}

}  // namespace OrderprocessMng
