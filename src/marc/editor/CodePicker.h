#pragma once
// The code picker of one leader or 008 box: a small window listing the element's codes and meanings.
// A double click on the list writes the chosen code into the box of the editor that opened it and closes
// the picker. One picker of each kind is open at a time.
#include <QPointer>
#include <QWidget>

#include "marc/editor/CodeLists.h"

class Grid;
class QLabel;
class TMarcEditorForm;

class TCodePicker : public QWidget {
  Q_OBJECT
 public:
  explicit TCodePicker(const MarcEdit::PickerSpec& spec, QWidget* parent = nullptr);

  Grid* StringGrid1 = nullptr;  // "value" (the code), "내용" (its meaning)
  QLabel* Label1 = nullptr;     // hidden: the name of the editor it writes into

  const MarcEdit::PickerSpec& spec() const { return spec_; }
  TMarcEditorForm* caller() const { return caller_; }

  void FormCreate();
  // Writes the code of the current row into the caller's box, if the caller is still open, and closes.
  void StringGrid1DblClick();

  // What a double click on one of the editor's boxes with a picker does: brings the open picker of that
  // kind forward, or opens one beside the box. An open picker keeps writing into the editor that opened
  // it; one whose editor has gone serves the editor that asks for it now. Returns the picker (null for a
  // box without one).
  static TCodePicker* Open(TMarcEditorForm& editor, int box);
  // The open picker of that kind, or null.
  static TCodePicker* FindOpen(const QString& id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setCaller(TMarcEditorForm* editor);

  MarcEdit::PickerSpec spec_;
  QPointer<TMarcEditorForm> caller_;
};
