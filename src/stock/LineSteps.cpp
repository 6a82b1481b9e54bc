/*
 * Declares, for each command that writes an order line, which steps of the line it builds on and
 * which it writes: the three purchase attempts, receipt, release and payment. The same table then
 * guards every write. Of looks a command up and refuses one that writes a step it does not build
 * on, and Refuse rejects written columns of undeclared steps. OverLines, WriteLine and WriteLines
 * lock each line in a transaction and pass over lines whose standing steps changed since. They ask
 * the clerk about changes to the written steps and retry over what the clerk was told.
 */
#include "stock/LineSteps.h"

#include <QHash>
#include <algorithm>
#include <utility>

#include "app/GlobalVar.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace LineSteps {

namespace {
// Short names for the table below.
constexpr Step A1 = Step::Attempt1, A2 = Step::Attempt2, A3 = Step::Attempt3, Receipt = Step::Receipt,
               Release = Step::Release, Payment = Step::Payment;

QString AttemptName(const char* name, int attempt) {
  return QStringLiteral("%1 %2차").arg(QString::fromUtf8(name)).arg(attempt);
}

// Each entry holds the command, its attempt (0 for commands not bound to one), a display name, a
// window, a verb, the steps it builds on, the steps it writes and the reason as text. Entries
// builds the table once, and Of checks an entry's writes against its buildsOn when the entry is
// looked up.
QList<Entry> Declarations() {
  QList<Entry> t;
  const auto entry = [&t](Command command, int attempt, const QString& name, const char* window, const char* verb,
                          Steps buildsOn, Steps writes, const char* why) {
    t << Entry{command,  attempt, name, QString::fromUtf8(window), QString::fromUtf8(verb), std::move(buildsOn),
               std::move(writes), QString::fromUtf8(why)};
  };
  // The purchase commands, each over the attempt its window works on.
  for (int n = 1; n <= Stock::kAttempts; ++n) {
    const Step an = AttemptStep(n);
    // Attempt 1 gives the line a new purchase-order number: a payment it carries from an earlier order moves
    // beside it (Stock::PaidBeforeColumns), so that the new order is unpaid.
    entry(Command::PurchaseOrder, n, AttemptName("발주처리", n), "발주관리", "발주", {an, Receipt, Release, Payment},
          n == 1 ? Steps{an, Payment} : Steps{an},
          "The order goes to the supplier the list showed, on a line neither received, released nor paid since: an "
          "order placed over those would order a book that is here, gone or paid for. An order that stands is "
          "placed once, whatever was done since.");
    entry(Command::PurchaseCancel, n, AttemptName("발주취소", n), "발주관리", "발주 취소",
          {an, Receipt, Release, Payment}, {an},
          "A cancel takes back the order the list showed; a line received, released or paid since is not unordered "
          "under them.");
    entry(Command::OrderSupplierCell, n, AttemptName("발주처 칸", n), "발주관리", "수정", {an}, {an},
          "The supplier and its time over the attempt as the line showed it; an order that stands (placed since "
          "too) is corrected only when asked.");
    entry(Command::OrderSupplierBatch, n, AttemptName("발주처일괄수정", n), "발주관리", "수정",
          {an, Receipt, Release, Payment}, {an},
          "The supplier of ticked lines over the attempt as listed (an order that stands is corrected only when "
          "asked); a line received, released or paid since keeps the supplier it was received or paid under.");
    entry(Command::ViewSupplierCell, n, AttemptName("발주처 칸", n), "주문현황", "수정", {an}, {an},
          "The typed supplier and its time over the attempt as the line showed it; an order that stands (placed "
          "since too) is corrected only when asked.");
    entry(Command::ReceiptSupplierCell, n, AttemptName("발주처 칸", n), "입고관리-검수", "수정", {an}, {an},
          "The chosen or typed supplier and its time over the attempt as the line showed it: cancelled since, it "
          "would be another order's supplier; an order that stands (placed since too) is corrected only when asked.");
    entry(Command::Reasons, n, AttemptName("품절/사유 저장", n), "품절/사유수정", "수정", {an}, {an},
          "The reason, its memo and the attempt's supplier speak of the attempt as the window showed it: cancelled "
          "since, the attempt is another; the supplier of an order that stands is corrected only when asked.");
  }
  // Declared for attempt 1 only; Of with any other attempt of this command throws.
  entry(Command::ViewSupplierBatch, 1, AttemptName("발주처일괄수정", 1), "주문현황", "수정",
        {A1, Receipt, Release, Payment}, {A1},
        "Attempt 1's supplier alone over the attempt as listed (placed since under the supplier the list showed is "
        "asked about); a line received, released or paid since keeps its supplier.");
  // The receipt writes Release too, so Release is among the steps it builds on; Of would throw
  // otherwise.
  entry(Command::BatchReceipt, 0, QStringLiteral("일괄입고처리"), "입고관리-검수", "입고",
        {A1, A2, A3, Receipt, Release, Payment}, {Receipt, Release},
        "A book is received against the purchase the list showed: a line whose order was cancelled or placed since "
        "is another order. Received, released or paid since, the line is no longer as the clerk ticked it. (It "
        "writes the release of a book the office keeps no stock of.)");
  entry(Command::ScanReceipt, 0, QStringLiteral("입고처리"), "입고관리-검수", "입고",
        {A1, A2, A3, Receipt, Release, Payment}, {Receipt, Release},
        "As the batch receipt, for the scanned line of the list.");
  entry(Command::ReceiptCancel, 0, QStringLiteral("입고취소"), "입고관리-검수", "입고 취소", {Receipt, Release, Payment},
        {Receipt, Release},
        "It clears the receipt and the release the list showed and gives back the copies the receipt took that "
        "were not released; a receipt, release or payment since is not undone unasked.");
  entry(Command::BatchRelease, 0, QStringLiteral("일괄출고처리"), "출고관리", "출고", {A1, A2, A3, Receipt, Release},
        {Release},
        "A book leaves as the line the list showed: received (a receipt cancelled since has put the copy back on "
        "the shelf) and on the order it showed; released since, it is not released over that release unasked.");
  entry(Command::ScanRelease, 0, QStringLiteral("출고처리"), "출고관리", "출고", {A1, A2, A3, Receipt, Release}, {Release},
        "As the batch release, for the scanned line of the list.");
  entry(Command::ReleaseCancel, 0, QStringLiteral("출고취소"), "출고관리", "출고 취소", {Receipt, Release, Payment},
        {Release},
        "It clears the release the list showed; a receipt, release or payment since is not undone unasked.");
  // No steps: BuiltOnColumns is empty, so ChangedSince only locks and finds the line, and Refuse
  // lets through only columns of no step.
  entry(Command::StockRelease, 0, QStringLiteral("재고 출고처리"), "재고관리", "출고", {}, {},
        "A copy taken off a stock row: no order line's step is read or written.");
  entry(Command::Payment, 0, QStringLiteral("입금 저장"), "입금관리", "입금", {A1, Payment}, {Payment},
        "The payment is written over the payment the panel loaded, on the purchase order it loaded: a line "
        "cancelled from it or placed again since is on another order.");
  entry(Command::BookInfo, 0, QStringLiteral("도서정보 저장"), "도서정보 수정", "수정", {}, {},
        "The book's data is no step. A new ISBN on a line whose receipt took stock copies is refused by the save "
        "itself, under the line's lock.");
  // Builds on and writes every step, so every step's columns are compared and any of them may be
  // written.
  entry(Command::OrderDeleteTicked, 0, QStringLiteral("선택_삭제"), "주문등록", "삭제", AllSteps(), AllSteps(),
        "A deleted line takes every step with it: none done since is lost unasked.");
  entry(Command::OrderDeleteList, 0, QStringLiteral("주문목록별 일괄삭제"), "주문등록", "삭제", AllSteps(), AllSteps(),
        "As the delete of ticked lines, for every line of the list.");
  return t;
}

QString CommandText(Command command, int attempt) {
  // The command as its enum value, with the attempt in brackets when nonzero; value 3 with attempt
  // 2 gives 명령 3(2차), and attempt 0 gives just 명령 3.
  return QStringLiteral("명령 %1%2").arg(static_cast<int>(command)).arg(attempt ? QStringLiteral("(%1차)").arg(attempt) : QString());
}
}  // namespace

const Steps& AllSteps() {
  // ColumnsOf(Steps), StepOf and StandsOnColumns all walk this order, so the columns they gather
  // run attempts 1 to 3, receipt, release, payment.
  static const Steps all{A1, A2, A3, Receipt, Release, Payment};
  return all;
}

// Casts the value Stock::ByAttempt picks among 0, 1 and 2, so the three attempt steps must stay
// the Step values 0, 1 and 2.
Step AttemptStep(int attempt) { return static_cast<Step>(Stock::ByAttempt(attempt, 0, 1, 2)); }

QString StepName(Step step) {
  switch (step) {
    case Step::Attempt1: return QStringLiteral("1차 발주");
    case Step::Attempt2: return QStringLiteral("2차 발주");
    case Step::Attempt3: return QStringLiteral("3차 발주");
    case Step::Receipt: return QStringLiteral("입고");
    case Step::Release: return QStringLiteral("출고");
    case Step::Payment: return QStringLiteral("입금");
  }
  return {};
}

QStringList ColumnsOf(Step step) {
  switch (step) {
    case Step::Attempt1: return Stock::AttemptColumns(1);
    case Step::Attempt2: return Stock::AttemptColumns(2);
    case Step::Attempt3: return Stock::AttemptColumns(3);
    case Step::Receipt: return {QStringLiteral("odipgo"), QStringLiteral("odipgoamount")};
    case Step::Release: return Stock::ReleaseColumns();
    case Step::Payment: return {QStringLiteral("odpayment"), QStringLiteral("odpaymentdate")};
  }
  return {};
}

// Walks AllSteps, not steps, so the columns come out in step order and a step listed twice adds
// its columns once.
QStringList ColumnsOf(const Steps& steps) {
  QStringList columns;
  for (Step s : AllSteps())
    if (steps.contains(s)) columns << ColumnsOf(s);
  return columns;
}

// Compares without case; a column of no step gives nullopt, which Refuse and StandsOnColumns pass
// over.
std::optional<Step> StepOf(const QString& column) {
  for (Step s : AllSteps())
    if (ColumnsOf(s).contains(column, Qt::CaseInsensitive)) return s;
  return std::nullopt;
}

// Whether the list showed the step done. The test reads the step's marker column in the shown
// PurchaseAttempts state: the placed column for an attempt, odchulgo for release, the payment date
// for payment. The step counts as done when that column differs from what the same column reads as
// when NULL.
bool ShownDone(Step step, const FormEdit::Loaded& shown) {
  QString column;
  switch (step) {
    case Step::Attempt1: column = Stock::AttemptPlacedColumn(1); break;
    case Step::Attempt2: column = Stock::AttemptPlacedColumn(2); break;
    case Step::Attempt3: column = Stock::AttemptPlacedColumn(3); break;
    case Step::Receipt: column = QStringLiteral("odipgo"); break;
    case Step::Release: column = QStringLiteral("odchulgo"); break;
    case Step::Payment: column = QStringLiteral("odpaymentdate"); break;
  }
  const QStringList columns = FormEdit::Columns(FormEdit::Table::PurchaseAttempts);
  const QStringList parts = shown.state.split(u',');
  const qsizetype at = columns.indexOf(column);
  // A column not in the table, a state whose part count does not match the columns, or an empty
  // part all count as not done.
  if (at < 0 || parts.size() != columns.size() || parts[at].isEmpty()) return false;
  // The state of the column as NULL, as the list reads an open step.
  const QString open =
      FormEdit::StateOf(FormEdit::Table::PurchaseAttempts, shown.key, {}, {{column, QVariant()}}).state.split(u',').value(at);
  return parts[at] != open;
}

const QList<Entry>& Entries() {
  // Built on first use; a static local is initialised once.
  static const QList<Entry> entries = Declarations();
  return entries;
}

const Entry& Of(Command command, int attempt) {
  for (const Entry& e : Entries()) {
    if (e.command != command || e.attempt != attempt) continue;
    // A step written and not built on would be written over whatever was done since.
    for (Step s : e.writes)
      if (!e.buildsOn.contains(s))
        throw AppError(QStringLiteral("%1: %2 단계는 이 명령이 기대는 단계로 선언되지 않았는데 쓰는 단계로 선언되었습니다.")
                           .arg(e.name, StepName(s)));
    return e;
  }
  // No entry matches this command and attempt, for example ViewSupplierBatch with attempt 2.
  throw AppError(QStringLiteral("주문건의 단계를 선언하지 않은 명령입니다: %1").arg(CommandText(command, attempt)));
}

QStringList BuiltOnColumns(Command command, int attempt) { return ColumnsOf(Of(command, attempt).buildsOn); }

// Columns of no step pass; the first column of a step the command does not write throws, naming
// the step and the column.
void Refuse(Command command, int attempt, const QStringList& written) {
  const Entry& e = Of(command, attempt);
  for (const QString& column : written) {
    const std::optional<Step> step = StepOf(column);
    if (step && !e.writes.contains(*step))
      throw AppError(QStringLiteral("%1: %2 단계(%3)는 이 명령이 쓰는 단계로 선언되지 않았습니다.")
                         .arg(e.name, StepName(*step), column));
  }
}

// Splits the built-on steps' columns: along holds those of steps the written columns touch, and
// standing holds the rest. For example, ScanReceipt writing only odipgo has Receipt along, and
// attempts 1 to 3, Release and Payment standing, although it may write Release.
StandsOn StandsOnColumns(Command command, int attempt, const QStringList& written) {
  const Entry& e = Of(command, attempt);
  Steps writing;
  for (const QString& column : written)
    if (const std::optional<Step> step = StepOf(column); step && !writing.contains(*step)) writing << *step;
  StandsOn on;
  for (Step s : AllSteps()) {
    if (!e.buildsOn.contains(s)) continue;
    (writing.contains(s) ? on.along : on.standing) << ColumnsOf(s);
  }
  return on;
}

namespace {
// The columns minus those in left, compared without case.
QStringList Without(const QStringList& columns, const QStringList& left) {
  QStringList kept;
  for (const QString& c : columns)
    if (!left.contains(c, Qt::CaseInsensitive)) kept << c;
  return kept;
}
}  // namespace

// The shown state with the parts of steps the command does not build on blanked, so a comparison
// ignores them; columns of no step keep their parts. An empty state, or one whose part count does
// not match the table's columns, is returned unchanged.
FormEdit::Loaded ComparedState(Command command, int attempt, FormEdit::Table table, const FormEdit::Loaded& shown) {
  const Entry& e = Of(command, attempt);
  const QStringList columns = FormEdit::Columns(table);
  QStringList parts = shown.state.split(u',');
  if (shown.isEmpty() || parts.size() != columns.size()) return shown;
  for (int i = 0; i < columns.size(); ++i) {
    const std::optional<Step> step = StepOf(columns[i]);
    if (step && !e.buildsOn.contains(*step)) parts[i].clear();
  }
  return {shown.key, shown.name, parts.join(u',')};
}

namespace {
// The listed line locked, and what changed of the columns since its list read it (nullopt: gone).
std::optional<FormEdit::ChangedRow> ColumnsChangedSince(SqlConnection& db, const TLoginContext& login,
                                                        const Stock::ListedLine& line, const QStringList& columns) {
  // With columns to compare, ChangedSinceListed does the lock and the comparison.
  if (!columns.isEmpty()) return Stock::ChangedSinceListed(db, login, line, columns);
  // Nothing to compare: the line is still locked and found.
  if (!Stock::LockOrderLine(db, login, line.ref)) return std::nullopt;
  Stock::RefuseUnlisted(line);
  // Found with nothing compared means no change, so callers go on to write.
  return FormEdit::ChangedRow{line.over.key, line.over.name, {}, false, false};
}
}  // namespace

std::optional<FormEdit::ChangedRow> ChangedSince(SqlConnection& db, const TLoginContext& login, Command command,
                                                 int attempt, const Stock::ListedLine& line) {
  // Compares exactly the columns of the steps the command builds on.
  return ColumnsChangedSince(db, login, line, BuiltOnColumns(command, attempt));
}

// Each line gets its own InTransaction call, so lines are written one by one. A line counts as
// Gone unless it is found, and as Idle when idle says so. It counts as Changed when a built-on
// column changed since, and otherwise as write returns.
Stock::ListedBatch OverLines(SqlConnection& db, const TLoginContext& login, Command command, int attempt,
                             const std::vector<Stock::ListedLine>& lines, const LineWrite& write,
                             const LineDone& done, const LineIdle& idle) {
  // Lines of other offices are refused for the whole batch before any line is touched.
  Stock::RefuseOtherOfficesOf(db, login, lines, Of(command, attempt).verb);
  Stock::ListedBatch batch;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const Stock::ListedLine& line = lines[static_cast<size_t>(i)];
    FormEdit::ChangedRow named{line.over.key, line.over.name, {}};
    Outcome outcome = Outcome::Gone;
    Stock::InTransaction(db, [&] {
      const std::optional<FormEdit::ChangedRow> changes = ChangedSince(db, login, command, attempt, line);
      if (!changes) return;
      // Idle is asked before the changes are looked at, so an idle line is reported idle even if
      // it changed, and it is named with its changes.
      if (idle && idle(i)) {
        named = *changes;
        outcome = Outcome::Idle;
        return;
      }
      if (!changes->changes.isEmpty()) {
        named = *changes;
        outcome = Outcome::Changed;
        return;
      }
      // write is called only for a found line with no change since; a Refused outcome is counted
      // in no list.
      outcome = write(i);
    });
    switch (outcome) {
      case Outcome::Done: ++batch.done; break;
      case Outcome::Idle: batch.idle << named; break;
      case Outcome::Changed: batch.changed << named; break;
      case Outcome::Gone: batch.gone << named; break;
      case Outcome::Refused: break;
    }
    // Called after the line's transaction, with its final outcome.
    if (done) done(i, outcome);
  }
  return batch;
}

// Refuses columns of undeclared steps, then updates over `over`; when the update does not store,
// its question becomes the error.
FormEdit::Loaded WriteListed(SqlConnection& db, const TLoginContext& login, Command command, int attempt,
                             const Stock::LineRef& line, const FormEdit::Loaded& over, const FormEdit::Values& values) {
  Refuse(command, attempt, Stock::ColumnsOf(values));
  const FormEdit::Outcome o =
      FormEdit::Update(db, FormEdit::Table::PurchaseAttempts, &login, over, StrToInt(line.idx), values);
  // Locked and compared as listed before: the write stores.
  if (!o.stored) throw AppError(o.question);
  return o.now;
}

// Writes one line, looping until it is stored, passed over, gone or declined. Each pass locks the
// line in a transaction and plans the supplier over `over`. A change since to a standing step
// passes the line over; otherwise the written steps are updated. When the update or a supplier
// correction needs an answer, a yes moves `over` or `told` to the state just reported and the loop
// tries again. A no returns Declined, and with no ask the question is thrown.
Wrote WriteLine(SqlConnection& db, const TLoginContext& login, Command command, int attempt, const Stock::LineRef& line,
                FormEdit::Loaded& loaded, const FormEdit::Values& values, const FormEdit::Ask& ask,
                FormEdit::ChangedRow* passedOver, Stock::AttemptFound* found) {
  Refuse(command, attempt, Stock::ColumnsOf(values));
  Stock::RefuseOtherOfficesLines(db, login, {line}, Of(command, attempt).verb);
  Stock::RefuseUnlisted({line, loaded});
  const QStringList builtOn = BuiltOnColumns(command, attempt);
  const StandsOn on = StandsOnColumns(command, attempt, Stock::ColumnsOf(values));
  // Stays as the list showed it: standing steps are always compared with this, adjusted only by an
  // answered correction, while `over` moves with each yes.
  const FormEdit::Loaded shown = loaded;
  // What the written columns are compared with (moved on when the clerk said 예 to a change since), and the
  // state a correction question told the clerk of.
  FormEdit::Loaded over = loaded, told;
  for (;;) {
    Stock::SupplierPlan plan;
    FormEdit::Outcome outcome;
    bool gone = false;
    std::optional<FormEdit::ChangedRow> refused;
    Stock::InTransaction(db, [&] {
      if (!Stock::LockOrderLine(db, login, line)) {
        gone = true;
        return;
      }
      plan = Stock::PlanSupplier(db, login, line.idx, over, values, told);
      // A NotEmptied plan stops the whole write with the NotEmptiedText error.
      if (plan.kind == Stock::SupplierPlan::NotEmptied)
        throw AppError(Stock::NotEmptiedText({Stock::OrderRow(over, plan.now)}));
      // Nothing and Correct plans leave the transaction without writing; both are handled after
      // it.
      if (plan.kind != Stock::SupplierPlan::Write) return;
      // The steps it stands on without writing them, as shown (or as a correction question told of them): a
      // change since is passed over, never written under.
      const FormEdit::Loaded basis =
          plan.told.isEmpty() ? shown : FormEdit::Adopt(FormEdit::Table::PurchaseAttempts, shown, told, plan.told);
      if (!on.standing.isEmpty() &&
          !FormEdit::ChangedSince(db, FormEdit::Table::PurchaseAttempts, &login, basis, on.standing).isEmpty()) {
        // Named with everything done since of the steps it builds on.
        refused = FormEdit::ChangedRowSince(db, FormEdit::Table::PurchaseAttempts, &login, basis, builtOn);
        return;
      }
      // The steps it writes, whole: a change since of any of their columns is asked about.
      outcome = FormEdit::Update(db, FormEdit::Table::PurchaseAttempts, &login, plan.over, StrToInt(line.idx),
                                 plan.values, Without(on.along, Stock::ColumnsOf(plan.values)));
    });
    if (gone) {
      // Named by the key and name the list showed, with no changes.
      if (passedOver) *passedOver = FormEdit::ChangedRow{shown.key, shown.name, {}};
      return Wrote::Gone;
    }
    if (refused) {
      if (passedOver) *passedOver = *refused;
      return Wrote::PassedOver;
    }
    // Filled for every outcome after the transaction, including a correction that is about to be
    // asked.
    if (found) {
      found->placed = plan.placed;
      found->time = plan.now.time;
      found->supplier = plan.now.supplier;
    }
    // A Nothing plan writes nothing and counts as stored.
    if (plan.kind == Stock::SupplierPlan::Nothing) return Wrote::Stored;
    const bool correct = plan.kind == Stock::SupplierPlan::Correct;
    if (!correct && outcome.stored) {
      // loaded takes the stored values of the written and told columns, so a later write by the
      // caller stands over them.
      loaded = FormEdit::Adopt(FormEdit::Table::PurchaseAttempts, loaded, outcome.now,
                                 Stock::ColumnsOf(plan.values) + plan.told);
      return Wrote::Stored;
    }
    const QString question = correct
                                 ? Stock::CorrectionQuestion({Stock::OrderRow(over, plan.now)}, Stock::SupplierOf(values))
                                 : outcome.question;
    if (!ask) throw AppError(question);
    if (!ask(question)) {
      // A declined correction keeps the order's supplier; a declined change leaves kept untouched.
      if (found) found->kept = correct;
      return Wrote::Declined;
    }
    // Over what the clerk was just told of; a change after that is asked about again.
    if (correct)
      told = plan.now.state;
    else
      over = outcome.now;
  }
}

// Batch form of WriteLine, running in rounds until no line is pending. Each round is one
// transaction over the pending lines. It marks each line gone, refused, not emptied, stored or
// written, or queues it for the correction question or the changed question. After the transaction
// each question is asked once for all its lines. A yes puts those lines back into pending over the
// state just reported, and a no marks them declined.
Stock::Marked WriteLines(SqlConnection& db, const TLoginContext& login, Command command, int attempt,
                         std::vector<Stock::ListedLine>& lines, const FormEdit::Values& values,
                         const FormEdit::Ask& ask) {
  using FormEdit::Table;
  Refuse(command, attempt, Stock::ColumnsOf(values));
  Stock::RefuseOtherOfficesOf(db, login, lines, Of(command, attempt).verb);
  for (const Stock::ListedLine& line : lines) Stock::RefuseUnlisted(line);
  const StandsOn on = StandsOnColumns(command, attempt, Stock::ColumnsOf(values));
  const QString supplier = Stock::SupplierOf(values);
  Stock::Marked marked;
  QList<FormEdit::ChangedRow> gone;
  QHash<int, FormEdit::Loaded> told;  // by line: the state its correction question read, answered 예
  QList<int> pending;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) pending << i;
  while (!pending.isEmpty()) {
    // Lines to ask about: whose order stands, and whose written step changed since the list (each as now).
    QList<int> correct, changed;
    QList<FormEdit::ChangedRow> correctRows, changedRows;
    QList<FormEdit::Loaded> correctSeen, changedSeen;
    Stock::InTransaction(db, [&] {
      for (int i : pending) {
        Stock::ListedLine& line = lines[static_cast<size_t>(i)];
        // A line received, released or paid since the list read it keeps its supplier as it was received or
        // paid: named, not written.
        const std::optional<FormEdit::ChangedRow> steps = ColumnsChangedSince(db, login, line, on.standing);
        if (!steps) {
          marked.out.gone << i;
          gone << FormEdit::ChangedRow{line.over.key, line.over.name, {}};
          continue;
        }
        if (!steps->changes.isEmpty()) {
          marked.refused << *steps;
          continue;
        }
        // told.value(i) is empty for a line whose correction has not been answered yet.
        const Stock::SupplierPlan plan =
            Stock::PlanSupplier(db, login, line.ref.idx, line.over, values, told.value(i));
        if (plan.kind == Stock::SupplierPlan::NotEmptied) {
          marked.notEmptied << Stock::OrderRow(line.over, plan.now);
          continue;
        }
        if (plan.kind == Stock::SupplierPlan::Correct) {
          correct << i;
          correctRows << Stock::OrderRow(line.over, plan.now);
          correctSeen << plan.now.state;
          continue;
        }
        if (plan.kind == Stock::SupplierPlan::Nothing) {
          marked.out.stored << i;
          marked.placed.insert(i, plan.now.time);
          continue;
        }
        // A line not placed is written over the steps it writes as the list showed them, whole; one whose order
        // stands, over the order as the clerk was told of it.
        QStringList compared = Stock::ColumnsOf(plan.values) + plan.told;
        // A line not placed also compares its along steps' other columns, so the whole step is
        // checked.
        if (!plan.placed) compared << Without(on.along, compared);
        const FormEdit::ChangedRow since =
            FormEdit::ChangedRowSince(db, Table::PurchaseAttempts, &login, plan.over, compared);
        if (!since.changes.isEmpty()) {
          changed << i;
          changedRows << since;
          // The line as it is now becomes its basis if the clerk says yes.
          changedSeen << Stock::LineNow(db, login, line.ref);
          continue;
        }
        const FormEdit::Outcome o =
            FormEdit::Update(db, Table::PurchaseAttempts, &login, plan.over, StrToInt(line.ref.idx), plan.values);
        // Locked and compared above: the write stores.
        if (!o.stored) throw AppError(o.question);
        // The clerk was told of the compared columns too: the next write stands on them as they are now.
        line.over = FormEdit::Adopt(Table::PurchaseAttempts, line.over, o.now, compared);
        marked.out.stored << i;
        // placed records the plan's time for lines whose order stands.
        if (plan.placed) marked.placed.insert(i, plan.now.time);
      }
    });
    // Only lines answered yes come back for the next round.
    pending.clear();
    const auto askAbout = [&](const QList<int>& rows, const QString& question, const QList<FormEdit::Loaded>& seen,
                              bool correction) {
      if (rows.isEmpty()) return;
      if (!ask) throw AppError(question);
      if (!ask(question)) {
        marked.out.declined << rows;
        return;
      }
      // Over what the clerk was just told of; a change after that is asked about again.
      for (qsizetype k = 0; k < rows.size(); ++k)
        (correction ? told[rows[k]] : lines[static_cast<size_t>(rows[k])].over) = seen[k];
      pending << rows;
    };
    // The correction question is asked first, then the changed one; without ask, the first
    // question that has lines is thrown.
    askAbout(correct, Stock::CorrectionQuestion(correctRows, supplier), correctSeen, true);
    askAbout(changed, FormEdit::ChangedRowsText(Table::PurchaseAttempts, changedRows, false), changedSeen, false);
  }
  // Retry rounds append out of order, so the stored lines are sorted back into line order.
  std::sort(marked.out.stored.begin(), marked.out.stored.end());
  if (!gone.isEmpty()) {
    QStringList names;
    // Each gone line is named by RowsText, all in one message.
    for (const FormEdit::ChangedRow& g : gone) names << FormEdit::RowsText(Table::PurchaseAttempts, {g});
    marked.out.goneText =
        QStringLiteral("주문건이(가) 다른 곳에서 삭제되어 쓰지 않았습니다: %1").arg(names.join(QStringLiteral(", ")));
  }
  return marked;
}

// Text only for PassedOver and Gone, built as a one-line batch for PassedOverText; other outcomes
// give the empty text.
QString NotWrittenText(Wrote wrote, const FormEdit::ChangedRow& row, const QString& verb) {
  if (wrote != Wrote::PassedOver && wrote != Wrote::Gone) return {};
  Stock::ListedBatch one;
  (wrote == Wrote::Gone ? one.gone : one.changed) << row;
  return Stock::PassedOverText(one, verb, {});
}

}  // namespace LineSteps
