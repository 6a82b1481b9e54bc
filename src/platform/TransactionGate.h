#pragma once
// While a database transaction is open, no user command may run: a click or a key in any window would
// run its statements inside the open transaction, or begin another one and so commit the open one. The
// gate opens with the first transaction and closes with the last:
//   - user input (mouse buttons, wheel, keys, shortcuts, menus, drag and drop) to any window is refused,
//     except to a dialog opened meanwhile; a close is refused, except for a window whose batch it stops
//     and one that waits for the work to end;
//   - the events that keep the windows painted (paint, timers, layout, posted calls) go on;
//   - a statement on the connection that holds the transaction, sent by a handler of an event delivered
//     after the transaction began (a timer, a posted call), is refused, so it can neither join nor end
//     the transaction.
#include <QString>

namespace TransactionGate {

// A window carrying this property (true) is running a batch that a close stops: its close goes through.
inline constexpr char kCloseStopsBatch[] = "folioarkCloseStopsBatch";
// A window carrying this property (true) takes its close too: while work runs, its close sends no statement,
// it only asks that work to stop and waits for its end (the main window, whose close ends the program).
inline constexpr char kCloseWaitsForWork[] = "folioarkCloseWaitsForWork";

// SqlConnection tells the gate when one of its transactions begins and ends.
void opened(const void* connection);
void closed(const void* connection);
// Some transaction is open.
bool active();
// The code now running was started by an event delivered after the connection's transaction began.
bool foreign(const void* connection);
// What such a statement is told.
QString foreignStatementText();

// Handles pending events; while a transaction is open, user input stays queued in the window system
// until it has ended. While a HoldEvents lives it handles none.
void pump();

// While one lives, pump() handles no events: a statement is on its way on a connection, and any handler
// run now could send another one on it.
class HoldEvents {
 public:
  HoldEvents();
  ~HoldEvents();
  HoldEvents(const HoldEvents&) = delete;
  HoldEvents& operator=(const HoldEvents&) = delete;
};

// Counts the events being delivered (the application's notify() holds one while it delivers).
class Delivery {
 public:
  Delivery();
  ~Delivery();
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;

 private:
  bool counted_;  // events of other threads do not count
};

}  // namespace TransactionGate
