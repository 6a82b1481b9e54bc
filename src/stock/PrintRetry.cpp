/*
 * Runs a print callback and offers to try again after each std::exception, until it succeeds or
 * the clerk answers no.
 */
#include "stock/PrintRetry.h"

#include <exception>

#include "platform/AppError.h"
#include "platform/Dialogs.h"

namespace Stock {

void PrintAfterCommit(const QString& doneText, const std::function<void()>& print) {
  for (;;) {
    try {
      print();
      return;
    } catch (const std::exception& e) {
      if (!Dialogs::question(doneText + QStringLiteral(" 간지인쇄실패.\r\r") + ExceptionMessage(e) +
                             QStringLiteral("\r\r간지를 다시 인쇄할까요?")))
        return;
    }
  }
}

}  // namespace Stock
