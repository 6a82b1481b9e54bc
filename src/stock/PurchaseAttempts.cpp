#include "stock/PurchaseAttempts.h"

#include "app/GlobalVar.h"
#include "app/StoredRows.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace Stock {

namespace {
QString Pick(int attempt, const char* first, const char* second, const char* third) {
  const char* names[] = {first, second, third};
  return QString::fromLatin1(names[ByAttempt(attempt, 0, 1, 2)]);
}
}  // namespace

int ByAttempt(int attempt, int first, int second, int third) {
  switch (attempt) {
    case 1: return first;
    case 2: return second;
    case 3: return third;
    default: throw AppError(QStringLiteral("발주차수 %1 은(는) 없습니다.").arg(attempt));
  }
}

int AttemptOf(int value, int first, int second, int third) {
  if (value == first) return 1;
  if (value == second) return 2;
  if (value == third) return 3;
  return 0;
}

QString AttemptTimeColumn(int attempt) { return Pick(attempt, "odbalju", "odbalju2", "odbalju3"); }
QString AttemptSupplierColumn(int attempt) { return Pick(attempt, "odbaljucom", "odbaljucom2", "odbaljucom3"); }
QString AttemptCauseColumn(int attempt) { return Pick(attempt, "odcause1", "odcause2", "odcause3"); }
QString AttemptMemoColumn(int attempt) { return Pick(attempt, "odcausememo1", "odcausememo2", "odcausememo3"); }

QVariant NullTime() { return QVariant(QMetaType::fromType<QDateTime>()); }

QString TimeCell(const QDateTime& t) {
  return t.isNull() ? QString() : FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t);
}

QString AttemptSupplierStatement(int attempt) {
  Binds unused;
  return QStringLiteral("update OrderDetailMng_2 set %1 = :ODBALJUCOM , %2 = :chdate\r\n")
             .arg(AttemptSupplierColumn(attempt), AttemptTimeColumn(attempt)) +
         LineCondition({QString(), QStringLiteral("0")}, OfficeScope::LoginOffice, TLoginContext{}, unused);
}

void RefuseUnlisted(const ListedLine& line) {
  // The state names the row a write goes to: it must be the line's.
  if (line.over.isEmpty() || line.over.key != QString::number(StrToInt(line.ref.idx)))
    throw AppError(FormEdit::NotLoadedText(FormEdit::Table::PurchaseAttempts));
}

bool LockOrderLine(SqlConnection& db, const TLoginContext& login, const LineRef& line) {
  Binds b;
  const QString where = LineCondition(line, OfficeScope::LoginOffice, login, b);
  return !db.rows(QStringLiteral("select idx from OrderDetailMng_2 ") + where + QStringLiteral(" for update"), b)
              .isEmpty();
}

QStringList ColumnsOf(const FormEdit::Values& values) {
  QStringList names;
  for (const auto& [name, value] : values) names << name;
  return names;
}

FormEdit::Values SupplierValues(int attempt, const QString& supplier, const QDateTime& time) {
  return {{AttemptSupplierColumn(attempt), BindText(supplier)},
          {AttemptTimeColumn(attempt), time.isNull() ? NullTime() : QVariant(time)}};
}

FormEdit::Written WriteAttempt(SqlConnection& db, const TLoginContext& login, const LineRef& line,
                               FormEdit::Loaded& loaded, const FormEdit::Values& values, const FormEdit::Ask& ask) {
  RefuseOtherOfficesLines(db, login, {line}, QStringLiteral("수정"));
  const qint64 idx = StrToInt(line.idx);
  FormEdit::Loaded written = loaded;
  const FormEdit::Written w = FormEdit::Save(written, ask, [&](const FormEdit::Loaded& over) {
    FormEdit::Outcome outcome;
    InTransaction(db, [&] {
      if (!LockOrderLine(db, login, line)) throw AppError(NoLineChangedText());
      outcome = FormEdit::Update(db, FormEdit::Table::PurchaseAttempts, &login, over, idx, values);
    });
    return outcome;
  });
  if (w == FormEdit::Written::Stored)
    loaded = FormEdit::MovedOn(FormEdit::Table::PurchaseAttempts, loaded, written, ColumnsOf(values));
  return w;
}

FormEdit::RowsOutcome WriteAttempts(SqlConnection& db, const TLoginContext& login, std::vector<ListedLine>& lines,
                                    const FormEdit::Values& values, const FormEdit::Ask& ask,
                                    const QStringList& alsoCompared) {
  std::vector<LineRef> refs;
  for (const ListedLine& line : lines) refs.push_back(line.ref);
  RefuseOtherOfficesLines(db, login, refs, QStringLiteral("수정"));
  for (const ListedLine& line : lines) RefuseUnlisted(line);
  QList<FormEdit::RowWrite> rows;
  for (const ListedLine& line : lines) rows << FormEdit::RowWrite{line.over, values, false, alsoCompared};
  const FormEdit::RowsOutcome out = FormEdit::SaveRows(db, FormEdit::Table::PurchaseAttempts, &login, rows, ask);
  for (int i : out.stored)
    // The clerk was told of the compared columns too: the next write stands on them as they are now.
    lines[i].over = FormEdit::MovedOn(FormEdit::Table::PurchaseAttempts, lines[i].over, rows[i].over,
                                      ColumnsOf(values) + alsoCompared);
  return out;
}

QString WrittenText(const QString& okText, const FormEdit::RowsOutcome& out, qsizetype meant) {
  QString text = StoredRows::DoneText(okText, out.stored.size(), meant, QStringLiteral("수정"));
  if (!out.goneText.isEmpty()) text += QStringLiteral("\r\n") + out.goneText;
  return text;
}

FormEdit::Written SetLineSupplier(SqlConnection& db, const TLoginContext& login, const LineRef& line, int attempt,
                                  const QString& supplier, const QDateTime& time, FormEdit::Loaded& loaded,
                                  const FormEdit::Ask& ask) {
  return WriteAttempt(db, login, line, loaded, SupplierValues(attempt, supplier, time), ask);
}

}  // namespace Stock
