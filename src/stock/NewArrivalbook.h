#pragma once
// The new-book catalogue view: searches every office's catalogue rows by ISBN, title, author,
// publisher, category and publication period, optionally only up to a budget, counts the ticked books
// and their value, and writes the ticked books to a new workbook.
#include <QPointer>

#include "app/WorkWindow.h"
#include "stock/NewArrivalbookLogic.h"

class Grid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class RadioGroup;

class TfrmNewArrivalbook : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmNewArrivalbook(QWidget* parent = nullptr);

  Grid* AdvColumnGrid1;
  QCheckBox* CheckBox1;  // ISBN
  QLineEdit* Edit1;
  QCheckBox* CheckBox2;  // 서명
  QLineEdit* Edit2;
  QCheckBox* CheckBox3;  // 저자
  QLineEdit* Edit3;
  QCheckBox* CheckBox4;  // 출판사
  QLineEdit* Edit4;
  RadioGroup* RadioGroup1;  // 출판일
  QDateEdit* AdvDateTimePicker1;
  QDateEdit* AdvDateTimePicker2;
  QCheckBox* CheckBox5;  // 설정금액
  QLineEdit* MoneyEdit1;
  QCheckBox* CheckBox6;  // 분류
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  QComboBox* ComboBox3;
  QPushButton* Button1;  // 검색
  QPushButton* Button2;  // 체크 도서 엑셀반출
  QLabel* Label5;   // books listed
  QLabel* Label7;   // ticked count
  QLabel* Label9;   // ticked value
  QLabel* Label11;  // value of the listed books
  QLabel* Panel2;   // what the window is busy with; hidden at rest

  void FormCreate();
  void ComboBox1Change();
  void ComboBox2Change();
  void RadioGroup1Click();
  void Button1Click();
  void AdvColumnGrid1CheckBoxChange();
  void Button2Click();
  // Writes the ticked books to the file (the part after the save dialog).
  void ExportTicked(const QString& fileName);

 protected:
  bool FormClose() override;

 private:
  void buildSearch();
  void buildStatus();
  void buildGrid();
  void buildLayout();
  void wire();
  NewArrivalbook::Criteria criteria() const;
  void showBusy(const QString& text);
  void hideBusy();

  // While the rows are being listed (the window handles input between rows): a second search is
  // refused, and closing the window ends the listing.
  bool listing_ = false;
  bool stop_ = false;
};

extern QPointer<TfrmNewArrivalbook> frmNewArrivalbook;
