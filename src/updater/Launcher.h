#pragma once
// The updater's last step: install a waiting main program and start the main program beside it.
#include <QString>

// Starts the main program in programDir with the normal-start token, or with the after-update token
// when a new main program has just gone in. False when it is missing or could not be started.
bool StartMainProgram(const QString& programDir, bool newMainInstalled);

// The close step. No main program in programDir: the not-found message, nothing started. Otherwise a
// waiting main program (".temp") replaces it in one rename, with the old program's mode, the completion
// message is shown and the main program starts with the after-update token; when there is none, or it
// is no regular file (a link is removed, never followed), or the rename fails (the old program stays,
// the failure is shown), it starts with the normal-start token. True when a new main program went in.
bool InstallAndRestart(const QString& programDir);
