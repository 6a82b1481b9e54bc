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
#include "stock/LineSteps.h"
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

// Receives the line in the caller's transaction, which holds it locked and found as its list showed it.
Result ReceiveLocked(SqlConnection& db, const TLoginContext& login, const LineRef& line, int copies,
                     const QDateTime& time, StockMode mode) {
  Result result;
  StoredLine s = LockLine(db, login, line);
  if (!s.found) return result;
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

// Cancels the receipt in the caller's transaction, which holds the line locked and found as its list showed it.
Result CancelLocked(SqlConnection& db, const TLoginContext& login, const LineRef& line) {
  Result result;
  StoredLine s = LockLine(db, login, line);
  if (!s.found) return result;
  if (s.receiptTime.isNull() && s.releaseTime.isNull()) {
    result = Stored(s, Outcome::AlreadyDone, ReadStock(db, login, s.isbn, false));
    result.now = LineNow(db, login, line);
    return result;
  }
  // What the receipt took (a receipt that did not record it took its copies from a stock row), less the
  // copies released since, which left with the customer.
  int taken = 0;
  if (!s.receiptTime.isNull()) taken = s.takenFromStock.isNull() ? s.receivedCopies : s.takenFromStock.toInt();
  const int giveBack = std::max(0, taken - (s.releaseTime.isNull() ? 0 : s.releasedCopies));
  UpdateLine(db, login, line,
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
  result.now = LineNow(db, login, line);
  return result;
}

// The line's result from the loop's outcome: passed over, its named row; gone, not found.
void Passed(Result& r, LineSteps::Outcome outcome, const FormEdit::ChangedRow& named) {
  if (outcome == LineSteps::Outcome::Changed) {
    r = Result{};
    r.outcome = Outcome::Changed;
    r.changed = named;
  } else if (outcome == LineSteps::Outcome::Gone) {
    r = Result{};
    r.changed = named;
  }
}

// A line's work as the loop counts it.
LineSteps::Outcome Did(const Result& r) {
  return r.outcome == Outcome::Done ? LineSteps::Outcome::Done : LineSteps::Outcome::Idle;
}

// Runs the command over the lines, each line's result kept for done.
Stock::ListedBatch Over(SqlConnection& db, const TLoginContext& login, LineSteps::Command command,
                        const std::vector<ListedLine>& lines, const std::function<Result(const LineRef&)>& work,
                        const LineDone& done) {
  std::vector<Result> results(lines.size());
  return LineSteps::OverLines(
      db, login, command, 0, lines,
      [&](int i) {
        results[static_cast<size_t>(i)] = work(lines[static_cast<size_t>(i)].ref);
        return Did(results[static_cast<size_t>(i)]);
      },
      [&](int i, LineSteps::Outcome outcome) {
        Result& r = results[static_cast<size_t>(i)];
        Passed(r, outcome, {});
        if (done) done(i, r);
      });
}

}  // namespace

Result ReceiveLine(SqlConnection& db, const TLoginContext& login, const ListedLine& line, int copies,
                   const QDateTime& at, StockMode mode) {
  if (copies < 1) throw AppError(QStringLiteral("입고수량은 1 이상이어야 합니다."));
  // The time as the column keeps it, in whole seconds.
  const QDateTime time = at.addMSecs(-at.time().msec());
  Result result;
  const Stock::ListedBatch batch = LineSteps::OverLines(
      db, login, LineSteps::Command::ScanReceipt, 0, {line}, [&](int) {
        result = ReceiveLocked(db, login, line.ref, copies, time, mode);
        return Did(result);
      });
  if (!batch.changed.isEmpty()) Passed(result, LineSteps::Outcome::Changed, batch.changed.first());
  if (!batch.gone.isEmpty()) Passed(result, LineSteps::Outcome::Gone, batch.gone.first());
  return result;
}

QString ScanPassedOverText(const Result& result) {
  Stock::ListedBatch one;
  if (result.outcome == Outcome::Changed) one.changed << result.changed;
  if (result.outcome == Outcome::NotFound) one.gone << result.changed;
  return PassedOverText(one, QStringLiteral("입고"), {});
}

Result CancelReceipt(SqlConnection& db, const TLoginContext& login, const ListedLine& line) {
  Result result;
  const Stock::ListedBatch batch = CancelLines(db, login, {line}, [&](int, const Result& r) { result = r; });
  if (!batch.changed.isEmpty()) result.changed = batch.changed.first();
  return result;
}

Stock::ListedBatch ReceiveLines(SqlConnection& db, const TLoginContext& login, const std::vector<ListedLine>& lines,
                                const QDateTime& at, StockMode mode, const LineDone& done) {
  const QDateTime time = at.addMSecs(-at.time().msec());
  return Over(
      db, login, LineSteps::Command::BatchReceipt, lines,
      [&](const LineRef& ref) { return ReceiveLocked(db, login, ref, 1, time, mode); }, done);
}

Stock::ListedBatch CancelLines(SqlConnection& db, const TLoginContext& login, const std::vector<ListedLine>& lines,
                               const LineDone& done) {
  return Over(
      db, login, LineSteps::Command::ReceiptCancel, lines,
      [&](const LineRef& ref) { return CancelLocked(db, login, ref); }, done);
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
