#pragma once
// The frame of every batch conversion of the work bench's rows: the active grid taken when the button is
// pressed, its ticked rows, the form's own checks, the form locked with its busy overlay while column 21
// of each ticked row is rewritten line by line, and the end message, which also follows an error and
// then names the row. Nothing is stored in the database.
//
//   TBatchPass pass(this);
//   if (!pass.begin()) return;                     // no work bench, or nothing ticked
//   if (!check()) return;                          // the form's own checks
//   pass.run([&](TBatchRow& r) { edit(r.lines); }, QStringLiteral("일괄변환완료"));
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class BatchRun;
class QWidget;
class TRecordBench;
class TRecordRows;
class WorkWindow;
struct BatchTally;

// One ticked row while the pass edits it.
struct TBatchRow {
  int row = 0;            // the grid row (from 0)
  QStringList lines;      // column 21 split at CR LF, CR or LF; written back joined with CR LF
  bool skipped = false;   // leave column 21 as it was and count the row as skipped
  QString reason;
  void skip(const QString& why) {
    skipped = true;
    reason = why;
  }
};

// The work bench while a tool works on its rows: it cannot be used or closed, so the rows stay where
// the tool found them. Nothing happens for a null bench.
class TBenchLock : public QObject {
 public:
  explicit TBenchLock(QWidget* bench);
  ~TBenchLock() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QPointer<QWidget> bench_;
  bool wasEnabled_ = true;
};

// The widget of the work bench (or null when it is no widget).
QWidget* BenchWidget(TRecordBench* bench);

// The work bench's rows while a batch writes records into them: the bench locked when it is a window
// apart from the one that runs the batch, the stop when it was closed all the same, and the record memo
// showing the record last written whenever the window repaints and at the end (setting a memo after
// every row would cost far more than the row's own edit).
class TBenchWrite {
 public:
  // bench: the work bench's widget when it is a window apart; null when the rows are the running
  // window's own.
  TBenchWrite(QWidget* bench, TRecordRows* rows);
  // Throws AppError when the work bench apart was closed.
  void checkOpen() const;
  // The record into column 21 of the row; with showInMemo it is the record the memo shows next.
  void write(int row, const QString& text, bool showInMemo = true);
  // The memo shown with its row made current, so that an apply after the batch stores the record
  // where it belongs.
  void showMemo();
  // The memo shown and the rows repainted (on the batch's progress).
  void repaint();

 private:
  bool gone() const { return apart_ && !bench_; }
  TBenchLock lock_;
  QPointer<QWidget> bench_;
  bool apart_;
  TRecordRows* rows_;
  QString memo_;
  int memoRow_ = -1;
  bool memoDue_ = false;
};

class TBatchPass {
 public:
  // window: the window that runs the pass (a batch form, or the work bench itself); it is locked and
  // shows the overlay while the pass runs.
  explicit TBatchPass(WorkWindow* window);
  ~TBatchPass();

  // The active grid of the work bench and its ticked rows, counted now. False, with the message shown,
  // when there is no work bench or no ticked row.
  bool begin();
  // The same on a grid the caller took (the work bench's own handlers).
  bool begin(TRecordRows* rows);
  TRecordRows* rows() const { return rows_; }
  const QList<int>& ticked() const { return ticked_; }

  // The rows rewritten in the order they stand, each written back unless the edit skipped it, and
  // with showInMemo also shown in the record memo. endText makes the message shown at the end (see
  // EndText). False when the pass did not run to its end.
  bool run(const std::function<void(TBatchRow&)>& edit, const QString& doneText, bool showInMemo = false);
  bool run(const std::function<void(TBatchRow&)>& edit, const std::function<QString(const BatchTally&)>& endText,
           bool showInMemo = false);

  // doneText; the counts when rows were skipped or the pass ended early (with the first reasons); why it
  // ended early, naming the row.
  static QString EndText(const BatchTally& t, const QString& doneText);
  // "n건 처리, n건 건너뜀, n건 실패" and the first reasons.
  static QString CountsText(const BatchTally& t);
  // The lines of a list, the first `shown` of them and then how many more there are.
  static QString FirstLines(const QStringList& lines, int shown = 20);
  static QString NoBenchText();
  static QString NothingTickedText();

 private:
  WorkWindow* window_;
  QPointer<QWidget> bench_;
  TRecordRows* rows_ = nullptr;
  QList<int> ticked_;
};
