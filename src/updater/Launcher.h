#pragma once
// The updater's last step: start the main program beside it with a launch token.
#include <QString>

// Starts the main program in programDir with the normal-start token, or with the after-update token
// when a new main program has just gone in. False when it is missing or could not be started.
bool StartMainProgram(const QString& programDir, bool newMainInstalled);
