/*
 * Scrolls plain and rich text memos and reports the line holding their caret, with one overload
 * for each editor kind. A null memo is ignored, and its caret line reads as zero.
 */
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include "common/Unit4.h"

namespace {
void scrollBy(QScrollBar* bar, int amount) {
  if (bar) bar->setValue(bar->value() + amount);
}
}  // namespace

// A plain memo's vertical bar counts lines; its horizontal bar, like a rich one's bars, counts pixels.
void MemoScrollLines(QPlainTextEdit* memo, int chars, int lines) {
  if (!memo) return;
  // The character step is the font's average width, so with a proportional font the horizontal
  // move is only approximate.
  scrollBy(memo->horizontalScrollBar(), chars * memo->fontMetrics().averageCharWidth());
  scrollBy(memo->verticalScrollBar(), lines);
}

void MemoScrollLines(QTextEdit* memo, int chars, int lines) {
  if (!memo) return;
  scrollBy(memo->horizontalScrollBar(), chars * memo->fontMetrics().averageCharWidth());
  scrollBy(memo->verticalScrollBar(), lines * memo->fontMetrics().lineSpacing());
}

int MemoCaretLine(const QPlainTextEdit* memo) {
  if (!memo) return 0;
  return memo->document()->findBlock(memo->textCursor().selectionStart()).blockNumber();
}

int MemoCaretLine(const QTextEdit* memo) {
  if (!memo) return 0;
  return memo->document()->findBlock(memo->textCursor().selectionStart()).blockNumber();
}
