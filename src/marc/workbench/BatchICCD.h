#pragma once
// "일괄변환 추가/수정/복사/삭제": one field added to, a subfield copied in, a field given a new tag or
// fields deleted from every ticked record of the work bench's page, and the DLS conversion.
#include <QPointer>

#include "app/WorkWindow.h"
#include "marc/workbench/FieldEdits.h"

class Grid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TfrmBatchICCD : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmBatchICCD(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;  // 작업선택
  QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton5;
  QCheckBox* CheckBox1;  // 부분
  QGroupBox* GroupBox2;  // 입력사항
  QLabel *Label1, *Label2;
  Grid *StringGrid1, *StringGrid2;  // source and target: tag, indicators, content
  QPushButton *Button1, *Button2;   // 변환, 취소
  QPlainTextEdit* Memo1;            // help of the chosen operation

  // What the opener does before it shows a new form: the captions of both grids and a blank in the
  // source's indicator cells.
  void PrepareGrids();

  TFieldEdits::Op chosen() const;
  TFieldEdits::Choice choice() const;

  void Button1Click();
  void Button2Click();
  void RadioButtonClick(TFieldEdits::Op op);

 private:
  void build();
  void wire();
};

extern QPointer<TfrmBatchICCD> frmBatchICCD;
