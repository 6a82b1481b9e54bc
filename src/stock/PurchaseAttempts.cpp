#include "stock/PurchaseAttempts.h"

#include "app/GlobalVar.h"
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

namespace {
QString SupplierSet(int attempt) {
  return QStringLiteral("update OrderDetailMng_2 set %1 = :ODBALJUCOM , %2 = :chdate\r\n")
      .arg(AttemptSupplierColumn(attempt), AttemptTimeColumn(attempt));
}
}  // namespace

int SetAttemptSupplier(SqlConnection& db, const TLoginContext& login, const LineRef& line, int attempt,
                       const QString& supplier, const QDateTime& time) {
  Binds b{{QStringLiteral(":chdate"), time.isNull() ? NullTime() : QVariant(time)},
          {QStringLiteral(":ODBALJUCOM"), BindText(supplier)}};
  const QString where = LineCondition(line, OfficeScope::LoginOffice, login, b);
  return db.exec(SupplierSet(attempt) + where, b);
}

QString AttemptSupplierStatement(int attempt) {
  Binds unused;
  return SupplierSet(attempt) +
         LineCondition({QString(), QStringLiteral("0")}, OfficeScope::LoginOffice, TLoginContext{}, unused);
}

void SetLineSupplier(SqlConnection& db, const TLoginContext& login, const LineRef& line, int attempt,
                     const QString& supplier, const QDateTime& time) {
  RefuseOtherOfficesLines(db, login, {line}, QStringLiteral("수정"));
  InTransaction(db, [&] {
    if (SetAttemptSupplier(db, login, line, attempt, supplier, time) == 0) throw AppError(NoLineChangedText());
  });
}

}  // namespace Stock
