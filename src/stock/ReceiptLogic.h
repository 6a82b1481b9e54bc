#pragma once
// Receiving order lines and cancelling receipts, without widgets. A receipt changes the order line
// and the office's stock row together in one transaction; the line is read with a row lock first,
// so that a line is received once however many stations scan it, and only a line of the login
// office is touched (the maker's office too changes only its own lines and stock).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/FormEdit.h"
#include "stock/PurchaseAttempts.h"
#include "stock/StockCommon.h"

class SqlConnection;
struct TLoginContext;

namespace Receipt {

enum class Outcome {
  Done,         // received (or its receipt cancelled)
  AlreadyDone,  // received before (for a cancel: neither received nor released): nothing changed
  NotFound,     // no line of the login office with that key and row key: nothing changed
  Changed,      // a step done on the line since its list read it (Result::changes): nothing changed
};

// The office's stock row of the line's ISBN after the change (the first, should there be several).
struct StockRow {
  bool exists = false;
  QString number;  // mngcode
  QString count;   // stock
  qint64 idx = 0;
};

struct Result {
  Outcome outcome = Outcome::NotFound;
  // The line as stored afterwards.
  QDateTime receiptTime;  // null when not received
  int receivedCopies = 0;
  QDateTime releaseTime;  // null when not released
  int releasedCopies = 0;
  StockRow stock;
  // The line's attempts and steps as stored afterwards, for the list that shows it (empty when not found or
  // changed since).
  FormEdit::Loaded now;
  // Outcome::Changed: the line and what was done since the list read it, as the messages name it (whose the
  // changes are, too).
  FormEdit::ChangedRow changed;
};

// Whether a receipt takes the copies from the office's stock row.
enum class StockMode { Lower, Keep };

// The scanned receipt: copies of one line at the time: receipt time and copies; the office's stock row of the
// line's stored ISBN (its key or its twin) loses the copies (StockMode::Lower), or, when the office keeps no
// stock row of it, the line is released at the same time with the same copies (unless a release stands
// already, which stays as it is). Only over the steps its list showed (LineSteps::Command::ScanReceipt): a
// line whose purchase, receipt, release or payment changed since is left as it is (Changed). A line received
// already is left as it is. Throws AppError for fewer than one copy (before any statement) and when a
// statement fails (nothing is kept).
Result ReceiveLine(SqlConnection& db, const TLoginContext& login, const Stock::ListedLine& line, int copies,
                   const QDateTime& time, StockMode mode = StockMode::Lower);
// What the receipt popup says of a line it left as it was (Changed, NotFound).
QString ScanPassedOverText(const Result& result);

// Cancels the receipt and the release of one line as its list showed them: both times NULL, both quantities
// 0, and the stock row gets back the copies the receipt took from it that are still there (not released).
// A line whose steps the cancel builds on (LineSteps::Command::ReceiptCancel) changed since the list read it is
// left as it is (Changed). Throws AppError when a statement fails (nothing is kept).
Result CancelReceipt(SqlConnection& db, const TLoginContext& login, const Stock::ListedLine& line);

// Called after each line's transaction: its index among the lines and what became of it.
using LineDone = std::function<void(int index, const Result& result)>;

// The batch receipt: one copy of each line, each line in its own transaction, all at one time, only over the
// steps its list showed (LineSteps::Command::BatchReceipt: a line changed since is passed over, named). Lines
// committed before a failure stay; the failure is thrown.
Stock::ListedBatch ReceiveLines(SqlConnection& db, const TLoginContext& login,
                                const std::vector<Stock::ListedLine>& lines, const QDateTime& time, StockMode mode,
                                const LineDone& done = {});
// The batch cancel, each line in its own transaction (CancelReceipt).
Stock::ListedBatch CancelLines(SqlConnection& db, const TLoginContext& login, const std::vector<Stock::ListedLine>& lines,
                               const LineDone& done = {});

// The messages of the receipt window: the count done, then the lines passed over, named.
QString BatchReceiptQuestion();
QString BatchReceiptSummary(const Stock::ListedBatch& batch);
QString CancelSummary(const Stock::ListedBatch& batch);

}  // namespace Receipt
