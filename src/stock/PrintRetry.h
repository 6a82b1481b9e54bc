#pragma once
// Printing a sheet for work already stored: a failed print is offered again, never reported as a
// failure of the stored work.
#include <QString>
#include <functional>

namespace Stock {

// Runs print; when it throws, asks doneText + " 간지인쇄실패." + the error + whether to print again,
// and tries again while the answer is yes.
void PrintAfterCommit(const QString& doneText, const std::function<void()>& print);

}  // namespace Stock
