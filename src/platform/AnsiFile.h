#pragma once
// "ANSI" text files: CP949 without byte-order mark, a CR LF after every line. A character CP949 lacks
// is written as "?"; the writers return how many there were, so the user can be told.
#include <QString>
#include <QStringList>

namespace AnsiFile {
// Writes the file anew, whole (WholeFile::write): a failure keeps the old file. Throws AppError naming
// the file when it cannot be written.
int write(const QString& path, const QStringList& lines);
// Appends lines, creating the file when it is missing; a failure leaves the file as it was.
int append(const QString& path, const QStringList& lines);
// The whole file as text (empty when it is missing).
QString read(const QString& path);
// The message for unmappable characters, or empty when there were none.
QString unmappableMessage(int count);
}  // namespace AnsiFile
