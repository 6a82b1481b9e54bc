#pragma once
// The memo a clerk types a record text into (the editors' memo, the work bench's record memos, the import
// window's and the creator's record memos). Text pasted into it enters as a typed piece enters the text
// form (MarcTypedPieceToText): a line or paragraph separator inside the pasted text stays inside its line
// as "|" instead of cutting the field, and the ISO marks stay out. The record's lines are joined at their
// field ends when the memo's text is taken as a record (MarcTypedToText).
#include <QPlainTextEdit>

class TRecordMemo : public QPlainTextEdit {
 public:
  explicit TRecordMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

 protected:
  void insertFromMimeData(const QMimeData* source) override;
};
