/*
 * Rewrites pasted text into a typed text-form piece, then into the memo's own notation.
 */
#include "marc/record/RecordMemo.h"

#include <QMimeData>

#include "marc/record/marcP.h"

void TRecordMemo::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  // The new QMimeData carries only the rewritten text.
  QMimeData typed;
  const QString piece = MarcTypedPieceToText(source->text());
  typed.setText(notation_ == Notation::OnScreen ? RawMarcLinesToDisplay(piece) : DisplayLinesToRawMarc(piece));
  QPlainTextEdit::insertFromMimeData(&typed);
}
