#pragma once
// The platform's text rules that many windows lean on.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Trims characters <= U+0020 (not only Unicode white space).
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
// Trim plus every other blank a pasted cell may carry: no-break, wide and zero-width spaces, the BOM.
QString TrimBlanks(const QString& s);
// The first `count` UTF-16 units of text, one fewer where the cut would split a surrogate pair: half
// a character would be stored as "?".
QString CutAtChar(const QString& text, qsizetype count);

// Splits at CR LF, CR or LF; a final line break adds no line; an empty text has no line.
QStringList SplitLines(const QString& text);
// Joins with CR LF after every line (as a line list's text is).
QString JoinLines(const QStringList& lines);

// Formats with the system's patterns: yyyy yy mm m dd d hh h nn n ss s zzz, "mm" after "hh" is minutes,
// quoted text kept, other characters copied.
QString FormatDateTime(const QString& pattern, const QDateTime& t);

// Sorts lines case-insensitively; equal lines keep their order.
void SortLines(QStringList& lines);

// The clock every time stamp reads; tests set a fixed one.
namespace Clock {
QDateTime now();
void set(std::function<QDateTime()> source);  // empty function: the real clock again
}  // namespace Clock
