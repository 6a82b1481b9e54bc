#pragma once
// "일괄변환 고정장": the leader and 008 positions of every ticked record of the work bench's page set from
// code lists, with the index note that follows 008/31.
#include <QPointer>
#include <array>

#include "app/WorkWindow.h"
#include "marc/workbench/FixedFieldEdits.h"

class Grid;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmBatchNonFlexable : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmBatchNonFlexable(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;  // 고정장  키 선택
  QLabel* Label1;        // [대상]
  Grid* StringGrid1;     // the eight positions: titles and one row of values
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7, *CheckBox8;
  Grid* StringGrid2;  // the code list of the column last clicked
  QPushButton *Button1, *Button2, *Button3;  // 변환, 취소, 도움말
  QFrame* Panel1;                            // help
  QLabel* Label2;
  QPlainTextEdit* Memo1;
  QPushButton* Button4;  // 닫기

  std::array<QCheckBox*, TFixedFieldEdits::kColumns> ticks() const;
  // The ticks and the value cells as they stand.
  TFixedFieldEdits::Choice choice() const;

  void FormCreate();
  void StringGrid1Click(int col);
  void StringGrid2Click(int row);
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Panel1Click();

  static QString HelpText();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void build();
  void wire();
  void placeKeyColumns();
  int listedColumn_ = -1;
};

extern QPointer<TfrmBatchNonFlexable> frmBatchNonFlexable;
