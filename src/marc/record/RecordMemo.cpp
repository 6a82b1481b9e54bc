#include "marc/record/RecordMemo.h"

#include <QMimeData>

#include "marc/record/marcP.h"

void TRecordMemo::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QMimeData typed;
  typed.setText(MarcTypedPieceToText(source->text()));
  QPlainTextEdit::insertFromMimeData(&typed);
}
