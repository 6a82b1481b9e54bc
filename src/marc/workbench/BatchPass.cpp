/*
 * Runs a batch edit over the work bench's ticked rows. TBatchPass::begin takes the active grid and
 * its ticked rows, and it must succeed before run does anything. run wraps the rows in a
 * TBenchWrite, whose TBenchLock disables the bench and refuses to close it while the pass lasts.
 * Each ticked row is read, split into lines, handed to the edit, and then either skipped or joined
 * and written back. BatchRun keeps the tally, and the static text helpers turn that tally into the
 * end message.
 */
#include "marc/workbench/BatchPass.h"

#include <QEvent>
#include <QWidget>

#include "app/BatchRun.h"
#include "app/WorkWindow.h"
#include "marc/record/RecordLines.h"
#include "marc/workbench/RecordRows.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"

// A null bench makes the lock do nothing. The earlier enabled state is kept, so a bench that was
// already disabled stays disabled afterwards.
TBenchLock::TBenchLock(QWidget* bench) : bench_(bench) {
  if (!bench_) return;
  wasEnabled_ = bench_->isEnabled();
  bench_->setEnabled(false);
  bench_->installEventFilter(this);
}

// bench_ is a QPointer, so nothing is touched when the bench was destroyed during the pass.
TBenchLock::~TBenchLock() {
  if (!bench_) return;
  bench_->removeEventFilter(this);
  bench_->setEnabled(wasEnabled_);
}

bool TBenchLock::eventFilter(QObject* watched, QEvent* e) {
  if (watched == bench_ && e->type() == QEvent::Close) {
    // The close is ignored and the event consumed, so the bench stays open while the lock lives.
    e->ignore();
    return true;
  }
  return false;
}

// dynamic_cast gives null both for a null bench and for a bench that is not a widget.
QWidget* BenchWidget(TRecordBench* bench) { return dynamic_cast<QWidget*>(bench); }

// apart_ records whether a bench was given at all, and the QPointer clears if that bench is
// destroyed. gone() therefore reports a bench that vanished, and never a bench that was null from
// the start.
TBenchWrite::TBenchWrite(QWidget* bench, TRecordRows* rows)
    : lock_(bench), bench_(bench), apart_(bench != nullptr), rows_(rows) {}

void TBenchWrite::checkOpen() const {
  if (gone()) throw AppError(QStringLiteral("마크다운로드 창이 닫혀 작업을 멈췄습니다."));
}

// The record is always written. Only the latest write with showInMemo is kept for the memo,
// because each one overwrites the one before.
void TBenchWrite::write(int row, const QString& text, bool showInMemo) {
  rows_->setRecord(row, text);
  if (!showInMemo) return;
  memo_ = text;
  memoRow_ = row;
  memoDue_ = true;
}

void TBenchWrite::showMemo() {
  // Once the bench apart is gone, no call reaches rows_.
  if (!memoDue_ || gone()) return;
  rows_->setMemoText(memo_);
  rows_->setCurrentRow(memoRow_);
  memoDue_ = false;
}

void TBenchWrite::repaint() {
  if (gone()) return;
  showMemo();
  rows_->repaintNow();
}

TBatchPass::TBatchPass(WorkWindow* window) : window_(window) {}

TBatchPass::~TBatchPass() = default;

QString TBatchPass::NoBenchText() {
  return QStringLiteral("마크다운로드 창이 열려 있지 않습니다. 마크다운로드 창에서 작업할 페이지를 연 뒤 다시 실행하세요.");
}

QString TBatchPass::NothingTickedText() { return QStringLiteral("일괄변환할 마크를 선택하지 않았습니다."); }

// bench_ is kept as a QPointer for run. A missing bench gives null rows, which begin(rows) reports
// with NoBenchText.
bool TBatchPass::begin() {
  TRecordBench* bench = RecordBench();
  bench_ = BenchWidget(bench);
  return begin(bench ? bench->ActiveRecordGrid() : nullptr);
}

bool TBatchPass::begin(TRecordRows* rows) {
  rows_ = rows;
  if (!rows_) {
    Dialogs::message(NoBenchText());
    return false;
  }
  // The ticked rows are counted once here, so ticks changed later do not affect the pass.
  ticked_ = rows_->tickedRows();
  if (ticked_.isEmpty()) {
    Dialogs::message(NothingTickedText());
    return false;
  }
  return true;
}

QString TBatchPass::EndText(const BatchTally& t, const QString& doneText) {
  QString text = doneText;
  // Parts are joined by a blank line, and an empty doneText leaves no separator in front of the
  // first part.
  const auto add = [&text](const QString& part) { text += (text.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + part; };
  // Counts appear only when some row was skipped or failed, or when the tally is not complete; a
  // clean pass shows doneText alone.
  if (t.skipped > 0 || t.failed > 0 || !t.complete()) add(CountsText(t));
  if (t.stopped) add(BatchRun::StoppedText(t));
  if (!t.error.isEmpty()) add(BatchRun::ErrorText(t));
  return text;
}

QString TBatchPass::CountsText(const BatchTally& t) {
  // A message box of thousands of lines helps no one: the first reasons, then how many more.
  QString counts = QStringLiteral("%1건 처리, %2건 건너뜀, %3건 실패").arg(t.done).arg(t.skipped).arg(t.failed);
  if (!t.reasons.isEmpty()) counts += QStringLiteral("\r\n") + FirstLines(t.reasons);
  return counts;
}

QString TBatchPass::FirstLines(const QStringList& lines, int shown) {
  // Example: 25 reasons with shown 20 gives the first 20 lines followed by "... 외 5건".
  if (lines.size() <= shown) return lines.join(QStringLiteral("\r\n"));
  return lines.mid(0, shown).join(QStringLiteral("\r\n")) +
         QStringLiteral("\r\n... 외 %1건").arg(lines.size() - shown);
}

bool TBatchPass::run(const std::function<void(TBatchRow&)>& edit, const QString& doneText, bool showInMemo) {
  return run(edit, [doneText](const BatchTally& t) { return EndText(t, doneText); }, showInMemo);
}

bool TBatchPass::run(const std::function<void(TBatchRow&)>& edit, const std::function<QString(const BatchTally&)>& endText,
                     bool showInMemo) {
  // Without a successful begin(rows) there are no rows, and run returns false without running or
  // showing a message.
  if (!rows_) return false;
  // The work bench is itself the window when it runs the pass; it needs no second lock.
  TBenchWrite out(bench_ && bench_ != window_ ? bench_.data() : nullptr, rows_);
  // A plain copy of the rows pointer for the row loop to use.
  TRecordRows* rows = rows_;
  BatchRun batch(window_);
  // Each progress step shows the pending memo and repaints the rows.
  batch.overlay().onProgress([&](int) { out.repaint(); });
  return batch.run(
      static_cast<int>(ticked_.size()),
      [&](BatchRun& b) {
        for (int i = 0; i < ticked_.size(); ++i) {
          const int r = ticked_[i];
          // i is the position in the ticked list; r + 1 gives the grid row counted from 1.
          b.row(i, r + 1);
          // Checked before each record is read, so a closed bench stops the pass with an error
          // before it touches the next row.
          out.checkOpen();
          TBatchRow row;
          row.row = r;
          // The record is read fresh for each row, so the edit always works on the current text of
          // column 21.
          row.lines = MarcLines::Split(rows->record(r));
          edit(row);
          // A skipped row keeps its record untouched and is counted with its reason.
          if (row.skipped) {
            b.skip(row.reason);
            continue;
          }
          out.write(r, MarcLines::Join(row.lines), showInMemo);
          b.done();
        }
      },
      [&](const BatchTally& t) {
        // The memo is brought up to date before the end message is built, so it shows the last
        // record written.
        out.showMemo();
        // With no endText function the end text is empty.
        return endText ? endText(t) : QString();
      });
}
