#include "stock/StockCommon.h"

#include <QScreen>
#include <QWidget>

#include "platform/AppError.h"
#include "app/DM.h"
#include "app/GlobalVar.h"
#include "common/Unit4.h"
#include "platform/TextUtil.h"

namespace Stock {

SqlConnection& Db() {
  if (!DataModule2 || !DataModule2->SQLConnection1) throw AppError(QStringLiteral("no database connection"));
  return *DataModule2->SQLConnection1;
}

QString OrderListKey(const QDateTime& t) { return FormatDateTime(QStringLiteral("'od'yy-mmdd-hhnnsszzz"), t); }
QString OrderListKey() { return OrderListKey(Clock::now()); }

QString PurchaseOrderNumber(const QDateTime& t) { return FormatDateTime(QStringLiteral("'bj'yymmddhhnnsszzz"), t); }
QString PurchaseOrderNumber() { return PurchaseOrderNumber(Clock::now()); }

QString NewBookOrderNumber(const QDateTime& t) { return FormatDateTime(QStringLiteral("'HD'yy-mmdd-hhnnsszzz"), t); }
QString NewBookOrderNumber() { return NewBookOrderNumber(Clock::now()); }

bool SeesEveryOffice(const QString& officeCode) { return officeCode == kMakerOffice; }

QString OfficeCondition(OfficeScope scope, const QString& column, Binds& binds, const QString& param) {
  if (scope == OfficeScope::AllOffices) return {};
  if (scope == OfficeScope::Scoped && SeesEveryOffice(LoginContext.OfficeCode)) return {};
  binds.emplace_back(param, LoginContext.OfficeCode);
  return QStringLiteral(" and %1 = %2 ").arg(column, param);
}

QString IsbnTwin(const QString& typed) {
  const QString t = Trim(typed);
  if (t.size() == 10) return Isbn10To13(t);
  if (t.size() == 13) return Isbn13To10(t);
  return QStringLiteral("0");
}

QString IsbnTwinCondition(const QString& column, const QString& typed, Binds& binds) {
  binds.emplace_back(QStringLiteral(":isbn"), Trim(typed));
  binds.emplace_back(QStringLiteral(":chisbn"), IsbnTwin(typed));
  return QStringLiteral(" and %1 in (:isbn, :chisbn) ").arg(column);
}

QVariant Text(const QString& s) { return s.isNull() ? QVariant(QString("")) : QVariant(s); }

QString FailureText(const QString& fixedText, const std::exception& e) {
  return fixedText + QStringLiteral("\r\r") + ExceptionMessage(e);
}

void CentreOnScreen(QWidget* w) {
  if (QScreen* s = w->screen()) {
    QRect r = w->frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    w->move(r.topLeft());
  }
}

}  // namespace Stock
