#pragma once
// The supplier editor that the supplier register and the quotation setup share: the office's
// suppliers of BALJUCOM in a grid, one edited at a time in the edit area below it. What differs
// between the two windows (captions, the names stored, the confirmation) comes from the derived class.
#include <memory>

#include "app/FormEdit.h"
#include "app/WorkWindow.h"

class Grid;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace RegBaljucom {
struct Supplier;
}

class SupplierForm : public WorkWindow {
  Q_OBJECT
 public:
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
  QLabel* Label8;    // key of the supplier being edited
  QCheckBox* CheckBox2;  // 신규추가
  QPushButton* Button1;  // update
  QPushButton* Button2;  // add

  void FormCreate();
  void AdvStringGrid1ClickCell(int row, int col);
  void CheckBox2Click();
  void Button1Click();
  void Button2Click();

 protected:
  SupplierForm(QWidget* parent, const QString& caption, const QString& updateCaption, const QString& addCaption);

  // The name stored from the typed one (as typed unless a window has its own rule).
  virtual QString NameOnUpdate(const QString& typed, bool /*cashBuy*/) const { return typed; }
  virtual QString NameOnAdd(const QString& typed, bool /*cashBuy*/) const { return typed; }
  // Shown after a successful update, before the list is reloaded; empty: nothing.
  virtual QString UpdatedText() const { return {}; }

  // The row of the check box and the buttons, for a window's own buttons.
  QHBoxLayout* buttonRow() const { return buttons_; }

 private:
  // Fills the grid with the office's suppliers.
  void LoadList();
  RegBaljucom::Supplier FromEdits() const;
  // A write of this station's own of a supplier the window holds (the other supplier window's update): the
  // list and the edit area follow it, but for the entries the clerk changed.
  void ownWork(const FormEdit::OwnWork& work);

  QHBoxLayout* buttons_ = nullptr;
  // Each listed supplier as the list read it, and the one the edit area was loaded from: an update writes
  // only over that.
  FormEdit::LoadedRows listed_;
  FormEdit::Loaded loaded_;
  std::unique_ptr<FormEdit::OwnWorkWatch> watch_;
};
