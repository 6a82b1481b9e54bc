/*
 * Checks and saves one purchase attempt's reason, memo and supplier through LineSteps::WriteLine,
 * and builds the messages shown after a save. Reasons() is used both to check the chosen index and
 * to give the stored text. ReasonColumns() fixes the order of the three written columns, and
 * SaveReason relies on that order.
 */
#include "stock/PumjulMngLogic.h"

#include "app/GlobalVar.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/LineSteps.h"
#include "stock/PurchaseAttempts.h"

namespace PumjulMng {

// Built once on first call and returned by reference. Index 0 is the empty text, so choosing index
// 0 stores an empty reason rather than failing.
const QStringList& Reasons() {
  static const QStringList t{QString(),           QStringLiteral("품절"), QStringLiteral("절판"),
                             QStringLiteral("미간"), QStringLiteral("주문제작"), QStringLiteral("보류"),
                             QStringLiteral("주문취소")};
  return t;
}

QStringList ReasonColumns(int attempt) {
  return {Stock::AttemptCauseColumn(attempt), Stock::AttemptMemoColumn(attempt), Stock::AttemptSupplierColumn(attempt)};
}

LineSteps::Wrote SaveReason(SqlConnection& db, const TLoginContext& login, const Stock::LineRef& line, int attempt,
                            int reasonIndex, const QString& memo, const QString& supplier, FormEdit::Loaded& loaded,
                            const FormEdit::Ask& ask, FormEdit::ChangedRow* passedOver) {
  // Only an index outside the list fails here, such as -1 from a combo box with nothing selected.
  // An attempt other than 1 to 3 fails afterwards, inside ReasonColumns through ByAttempt.
  if (reasonIndex < 0 || reasonIndex >= Reasons().size())
    throw AppError(QStringLiteral("사유%1 이(가) 선택되지 않았습니다.").arg(attempt));
  const QStringList columns = ReasonColumns(attempt);
  const FormEdit::WorkName work(QStringLiteral("품절/사유수정"));
  // columns[0], [1] and [2] follow ReasonColumns' order: cause, memo, supplier.
  return LineSteps::WriteLine(db, login, LineSteps::Command::Reasons, attempt, line, loaded,
                              {{columns[0], BindText(Reasons().at(reasonIndex))},
                               {columns[1], BindText(Trim(memo))},
                               {columns[2], BindText(Trim(supplier))}},
                              ask, passedOver);
}

QString SavedText(int attempt) { return QStringLiteral("사유%1 메모%1 업데이트!").arg(attempt); }

QString FailText(int attempt) {
  // The "%1" is appended after arg(attempt) has filled the first placeholder, so it survives for
  // the caller's error text. If it were inside the first literal, arg would replace it with the
  // attempt number as well.
  return QStringLiteral("사유%1 메모%1 업데이트 오류. 확인바랍니다.\r\r").arg(attempt) + QStringLiteral("%1");
}

}  // namespace PumjulMng
