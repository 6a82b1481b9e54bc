#pragma once
// Out-of-stock reasons without widgets: the reason list and the save of one purchase attempt's
// reason, memo and supplier on one order line.
#include <QString>
#include <QStringList>

#include "app/FormEdit.h"
#include "stock/LineSteps.h"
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
// The line the window works on, its three attempts, and the line as the list it was opened from holds it:
// what every save from the window goes by.
struct LineValues {
  Stock::LineRef ref;
  AttemptValues attempts[3];
  FormEdit::Loaded loaded;
};

// The columns a save of the attempt writes: its reason, its memo and its supplier.
QStringList ReasonColumns(int attempt);

// Saves the reason at reasonIndex of Reasons() (-1: none chosen, a failure), the memo and the
// supplier, both trimmed, as attempt 1, 2 or 3 of the line, only over the attempt as `loaded` holds it
// (LineSteps::WriteLine for LineSteps::Command::Reasons: another supplier for an order that stands is asked
// about as a correction of it, and a change of the attempt since as such, ask; a line deleted since is Gone,
// *passedOver naming it; a stored save moves `loaded` on for the columns written). A line that is not the
// login office's is a failure.
LineSteps::Wrote SaveReason(SqlConnection& db, const TLoginContext& login, const Stock::LineRef& line, int attempt,
                            int reasonIndex, const QString& memo, const QString& supplier, FormEdit::Loaded& loaded,
                            const FormEdit::Ask& ask = {}, FormEdit::ChangedRow* passedOver = nullptr);

// "사유1 메모1 업데이트!" and its failure text (with "%1" for the error), per attempt.
QString SavedText(int attempt);
QString FailText(int attempt);

}  // namespace PumjulMng
