#pragma once
// What the two MARC editors share: the fixed-field boxes with their pickers, the record kind, the record
// memo, the template rebuild, the DDC/LC/subject look-up panel and the record composition. The record edit
// form and the new record form add how they open and how they store.
#include <QPoint>
#include <QStringList>
#include <functional>

#include "app/WorkWindow.h"
#include "marc/editor/MarcEditLogic.h"
#include "marc/editor/MarcTemplates.h"

class Grid;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class TMarcEditorForm : public WorkWindow {
  Q_OBJECT
 public:
  // The fixed-field boxes (their elements are in BoxSpecs()).
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
            *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr, *Edit10 = nullptr,
            *Edit11 = nullptr, *Edit12 = nullptr, *Edit13 = nullptr, *Edit14 = nullptr, *Edit15 = nullptr,
            *Edit16 = nullptr, *Edit17 = nullptr, *Edit18 = nullptr, *Edit19 = nullptr, *Edit20 = nullptr,
            *Edit21 = nullptr, *Edit22 = nullptr, *Edit23 = nullptr, *Edit24 = nullptr, *Edit25 = nullptr,
            *Edit26 = nullptr, *Edit27 = nullptr, *Edit28 = nullptr;
  QComboBox* ComboBox1 = nullptr;          // 마크구분: KORMARC, USMARC
  QComboBox* Author_code_combo = nullptr;  // the author table of 저자기호삽입
  QPushButton* Button1 = nullptr;          // 저장
  QPushButton* Button2 = nullptr;          // 추가 (hidden)
  QPushButton* Button3 = nullptr;          // 복사 (hidden)
  QPushButton* Button5 = nullptr;          // 재작성
  QPushButton* Button14 = nullptr;         // 저자기호삽입

  // The look-up panel over the memo.
  QFrame* Panel2 = nullptr;
  QComboBox* ComboBox2 = nullptr;  // 검색대상: DDC, LC, Subject
  QLineEdit* Edit29 = nullptr;     // the search text
  Grid* StringGrid5 = nullptr;
  QGroupBox* RadioGroup2 = nullptr;  // 적용대상 (hidden; nothing reads it)
  QPushButton* Button15 = nullptr;   // 닫기(X)

  // The box of that number (Edit1 .. Edit28).
  QLineEdit* box(int number) const;
  // The number of a box of this form (0 for another widget).
  int boxNumber(const QLineEdit* edit) const;
  MarcEdit::FixedBoxes boxTexts() const;
  void setBoxTexts(const MarcEdit::FixedBoxes& boxes);
  // The memo holding the record's fields.
  QPlainTextEdit* recordMemo() const { return recordMemo_; }
  // The fields below 020 that the memo does not show, carried through every save.
  const QStringList& hiddenFields() const { return hidden_; }

  // The name by which the code pickers know this editor ("frmMakeMarc", "frmNewMarc").
  virtual QString callerName() const = 0;
  // A double click on a box with a picker opens its code picker (TCodePicker). A test may put its own
  // opener in its place; an empty one brings the code pickers back.
  using PickerOpener = std::function<void(TMarcEditorForm& editor, QLineEdit& box)>;
  static void SetPickerOpener(PickerOpener opener);

  // Composes the record from the boxes and the memo as a save does, leaving the boxes and the memo as the
  // composition made them. A box that does not fit shows its message, and the result is empty.
  QString composeRecord(const MarcEdit::ComposeOptions& options);
  // Before a composed record is stored: when a field of it holds data outside its subfields
  // (MarcLines::DataOutsideSubfields), asks, 아니오 ready, naming each such field as the memo shows it.
  // True when there is none or the clerk agreed.
  bool agreedToDataOutsideSubfields(const QString& record);
  // Shows a composed record in the memo, and keeps aside what the memo does not show. A line whose tag is no
  // number throws AppError and leaves the memo as it was.
  void showRecord(const QString& record);
  // Whether a line of the memo, as typed text enters the text form, is a field whose data holds something
  // beyond indicators, subfield codes and blanks (RecordDoor::HoldsData).
  bool memoHoldsField() const;

  void BoxDblClick(QLineEdit* box);
  void Button5Click();
  // 저자기호삽입: composes the record, makes the author mark with the chosen table from its author and
  // title, puts it into 090 ▼b and shows the record again (nothing is saved).
  void Button14Click();
  // F3 opens the panel with the memo's selection as search text (the key is used up: true); Esc closes it.
  bool RecordMemoKeyDown(int key);
  void Edit29Change();
  void StringGrid5DblClick();
  void Button15Click();

 protected:
  TMarcEditorForm(MarcEdit::Editor editor, QWidget* parent);

  // The opening state every editor shares: kind, look-up panel, author table.
  void setOpeningState(bool panelTitles);
  void putTemplate(const QStringList& lines);
  MarcEdit::RecordKind recordKind() const;
  void setHiddenFields(const QStringList& hidden) { hidden_ = hidden; }

  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  // Layout parts the two editors fill differently.
  QVBoxLayout* root_ = nullptr;
  QHBoxLayout* buttonRow_ = nullptr;
  QLabel* panelCaption_ = nullptr;
  bool panelDraggable_ = false;
  bool formKeys_ = false;  // F3 and Esc also on the form itself while no control has the focus

 private:
  void buildBoxes();
  void buildButtons();
  void buildPanel();
  void wire();
  void showPanel();
  void placePanel();

  MarcEdit::Editor editor_;
  QPlainTextEdit* recordMemo_ = nullptr;
  QStringList hidden_;
  bool panelMoved_ = false;
  QPoint dragFrom_;
  bool dragging_ = false;
};
