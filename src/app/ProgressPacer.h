#pragma once
// Long loops on the main thread show their progress and let the window repaint, but not after every
// row: a repaint per row would cost more than the row itself.
#include <QElapsedTimer>

#include "platform/TransactionGate.h"

class ProgressPacer {
 public:
  explicit ProgressPacer(int intervalMs = 40) : interval_(intervalMs) { timer_.start(); }
  // True when the progress should be shown now (the first call, then once per interval, or when forced).
  bool due(bool force = false) {
    if (force || first_ || timer_.elapsed() >= interval_) {
      first_ = false;
      timer_.restart();
      return true;
    }
    return false;
  }
  // Shows what was set and handles pending input and paint events; while a database transaction is
  // open, input waits until it has ended (see TransactionGate).
  static void pump() { TransactionGate::pump(); }

 private:
  QElapsedTimer timer_;
  int interval_;
  bool first_ = true;
};
