#pragma once
// The three purchase attempts of an order line: each has its own supplier, purchase time, reason and
// memo column. Column names come from these fixed lists only.
#include <QDateTime>
#include <QString>
#include <vector>

#include "app/FormEdit.h"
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

// A line as a line grid listed it: its keys, and its purchase attempts as the list read them
// (FormEdit::Table::PurchaseAttempts), which every write from that grid goes by.
struct ListedLine {
  LineRef ref;
  FormEdit::Loaded over;
};

// Refuses (NotLoadedText) a write from a grid that holds no listed state of the line, or another line's.
void RefuseUnlisted(const ListedLine& line);

// The order line of the login office by its keys, locked until the caller's transaction ends; false when
// there is none (gone, or its list key is another).
bool LockOrderLine(SqlConnection& db, const TLoginContext& login, const LineRef& line);

// Writes `values` (declared columns of the line's purchase attempts) into a line of the login office in
// one transaction, only over the line as `loaded` holds it (FormEdit::Save: another station's change of
// those columns since is asked about, ask); a stored write moves `loaded` on for those columns (FormEdit::
// MovedOn). A line of another office is refused by name before anything is written; a line its keys no
// longer find is a failure (NoLineChangedText).
FormEdit::Written WriteAttempt(SqlConnection& db, const TLoginContext& login, const LineRef& line,
                               FormEdit::Loaded& loaded, const FormEdit::Values& values, const FormEdit::Ask& ask);
// The same for many lines at once (FormEdit::SaveRows: lines changed since are named in one question, ask,
// and lines deleted meanwhile in goneText); a stored line's `over` moves on for the columns written.
// alsoCompared: what the list showed of the attempt beside the written columns, which the write stands on.
FormEdit::RowsOutcome WriteAttempts(SqlConnection& db, const TLoginContext& login, std::vector<ListedLine>& lines,
                                    const FormEdit::Values& values, const FormEdit::Ask& ask,
                                    const QStringList& alsoCompared = {});
// What a batch of WriteAttempts says when it ends: okText when every line meant was written, else how many
// were (StoredRows::DoneText), and the lines deleted meanwhile.
QString WrittenText(const QString& okText, const FormEdit::RowsOutcome& out, qsizetype meant);
// The supplier and purchase time of one attempt (a null time stores NULL), as WriteAttempt writes them.
FormEdit::Written SetLineSupplier(SqlConnection& db, const TLoginContext& login, const LineRef& line, int attempt,
                                  const QString& supplier, const QDateTime& time, FormEdit::Loaded& loaded,
                                  const FormEdit::Ask& ask);
// The columns of the attempt's supplier and time with their values, as a supplier change writes them.
FormEdit::Values SupplierValues(int attempt, const QString& supplier, const QDateTime& time);
// The names of the columns a write sets.
QStringList ColumnsOf(const FormEdit::Values& values);

// The statement text the receipt list shows, its parameter names in place of the values, before it stores
// a supplier typed for attempt 2 or 3 (the write itself is SetLineSupplier's, through the declaration).
QString AttemptSupplierStatement(int attempt);

}  // namespace Stock
