#include "stock/PurchaseAttempts.h"

#include "app/GlobalVar.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace Stock {

namespace {
QString Pick(int attempt, const char* first, const char* second, const char* third) {
  switch (attempt) {
    case 1: return QString::fromLatin1(first);
    case 2: return QString::fromLatin1(second);
    case 3: return QString::fromLatin1(third);
    default: throw AppError(QStringLiteral("발주차수 %1 은(는) 없습니다.").arg(attempt));
  }
}
}  // namespace

QString AttemptTimeColumn(int attempt) { return Pick(attempt, "odbalju", "odbalju2", "odbalju3"); }
QString AttemptSupplierColumn(int attempt) { return Pick(attempt, "odbaljucom", "odbaljucom2", "odbaljucom3"); }
QString AttemptCauseColumn(int attempt) { return Pick(attempt, "odcause1", "odcause2", "odcause3"); }
QString AttemptMemoColumn(int attempt) { return Pick(attempt, "odcausememo1", "odcausememo2", "odcausememo3"); }

QVariant NullTime() { return QVariant(QMetaType::fromType<QDateTime>()); }

QString TimeCell(const QDateTime& t) {
  return t.isNull() ? QString() : FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t);
}

int SetAttemptSupplier(SqlConnection& db, const TLoginContext& login, const LineRef& line, int attempt,
                       const QString& supplier, const QDateTime& time) {
  Binds b{{QStringLiteral(":ODBALJU"), time.isNull() ? NullTime() : QVariant(time)},
          {QStringLiteral(":ODBALJUCOM"), BindText(supplier)}};
  const QString where = LineCondition(line, OfficeScope::LoginOffice, login, b);
  return db.exec(QStringLiteral("update OrderDetailMng_2 set %1 = :ODBALJU, %2 = :ODBALJUCOM ")
                     .arg(AttemptTimeColumn(attempt), AttemptSupplierColumn(attempt)) +
                     where,
                 b);
}

}  // namespace Stock
