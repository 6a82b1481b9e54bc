/*
 * Maps attempt numbers 1 to 3 onto fixed column names of OrderDetailMng_2, reads one attempt of a
 * locked line, and plans a supplier write to an attempt whose purchase order stands. Column names
 * are only picked from literal triples through ByAttempt, so a bad attempt throws before any SQL
 * text is built. PlanSupplier reads the attempt with ReadAttempt and then either narrows the
 * values to write or picks a kind for the caller to act on. The text builders turn lists of
 * ChangedRow into the paragraphs and questions shown to the clerk. Locking and reading expect the
 * caller's open transaction.
 */
#include "stock/PurchaseAttempts.h"

#include <QHash>
#include <algorithm>

#include "app/GlobalVar.h"
#include "app/StoredRows.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace Stock {

namespace {
// ByAttempt does the range check, so names is only ever indexed at 0, 1 or 2.
QString Pick(int attempt, const char* first, const char* second, const char* third) {
  const char* names[] = {first, second, third};
  return QString::fromLatin1(names[ByAttempt(attempt, 0, 1, 2)]);
}
}  // namespace

// Throws for 0, 4 or a negative attempt, and every column-name function goes through here.
int ByAttempt(int attempt, int first, int second, int third) {
  switch (attempt) {
    case 1: return first;
    case 2: return second;
    case 3: return third;
    default: throw AppError(QStringLiteral("발주차수 %1 은(는) 없습니다.").arg(attempt));
  }
}

// The first match wins, so equal values give the lower attempt: AttemptOf(5, 5, 5, 7) returns 1.
int AttemptOf(int value, int first, int second, int third) {
  if (value == first) return 1;
  if (value == second) return 2;
  if (value == third) return 3;
  return 0;
}

QString AttemptTimeColumn(int attempt) { return Pick(attempt, "odbalju", "odbalju2", "odbalju3"); }
QString AttemptSupplierColumn(int attempt) { return Pick(attempt, "odbaljucom", "odbaljucom2", "odbaljucom3"); }
QString AttemptPlacedColumn(int attempt) { return Pick(attempt, "odbaljuplaced", "odbaljuplaced2", "odbaljuplaced3"); }
QString AttemptCauseColumn(int attempt) { return Pick(attempt, "odcause1", "odcause2", "odcause3"); }
QString AttemptMemoColumn(int attempt) { return Pick(attempt, "odcausememo1", "odcausememo2", "odcausememo3"); }

// A null QVariant typed as QDateTime, so the bound parameter carries a date-time type while
// holding NULL.
QVariant NullTime() { return QVariant(QMetaType::fromType<QDateTime>()); }

QString TimeCell(const QDateTime& t) {
  return t.isNull() ? QString() : FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t);
}

// LineCondition gets an empty key pair, a default login and binds that are thrown away, because
// only the WHERE text is wanted for display.
QString AttemptSupplierStatement(int attempt) {
  Binds unused;
  return QStringLiteral("update OrderDetailMng_2 set %1 = :ODBALJUCOM , %2 = :chdate\r\n")
             .arg(AttemptSupplierColumn(attempt), AttemptTimeColumn(attempt)) +
         LineCondition({QString(), QStringLiteral("0")}, OfficeScope::LoginOffice, TLoginContext{}, unused);
}

// The ref's idx goes through StrToInt and back to text before it is compared with the loaded key.
void RefuseUnlisted(const ListedLine& line) {
  // The state names the row a write goes to: it must be the line's.
  if (line.over.isEmpty() || line.over.key != QString::number(StrToInt(line.ref.idx)))
    throw AppError(FormEdit::NotLoadedText(FormEdit::Table::PurchaseAttempts));
}

// Supplier, time, then odbaljunum for attempt 1 only, then the placed flag: four columns for
// attempt 1, three for attempts 2 and 3.
QStringList AttemptColumns(int attempt) {
  QStringList c{AttemptSupplierColumn(attempt), AttemptTimeColumn(attempt)};
  if (attempt == 1) c << QStringLiteral("odbaljunum");
  return c << AttemptPlacedColumn(attempt);
}

QStringList PaidBeforeColumns() {
  return {QStringLiteral("odprevbaljunum"), QStringLiteral("odprevpayment"), QStringLiteral("odprevpaymentdate")};
}

QStringList ReceiptColumns() {
  return {QStringLiteral("odipgo"), QStringLiteral("odipgoamount"), QStringLiteral("odchulgo"),
          QStringLiteral("odchulgoamount")};
}

QStringList ReleaseColumns() { return {QStringLiteral("odchulgo"), QStringLiteral("odchulgoamount")}; }

// ReceiptColumns plus payment and payment date, six columns in all.
QStringList StepColumns() { return ReceiptColumns() << QStringLiteral("odpayment") << QStringLiteral("odpaymentdate"); }

namespace {
// A column as the questions name it: its caption in the declaration, and the value.
QString Named(const QString& column, const QString& value) {
  // Throws for a column missing from the PurchaseAttempts declaration, so every column ReadAttempt
  // names must be declared there.
  for (const FormEdit::Column& c : FormEdit::Of(FormEdit::Table::PurchaseAttempts).columns)
    if (c.name == column) return QStringLiteral("%1 「%2」").arg(c.caption, value);
  throw AppError(QStringLiteral("OrderDetailMng_2: 선언하지 않은 칸입니다: %1").arg(column));
}
}  // namespace

AttemptNow ReadAttempt(SqlConnection& db, const TLoginContext& login, const QString& idx, int attempt) {
  const QString supplier = AttemptSupplierColumn(attempt), time = AttemptTimeColumn(attempt);
  const Row r = db.rows(QStringLiteral("select %1, %2, %3, odbaljunum, odipgo, odipgoamount, odchulgo, odchulgoamount, "
                                       " odpayment, odpaymentdate from OrderDetailMng_2 where idx = :idx")
                            .arg(supplier, time, AttemptPlacedColumn(attempt)),
                        {{QStringLiteral(":idx"), StrToInt(idx)}})
                    .value(0);
  // Result positions are 0 supplier, 1 time, 2 placed, 3 odbaljunum, 4 to 5 receipt, 6 to 7
  // release, 8 to 9 payment.
  AttemptNow now;
  now.supplier = r.value(0);
  now.time = r.value(1);
  // Only the exact text "y" counts as placed.
  now.placed = r.value(2) == QStringLiteral("y");
  QStringList order;
  // A step is named only when its first column is non-empty; payment is named when either its
  // amount or its date is set. For example, attempt 2 with only a receipt gives supplier, time,
  // receipt and receipt amount.
  if (attempt == 1) order << Named(QStringLiteral("odbaljunum"), r.value(3));
  order << Named(supplier, r.value(0)) << Named(time, r.value(1));
  if (!r.value(4).isEmpty())
    order << Named(QStringLiteral("odipgo"), r.value(4)) << Named(QStringLiteral("odipgoamount"), r.value(5));
  if (!r.value(6).isEmpty())
    order << Named(QStringLiteral("odchulgo"), r.value(6)) << Named(QStringLiteral("odchulgoamount"), r.value(7));
  if (!r.value(9).isEmpty() || !r.value(8).isEmpty())
    order << Named(QStringLiteral("odpayment"), r.value(8)) << Named(QStringLiteral("odpaymentdate"), r.value(9));
  now.order = order.join(QStringLiteral(", "));
  // Read after the select, as the state later writes compare with.
  now.state = LineNow(db, login, {QString(), idx});
  return now;
}

std::optional<FormEdit::ChangedRow> ChangedSinceListed(SqlConnection& db, const TLoginContext& login,
                                                       const ListedLine& line, const QStringList& columns) {
  // The lock comes first, so a line its keys no longer find returns nullopt rather than being
  // refused by RefuseUnlisted.
  if (!LockOrderLine(db, login, line.ref)) return std::nullopt;
  RefuseUnlisted(line);
  return FormEdit::ChangedRowSince(db, FormEdit::Table::PurchaseAttempts, &login, line.over, columns);
}

FormEdit::Loaded LineNow(SqlConnection& db, const TLoginContext& login, const LineRef& line) {
  return FormEdit::StoredNow(db, FormEdit::Table::PurchaseAttempts, line.idx, &login);
}

QString LinesText(const QString& why, const QList<FormEdit::ChangedRow>& rows) {
  // An empty list gives empty text, which the callers drop. Two rows give "2 건은" followed by why
  // and the rows.
  if (rows.isEmpty()) return {};
  return QStringLiteral("%1 건은 %2:\r\n%3")
      .arg(rows.size())
      .arg(why, FormEdit::RowsText(FormEdit::Table::PurchaseAttempts, rows));
}

QString ChangedLinesText(const QString& elsewhere, const QString& here, const QList<FormEdit::ChangedRow>& rows,
                         const QString& between) {
  QList<FormEdit::ChangedRow> others, own;
  // A row counts as own only when own work changed it and no other station did; a row changed by
  // both goes to others.
  for (const FormEdit::ChangedRow& row : rows) (row.own && !row.other ? own : others) << row;
  QStringList parts;
  // The elsewhere paragraph comes before the here paragraph, and empty parts are dropped so
  // `between` never starts or ends the text.
  for (const QString& part : {LinesText(elsewhere, others), LinesText(here, own)})
    if (!part.isEmpty()) parts << part;
  return parts.join(between);
}

QString PassedOverText(const ListedBatch& batch, const QString& verb, const QString& idleWhy) {
  QStringList parts;
  // Order of paragraphs: changed elsewhere, changed here, idle, gone.
  for (const QString& part :
       {ChangedLinesText(
            QStringLiteral("목록을 불러온 뒤에 다른 곳에서 고쳐져 %1하지 않았습니다. 다시 불러와 확인해 주세요").arg(verb),
            QStringLiteral("목록을 불러온 뒤에 이 자리에서 한 작업으로 바뀌어 %1하지 않았습니다. 다시 불러와 확인해 주세요").arg(verb),
            batch.changed),
        LinesText(idleWhy, batch.idle),
        LinesText(QStringLiteral("다른 곳에서 삭제되어 %1하지 않았습니다").arg(verb), batch.gone)})
    if (!part.isEmpty()) parts << part;
  return parts.join(QStringLiteral("\r\r"));
}

bool LockOrderLine(SqlConnection& db, const TLoginContext& login, const LineRef& line) {
  Binds b;
  const QString where = LineCondition(line, OfficeScope::LoginOffice, login, b);
  // The login-office condition makes another office's line read as absent. FOR UPDATE keeps the
  // row locked until the caller's transaction ends.
  return !db.rows(QStringLiteral("select idx from OrderDetailMng_2 ") + where + QStringLiteral(" for update"), b)
              .isEmpty();
}

QStringList ColumnsOf(const FormEdit::Values& values) {
  QStringList names;
  for (const auto& [name, value] : values) names << name;
  return names;
}

FormEdit::Values SupplierValues(int attempt, const QString& supplier, const QDateTime& time) {
  // A null time is bound through NullTime, so the column is set to NULL.
  return {{AttemptSupplierColumn(attempt), BindText(supplier)},
          {AttemptTimeColumn(attempt), time.isNull() ? NullTime() : QVariant(time)}};
}

namespace {
using FormEdit::Table;

// The attempt whose supplier a write sets, and that supplier; 0 when it sets none.
int SupplierAttemptOf(const FormEdit::Values& values, QString* supplier = nullptr) {
  // Returns the first supplier column found, in the order of values, with its value through
  // QVariant::toString.
  for (const auto& [name, value] : values)
    for (int a = 1; a <= kAttempts; ++a)
      if (name == AttemptSupplierColumn(a)) {
        if (supplier) *supplier = value.toString();
        return a;
      }
  return 0;
}

FormEdit::Values Without(const FormEdit::Values& values, const QString& column) {
  FormEdit::Values kept;
  // Drops every pair with that name, not just the first.
  for (const auto& v : values)
    if (v.first != column) kept.push_back(v);
  return kept;
}

// What the correction question names of a line whose order stands, which 예 writes over: the attempt and
// the steps that followed it.
QStringList ToldColumns(int attempt) { return AttemptColumns(attempt) + StepColumns(); }

}  // namespace

SupplierPlan PlanSupplier(SqlConnection& db, const TLoginContext& login, const QString& idx,
                          const FormEdit::Loaded& over, const FormEdit::Values& values, const FormEdit::Loaded& told) {
  // Starts as a plain Write of all values over `over`; each later return narrows this.
  SupplierPlan p;
  p.values = values;
  p.over = over;
  QString supplier;
  const int a = SupplierAttemptOf(values, &supplier);
  if (a == 0) return p;
  p.now = ReadAttempt(db, login, idx, a);
  p.placed = p.now.placed;
  // An attempt whose order does not stand is written as given, with `now` filled in.
  if (!p.placed) return p;
  // The purchase time is dropped so a standing order keeps it.
  p.values = Without(values, AttemptTimeColumn(a));
  if (supplier == p.now.supplier) {
    p.values = Without(p.values, AttemptSupplierColumn(a));
    // For example, values {odbaljucom2 "X", odbalju2 t} on a placed attempt 2 whose stored
    // supplier is "X" lose both columns, leaving Nothing. With a memo column also present, kind
    // stays Write with the memo alone.
    if (p.values.empty()) p.kind = SupplierPlan::Nothing;
    return p;
  }
  if (supplier.isEmpty()) {
    p.kind = SupplierPlan::NotEmptied;
    return p;
  }
  // No question asked yet, or any told column changed since the question read it: the clerk must
  // be asked (again).
  if (told.isEmpty() || !FormEdit::ChangedSince(db, Table::PurchaseAttempts, &login, told, ToldColumns(a)).isEmpty()) {
    p.kind = SupplierPlan::Correct;
    return p;
  }
  p.told = ToldColumns(a);
  // Moves `over` onto the told state for those columns, so the write is compared with what the
  // question showed.
  p.over = FormEdit::Adopt(Table::PurchaseAttempts, over, told, p.told);
  return p;
}

FormEdit::ChangedRow OrderRow(const FormEdit::Loaded& over, const AttemptNow& now) {
  // Key and name come from the loaded state, and the attempt's order text is its one named change.
  return {over.key, over.name, {now.order}};
}

QString SupplierOf(const FormEdit::Values& values) {
  QString supplier;
  SupplierAttemptOf(values, &supplier);
  return supplier;
}

QString CorrectionQuestion(const QList<FormEdit::ChangedRow>& rows, const QString& supplier) {
  // Fills the row count, then the supplier, then the named rows, in that order.
  return QStringLiteral("발주된 주문건 %1건의 발주처를 「%2」(으)로 고칩니다:\r\n%3\r\n"
                        "발주는 그대로 두고 발주처만 고칩니다(새로 발주하지 않습니다). 다른 발주처로 다시 발주하려면 "
                        "먼저 발주취소하세요.\r\n발주처를 고치시겠습니까?")
      .arg(rows.size())
      .arg(supplier, FormEdit::RowsText(Table::PurchaseAttempts, rows));
}

QString NotEmptiedText(const QList<FormEdit::ChangedRow>& rows) {
  return LinesText(QStringLiteral("발주된 주문건이라 발주처를 비우지 않았습니다. 발주를 취소하려면 발주취소를 누르세요"),
                   rows);
}

QString WrittenText(const QString& okText, const Marked& marked, qsizetype meant) {
  // Each extra paragraph is added on a new line only when it is non-empty. Refused rows are joined
  // by a single line break rather than ChangedLinesText's default.
  QString text = StoredRows::DoneText(okText, marked.out.stored.size(), meant, QStringLiteral("수정"));
  if (!marked.out.goneText.isEmpty()) text += QStringLiteral("\r\n") + marked.out.goneText;
  const QString refused = ChangedLinesText(
      QStringLiteral("목록을 불러온 뒤에 다른 곳에서 입고, 출고 또는 입금되어 수정하지 않았습니다. 다시 불러와 확인해 주세요"),
      QStringLiteral("목록을 불러온 뒤에 이 자리에서 입고, 출고 또는 입금되어 수정하지 않았습니다. 다시 불러와 확인해 주세요"),
      marked.refused, QStringLiteral("\r\n"));
  if (!refused.isEmpty()) text += QStringLiteral("\r\n") + refused;
  if (!marked.notEmptied.isEmpty()) text += QStringLiteral("\r\n") + NotEmptiedText(marked.notEmptied);
  return text;
}

}  // namespace Stock
