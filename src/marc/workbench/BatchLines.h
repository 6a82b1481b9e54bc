#pragma once
// Line steps the work bench's batch tools share, over the tagged text form of a record (see
// marc/record/RecordLines.h): a new field put in tag order, and the record end mark kept on the last line.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace BatchLines {

// Puts the field line in front of the first line whose tag (as it stands) read as a number is greater
// than `tag`, or after the last line when there is none. Every line looked at on the way must have a
// number for its tag: one that has none throws AppError with the platform's conversion message, the
// lines unchanged. Returns where the line went.
qsizetype InsertByTag(QStringList& lines, int tag, const QString& line);
// The same with the tag read from the new line itself (a tag that is no number throws).
qsizetype InsertByTag(QStringList& lines, const QString& line);

// Appends a line after the last one. When the last line closes the record ("&" at its end), the mark
// moves to the new last line, so that no field stands behind the record end.
void AppendKeepingEnd(QStringList& lines, const QString& line);

// Removes a line; when it closed the record, the mark moves to the line that is last now.
void RemoveKeepingEnd(QStringList& lines, qsizetype at);
// Removes every line with the tag (as it stands), keeping the record end; returns how many went.
int RemoveTagKeepingEnd(QStringList& lines, QStringView tag);

// True when some line ends the record ("&" at its end, blanks after it aside).
bool HasEndMark(const QStringList& lines);

}  // namespace BatchLines
