#pragma once
// Out-of-stock reasons: why a purchase attempt of one order line failed or is held, with a memo, and
// the attempt's corrected supplier. Opened from the purchase-order window on the line under the mouse.
#include <QPointer>
#include <QStringList>
#include <memory>

#include "app/WorkWindow.h"
#include "stock/PumjulMngLogic.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmPumjulMng : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmPumjulMng(QWidget* parent = nullptr);

  QLineEdit* Edit1;  // suppliers of attempts 1, 2, 3
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QComboBox* ComboBox1;  // reasons
  QComboBox* ComboBox2;
  QComboBox* ComboBox3;
  QLineEdit* Edit4;  // memos
  QLineEdit* Edit5;
  QLineEdit* Edit6;
  QPushButton* Button1;  // saves of attempts 1, 2, 3
  QPushButton* Button2;
  QPushButton* Button3;

  // Shows the line's three attempts; every save writes to this line.
  void openOn(const PumjulMng::LineValues& line);
  const Stock::LineRef& line() const { return line_.ref; }

  void Button1Click() { save(1); }
  void Button2Click() { save(2); }
  void Button3Click() { save(3); }

 private:
  void build();
  void wire();
  void save(int attempt);
  // The station's own write of the line, stored: the boxes the clerk did not change show what it stored.
  void ownWork(const FormEdit::OwnWork& work);
  // Each box's column with what it shows now, and which of them differ from what was filled or stored.
  QStringList boxValues() const;
  QStringList typed() const;
  QLineEdit* supplierEdit(int attempt) const;
  QComboBox* reasonCombo(int attempt) const;
  QLineEdit* memoEdit(int attempt) const;

  PumjulMng::LineValues line_;
  QStringList shown_;  // boxValues() as filled, or as last stored
  std::unique_ptr<FormEdit::OwnWorkWatch> watch_;
};

extern QPointer<TfrmPumjulMng> frmPumjulMng;
