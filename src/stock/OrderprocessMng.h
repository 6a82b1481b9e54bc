#pragma once
// The order processing view: where the customers' order lines stand. Lists the order lists with lines
// not yet ordered, the lines of one list or those a search finds, takes typed suppliers of the three
// purchase attempts and one first supplier for many lines, and exports and prints the lines.
#include <QPointer>
#include <memory>

#include "app/FormEdit.h"
#include "app/WorkWindow.h"
#include "platform/Rows.h"
#include "stock/PurchaseAttempts.h"

class Grid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TfrmOrderprocessMng : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmOrderprocessMng(QWidget* parent = nullptr);

  Grid* AdvColumnGrid1;  // order lists without purchase order
  Grid* AdvColumnGrid2;  // lines
  QCheckBox* CheckBox1;  // ISBN
  QLineEdit* Edit1;
  QCheckBox* CheckBox2;  // customer
  QLineEdit* Edit2;
  QCheckBox* cbOrderdate;
  QDateEdit* AdvDateTimePicker1;
  QDateEdit* AdvDateTimePicker2;
  QPushButton* Button1;
  QComboBox* cbselectbaljulist;
  QPushButton* btnbatchbaljuedit;
  QProgressBar* AdvCircularProgress1;
  QLabel* Label1;  // lines listed
  QPushButton* AdvGlassButton2;
  QPushButton* AdvGlassButton1;

  void AdvColumnGrid1Click(int row);
  void Button1Click();
  void AdvColumnGrid2EditCellDone(int row, int col);
  void btnbatchbaljueditClick();
  void AdvGlassButton2Click();
  void AdvGlassButton1Click();

 protected:
  bool FormClose() override;

 private:
  void build();
  void buildLayout();
  void wire();
  void FormCreate();
  void showLines(const Rows& rows, FormEdit::ListedRows listed);

  FormEdit::ListedRows listed_;  // what the grid showed of each line's purchase attempts and steps
  // The station's own writes of the listed lines are kept as its own (named so when a write is refused).
  std::unique_ptr<FormEdit::OwnWorkWatch> watch_ = FormEdit::WatchHeld(FormEdit::Table::PurchaseAttempts, listed_);
};

extern QPointer<TfrmOrderprocessMng> frmOrderprocessMng;
