#pragma once
// Payments: the office's order lines summed per purchase-order number, the lines of a purchase order,
// and a floating panel that records the payment of a purchase order's lines.
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/FormEdit.h"
#include "app/WorkWindow.h"
#include "stock/PaymentLogic.h"

class Grid;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPayment : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmPayment(QWidget* parent = nullptr);

  Grid* AdvColumnGrid1;  // purchase orders
  Grid* AdvColumnGrid2;  // lines of the clicked one
  QCheckBox* CheckBox1;  // list name
  QLineEdit* Edit1;
  QCheckBox* CheckBox2;  // cash suppliers
  QCheckBox* CheckBox3;  // supplier name
  QLineEdit* Edit2;
  QCheckBox* cbBaljudate;
  QDateEdit* AdvDateTimePicker1;
  QDateEdit* AdvDateTimePicker2;
  QCheckBox* cbOrderdate;
  QDateEdit* AdvDateTimePicker3;
  QDateEdit* AdvDateTimePicker4;
  QCheckBox* CheckBox4;  // unpaid
  QCheckBox* CheckBox5;  // ordered
  QPushButton* Button1;

  // The payment panel.
  QFrame* AdvPanel1;
  QLabel* lbCustomer;
  QLabel* lbNumber;  // the purchase order it pays
  QDateEdit* AdvDateTimePicker5;
  QLineEdit* MoneyEdit1;
  QPushButton* Button2;  // 저  장
  QPushButton* Button3;  // 취  소

  void Button1Click();
  void AdvColumnGrid1Click(int row);
  void AdvColumnGrid1DblClick(int row);
  void Button2Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildSearch();
  void buildGrids();
  void buildPanel();
  void buildLayout();
  void wire();

  int payRow_ = -1;       // the summary row the panel was opened on
  Payment::PaidLines paying_;  // its lines as the panel loaded them: the payment writes over that
  // The station's own writes of those lines are kept as its own, so that the payment names them as such.
  std::unique_ptr<FormEdit::OwnWorkWatch> watch_ = FormEdit::WatchRows(
      FormEdit::Table::WholeOrderLines,
      [this](const QString& key) {
        for (const FormEdit::Loaded& line : paying_.lines)
          if (line.key == key) return true;
        return false;
      },
      [this] {
        QStringList keys;
        for (const FormEdit::Loaded& line : paying_.lines) keys << line.key;
        return keys;
      });
  QString detailNumber_;  // the purchase order whose lines the detail grid shows
  QPoint dragFrom_;
  bool dragging_ = false;
};

extern QPointer<TfrmPayment> frmPayment;
