#pragma once
// Release: order lines found by order list, customer, a list of ISBNs or title over all lists are
// released in a batch with the copies typed per line, or cancelled; a scanned ISBN opens the release
// popup, which releases one line and prints its insert sheet.
#include <QPointer>
#include <memory>

#include "app/FormEdit.h"
#include "app/WorkWindow.h"
#include "platform/Rows.h"
#include "stock/PurchaseAttempts.h"

class Grid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class RadioGroup;

class TfrmReleaseMng : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmReleaseMng(QWidget* parent = nullptr);

  Grid* AdvColumnGrid1;  // order lists
  Grid* AdvColumnGrid2;  // lines
  QLineEdit* Edit1;      // order-list name
  QPushButton* btnOrderSearch;
  QLineEdit* Edit3;      // customer
  QPlainTextEdit* Memo2;  // ISBNs, one a line
  QPushButton* Button1;
  QCheckBox* cbKichulgo;
  QLineEdit* Edit4;  // title or ISBN over all lists
  QLineEdit* Edit2;  // scanner field
  QLabel* Label1;    // rows found
  QPushButton* AdvGlassButton1;
  QPushButton* AdvGlassButton3;
  QPushButton* AdvGlassButton2;
  QPushButton* AdvGlassButton6;
  QProgressBar* ProgressBar1;
  RadioGroup* RadioGroup2;  // insert-sheet orientation, read by the popup

  void btnOrderSearchClick();
  void AdvColumnGrid1Click(int row);
  void Edit3KeyDown();
  void Button1Click();
  void Edit4KeyDown();
  void Edit2KeyDown();
  void AdvGlassButton1Click();
  void AdvGlassButton3Click();
  void AdvGlassButton2Click();
  void AdvGlassButton6Click();

  // What the list showed of the line (by row key): what a write from it goes by; empty for a line not listed.
  FormEdit::Loaded listedLine(const QString& idx) const;
  // A line of the list released by the release popup: its state as stored now, which the list's later
  // writes go by.
  void lineReleased(const QString& idx, const FormEdit::Loaded& now);

 protected:
  bool FormClose() override;

 private:
  void buildSearch();
  void buildActions();
  void buildGrids();
  void buildLayout();
  void wire();
  void showLines(const Rows& rows, FormEdit::ListedRows listed, bool sayNothingFound);

  FormEdit::ListedRows listed_;  // what the grid showed of each line's purchase attempts and steps
  // The station's own writes of the listed lines are kept as its own (named so when a write is refused).
  std::unique_ptr<FormEdit::OwnWorkWatch> watch_ = FormEdit::WatchHeld(FormEdit::Table::PurchaseAttempts, listed_);
};

extern QPointer<TfrmReleaseMng> frmReleaseMng;
