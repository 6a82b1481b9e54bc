#pragma once
// Start-up: the launch handshake with the updater, the login and the main window.
#include <QString>

class QApplication;

namespace Startup {
enum class LaunchKind { None, Normal, AfterUpdate };

// The kind of launch the first argument asks for; only a whole, exact token counts.
LaunchKind TokenKind(int argc, const char* const* argv);

// The updater beside the program is started with no arguments; when it is missing, the message of
// its full path run together with the missing-program text. programDir is the program's folder.
void HandOver(const QString& programDir);

// Application title and visual style.
void InitApplication(QApplication& app);
// Shows the login modally; true when it ended with OK.
bool RunLogin();
// Creates the main window, shows the update history modally first after an update, then sizes and
// shows the main window.
void ShowMainWindow(LaunchKind kind);

// The whole start-up; the program's exit code.
int Main(int argc, char** argv);
}  // namespace Startup
