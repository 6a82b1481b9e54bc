#pragma once
// Out-of-stock reasons without widgets: the reason list and the save of one purchase attempt's
// reason, memo and supplier on one order line.
#include <QString>
#include <QStringList>

#include "stock/StockCommon.h"

class SqlConnection;
struct TLoginContext;

namespace PumjulMng {

// The reasons to choose from; the first is the empty text (no reason).
const QStringList& Reasons();

// What the window shows of one purchase attempt.
struct AttemptValues {
  QString supplier, reason, memo;
};
// The line the window works on and its three attempts.
struct LineValues {
  Stock::LineRef ref;
  AttemptValues attempts[3];
};

// Saves the reason at reasonIndex of Reasons() (-1: none chosen, a failure), the memo and the
// supplier, both trimmed, as attempt 1, 2 or 3 of the line; the statement commits by itself. A line
// that is not the login office's is a failure.
void SaveReason(SqlConnection& db, const TLoginContext& login, const Stock::LineRef& line, int attempt,
                int reasonIndex, const QString& memo, const QString& supplier);

// "사유1 메모1 업데이트!" and its failure text (with "%1" for the error), per attempt.
QString SavedText(int attempt);
QString FailText(int attempt);

}  // namespace PumjulMng
