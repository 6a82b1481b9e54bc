#include "stock/PurchaseAttempts.h"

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
  return c;
}

QStringList ReceiptColumns() {
  return {QStringLiteral("odipgo"), QStringLiteral("odipgoamount"), QStringLiteral("odchulgo"),
          QStringLiteral("odchulgoamount")};
}

QStringList ReleaseColumns() { return {QStringLiteral("odchulgo"), QStringLiteral("odchulgoamount")}; }

QStringList StepColumns() { return ReceiptColumns() << QStringLiteral("odpayment") << QStringLiteral("odpaymentdate"); }

bool OrderStands(const QString& number, const QString& time) {
  // "bj" yymmddhhnnss zzz, and the time as a list reads it: yyyy-mm-dd hh:nn:ss.
  const QString t = Trim(time);
  if (!number.startsWith(QStringLiteral("bj")) || number.size() < 14 || t.size() != 19) return false;
  const QString made = t.mid(2, 2) + t.mid(5, 2) + t.mid(8, 2) + t.mid(11, 2) + t.mid(14, 2) + t.mid(17, 2);
  return number.mid(2, 12) == made;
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

FormEdit::Written WriteAttempt(SqlConnection& db, const TLoginContext& login, const LineRef& line,
                               FormEdit::Loaded& loaded, const FormEdit::Values& values, const FormEdit::Ask& ask) {
  RefuseOtherOfficesLines(db, login, {line}, QStringLiteral("수정"));
  const qint64 idx = StrToInt(line.idx);
  FormEdit::Loaded written = loaded;
  const FormEdit::Written w = FormEdit::Save(written, ask, [&](const FormEdit::Loaded& over) {
    FormEdit::Outcome outcome;
    InTransaction(db, [&] {
      if (!LockOrderLine(db, login, line)) throw AppError(NoLineChangedText());
      outcome = FormEdit::Update(db, FormEdit::Table::PurchaseAttempts, &login, over, idx, values);
    });
    return outcome;
  });
  if (w == FormEdit::Written::Stored)
    loaded = FormEdit::MovedOn(FormEdit::Table::PurchaseAttempts, loaded, written, ColumnsOf(values));
  return w;
}

Marked WriteAttempts(SqlConnection& db, const TLoginContext& login, std::vector<ListedLine>& lines,
                     const FormEdit::Values& values, const FormEdit::Ask& ask, const QStringList& alsoCompared) {
  RefuseOtherOfficesOf(db, login, lines, QStringLiteral("수정"));
  for (const ListedLine& line : lines) RefuseUnlisted(line);
  Marked marked;
  // A line received, released or paid since the list read it keeps its supplier as it was received or paid:
  // named, not written.
  QList<int> open;
  InTransaction(db, [&] {
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
      const std::optional<FormEdit::ChangedRow> changes = ChangedSinceListed(db, login, lines[i], StepColumns());
      if (changes && !changes->changes.isEmpty())
        marked.refused << *changes;
      else
        open << i;
    }
  });
  QList<FormEdit::RowWrite> rows;
  // The steps are compared in the write too: one done between that look and the write is asked about.
  for (int i : open) rows << FormEdit::RowWrite{lines[i].over, values, false, alsoCompared + StepColumns()};
  FormEdit::RowsOutcome out = FormEdit::SaveRows(db, FormEdit::Table::PurchaseAttempts, &login, rows, ask);
  for (int k : out.stored)
    // The clerk was told of the compared columns too: the next write stands on them as they are now.
    lines[open[k]].over = FormEdit::MovedOn(FormEdit::Table::PurchaseAttempts, lines[open[k]].over, rows[k].over,
                                            ColumnsOf(values) + alsoCompared);
  // By the lines' own indexes.
  for (QList<int>* indexes : {&out.stored, &out.declined, &out.gone})
    for (int& k : *indexes) k = open[k];
  marked.out = out;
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
  return text;
}

FormEdit::Written SetLineSupplier(SqlConnection& db, const TLoginContext& login, const LineRef& line, int attempt,
                                  const QString& supplier, const QDateTime& time, FormEdit::Loaded& loaded,
                                  const FormEdit::Ask& ask) {
  const FormEdit::WorkName work(QStringLiteral("발주처 수정"));
  return WriteAttempt(db, login, line, loaded, SupplierValues(attempt, supplier, time), ask);
}

}  // namespace Stock
