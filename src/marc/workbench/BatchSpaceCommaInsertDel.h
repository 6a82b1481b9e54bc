#pragma once
// "일괄변환 - 띄어쓰기, 점 추가/삭제": six spacing and punctuation edits, each with its own button, over
// every ticked record of the work bench's page.
#include <QPointer>

#include "app/WorkWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TfrmBatchSpaceCommaInsertDel : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmBatchSpaceCommaInsertDel(QWidget* parent = nullptr);

  // 띄어쓰기
  QGroupBox *GroupBox1, *GroupBox2;
  QCheckBox* CheckBox1;  // 삭제
  QComboBox* ComboBox1;  // the mark
  QCheckBox *CheckBox2, *CheckBox3;  // blank before, blank after
  QPushButton* Button1;
  QPlainTextEdit* Memo4;
  // 점 추가/삭제
  QGroupBox* GroupBox3;
  QLabel* Label9;
  QLineEdit* Edit1;
  QRadioButton *RadioButton1, *RadioButton2;  // 추가, 삭제
  QPushButton* Button2;
  QPlainTextEdit* Memo1;
  // 띄어쓰기(300 : page, cm)
  QGroupBox* GroupBox4;
  QRadioButton *RadioButton3, *RadioButton4;  // 띄어쓰기, 붙이기
  QPushButton* Button3;
  QPlainTextEdit* Memo2;
  // 띄어쓰기(653 : $a 앞)
  QGroupBox* GroupBox7;
  QRadioButton *RadioButton5, *RadioButton6;
  QPushButton* Button7;
  QPlainTextEdit* Memo6;
  // 단위지우기(300 : page, cm)
  QGroupBox* GroupBox6;
  QCheckBox *ckDelPage, *ckDelSize;
  QPushButton* Button6;
  QPlainTextEdit* Memo5;
  // 구두점 추가
  QGroupBox* GroupBox5;
  QCheckBox *CheckBox4, *CheckBox5;
  QPushButton* Button4;
  QPlainTextEdit* Memo3;

  QPushButton* Button5;  // 닫기

  void FormCreate();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();

 private:
  void build();
  void wire();
};

extern QPointer<TfrmBatchSpaceCommaInsertDel> frmBatchSpaceCommaInsertDel;
