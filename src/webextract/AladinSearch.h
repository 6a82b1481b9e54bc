#pragma once
// The Aladin book search: prices, tables of contents, descriptions and ISBNs by title, publisher,
// author or ISBN list; the catalogue save and the workbook load for admin level 9; the XLS export;
// the cover preview.
#include <QPointer>

#include "webextract/BookSearchForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;

class TfrmAladinSearch : public TBookSearchForm {
  Q_OBJECT
 public:
  explicit TfrmAladinSearch(QWidget* parent = nullptr);

  Grid* AdvColumnGrid1;
  QPushButton* AdvGlassButton1;  // "가격,목차,isbn 추출실행"
  QPushButton* AdvGlassButton2;  // "데이타 저장" (tag 9)
  QPushButton* AdvGlassButton3;  // "엑셀자료 Load" (tag 9)
  QPushButton* Button22;         // "엑셀다운"
  QPushButton* Button21;         // "EXCEL다운" (hidden)
  QLabel* Label2;                // status
  QProgressBar* AdvProgressBar1; // shown while a workbook is read
  // The selection of held books lacking details (hidden panel).
  QGroupBox* GroupBox1;
  QComboBox* ComboBox2;
  QDateEdit* DateTimePicker1;
  QDateEdit* DateTimePicker2;
  QCheckBox* CheckBox1;  // 책소개
  QCheckBox* CheckBox2;  // 저자소개
  QCheckBox* CheckBox3;  // 역자소개
  QCheckBox* CheckBox4;  // 서평
  QCheckBox* CheckBox5;  // 본문발췌
  QCheckBox* CheckBox6;  // 작가의말
  QCheckBox* CheckBox7;  // 목차없는것만
  QCheckBox* CheckBox8;  // 페이지
  QPushButton* Button20; // "검색"

  void Button2Click();
  void AdvColumnGrid1Click(int row, int col);
  void AdvGlassButton2Click();
  void AdvGlassButton3Click();
  // The workbook load after the open dialog.
  void ReadWorkbook(const QString& fileName);
  void Button22Click();
  void Button21Click();
  void Button20Click();
  void CheckBox7Click();
  void Memo1Change();

 protected:
  Grid* resultGrid() const override;
  void itemSearched(int n) override;

 private:
  void buildControls();
  void buildSelection();
  void buildLayout();
  void wire();
  void applyRights();
};

extern QPointer<TfrmAladinSearch> frmAladinSearch;
