#pragma once
// The three purchase attempts of an order line: each has its own supplier, purchase time, reason and
// memo column. Column names come from these fixed lists only.
#include <QDateTime>
#include <QHash>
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
// Whether the attempt's purchase order stands: 'y', or the empty text.
QString AttemptPlacedColumn(int attempt);    // odbaljuplaced, odbaljuplaced2, odbaljuplaced3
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

// The declared columns of one attempt: its supplier, its time, for attempt 1 its purchase-order number, and
// whether its order stands.
QStringList AttemptColumns(int attempt);
// The payment of an earlier purchase order that a line placed again keeps beside its own (its number, amount
// and date).
QStringList PaidBeforeColumns();
// The steps that follow the purchase: the receipt, the release and the payment.
QStringList StepColumns();
// The receipt and the release, as a receipt or its cancel writes them; the release alone.
QStringList ReceiptColumns();
QStringList ReleaseColumns();

// The attempt of a line as it stands now, read in the caller's transaction (the line locked): whether its
// purchase order stands, its supplier, and the order with what followed it as a question names them
// ("발주번호 「bj…」, 발주처 「예스24」, 발주 「…」, 입고 「…」, 입고수량 「1」"); the line's state now.
struct AttemptNow {
  bool placed = false;
  QString supplier;
  QString time;  // as a grid shows it
  QString order;
  FormEdit::Loaded state;
};
AttemptNow ReadAttempt(SqlConnection& db, const TLoginContext& login, const QString& idx, int attempt);

// In the caller's transaction: locks the listed line and tells what changed of `columns` since the list read
// it (no changes when nothing did), each named as the questions name it, and whose the changes are; nullopt
// for a line its keys no longer find. Refuses (NotLoadedText) a line the list holds no state of.
std::optional<FormEdit::ChangedRow> ChangedSinceListed(SqlConnection& db, const TLoginContext& login,
                                                       const ListedLine& line, const QStringList& columns);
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
// The paragraphs of lines passed over for a step done since the list read them: those another station
// changed (elsewhere), then those only this station's own work changed (here), each change of its own named
// as such; joined by `between`.
QString ChangedLinesText(const QString& elsewhere, const QString& here, const QList<FormEdit::ChangedRow>& rows,
                         const QString& between = QStringLiteral("\r\r"));

// The order line of the login office by its keys, locked until the caller's transaction ends; false when
// there is none (gone, or its list key is another).
bool LockOrderLine(SqlConnection& db, const TLoginContext& login, const LineRef& line);

// A supplier written to an attempt whose purchase order stands is a correction of that order: it is asked
// about first (CorrectionQuestion, 아니오 ready), and on 예 only the supplier is written; the order stays
// placed with its number and purchase time (only 발주취소 unplaces it). An order's supplier is never
// emptied (NotEmptiedText). What a write found of the attempt:
struct AttemptFound {
  bool placed = false;  // its order stood: the purchase time stays as it was
  QString time;         // that purchase time, as a grid shows it
  bool kept = false;    // the clerk kept the order's supplier (아니오)
  QString supplier;     // that supplier
};

// One line's write of `values`, planned in the caller's transaction with the line locked: what to write over
// which state, or why not. The supplier of an attempt whose order stands is written alone (the order keeps its
// time), and only once the clerk was told of the order as it is now (`told`, the state the correction question
// read; empty: not yet asked); the same supplier again is nothing to write, and an empty one is refused. A
// write that sets no attempt's supplier is written as it is.
struct SupplierPlan {
  enum Kind { Write, Correct, NotEmptied, Nothing } kind = Write;
  FormEdit::Values values;  // what to write
  FormEdit::Loaded over;    // what the written columns are compared with (moved onto what the question told)
  QStringList told;         // the columns the correction question named, which the write stands on too
  bool placed = false;      // the attempt's order stands
  AttemptNow now;           // the attempt as it stands (read only for a write of its supplier)
};
SupplierPlan PlanSupplier(SqlConnection& db, const TLoginContext& login, const QString& idx,
                          const FormEdit::Loaded& over, const FormEdit::Values& values, const FormEdit::Loaded& told);
// The line as a correction question or a refusal names it: with its order as it stands.
FormEdit::ChangedRow OrderRow(const FormEdit::Loaded& over, const AttemptNow& now);
// The supplier a write sets (of whichever attempt); empty when it sets none.
QString SupplierOf(const FormEdit::Values& values);

// What a batch mark over listed lines did: the lines written (by index), those a step was done on since
// the list read them, passed over, and the lines whose order stands that it would have emptied.
struct Marked {
  FormEdit::RowsOutcome out;
  QList<FormEdit::ChangedRow> refused;
  QList<FormEdit::ChangedRow> notEmptied;
  QHash<int, QString> placed;  // written with their order standing: their purchase times, which stay
};
// What a batch of LineSteps::WriteLines says when it ends: okText when every line meant was written, else how many
// were (StoredRows::DoneText), the lines deleted meanwhile and the lines passed over.
QString WrittenText(const QString& okText, const Marked& marked, qsizetype meant);
// The question before correcting the supplier of lines whose order stands (rows: each named with its order):
// "발주된 주문건 1건의 발주처를 「알라딘」(으)로 고칩니다:\r\nidx 3 「…」: 발주번호 「bj…」, 발주처 「예스24」, …".
QString CorrectionQuestion(const QList<FormEdit::ChangedRow>& rows, const QString& supplier);
// The lines whose order stands that a write would have left without a supplier, named, refused.
QString NotEmptiedText(const QList<FormEdit::ChangedRow>& rows);
// The columns of the attempt's supplier and time with their values, as a supplier change writes them.
FormEdit::Values SupplierValues(int attempt, const QString& supplier, const QDateTime& time);
// The names of the columns a write sets.
QStringList ColumnsOf(const FormEdit::Values& values);

// The statement text the receipt list shows, its parameter names in place of the values, before it stores
// a supplier typed for attempt 2 or 3 (the write itself is LineSteps::WriteLine's, through the declaration).
QString AttemptSupplierStatement(int attempt);

}  // namespace Stock
