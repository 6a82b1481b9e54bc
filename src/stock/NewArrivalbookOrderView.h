/*
 * Declares the window class, whose public widget pointers and handlers follow the form's names and
 * whose private build steps run from the constructor, plus the shared instance pointer.
 */
#pragma once
// The new-book order history: the orders a login may see, searched or by ordering office.
#include <QPointer>

#include "app/WorkWindow.h"

class Grid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TfrmNewArrivalbookOrderView : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmNewArrivalbookOrderView(QWidget* parent = nullptr);

  Grid* AdvColumnGrid1;
  // CheckBox1 to CheckBox4 gate Edit1 to Edit4 in that order; CheckBox7 gates the two date pickers
  // and CheckBox6 gates ComboBox1.
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox6, *CheckBox7;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
  QDateEdit* AdvDateTimePicker1;
  QDateEdit* AdvDateTimePicker2;
  QComboBox* ComboBox1;
  QPushButton* Button2;
  QPushButton* Button3;
  QLabel* Label5;  // result count
  QListWidget* CheckListBox1;

  void FormCreate();
  void Button2Click();
  void CheckListBox1ClickCheck();
  void Button3Click();

 private:
  void buildSearchPanel();
  void buildGrid();
  void buildLayout();
  void wire();
  QWidget* search_ = nullptr;
};

extern QPointer<TfrmNewArrivalbookOrderView> frmNewArrivalbookOrderView;
