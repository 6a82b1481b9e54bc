#pragma once
// The memo a clerk types a record text into (the editors' memo, the work bench's record memos, the import
// window's and the creator's record memos). Text pasted into it enters as a typed piece enters the text
// form (MarcTypedPieceToText): a line or paragraph separator inside the pasted text stays inside its line
// as "|" instead of cutting the field, and the ISO marks stay out. A pasted line that spells a field in the
// other notation is shown in the memo's own (an editor's line in a text-form memo, a text-form line in an
// editor's), so that the clerk sees the fields it is read as. The record's lines are joined at their field
// ends when the memo's text is taken as a record (MarcTypedToText).
#include <QPlainTextEdit>

class TRecordMemo : public QPlainTextEdit {
 public:
  // The notation the memo shows records in: the tagged text form ("$", "%", "&") or the editors' on-screen
  // form ("▼", "▲", "↔").
  enum class Notation { Text, OnScreen };
  explicit TRecordMemo(QWidget* parent = nullptr, Notation notation = Notation::Text)
      : QPlainTextEdit(parent), notation_(notation) {}
  Notation notation() const { return notation_; }

 protected:
  void insertFromMimeData(const QMimeData* source) override;

 private:
  Notation notation_;
};
