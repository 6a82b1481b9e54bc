#pragma once
// What the office console and the sales-notes console know of each other, so that neither needs the
// other's class.
#include <QString>

namespace ConsoleLinks {
struct Office {
  QString dept;
  QString code;
};
// The office in the open office console's panel; empty texts when the console is not open.
Office OfficeInPanel();
// Shows the sales-notes console, creating it when none is open.
void ShowSalesNotes();
}  // namespace ConsoleLinks
