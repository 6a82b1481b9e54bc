#pragma once
// The three purchase attempts of an order line: each has its own supplier, purchase time, reason and
// memo column. Column names come from these fixed lists only.
#include <QDateTime>
#include <QString>

#include "stock/StockCommon.h"

class SqlConnection;
struct TLoginContext;

namespace Stock {

constexpr int kAttempts = 3;

// Attempt 1, 2 or 3 (AppError for any other number).
QString AttemptTimeColumn(int attempt);      // odbalju, odbalju2, odbalju3
QString AttemptSupplierColumn(int attempt);  // odbaljucom, odbaljucom2, odbaljucom3
QString AttemptCauseColumn(int attempt);     // odcause1 ...
QString AttemptMemoColumn(int attempt);      // odcausememo1 ...

// Of three things that go with attempts 1, 2 and 3 (grid columns, say), the one of the attempt
// (AppError for any other attempt); and the attempt a thing goes with, or 0 when it is none of them.
int ByAttempt(int attempt, int first, int second, int third);
int AttemptOf(int value, int first, int second, int third);

// A date-time bound as NULL (an open step).
QVariant NullTime();
// The time as a grid cell shows it: yyyy-mm-dd hh:nn:ss; the empty text for a null time.
QString TimeCell(const QDateTime& t);

// Sets the supplier and the purchase time of one attempt on a line of the login office (a null time
// stores NULL). Returns the rows the server matched: 0 when the line is not the login office's.
int SetAttemptSupplier(SqlConnection& db, const TLoginContext& login, const LineRef& line, int attempt,
                       const QString& supplier, const QDateTime& time);
// The statement SetAttemptSupplier runs, with its parameter names in place of the values.
QString AttemptSupplierStatement(int attempt);
// SetAttemptSupplier for one line in its own transaction; a line that is not the login office's (or
// is gone) is a failure and nothing changes.
void SetLineSupplier(SqlConnection& db, const TLoginContext& login, const LineRef& line, int attempt,
                     const QString& supplier, const QDateTime& time);

}  // namespace Stock
