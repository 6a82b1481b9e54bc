#pragma once
// What the main program and the updater agree on: the launch tokens and the program file names.
#include <QString>

#include "platform/Process.h"

namespace Launch {
// Passed by the updater when it installed no new main program.
inline const QString kNormalStartToken = QStringLiteral("7140");
// Passed right after a new main program went in.
inline const QString kAfterUpdateToken = kNormalStartToken + QStringLiteral("up");

inline QString mainProgramFile() { return QStringLiteral("Folioark_VorevAro") + Process::exeSuffix(); }
inline QString updaterFile() { return QStringLiteral("FolioarkUpdate_VorevAro") + Process::exeSuffix(); }
// A new updater waiting beside the old one ("FolioarkUpdate_VorevAro.exe.temp" on Windows).
inline QString waitingUpdaterFile() { return updaterFile() + QStringLiteral(".temp"); }
}  // namespace Launch
