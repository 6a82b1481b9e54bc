/*
 * Keeps the tagged text lines of one record in order while batch tools add or drop fields. New
 * fields go in by numeric tag, and the record end mark always stays on whatever line is last.
 * Every change to the last line goes through AppendKeepingEnd or RemoveKeepingEnd, so callers
 * never move the mark themselves.
 */
#include "marc/workbench/BatchLines.h"

#include "marc/record/RecordLines.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace BatchLines {

// Strictly greater, so the new line lands after any lines that already carry the same tag.
// Example: for tags 245, 260, 300, a new 260 goes in at index 2, in front of 300.
qsizetype InsertByTag(QStringList& lines, int tag, const QString& line) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (MarcLines::TagValue(MarcLines::TagOf(lines[i]).toString()) > tag) {
      // A line put in the middle leaves the last line, and so the end mark, where it was.
      lines.insert(i, line);
      return i;
    }
  }
  // No line has a greater tag, so the new line becomes the last one and takes over the end mark.
  AppendKeepingEnd(lines, line);
  return lines.size() - 1;
}

qsizetype InsertByTag(QStringList& lines, const QString& line) {
  return InsertByTag(lines, MarcLines::TagValue(MarcLines::TagOf(line).toString()), line);
}

// TakeEndMark strips the mark from the old last line, and the same mark is then added to the new
// one.
void AppendKeepingEnd(QStringList& lines, const QString& line) {
  if (!lines.isEmpty() && MarcLines::TakeEndMark(lines.last())) {
    lines.append(line + MarcLines::kRecordEnd);
    return;
  }
  lines.append(line);
}

void RemoveKeepingEnd(QStringList& lines, qsizetype at) {
  // An index out of range is ignored, with no error.
  if (at < 0 || at >= lines.size()) return;
  // gone is a local copy, so taking the mark from it only tells whether the removed line closed
  // the record.
  QString gone = lines.takeAt(at);
  // The mark is not added twice when the new last line already ends with it. When the list is left
  // empty, the mark goes with the removed line.
  if (MarcLines::TakeEndMark(gone) && !lines.isEmpty() && !TrimRight(lines.last()).endsWith(MarcLines::kRecordEnd))
    lines.last() += MarcLines::kRecordEnd;
}

int RemoveTagKeepingEnd(QStringList& lines, QStringView tag) {
  int removed = 0;
  // Walking from the end means a removal shifts only lines already visited, so no index is
  // skipped.
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    if (MarcLines::TagOf(lines[i]) != tag) continue;
    RemoveKeepingEnd(lines, i);
    ++removed;
  }
  return removed;
}

bool HasEndMark(const QStringList& lines) {
  for (const QString& l : lines)
    if (TrimRight(l).endsWith(MarcLines::kRecordEnd)) return true;
  return false;
}

}  // namespace BatchLines
