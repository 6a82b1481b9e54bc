#include "stock/PurchaseAttempts.h"

#include <QHash>
#include <algorithm>

#include "app/GlobalVar.h"
#include "app/StoredRows.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace Stock {

namespace {
QString Pick(int attempt, const char* first, const char* second, const char* third) {
  const char* names[] = {first, second, third};
  return QString::fromLatin1(names[ByAttempt(attempt, 0, 1, 2)]);
}
}  // namespace

int ByAttempt(int attempt, int first, int second, int third) {
  switch (attempt) {
    case 1: return first;
    case 2: return second;
    case 3: return third;
    default: throw AppError(QStringLiteral("발주차수 %1 은(는) 없습니다.").arg(attempt));
  }
}

int AttemptOf(int value, int first, int second, int third) {
  if (value == first) return 1;
  if (value == second) return 2;
  if (value == third) return 3;
  return 0;
}

QString AttemptTimeColumn(int attempt) { return Pick(attempt, "odbalju", "odbalju2", "odbalju3"); }
QString AttemptSupplierColumn(int attempt) { return Pick(attempt, "odbaljucom", "odbaljucom2", "odbaljucom3"); }
QString AttemptPlacedColumn(int attempt) { return Pick(attempt, "odbaljuplaced", "odbaljuplaced2", "odbaljuplaced3"); }
QString AttemptCauseColumn(int attempt) { return Pick(attempt, "odcause1", "odcause2", "odcause3"); }
QString AttemptMemoColumn(int attempt) { return Pick(attempt, "odcausememo1", "odcausememo2", "odcausememo3"); }

QVariant NullTime() { return QVariant(QMetaType::fromType<QDateTime>()); }

QString TimeCell(const QDateTime& t) {
  return t.isNull() ? QString() : FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t);
}

QString AttemptSupplierStatement(int attempt) {
  Binds unused;
  return QStringLiteral("update OrderDetailMng_2 set %1 = :ODBALJUCOM , %2 = :chdate\r\n")
             .arg(AttemptSupplierColumn(attempt), AttemptTimeColumn(attempt)) +
         LineCondition({QString(), QStringLiteral("0")}, OfficeScope::LoginOffice, TLoginContext{}, unused);
}

void RefuseUnlisted(const ListedLine& line) {
  // The state names the row a write goes to: it must be the line's.
  if (line.over.isEmpty() || line.over.key != QString::number(StrToInt(line.ref.idx)))
    throw AppError(FormEdit::NotLoadedText(FormEdit::Table::PurchaseAttempts));
}

QStringList AttemptColumns(int attempt) {
  QStringList c{AttemptSupplierColumn(attempt), AttemptTimeColumn(attempt)};
  if (attempt == 1) c << QStringLiteral("odbaljunum");
  return c << AttemptPlacedColumn(attempt);
}

QStringList PaidBeforeColumns() {
  return {QStringLiteral("odprevbaljunum"), QStringLiteral("odprevpayment"), QStringLiteral("odprevpaymentdate")};
}

QStringList ReceiptColumns() {
  return {QStringLiteral("odipgo"), QStringLiteral("odipgoamount"), QStringLiteral("odchulgo"),
          QStringLiteral("odchulgoamount")};
}

QStringList ReleaseColumns() { return {QStringLiteral("odchulgo"), QStringLiteral("odchulgoamount")}; }

QStringList StepColumns() { return ReceiptColumns() << QStringLiteral("odpayment") << QStringLiteral("odpaymentdate"); }

namespace {
// A column as the questions name it: its caption in the declaration, and the value.
QString Named(const QString& column, const QString& value) {
  for (const FormEdit::Column& c : FormEdit::Of(FormEdit::Table::PurchaseAttempts).columns)
    if (c.name == column) return QStringLiteral("%1 「%2」").arg(c.caption, value);
  throw AppError(QStringLiteral("OrderDetailMng_2: 선언하지 않은 칸입니다: %1").arg(column));
}
}  // namespace

AttemptNow ReadAttempt(SqlConnection& db, const TLoginContext& login, const QString& idx, int attempt) {
  const QString supplier = AttemptSupplierColumn(attempt), time = AttemptTimeColumn(attempt);
  const Row r = db.rows(QStringLiteral("select %1, %2, %3, odbaljunum, odipgo, odipgoamount, odchulgo, odchulgoamount, "
                                       " odpayment, odpaymentdate from OrderDetailMng_2 where idx = :idx")
                            .arg(supplier, time, AttemptPlacedColumn(attempt)),
                        {{QStringLiteral(":idx"), StrToInt(idx)}})
                    .value(0);
  AttemptNow now;
  now.supplier = r.value(0);
  now.time = r.value(1);
  now.placed = r.value(2) == QStringLiteral("y");
  QStringList order;
  if (attempt == 1) order << Named(QStringLiteral("odbaljunum"), r.value(3));
  order << Named(supplier, r.value(0)) << Named(time, r.value(1));
  if (!r.value(4).isEmpty())
    order << Named(QStringLiteral("odipgo"), r.value(4)) << Named(QStringLiteral("odipgoamount"), r.value(5));
  if (!r.value(6).isEmpty())
    order << Named(QStringLiteral("odchulgo"), r.value(6)) << Named(QStringLiteral("odchulgoamount"), r.value(7));
  if (!r.value(9).isEmpty() || !r.value(8).isEmpty())
    order << Named(QStringLiteral("odpayment"), r.value(8)) << Named(QStringLiteral("odpaymentdate"), r.value(9));
  now.order = order.join(QStringLiteral(", "));
  now.state = LineNow(db, login, {QString(), idx});
  return now;
}

std::unique_ptr<FormEdit::OwnWorkWatch> WatchListedLines(const FormEdit::ListedRows& listed) {
  const auto lines = [](const QString& table) {
    return table.compare(QStringLiteral("OrderDetailMng_2"), Qt::CaseInsensitive) == 0;
  };
  const FormEdit::ListedRows* held = &listed;
  return std::make_unique<FormEdit::OwnWorkWatch>(
      [held, lines](const QString& table, const QString& key) { return lines(table) && held->contains(key); },
      [held, lines](const QString& table) { return lines(table) ? held->keys() : QStringList(); },
      [](const FormEdit::OwnWork&) {});
}

std::optional<FormEdit::ChangedRow> ChangedSinceListed(SqlConnection& db, const TLoginContext& login,
                                                       const ListedLine& line, const QStringList& columns) {
  if (!LockOrderLine(db, login, line.ref)) return std::nullopt;
  RefuseUnlisted(line);
  return FormEdit::ChangedRowSince(db, FormEdit::Table::PurchaseAttempts, &login, line.over, columns);
}

FormEdit::Loaded LineNow(SqlConnection& db, const TLoginContext& login, const LineRef& line) {
  return FormEdit::StoredNow(db, FormEdit::Table::PurchaseAttempts, line.idx, &login);
}

QString LinesText(const QString& why, const QList<FormEdit::ChangedRow>& rows) {
  if (rows.isEmpty()) return {};
  return QStringLiteral("%1 건은 %2:\r\n%3")
      .arg(rows.size())
      .arg(why, FormEdit::RowsText(FormEdit::Table::PurchaseAttempts, rows));
}

QString ChangedLinesText(const QString& elsewhere, const QString& here, const QList<FormEdit::ChangedRow>& rows,
                         const QString& between) {
  QList<FormEdit::ChangedRow> others, own;
  for (const FormEdit::ChangedRow& row : rows) (row.own && !row.other ? own : others) << row;
  QStringList parts;
  for (const QString& part : {LinesText(elsewhere, others), LinesText(here, own)})
    if (!part.isEmpty()) parts << part;
  return parts.join(between);
}

QString PassedOverText(const ListedBatch& batch, const QString& verb, const QString& idleWhy) {
  QStringList parts;
  for (const QString& part :
       {ChangedLinesText(
            QStringLiteral("목록을 불러온 뒤에 다른 곳에서 고쳐져 %1하지 않았습니다. 다시 불러와 확인해 주세요").arg(verb),
            QStringLiteral("목록을 불러온 뒤에 이 자리에서 한 작업으로 바뀌어 %1하지 않았습니다. 다시 불러와 확인해 주세요").arg(verb),
            batch.changed),
        LinesText(idleWhy, batch.idle),
        LinesText(QStringLiteral("다른 곳에서 삭제되어 %1하지 않았습니다").arg(verb), batch.gone)})
    if (!part.isEmpty()) parts << part;
  return parts.join(QStringLiteral("\r\r"));
}

bool LockOrderLine(SqlConnection& db, const TLoginContext& login, const LineRef& line) {
  Binds b;
  const QString where = LineCondition(line, OfficeScope::LoginOffice, login, b);
  return !db.rows(QStringLiteral("select idx from OrderDetailMng_2 ") + where + QStringLiteral(" for update"), b)
              .isEmpty();
}

QStringList ColumnsOf(const FormEdit::Values& values) {
  QStringList names;
  for (const auto& [name, value] : values) names << name;
  return names;
}

FormEdit::Values SupplierValues(int attempt, const QString& supplier, const QDateTime& time) {
  return {{AttemptSupplierColumn(attempt), BindText(supplier)},
          {AttemptTimeColumn(attempt), time.isNull() ? NullTime() : QVariant(time)}};
}

namespace {
using FormEdit::Table;

// The attempt whose supplier a write sets, and that supplier; 0 when it sets none.
int SupplierAttemptOf(const FormEdit::Values& values, QString* supplier = nullptr) {
  for (const auto& [name, value] : values)
    for (int a = 1; a <= kAttempts; ++a)
      if (name == AttemptSupplierColumn(a)) {
        if (supplier) *supplier = value.toString();
        return a;
      }
  return 0;
}

FormEdit::Values Without(const FormEdit::Values& values, const QString& column) {
  FormEdit::Values kept;
  for (const auto& v : values)
    if (v.first != column) kept.push_back(v);
  return kept;
}

// What the correction question names of a line whose order stands, which 예 writes over: the attempt and
// the steps that followed it.
QStringList ToldColumns(int attempt) { return AttemptColumns(attempt) + StepColumns(); }

// One line of a supplier write, in the caller's transaction with the line locked: what to write over which
// state, or why not. The supplier of an attempt whose order stands is written alone (the order keeps its
// time), and only once the clerk was told of the order as it is now (`told`, the state the question read);
// the same supplier again is nothing to write. Builds on: the written columns as the list showed them (with,
// for a line not placed, whether it is placed), or the order and its steps as the question named them.
// Writes: the supplier, and the time only of an attempt not placed.
struct Planned {
  enum Kind { Write, Correct, NotEmptied, Nothing } kind = Write;
  FormEdit::Values values;
  FormEdit::Loaded over;  // what the write compares with
  QStringList told;       // the columns the correction question named, which the write stands on too
  bool placed = false;
  AttemptNow now;
};
Planned Plan(SqlConnection& db, const TLoginContext& login, const QString& idx, const FormEdit::Loaded& over,
             const FormEdit::Values& values, const FormEdit::Loaded& told) {
  Planned p;
  p.values = values;
  p.over = over;
  QString supplier;
  const int a = SupplierAttemptOf(values, &supplier);
  if (a == 0) return p;
  p.now = ReadAttempt(db, login, idx, a);
  p.placed = p.now.placed;
  if (!p.placed) return p;
  p.values = Without(values, AttemptTimeColumn(a));
  if (supplier == p.now.supplier) {
    p.values = Without(p.values, AttemptSupplierColumn(a));
    if (p.values.empty()) p.kind = Planned::Nothing;
    return p;
  }
  if (supplier.isEmpty()) {
    p.kind = Planned::NotEmptied;
    return p;
  }
  if (told.isEmpty() || !FormEdit::ChangedSince(db, Table::PurchaseAttempts, &login, told, ToldColumns(a)).isEmpty()) {
    p.kind = Planned::Correct;
    return p;
  }
  p.told = ToldColumns(a);
  p.over = FormEdit::Adopt(Table::PurchaseAttempts, over, told, p.told);
  return p;
}

FormEdit::ChangedRow OrderRow(const FormEdit::Loaded& over, const AttemptNow& now) {
  return {over.key, over.name, {now.order}};
}
}  // namespace

QString CorrectionQuestion(const QList<FormEdit::ChangedRow>& rows, const QString& supplier) {
  return QStringLiteral("발주된 주문건 %1건의 발주처를 「%2」(으)로 고칩니다:\r\n%3\r\n"
                        "발주는 그대로 두고 발주처만 고칩니다(새로 발주하지 않습니다). 다른 발주처로 다시 발주하려면 "
                        "먼저 발주취소하세요.\r\n발주처를 고치시겠습니까?")
      .arg(rows.size())
      .arg(supplier, FormEdit::RowsText(Table::PurchaseAttempts, rows));
}

QString NotEmptiedText(const QList<FormEdit::ChangedRow>& rows) {
  return LinesText(QStringLiteral("발주된 주문건이라 발주처를 비우지 않았습니다. 발주를 취소하려면 발주취소를 누르세요"),
                   rows);
}

FormEdit::Written WriteAttempt(SqlConnection& db, const TLoginContext& login, const LineRef& line,
                               FormEdit::Loaded& loaded, const FormEdit::Values& values, const FormEdit::Ask& ask,
                               AttemptFound* found) {
  RefuseOtherOfficesLines(db, login, {line}, QStringLiteral("수정"));
  QString supplier;
  SupplierAttemptOf(values, &supplier);
  const qint64 idx = StrToInt(line.idx);
  FormEdit::Loaded over = loaded, told;
  for (;;) {
    Planned plan;
    FormEdit::Outcome outcome;
    InTransaction(db, [&] {
      if (!LockOrderLine(db, login, line)) throw AppError(NoLineChangedText());
      plan = Plan(db, login, line.idx, over, values, told);
      if (plan.kind == Planned::NotEmptied) throw AppError(NotEmptiedText({OrderRow(over, plan.now)}));
      if (plan.kind == Planned::Write)
        outcome = FormEdit::Update(db, Table::PurchaseAttempts, &login, plan.over, idx, plan.values);
    });
    if (found) {
      found->placed = plan.placed;
      found->time = plan.now.time;
      found->supplier = plan.now.supplier;
    }
    if (plan.kind == Planned::Nothing) return FormEdit::Written::Stored;
    const bool correct = plan.kind == Planned::Correct;
    if (!correct && outcome.stored) {
      loaded = FormEdit::Adopt(Table::PurchaseAttempts, loaded, outcome.now, ColumnsOf(plan.values) + plan.told);
      return FormEdit::Written::Stored;
    }
    const QString question = correct ? CorrectionQuestion({OrderRow(over, plan.now)}, supplier) : outcome.question;
    if (!ask) throw AppError(question);
    if (!ask(question)) {
      if (found) found->kept = correct;
      return FormEdit::Written::Declined;
    }
    // Over what the clerk was just told of; a change after that is asked about again.
    (correct ? told : over) = correct ? plan.now.state : outcome.now;
  }
}

Marked WriteAttempts(SqlConnection& db, const TLoginContext& login, std::vector<ListedLine>& lines,
                     const FormEdit::Values& values, const FormEdit::Ask& ask, const QStringList& alsoCompared) {
  RefuseOtherOfficesOf(db, login, lines, QStringLiteral("수정"));
  for (const ListedLine& line : lines) RefuseUnlisted(line);
  QString supplier;
  const int attempt = SupplierAttemptOf(values, &supplier);
  Marked marked;
  QList<FormEdit::ChangedRow> gone;
  QHash<int, FormEdit::Loaded> told;  // by line: the state its correction question read, answered 예
  QList<int> pending;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) pending << i;
  while (!pending.isEmpty()) {
    // Lines to ask about: whose order stands, and whose attempt changed since the list (each as now).
    QList<int> correct, changed;
    QList<FormEdit::ChangedRow> correctRows, changedRows;
    QList<FormEdit::Loaded> correctSeen, changedSeen;
    InTransaction(db, [&] {
      for (int i : pending) {
        ListedLine& line = lines[i];
        // A line received, released or paid since the list read it keeps its supplier as it was received or
        // paid: named, not written.
        const std::optional<FormEdit::ChangedRow> steps = ChangedSinceListed(db, login, line, StepColumns());
        if (!steps) {
          marked.out.gone << i;
          gone << FormEdit::ChangedRow{line.over.key, line.over.name, {}};
          continue;
        }
        if (!steps->changes.isEmpty()) {
          marked.refused << *steps;
          continue;
        }
        const Planned plan = Plan(db, login, line.ref.idx, line.over, values, told.value(i));
        if (plan.kind == Planned::NotEmptied) {
          marked.notEmptied << OrderRow(line.over, plan.now);
          continue;
        }
        if (plan.kind == Planned::Correct) {
          correct << i;
          correctRows << OrderRow(line.over, plan.now);
          correctSeen << plan.now.state;
          continue;
        }
        if (plan.kind == Planned::Nothing) {
          marked.out.stored << i;
          marked.placed.insert(i, plan.now.time);
          continue;
        }
        // A line not placed is written over the attempt the list showed, while it stays unplaced; one whose
        // order stands, over the order as the clerk was told of it.
        QStringList compared = ColumnsOf(plan.values) + plan.told;
        if (!plan.placed) {
          compared << alsoCompared;
          if (attempt) compared << AttemptPlacedColumn(attempt);
        }
        const FormEdit::ChangedRow since =
            FormEdit::ChangedRowSince(db, Table::PurchaseAttempts, &login, plan.over, compared);
        if (!since.changes.isEmpty()) {
          changed << i;
          changedRows << since;
          changedSeen << LineNow(db, login, line.ref);
          continue;
        }
        const FormEdit::Outcome o =
            FormEdit::Update(db, Table::PurchaseAttempts, &login, plan.over, StrToInt(line.ref.idx), plan.values);
        // Locked and compared above: the write stores.
        if (!o.stored) throw AppError(o.question);
        // The clerk was told of the compared columns too: the next write stands on them as they are now.
        line.over = FormEdit::Adopt(Table::PurchaseAttempts, line.over, o.now, compared);
        marked.out.stored << i;
        if (plan.placed) marked.placed.insert(i, plan.now.time);
      }
    });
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
      for (qsizetype k = 0; k < rows.size(); ++k) (correction ? told[rows[k]] : lines[rows[k]].over) = seen[k];
      pending << rows;
    };
    askAbout(correct, CorrectionQuestion(correctRows, supplier), correctSeen, true);
    askAbout(changed, FormEdit::ChangedRowsText(Table::PurchaseAttempts, changedRows, false), changedSeen, false);
  }
  std::sort(marked.out.stored.begin(), marked.out.stored.end());
  if (!gone.isEmpty()) {
    QStringList names;
    for (const FormEdit::ChangedRow& g : gone) names << FormEdit::RowsText(Table::PurchaseAttempts, {g});
    marked.out.goneText = QStringLiteral("주문건이(가) 다른 곳에서 삭제되어 쓰지 않았습니다: %1").arg(names.join(QStringLiteral(", ")));
  }
  return marked;
}

QString WrittenText(const QString& okText, const Marked& marked, qsizetype meant) {
  QString text = StoredRows::DoneText(okText, marked.out.stored.size(), meant, QStringLiteral("수정"));
  if (!marked.out.goneText.isEmpty()) text += QStringLiteral("\r\n") + marked.out.goneText;
  const QString refused = ChangedLinesText(
      QStringLiteral("목록을 불러온 뒤에 다른 곳에서 입고, 출고 또는 입금되어 수정하지 않았습니다. 다시 불러와 확인해 주세요"),
      QStringLiteral("목록을 불러온 뒤에 이 자리에서 입고, 출고 또는 입금되어 수정하지 않았습니다. 다시 불러와 확인해 주세요"),
      marked.refused, QStringLiteral("\r\n"));
  if (!refused.isEmpty()) text += QStringLiteral("\r\n") + refused;
  if (!marked.notEmptied.isEmpty()) text += QStringLiteral("\r\n") + NotEmptiedText(marked.notEmptied);
  return text;
}

FormEdit::Written SetLineSupplier(SqlConnection& db, const TLoginContext& login, const LineRef& line, int attempt,
                                  const QString& supplier, const QDateTime& time, FormEdit::Loaded& loaded,
                                  const FormEdit::Ask& ask, AttemptFound* found) {
  const FormEdit::WorkName work(QStringLiteral("발주처 수정"));
  return WriteAttempt(db, login, line, loaded, SupplierValues(attempt, supplier, time), ask, found);
}

}  // namespace Stock
