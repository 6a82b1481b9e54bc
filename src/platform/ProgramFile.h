#pragma once
// Installing a program file by rename, the way both programs do it (the login puts a new updater in
// place, the updater a new main program): only a regular file goes in, and it takes the mode given.
#include <QString>

namespace ProgramFile {

// The permission bits of the regular file at path (a link is not followed), with the owner's run bit;
// fallback when nothing regular stands there.
unsigned modeOf(const QString& path, unsigned fallback = 0755);

// Gives the regular file `from` the mode and renames it over `to` in one step. Anything else at `from`
// is refused: a link would put whatever it points to in the program's place (and have that file's mode
// changed), and a device or a pipe is no program. False when refused or failed, with the reason in
// *error; `to` is then as it was.
bool moveInto(const QString& from, const QString& to, unsigned mode, QString* error = nullptr);

}  // namespace ProgramFile
