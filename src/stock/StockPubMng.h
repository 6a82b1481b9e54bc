#pragma once
// The publisher stock view: the login office's own titles in the new-book catalogue, searched by
// ISBN, title, author, publication and registration period, status, stock presence and stock range;
// printed, saved as an .xls file, and the ticked rows handed to the quotation setup.
#include <QPointer>

#include "app/WorkWindow.h"

class Grid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TfrmStockPubMng : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmStockPubMng(QWidget* parent = nullptr);

  Grid* AdvColumnGrid2;
  QCheckBox* CheckBox1;  // ISBN
  QLineEdit* Edit1;
  QCheckBox* CheckBox2;  // 서명
  QLineEdit* Edit2;
  QCheckBox* CheckBox3;  // 저자
  QLineEdit* Edit3;
  QCheckBox* CheckBox4;  // 출판일
  QDateEdit* AdvDateTimePicker1;
  QDateEdit* AdvDateTimePicker2;
  QCheckBox* CheckBox5;  // 상태
  QComboBox* ComboBox1;
  QCheckBox* CheckBox6;  // 재고여부
  QComboBox* ComboBox2;
  QCheckBox* CheckBox7;  // 재고건수
  QLineEdit* Edit4;      // at least
  QLineEdit* Edit5;      // at most
  QCheckBox* CheckBox8;  // 등록일
  QDateEdit* AdvDateTimePicker3;
  QDateEdit* AdvDateTimePicker4;
  QPushButton* Button1;          // 검색
  QPushButton* AdvGlassButton1;  // 프린트
  QPushButton* AdvGlassButton2;  // 엑셀다운로드
  QPushButton* AdvGlassButton3;  // 견적출력

  void Button1Click();
  void AdvGlassButton1Click();
  void AdvGlassButton2Click();
  void AdvGlassButton3Click();

 protected:
  bool FormClose() override;

 private:
  void buildSearch();
  void buildGrid();
  void buildLayout();
  void wire();
};

extern QPointer<TfrmStockPubMng> frmStockPubMng;
