/*
 * Drives one batch of rows on a work window. run() registers itself as the window's batch_,
 * disables the window, shows the bar and overlay, and calls work. Work reports each row through
 * row() or progress() and its outcome through done(), skip() or fail(). A close goes through
 * requestClose(), which only sets flags; the next stopHere() throws the private BatchStopped,
 * which run() catches. run() then restores the window, builds the end text, shows it, and closes
 * the window if that was asked. The static texts put the end messages together from a tally.
 */
#include "app/BatchRun.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <exception>

#include "app/WorkWindow.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/TransactionGate.h"

namespace {
// Thrown by row() once the window was asked to close; never leaves run().
struct BatchStopped {};
}  // namespace

BatchRun::BatchRun(WorkWindow* window) : window_(window) {}

BatchRun::~BatchRun() {
  // The window's pointer is cleared only while it still names this batch, so a destroyed BatchRun
  // never stays registered.
  if (window_ && window_->batch_ == this) window_->batch_ = nullptr;
  delete overlay_;
}

BatchRun& BatchRun::progressBar(QProgressBar* bar) {
  bar_ = bar;
  return *this;
}

BatchRun& BatchRun::overlay(const QString& text) {
  overlayText_ = text;
  return *this;
}

BatchRun& BatchRun::onProgress(std::function<void(int)> show) {
  onProgress_ = std::move(show);
  return *this;
}

BatchRun* BatchRun::runningOn(const QWidget* window) {
  // Any widget that is not a WorkWindow reports no batch.
  const auto* w = qobject_cast<const WorkWindow*>(window);
  return w ? w->batch_ : nullptr;
}

void BatchRun::requestClose() {
  // Only flags are set here; the throw comes at the next stopHere(), so the row in hand finishes.
  stop_ = true;
  closeAtEnd_ = true;
}

void BatchRun::show(int finished) {
  if (bar_) bar_->setValue(finished);
  if (onProgress_) onProgress_(finished);
  // pump() lets the window repaint and handle events, which is how a close request can arrive in
  // the middle of work.
  ProgressPacer::pump();
}

void BatchRun::stopHere() {
  if (stop_) throw BatchStopped{};
}

bool BatchRun::run(int total, const std::function<void(BatchRun&)>& work,
                   const std::function<QString(const BatchTally&)>& endText) {
  WorkWindow* w = window_;
  if (!w) return false;
  // Refused both when this object is already running and when another batch is registered on the
  // window.
  if (running_ || w->batch_) {
    Dialogs::message(RefusedText());
    return false;
  }
  // Everything is reset so that one object can run several batches in turn.
  tally_ = BatchTally{};
  tally_.total = total;
  shown_ = 0;
  stop_ = closeAtEnd_ = false;
  running_ = true;
  w->batch_ = this;
  // A close stops the batch, also while a transaction holds every other window's.
  w->setProperty(TransactionGate::kCloseStopsBatch, true);
  const bool wasEnabled = w->isEnabled();
  w->setEnabled(false);
  if (bar_) {
    // A total of 0 still gets a range of 0..1, so the bar does not fall into Qt's busy mode
    // (minimum equal to maximum).
    bar_->setRange(0, std::max(total, 1));
    bar_->setValue(0);
    bar_->show();
  }
  // A null text means no overlay was asked for; overlay() with no argument supplies its default
  // text.
  if (!overlayText_.isNull()) {
    auto* o = new QLabel(overlayText_, w);
    o->setAlignment(Qt::AlignCenter);
    // Its own colours, so that the program's style sheet leaves it opaque.
    o->setStyleSheet(QStringLiteral("QLabel { background-color: #FFFFFF; color: #000000; border: 1px solid #808080; "
                                    "padding: 24px 48px; }"));
    o->adjustSize();
    // Centred on the window's size at this moment, e.g. window 800 wide and label 300 wide gives x
    // = 250.
    o->move((w->width() - o->width()) / 2, (w->height() - o->height()) / 2);
    o->raise();
    o->show();
    overlay_ = o;
  }
  w->repaint();

  try {
    work(*this);
  } catch (const BatchStopped&) {
    tally_.stopped = true;
  } catch (const std::exception& e) {
    tally_.error = ExceptionMessage(e);
    // shown_ is the user's number for the row begun last. After row(4), for example, an error
    // reports row 5, and the bar shows 4 rows finished.
    tally_.errorRow = shown_;
  } catch (...) {
    tally_.error = UnknownErrorText();
    tally_.errorRow = shown_;
  }

  // A batch that ended early after some rows shows how far it went, whatever the pace let through last.
  if (tally_.stopped && tally_.begun > 0) show(tally_.begun);
  else if (!tally_.error.isEmpty() && tally_.begun > 1) show(tally_.begun - 1);

  delete overlay_;
  // window_ is a QPointer, so if the window was destroyed during work, restoring it is skipped.
  if (window_) {
    window_->setEnabled(wasEnabled);
    window_->batch_ = nullptr;
    window_->setProperty(TransactionGate::kCloseStopsBatch, QVariant());
  }
  running_ = false;
  QString text;
  try {
    // An endText that throws still yields a message, its error text, so an end message still
    // comes.
    text = endText ? endText(tally_) : QString();
  } catch (const std::exception& e) {
    text = ExceptionMessage(e);
  }
  if (!text.isEmpty()) Dialogs::message(text);
  // The close waits until the batch is unregistered and its message has been shown.
  if (closeAtEnd_ && window_) window_->close();
  WorkWindow::workEnded();
  return tally_.complete();
}

void BatchRun::row(int index, int shownNumber) {
  // A stop already asked for ends the batch before this row begins. The second check catches a
  // close that arrives while show() pumps events.
  stopHere();
  if (pacer_.due()) show(index);
  // Closed while the window repainted: the row before was the last.
  stopHere();
  // For example, row(4) sets shown_ to 5 and row(4, 12) sets it to 12.
  shown_ = shownNumber > 0 ? shownNumber : index + 1;
  ++tally_.begun;
}

void BatchRun::progress(int finished) {
  tally_.begun = finished;
  // Reaching the total forces the display, e.g. progress(10) of 10 always shows 10 whatever the
  // pace.
  if (pacer_.due(tally_.total > 0 && finished >= tally_.total)) show(finished);
  stopHere();
  // The next row begins, if there is one.
  shown_ = finished + 1;
  // For example, progress(3) of 10 makes begun 4, while progress(10) of 10 leaves it at 10; with
  // no total it is always finished + 1.
  if (tally_.total <= 0 || finished < tally_.total) tally_.begun = finished + 1;
}

void BatchRun::done() { ++tally_.done; }

void BatchRun::skip(const QString& reason) {
  ++tally_.skipped;
  // For example, "5번째 행: ISBN 없음" for a skip after row(4).
  tally_.reasons << QStringLiteral("%1번째 행: %2").arg(shown_).arg(reason);
}

void BatchRun::fail(const QString& reason) {
  ++tally_.failed;
  tally_.reasons << QStringLiteral("%1번째 행: %2").arg(shown_).arg(reason);
}

// ---- end texts ----

std::function<QString(const BatchTally&)> BatchRun::Texts(const QString& okText, const QString& failText,
                                                          const QString& stoppedText) {
  return [okText, failText, stoppedText](const BatchTally& t) {
    // Stopped comes before error and error before ok; replace() substitutes every "%1" in
    // failText.
    if (t.stopped) return stoppedText.isEmpty() ? StoppedText(t) : stoppedText;
    if (!t.error.isEmpty()) return failText.isEmpty() ? t.error : QString(failText).replace(QStringLiteral("%1"), t.error);
    return okText;
  };
}

QString BatchRun::CountsText(const BatchTally& t) {
  QString text = QStringLiteral("%1건 처리, %2건 건너뜀, %3건 실패").arg(t.done).arg(t.skipped).arg(t.failed);
  for (const QString& r : t.reasons) text += QStringLiteral("\r\n") + r;
  return text;
}

QString BatchRun::StoppedText(const BatchTally& t) {
  // With no known total, the "out of total" part is dropped.
  if (t.total <= 0) return QStringLiteral("창을 닫아 작업을 멈췄습니다. %1건을 마쳤습니다.").arg(t.begun);
  return QStringLiteral("창을 닫아 작업을 멈췄습니다. 전체 %1건 중 %2건을 마쳤습니다.").arg(t.total).arg(t.begun);
}

QString BatchRun::ErrorText(const BatchTally& t) {
  // An errorRow of 0 means the failure came before the first row began.
  if (t.errorRow <= 0) return QStringLiteral("작업이 오류로 멈췄습니다.\r\n%1").arg(t.error);
  return QStringLiteral("%1번째 행에서 오류로 멈췄습니다.\r\n%2").arg(t.errorRow).arg(t.error);
}

QString BatchRun::EndText(const BatchTally& t, const QString& doneText) {
  QString text = doneText;
  // The blank-line separator goes in only after existing text, so an empty doneText starts with no
  // leading separator.
  auto add = [&text](const QString& part) { text += (text.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + part; };
  if (t.skipped > 0 || t.failed > 0) add(CountsText(t));
  if (t.stopped) add(StoppedText(t));
  if (!t.error.isEmpty()) add(ErrorText(t));
  return text;
}

QString BatchRun::RefusedText() { return QStringLiteral("이미 진행 중인 작업이 있습니다. 작업이 끝난 뒤 다시 실행하세요."); }
