#pragma once
// Purchase orders: order lines get the supplier and time of a purchase attempt, attempt 1 also the
// purchase-order number; attempts are cancelled, suppliers set for many lines, the list printed and
// exported, and the out-of-stock reasons of a line opened.
#include <QPointer>
#include <memory>

#include "app/FormEdit.h"
#include "app/WorkWindow.h"
#include "platform/Rows.h"
#include "stock/PurchaseAttempts.h"

class Grid;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class RadioGroup;

class TfrmBaljuProcessMng : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmBaljuProcessMng(QWidget* parent = nullptr);

  Grid* AdvColumnGrid1;  // order lists with unordered lines
  Grid* AdvColumnGrid2;  // lines

  QCheckBox* cbSearchBalju;
  RadioGroup* RadioGroup1;  // 0 목록선택, 1 직접입력
  QListWidget* clbSearchBalju;
  QLabel* lbSearchBalju;
  QLineEdit* edSearchBalju;
  QCheckBox* cbSearchOrder;
  QLineEdit* edSearchOrder;
  QCheckBox* cbBaljudate;
  QDateEdit* AdvDateTimePicker1;
  QDateEdit* AdvDateTimePicker2;
  QCheckBox* cbOrderdate;
  QDateEdit* AdvDateTimePicker3;
  QDateEdit* AdvDateTimePicker4;
  QCheckBox* CheckBox1;  // list name
  QLineEdit* Edit1;
  QCheckBox* CheckBox2;  // ISBN
  QLineEdit* Edit3;
  QCheckBox* CheckBox3;  // title
  QLineEdit* Edit4;
  QPushButton* Button2;
  QLabel* Label5;

  RadioGroup* RadioGroup2;  // purchase attempt 0, 1, 2
  QLineEdit* Edit2;         // supplier for many lines
  QPushButton* AdvGlassButton3;
  QPushButton* btnbatchbaljuedit;
  QPushButton* AdvGlassButton5;
  QPushButton* AdvGlassButton1;
  QPushButton* AdvGlassButton2;
  QPushButton* AdvGlassButton4;
  QProgressBar* AdvCircularProgress1;
  QMenu* PopupMenu1;

  void FormActivate() override;
  void AdvColumnGrid1Click(int row);
  void RadioGroup1Click();
  void Button2Click();
  void AdvGlassButton3Click();
  void AdvGlassButton5Click();
  void btnbatchbaljueditClick();
  // A supplier chosen in column 4, 5 or 6 of a line.
  void AdvColumnGrid2CellEdited(int row, int col);
  void N1Click();  // 품절/사유수정
  void AdvGlassButton1Click();
  void AdvGlassButton2Click();
  void AdvGlassButton4Click();

  // The purchase attempt every action works on: 1, 2 or 3.
  int attempt() const;

  // A listed line's purchase attempts as the grid shows them (by row key): what a write from here goes by.
  FormEdit::Loaded listed(const QString& idx) const { return listed_.value(idx); }
  // Another window wrote `columns` of a listed line, which the grid now shows as stored (now).
  void lineWritten(const QString& idx, const QStringList& columns, const FormEdit::Loaded& now);

 protected:
  bool FormClose() override;

 private:
  void buildSearch();
  void buildActions();
  void buildGrids();
  void buildLayout();
  void wire();
  void loadSupplierNames();
  int showLines(const Rows& rows, FormEdit::ListedRows listed);

  FormEdit::ListedRows listed_;
  // The station's own writes of the listed lines are kept as its own (named so when a write is refused).
  std::unique_ptr<FormEdit::OwnWorkWatch> watch_ = FormEdit::WatchHeld(FormEdit::Table::PurchaseAttempts, listed_);
};

extern QPointer<TfrmBaljuProcessMng> frmBaljuProcessMng;
