#pragma once
// One batch of rows worked through on the main thread by a work window (uploads, batch conversions,
// batch author marks, the order desk's processing of ticked lines):
//   - the window is locked while it runs (and a busy overlay shows, where one is asked for); a second
//     batch on the same window is refused;
//   - progress is shown and the window repainted at a pace, not after every row;
//   - closing the window stops the batch after the row it is on; the window closes when it has ended;
//   - the rows done, skipped and failed are counted, with the reasons;
//   - the end message always comes, also when the work throws, and then names the row it was on.
//
//   BatchRun batch(this);
//   batch.progressBar(AdvProgressBar1).overlay();
//   batch.run(rows.size(), [&](BatchRun& b) {
//     for (int i = 0; i < rows.size(); ++i) {
//       b.row(i);                        // paced progress; stops here once the window was closed
//       if (nothingToDo(rows[i])) { b.skip(QStringLiteral("ISBN 없음")); continue; }
//       work(rows[i]);
//       b.done();
//     }
//   }, [](const BatchTally& t) { return BatchRun::EndText(t, QStringLiteral("일괄변환완료")); });
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/ProgressPacer.h"

class QLabel;
class QProgressBar;
class QWidget;
class WorkWindow;

// What a batch did.
struct BatchTally {
  int total = 0;
  int begun = 0;          // rows begun; a stop comes between rows, so these are all finished then
  int done = 0;
  int skipped = 0;
  int failed = 0;
  QStringList reasons;    // "n번째 행: ..." for each skipped or failed row, in order
  bool stopped = false;   // the window was closed: the batch stopped after the row it was on
  QString error;          // what ended the batch early; empty when nothing did
  int errorRow = 0;       // the row it was on then, as the user counts rows; 0: before the first row
  bool complete() const { return !stopped && error.isEmpty(); }
};

class BatchRun {
 public:
  explicit BatchRun(WorkWindow* window);
  ~BatchRun();
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  // A bar that shows the rows begun (range 0 .. total); shown while the batch runs.
  BatchRun& progressBar(QProgressBar* bar);
  // The busy overlay over the window while the batch runs.
  BatchRun& overlay(const QString& text = QStringLiteral("처리중입니다....."));
  // Called with the rows finished whenever the progress is shown (before the window repaints), for
  // counters and bars of the window's own.
  BatchRun& onProgress(std::function<void(int finished)> show);

  // Runs work over `total` rows with the window locked, then gives the tally to endText and shows what
  // it returns (nothing when it returns the empty text), whatever work did. False when the batch did not
  // run to its end (an error, a stop) or was refused; a refused start shows RefusedText() and runs
  // nothing.
  bool run(int total, const std::function<void(BatchRun&)>& work,
           const std::function<QString(const BatchTally&)>& endText);

  // ---- inside work ----
  // The row now begun (from 0, in the order of the batch); shownNumber is how the user counts it (a
  // grid row's number; 0: index + 1). Shows the progress when it is due and lets the window repaint;
  // once the window was asked to close it ends the batch here, after the row before.
  void row(int index, int shownNumber = 0);
  // The same for work that reports after each row: `finished` rows are done, the next one begins. The
  // progress of the last row always shows.
  void progress(int finished);
  // How the row begun last ended.
  void done();
  void skip(const QString& reason);
  void fail(const QString& reason);
  const BatchTally& tally() const { return tally_; }
  bool stopRequested() const { return stop_; }

  // ---- end texts ----
  // okText when the batch ran to its end; failText with "%1" replaced by the error (the error alone
  // when failText is empty) when it threw; StoppedText when the window was closed.
  // stoppedText, where given, replaces StoppedText (a batch in one transaction stores nothing then).
  static std::function<QString(const BatchTally&)> Texts(const QString& okText, const QString& failText,
                                                         const QString& stoppedText = {});
  // doneText, the counts when rows were skipped or failed (with their reasons), and how the batch ended
  // early if it did.
  static QString EndText(const BatchTally& t, const QString& doneText);
  // "n건 처리, n건 건너뜀, n건 실패" with one reason a line.
  static QString CountsText(const BatchTally& t);
  static QString StoppedText(const BatchTally& t);
  static QString ErrorText(const BatchTally& t);
  static QString RefusedText();

  // The batch running on the window, if any.
  static BatchRun* runningOn(const QWidget* window);

 private:
  friend class WorkWindow;
  // The window was asked to close: stop after this row and close the window at the end.
  void requestClose();
  void show(int finished);
  void stopHere();

  QPointer<WorkWindow> window_;
  QPointer<QProgressBar> bar_;
  QString overlayText_;
  QPointer<QLabel> overlay_;
  std::function<void(int)> onProgress_;
  ProgressPacer pacer_;
  BatchTally tally_;
  int shown_ = 0;
  bool stop_ = false;
  bool closeAtEnd_ = false;
  bool running_ = false;
};
