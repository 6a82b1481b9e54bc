#pragma once
// An order line's steps, declared once: its purchase attempts 1 to 3, its receipt, its release and its
// payment, each with the columns of the line that hold it; and for every command over a line, the steps it
// builds on and the steps it writes.
//
// A command builds on a step when what it does means something only while that step stands as the clerk's
// list (or form) showed it: a release of a line the list showed received, a receipt of a line the list
// showed on order. A step it builds on that was done (or undone) since the list was read, at another
// station or in another window of this one, makes the command pass over the line, named with what was done,
// or ask about it by name; nothing is stored over it. A step it does not build on is kept as it stands.
// A command writes only steps it builds on.
//
// Every command reads what it compares from here, in one of three ways:
//   - a loop over ticked lines (a batch, a cancel, a purchase order): OverLines, with the command's own write
//     for one line (FormEdit::Update over the line as listed, or a statement of its own); the loop refuses
//     other offices' lines, locks each line in its own transaction and passes it over, named, when a step
//     the command builds on changed since the list;
//   - one line written from a form, a popup or a typed cell: WriteLine; a supplier over ticked lines, which
//     asks about them together: WriteLines;
//   - a write made otherwise (FormEdit::SaveRows over listed lines, a delete over a whole line, a payment of
//     the lines a panel loaded): Refuse what the entry does not say it writes, and compare BuiltOnColumns
//     (RowWrite::alsoCompared) or ComparedState.
// Every command has a row in the walk (tests/stock/test_steps_walk.cpp).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/FormEdit.h"
#include "stock/PurchaseAttempts.h"
#include "stock/StockCommon.h"

class SqlConnection;
struct TLoginContext;

namespace LineSteps {

enum class Step { Attempt1, Attempt2, Attempt3, Receipt, Release, Payment };
using Steps = QList<Step>;

// Every step, in the order a line goes through them.
const Steps& AllSteps();
// The step of purchase attempt 1, 2 or 3 (AppError for any other).
Step AttemptStep(int attempt);
// The step as the clerk knows it: "1차 발주", "입고", "출고", "입금".
QString StepName(Step step);
// The columns of the order line that hold the step (declared columns of FormEdit::Table::PurchaseAttempts
// and FormEdit::Table::WholeOrderLines): an attempt's supplier and time, attempt 1's purchase-order number and
// whether the attempt's order stands; the receipt's time and copies; the release's; the payment's amount and
// date.
QStringList ColumnsOf(Step step);
QStringList ColumnsOf(const Steps& steps);
// The step a column holds, or none.
std::optional<Step> StepOf(const QString& column);
// Whether a line's state as a list showed it (FormEdit::Table::PurchaseAttempts) shows the step done: an
// attempt's order standing, the time of the receipt or the release set, the payment's date.
bool ShownDone(Step step, const FormEdit::Loaded& shown);

// Every command over an order line.
enum class Command {
  PurchaseOrder,        // 발주관리 "발주처리", per attempt
  PurchaseCancel,       // 발주관리 "발주취소", per attempt
  OrderSupplierCell,    // 발주관리: a supplier picked in an attempt's cell
  OrderSupplierBatch,   // 발주관리 "발주처일괄수정", per attempt
  ViewSupplierCell,     // 주문현황: a supplier typed into an attempt's cell
  ViewSupplierBatch,    // 주문현황 "발주처일괄수정", attempt 1
  ReceiptSupplierCell,  // 입고관리-검수: a supplier chosen or typed in an attempt's cell
  Reasons,              // 품절/사유수정 "저장", per attempt
  BatchReceipt,         // 입고관리-검수 "일괄입고처리"
  ScanReceipt,          // the receipt popup "확    인"
  ReceiptCancel,        // 입고관리-검수 "입고취소"
  BatchRelease,         // 출고관리 "일괄출고처리"
  ScanRelease,          // the release popup "확    인"
  ReleaseCancel,        // 출고관리 "출고취소"
  StockRelease,         // the release-from-stock popup "확    인"
  Payment,              // 입금관리 "저  장"
  BookInfo,             // 도서정보 수정 "저장"
  OrderDeleteTicked,    // 주문등록 "선택_삭제"
  OrderDeleteList,      // 주문등록 "주문목록별 일괄삭제"
};

struct Entry {
  Command command;
  int attempt;          // 1 to 3 for a command over one attempt, else 0
  QString name;         // as the clerk knows it: "일괄출고처리", "발주취소 2차"
  QString window;       // the window it is pressed in
  QString verb;         // what it does to a line, as a refusal of another office's line names it: "입고 취소"
  Steps buildsOn;
  Steps writes;
  QString why;
};
// The table: one entry per command, and per attempt for a command over one attempt.
const QList<Entry>& Entries();
// The command's entry (AppError for one the table does not declare, or declares writing a step it does not
// build on: such a command does nothing).
const Entry& Of(Command command, int attempt = 0);
// The columns of the steps it builds on, in the order of the steps.
QStringList BuiltOnColumns(Command command, int attempt = 0);

// Refuses (AppError) a write of a step column the command's entry does not say it writes; the command's
// other columns (a reason, a book's title) are no step's. Also refuses a command the table does not declare.
void Refuse(Command command, int attempt, const QStringList& written);

// What a write of the columns `written` by the command stands on, by its entry's steps: the columns of the
// steps it builds on and writes none of (standing: one changed since passes the line over, named), and every
// column of the steps it writes (along: those it does not write itself are compared beside the written ones,
// and a change since is asked about).
struct StandsOn {
  QStringList standing;
  QStringList along;
};
StandsOn StandsOnColumns(Command command, int attempt, const QStringList& written);

// The state `shown` (of FormEdit table `table`) with the step columns the command does not build on left out:
// a write over it compares them not, and a delete over it keeps to what the command builds on.
FormEdit::Loaded ComparedState(Command command, int attempt, FormEdit::Table table, const FormEdit::Loaded& shown);

// In the caller's transaction: locks the listed line (its keys, the login office) and names what changed,
// since its list read it, of the steps the command builds on (no changes when nothing did), and whose the
// changes are; nullopt for a line its keys no longer find. Refuses (NotLoadedText) a line the list holds no
// state of.
std::optional<FormEdit::ChangedRow> ChangedSince(SqlConnection& db, const TLoginContext& login, Command command,
                                                 int attempt, const Stock::ListedLine& line);

// What became of one line of a batch.
enum class Outcome {
  Done,     // the command's write for the line was stored
  Idle,     // nothing for it to do on the line as it stands (counted apart, named)
  Changed,  // a step it builds on was done since the list: passed over, named with what was done
  Gone,     // deleted since the list
  Refused,  // passed over for a reason of the command's own, which the command names itself
};
// The command's own write for line `index`, in the line's transaction, once the line is locked and found
// with the steps it builds on as listed: Done, Idle or Refused. Throws to fail the line (and end the batch).
using LineWrite = std::function<Outcome(int index)>;
// Called after each line's transaction ends.
using LineDone = std::function<void(int index, Outcome outcome)>;
// Whether the command has nothing to do on line `index` as it stands, whatever was done since its list (a
// purchase order that stands is placed once): asked under the line's lock before the compare; such a line is
// Idle, named with what changed since.
using LineIdle = std::function<bool(int index)>;
// The one loop of the batches over ticked lines: lines of another office are refused by name before any is
// touched (AppError, in the entry's verb); then each line in its own transaction, locked, compared with
// what its list showed of the steps the command builds on, and written (write) only when none changed. The
// lines committed before a failure stay; the failure is thrown.
Stock::ListedBatch OverLines(SqlConnection& db, const TLoginContext& login, Command command, int attempt,
                             const std::vector<Stock::ListedLine>& lines, const LineWrite& write,
                             const LineDone& done = {}, const LineIdle& idle = {});
// The command's write of `values` into a line that OverLines locked and found with the steps it builds on as
// listed: refused (Refuse) for a step its entry does not say it writes, else stored over `over`, what the list
// showed, compared in the write itself (so it stores: one that does not throws). The line as stored after it.
FormEdit::Loaded WriteListed(SqlConnection& db, const TLoginContext& login, Command command, int attempt,
                             const Stock::LineRef& line, const FormEdit::Loaded& over, const FormEdit::Values& values);

// A supplier (or another column of the attempts) written over ticked lines, in rounds of one transaction each,
// each line over what its list showed of the steps the command builds on (StandsOnColumns): a line on which a
// step it builds on and does not write was done since is passed over, named (Stock::Marked::refused); a
// supplier for an attempt whose order stands is a correction (Stock::PlanSupplier), and those lines are named
// with their orders in one question (ask); lines whose written step changed since in another (FormEdit's); an
// order's supplier is never emptied (Stock::Marked::notEmptied). The others are written, each compared under
// its lock. A stored line's `over` moves on for the columns written and told. Lines of another office are
// refused by name (in the entry's verb) before any is written.
Stock::Marked WriteLines(SqlConnection& db, const TLoginContext& login, Command command, int attempt,
                         std::vector<Stock::ListedLine>& lines, const FormEdit::Values& values, const FormEdit::Ask& ask);

// What a write of one listed line did.
enum class Wrote { Stored, Declined, PassedOver, Gone };
// Writes `values` into one line in one transaction over the state `loaded` (what its list or form showed):
// the line is locked first; a step the command builds on and does not write that changed since is not
// written over (PassedOver, with *passedOver naming the line and what was done); a change since of a step it
// writes is asked about (ask, 아니오 ready: Declined on 아니오, and 예 writes over what the clerk was
// told of). A supplier of an attempt whose purchase order stands is a correction of that order
// (Stock::PlanSupplier): asked about first, naming the order (Stock::CorrectionQuestion), and on 예 written
// alone, the order keeping its time; an empty one is refused (Stock::NotEmptiedText); *found tells what the
// write found of the attempt. A stored write moves `loaded` on for the columns written and those a question
// named. A line of another office is refused by name (in the entry's verb) before anything is written; a
// line its keys no longer find is Gone (*passedOver names it).
Wrote WriteLine(SqlConnection& db, const TLoginContext& login, Command command, int attempt,
                const Stock::LineRef& line, FormEdit::Loaded& loaded, const FormEdit::Values& values,
                const FormEdit::Ask& ask, FormEdit::ChangedRow* passedOver = nullptr,
                Stock::AttemptFound* found = nullptr);
// What a single line's command says when it passed the line over, or found it gone ("저장", "입고"): as the
// batches name theirs. Empty when the write was neither.
QString NotWrittenText(Wrote wrote, const FormEdit::ChangedRow& row, const QString& verb);

}  // namespace LineSteps
