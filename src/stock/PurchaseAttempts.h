#pragma once
// The three purchase attempts of an order line: each has its own supplier, purchase time, reason and
// memo column. Column names come from these fixed lists only.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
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

// The declared columns of one attempt: its supplier and time, and for attempt 1 its purchase-order number.
QStringList AttemptColumns(int attempt);
// The steps that follow the purchase: the receipt, the release and the payment.
QStringList StepColumns();
// The receipt and the release, as a receipt or its cancel writes them; the release alone.
QStringList ReceiptColumns();
QStringList ReleaseColumns();

// Whether attempt 1's purchase order stands: a number made from the purchase time the line holds. A cancel
// clears the time (the number stays), and a supplier chosen since sets a time the number was not made from.
bool OrderStands(const QString& number, const QString& time);

// In the caller's transaction: locks the listed line and tells what changed of `columns` since the list read
// it (empty when nothing did), each named as the questions name it; nullopt for a line its keys no longer
// find. Refuses (NotLoadedText) a line the list holds no state of.
std::optional<QStringList> ChangedSinceListed(SqlConnection& db, const TLoginContext& login, const ListedLine& line,
                                              const QStringList& columns);
// The line's purchase attempts and steps as stored now (as a list would read them), for the list that wrote it.
FormEdit::Loaded LineNow(SqlConnection& db, const TLoginContext& login, const LineRef& line);

// What a batch over listed lines did: how many it changed, and the lines it passed over, each named.
struct ListedBatch {
  int done = 0;
  QList<FormEdit::ChangedRow> changed;  // a step done since the list read them, named with what was done
  QList<FormEdit::ChangedRow> idle;     // nothing to do: done already, or nothing to undo
  QList<FormEdit::ChangedRow> gone;     // deleted since the list read them
};
// The lines passed over, each kind in a paragraph of its own ("1 건은 …:\r\nidx 3 「…」: 출고 「…」"),
// joined by two carriage returns; empty when none were. verb: what the batch does ("취소", "입고").
QString PassedOverText(const ListedBatch& batch, const QString& verb, const QString& idleWhy);
// The paragraph of one kind of lines passed over.
QString LinesText(const QString& why, const QList<FormEdit::ChangedRow>& rows);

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
// What a batch mark over listed lines did: the lines written (by index), and those a step was done on since
// the list read them, passed over.
struct Marked {
  FormEdit::RowsOutcome out;
  QList<FormEdit::ChangedRow> refused;
};
// The same for many lines at once. A line whose receipt, release or payment was done since the list read it
// is passed over, named with what was done; the others go through FormEdit::SaveRows (lines whose attempt
// changed since are named in one question, ask, and lines deleted meanwhile in goneText); a stored line's
// `over` moves on for the columns written. alsoCompared: what the list showed of the attempt beside the
// written columns, which the write stands on.
Marked WriteAttempts(SqlConnection& db, const TLoginContext& login, std::vector<ListedLine>& lines,
                     const FormEdit::Values& values, const FormEdit::Ask& ask, const QStringList& alsoCompared = {});
// What a batch of WriteAttempts says when it ends: okText when every line meant was written, else how many
// were (StoredRows::DoneText), the lines deleted meanwhile and the lines passed over.
QString WrittenText(const QString& okText, const Marked& marked, qsizetype meant);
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
