#pragma once
// A printing backend whose first `failures` jobs cannot start (their file lies in a missing folder).
#include <QPrinter>

#include "support/ScriptedPrinting.h"
#include "support/TestKit.h"

namespace StockTest {

// What Printing says when a sheet job cannot start.
inline QString SheetError() { return QStringLiteral("프린터가 인쇄를 시작하지 못했습니다."); }

class FailingPrinting : public ScriptedPrinting {
 public:
  int failures = 0;
  void prepare(QPrinter& printer) override {
    ScriptedPrinting::prepare(printer);
    if (failures > 0) {
      --failures;
      printer.setOutputFileName(TestKit::TempDir() + "/no-such-folder/sheet.pdf");
    }
  }
};

}  // namespace StockTest
