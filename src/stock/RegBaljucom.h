#pragma once
// The supplier register: lists the office's suppliers and adds or edits one at a time.
#include <QPointer>

#include "app/WorkWindow.h"

class Grid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmRegBaljucom : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmRegBaljucom(QWidget* parent = nullptr);

  Grid* AdvStringGrid1;
  QLineEdit* Edit1;  // 거래처명
  QCheckBox* CheckBox1;  // 현매(현금매입)
  QLineEdit* Edit7;  // 담당자명
  QLineEdit* Edit5;  // 전화
  QLineEdit* Edit2;  // 팩스
  QLineEdit* Edit6;  // 이메일
  QLineEdit* Edit3;  // 계좌정보
  QLineEdit* Edit4;  // 추신(코멘트)
  QLineEdit* Edit8;  // 할인률
  QLabel* Label8;    // key of the supplier being edited; hidden
  QCheckBox* CheckBox2;  // 신규추가
  QPushButton* Button1;  // 수정
  QPushButton* Button2;  // 추가

  void FormCreate();
  void AdvStringGrid1ClickCell(int row, int col);
  void CheckBox2Click();
  void Button1Click();
  void Button2Click();

 private:
  // Fills the grid with the office's suppliers.
  void LoadList();
};

extern QPointer<TfrmRegBaljucom> frmRegBaljucom;
