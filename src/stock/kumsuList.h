#pragma once
// Receipt and inspection: order lines found by order list, by title or as all lines not fully
// received, received one at a time by ISBN scan (the receipt popup prints the insert sheet) or in a
// batch, receipts cancelled, the suppliers of the three purchase attempts changed in the list, and
// the list exported and printed.
#include <QPointer>
#include <memory>
#include <vector>

#include "app/FormEdit.h"
#include "app/WorkWindow.h"
#include "platform/Rows.h"
#include "stock/PurchaseAttempts.h"
#include "stock/ReceiptLogic.h"

class Grid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class RadioGroup;

class TfrmkumsuList : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmkumsuList(QWidget* parent = nullptr);

  QTabWidget* AdvOfficePager1;
  QLineEdit* Edit1;  // order-list name
  QPushButton* btnOrderSearch;
  Grid* AdvColumnGrid1;  // order lists
  Grid* AdvColumnGrid2;  // lines
  QLineEdit* Edit2;      // scan box
  QLineEdit* Edit4;      // title
  QPushButton* AdvGlassButton3;  // all lines not fully received
  QPushButton* AdvGlassButton4;  // all lines of the lists named like Edit1
  QPushButton* AdvGlassButton1;  // batch receipt
  QPushButton* AdvGlassButton7;  // receipt cancel
  QPushButton* AdvGlassButton2;  // export
  QPushButton* AdvGlassButton6;  // print
  QCheckBox* CheckBox2;  // include received lines
  QCheckBox* CheckBox1;  // only fully received lines
  QCheckBox* CheckBox3;  // the batch receipt leaves the stock
  QCheckBox* cbEmergency1;  // urgent lines first in the receipt popup
  RadioGroup* RadioGroup2;  // insert-sheet orientation
  QLabel* Label6;           // lines listed
  QPlainTextEdit* Memo1;
  QMenu* AdvPopupMenu1;

  void FormCreate();
  void Edit1Click();
  void btnOrderSearchClick();
  void AdvColumnGrid1Click(int row);
  void AdvGlassButton3Click();
  void AdvGlassButton4Click();
  void Edit4Enter();
  // Enter in the scan box: the receipt popup.
  void Edit2Enter();
  // A supplier chosen in column 4 or typed into column 5 or 6 of a line.
  void AdvColumnGrid2EditCellDone(int row, int col);
  void AdvGlassButton1Click();
  void AdvGlassButton7Click();
  void AdvGlassButton2Click();
  void AdvGlassButton6Click();
  void N1Click();

  // Shows what became of a line in its grid row (found by the line's row key), which the list's later
  // writes then go by.
  void showLine(const QString& idx, const Receipt::Result& result);
  // What the list showed of the line (by row key): what a write from it goes by; empty for a line not listed.
  FormEdit::Loaded listedLine(const QString& idx) const { return listed_.value(idx); }

 protected:
  void FormShow() override;
  bool FormClose() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildSearch();
  void buildActions();
  void buildGrids();
  void buildLayout();
  void wire();
  // The order-list name is needed; without it, says so and puts the focus there.
  bool listNameGiven();
  void showLines(const Rows& rows, FormEdit::ListedRows listed);
  void showResult(int row, const Receipt::Result& result);
  // The ticked lines with what the list showed of each.
  std::vector<Stock::ListedLine> listedLines(const std::vector<Stock::LineRef>& refs) const;

  FormEdit::ListedRows listed_;  // what the grid showed of each line's purchase attempts and steps
  // The station's own writes of the listed lines are kept as its own (named so when a write is refused).
  std::unique_ptr<FormEdit::OwnWorkWatch> watch_ = FormEdit::WatchHeld(FormEdit::Table::PurchaseAttempts, listed_);
};

extern QPointer<TfrmkumsuList> frmkumsuList;
