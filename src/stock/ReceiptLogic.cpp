#include "stock/ReceiptLogic.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include "app/FormEdit.h"
#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "stock/PurchaseAttempts.h"

using namespace Stock;

namespace Receipt {

namespace {

// The line as it is stored, read with a row lock that lasts until the transaction ends.
struct StoredLine {
  bool found = false;
  QString isbn;
  QDateTime receiptTime;
  int receivedCopies = 0;
  QVariant takenFromStock;  // NULL: not recorded
  QDateTime releaseTime;
  int releasedCopies = 0;
};

StoredLine LockLine(SqlConnection& db, const TLoginContext& login, const LineRef& line) {
  Binds b;
  const QString where = LineCondition(line, OfficeScope::LoginOffice, login, b);
  QSqlQuery q = db.query(QStringLiteral("select odisbn, odipgo, odipgoamount, odipgostock, odchulgo, odchulgoamount "
                                        " from OrderDetailMng_2 ") +
                             where + QStringLiteral(" for update"),
                         b);
  StoredLine s;
  if (!q.next()) return s;
  s.found = true;
  s.isbn = q.value(0).toString();
  s.receiptTime = q.value(1).toDateTime();
  s.receivedCopies = q.value(2).toInt();
  s.takenFromStock = q.value(3);
  s.releaseTime = q.value(4).toDateTime();
  s.releasedCopies = q.value(5).toInt();
  return s;
}

// The office's stock row of the line's book: under its ISBN key or its twin, the first stored (a line
// written 9788936434120 and a stock row written 8936434128 are one book).
StockRow ReadStock(SqlConnection& db, const TLoginContext& login, const QString& isbn, bool lock) {
  StockRow s;
  if (IsbnLookupKeys(isbn).isEmpty()) return s;
  Binds b;
  const QString own = OfficeCondition(OfficeScope::LoginOffice, login, QStringLiteral("VorevAro"), b);
  const Rows rows = db.rows(QStringLiteral("select mngcode, stock, idx from VorevAro where 1=1") + own +
                                IsbnTwinCondition(QStringLiteral("isbn"), isbn, b) + QStringLiteral(" order by idx") +
                                (lock ? QStringLiteral(" for update") : QString()),
                            b);
  if (rows.isEmpty()) return s;
  s.exists = true;
  s.number = rows.first().value(0);
  s.count = rows.first().value(1);
  s.idx = rows.first().value(2).toLongLong();
  return s;
}

// Adds copies (negative: takes them) to the office's stock row. The station's open forms and lists that hold
// the row follow the change as the receipt's, or its cancel's.
void ChangeStock(SqlConnection& db, const TLoginContext& login, const StockRow& row, int copies) {
  FormEdit::OwnWrite changed(db, FormEdit::Table::Stock, copies < 0 ? QStringLiteral("입고처리") : QStringLiteral("입고취소"));
  changed.before({QString::number(row.idx)}, {QStringLiteral("stock")});
  Binds b{{QStringLiteral(":stock"), copies}, {QStringLiteral(":idx"), row.idx}};
  const QString own = OfficeTables::WriteCondition(login, QStringLiteral("VorevAro"), b);
  db.exec(QStringLiteral("update VorevAro set stock = stock + :stock where idx = :idx") + own, b);
  changed.after();
}

// The line update must change the one line that was read; anything else undoes the transaction. The
// station's open lists that hold the line are told of it as `what`.
void UpdateLine(SqlConnection& db, const TLoginContext& login, const LineRef& line, const QString& set, Binds b,
                const QString& what) {
  FormEdit::OwnWrite changed(db, FormEdit::Table::WholeOrderLines, what);
  changed.before({line.idx}, {QStringLiteral("odipgo"), QStringLiteral("odipgoamount"), QStringLiteral("odchulgo"),
                              QStringLiteral("odchulgoamount")});
  const QString where = LineCondition(line, OfficeScope::LoginOffice, login, b);
  if (db.exec(set + where, b) != 1) throw AppError(NoLineChangedText());
  changed.after();
}

Result Stored(const StoredLine& s, Outcome outcome, const StockRow& stock) {
  Result r;
  r.outcome = outcome;
  r.receiptTime = s.receiptTime;
  r.receivedCopies = s.receivedCopies;
  r.releaseTime = s.releaseTime;
  r.releasedCopies = s.releasedCopies;
  r.stock = stock;
  return r;
}

}  // namespace

namespace {

// Receives the line in the caller's transaction; over: what its list showed, which the receipt goes by.
Result ReceiveLocked(SqlConnection& db, const TLoginContext& login, const LineRef& line, const FormEdit::Loaded* over,
                     int copies, const QDateTime& time, StockMode mode) {
  Result result;
  StoredLine s = LockLine(db, login, line);
  if (!s.found) return result;
  if (over) {
    RefuseUnlisted({line, *over});
    const FormEdit::ChangedRow since =
        FormEdit::ChangedRowSince(db, FormEdit::Table::PurchaseAttempts, &login, *over, StepColumns());
    result.changes = since.changes;
    result.changedHere = since.own && !since.other;
    if (!result.changes.isEmpty()) {
      result.outcome = Outcome::Changed;
      return result;
    }
  }
  if (!s.receiptTime.isNull()) {
    result = Stored(s, Outcome::AlreadyDone, ReadStock(db, login, s.isbn, false));
    result.now = LineNow(db, login, line);
    return result;
  }
  const StockRow before = ReadStock(db, login, s.isbn, true);
  const int taken = before.exists && mode == StockMode::Lower ? copies : 0;
  Binds b{{QStringLiteral(":ODIPGO"), time},
          {QStringLiteral(":ODIPGOAMOUNT"), copies},
          {QStringLiteral(":ODIPGOSTOCK"), taken}};
  QString set = QStringLiteral(
      "update OrderDetailMng_2 set odipgo = :ODIPGO, odipgoamount = :ODIPGOAMOUNT, odipgostock = :ODIPGOSTOCK ");
  // A book the office does not stock goes straight on to the customer; a release that stands stays.
  if (!before.exists && s.releaseTime.isNull()) {
    set += QStringLiteral(", odchulgo = :odchulgo, odchulgoamount = :odchulgoamount ");
    b.emplace_back(QStringLiteral(":odchulgo"), time);
    b.emplace_back(QStringLiteral(":odchulgoamount"), copies);
    s.releaseTime = time;
    s.releasedCopies = copies;
  }
  UpdateLine(db, login, line, set, b, QStringLiteral("입고처리"));
  if (taken > 0) ChangeStock(db, login, before, -taken);
  s.receiptTime = time;
  s.receivedCopies = copies;
  result = Stored(s, Outcome::Done, ReadStock(db, login, s.isbn, false));
  result.now = LineNow(db, login, line);
  return result;
}

}  // namespace

Result ReceiveLine(SqlConnection& db, const TLoginContext& login, const LineRef& line, int copies,
                   const QDateTime& at, StockMode mode) {
  if (copies < 1) throw AppError(QStringLiteral("입고수량은 1 이상이어야 합니다."));
  // The time as the column keeps it, in whole seconds.
  const QDateTime time = at.addMSecs(-at.time().msec());
  RefuseOtherOfficesLines(db, login, {line}, QStringLiteral("입고"));
  Result result;
  InTransaction(db, [&] { result = ReceiveLocked(db, login, line, nullptr, copies, time, mode); });
  return result;
}

Result CancelReceipt(SqlConnection& db, const TLoginContext& login, const ListedLine& line) {
  RefuseOtherOfficesLines(db, login, {line.ref}, QStringLiteral("입고 취소"));
  Result result;
  InTransaction(db, [&] {
    StoredLine s = LockLine(db, login, line.ref);
    if (!s.found) return;
    RefuseUnlisted(line);
    // A receipt, release or payment done since the list read the line is not undone unasked.
    const FormEdit::ChangedRow since =
        FormEdit::ChangedRowSince(db, FormEdit::Table::PurchaseAttempts, &login, line.over, StepColumns());
    result.changes = since.changes;
    result.changedHere = since.own && !since.other;
    if (!result.changes.isEmpty()) {
      result.outcome = Outcome::Changed;
      return;
    }
    if (s.receiptTime.isNull() && s.releaseTime.isNull()) {
      result = Stored(s, Outcome::AlreadyDone, ReadStock(db, login, s.isbn, false));
      result.now = LineNow(db, login, line.ref);
      return;
    }
    // What the receipt took (a receipt that did not record it took its copies from a stock row), less the
    // copies released since, which left with the customer.
    int taken = 0;
    if (!s.receiptTime.isNull()) taken = s.takenFromStock.isNull() ? s.receivedCopies : s.takenFromStock.toInt();
    const int giveBack = std::max(0, taken - (s.releaseTime.isNull() ? 0 : s.releasedCopies));
    UpdateLine(db, login, line.ref,
               QStringLiteral("update OrderDetailMng_2 set odipgo = :ODIPGO, odipgoamount = 0, odipgostock = NULL, "
                              " odchulgo = :ODCHULGO, odchulgoamount = 0 "),
               {{QStringLiteral(":ODIPGO"), NullTime()}, {QStringLiteral(":ODCHULGO"), NullTime()}},
               QStringLiteral("입고취소"));
    if (giveBack != 0) {
      const StockRow row = ReadStock(db, login, s.isbn, true);
      if (row.exists) ChangeStock(db, login, row, giveBack);
    }
    StoredLine after;
    result = Stored(after, Outcome::Done, ReadStock(db, login, s.isbn, false));
    result.now = LineNow(db, login, line.ref);
  });
  return result;
}

namespace {
// Counts a line's outcome into the batch: done, or passed over by name.
void Count(Stock::ListedBatch& batch, const ListedLine& line, const Result& r) {
  const FormEdit::ChangedRow named{line.over.key, line.over.name, r.changes, r.changedHere, !r.changedHere};
  switch (r.outcome) {
    case Outcome::Done: ++batch.done; break;
    case Outcome::AlreadyDone: batch.idle << named; break;
    case Outcome::NotFound: batch.gone << named; break;
    case Outcome::Changed: batch.changed << named; break;
  }
}
}  // namespace

Stock::ListedBatch ReceiveLines(SqlConnection& db, const TLoginContext& login, const std::vector<ListedLine>& lines,
                                const QDateTime& at, StockMode mode, const LineDone& done) {
  RefuseOtherOfficesOf(db, login, lines, QStringLiteral("입고"));
  const QDateTime time = at.addMSecs(-at.time().msec());
  Stock::ListedBatch batch;
  for (size_t i = 0; i < lines.size(); ++i) {
    Result r;
    InTransaction(db, [&] { r = ReceiveLocked(db, login, lines[i].ref, &lines[i].over, 1, time, mode); });
    Count(batch, lines[i], r);
    if (done) done(static_cast<int>(i), r);
  }
  return batch;
}

Stock::ListedBatch CancelLines(SqlConnection& db, const TLoginContext& login, const std::vector<ListedLine>& lines,
                               const LineDone& done) {
  RefuseOtherOfficesOf(db, login, lines, QStringLiteral("입고 취소"));
  Stock::ListedBatch batch;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Result r = CancelReceipt(db, login, lines[i]);
    Count(batch, lines[i], r);
    if (done) done(static_cast<int>(i), r);
  }
  return batch;
}

QString BatchReceiptQuestion() {
  return QStringLiteral(
      "일괄 입고처리 합니다.\r\n\r\n일괄입고처리시 재고수량을 MINUS(-) 업데이트 할것인지 \r\n\r\n"
      "여부를 체크확인해 주세요. 진행할까요? ");
}

namespace {
QString WithPassedOver(const QString& text, const QString& passed) {
  return passed.isEmpty() ? text : text + QStringLiteral("\r\r") + passed;
}
}  // namespace

QString BatchReceiptSummary(const Stock::ListedBatch& batch) {
  return WithPassedOver(QStringLiteral("일괄입고 %1 건 처리 완료!").arg(batch.done),
                        PassedOverText(batch, QStringLiteral("입고"), QStringLiteral("이미 입고된 주문건이라 입고하지 않았습니다")));
}

QString CancelSummary(const Stock::ListedBatch& batch) {
  return WithPassedOver(QStringLiteral("%1 건 입고 취소.").arg(batch.done),
                        PassedOverText(batch, QStringLiteral("취소"),
                                       QStringLiteral("입고도 출고도 되지 않은 주문건이라 취소할 것이 없었습니다")));
}

}  // namespace Receipt
