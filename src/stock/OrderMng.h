#pragma once
// Order registration: a customer's order sheet becomes the order lines of one order list.
#include <QPointer>
#include <memory>

#include "app/FormEdit.h"
#include "app/WorkWindow.h"

class Grid;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TfrmOrderMng : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmOrderMng(QWidget* parent = nullptr);

  Grid* AdvColumnGrid1;
  QComboBox* cbselectbaljulist;
  QLineEdit* edOrderName;  // list name to search
  QLineEdit* Edit1;        // list name to save under
  QLineEdit* Edit2;        // list name to delete
  QLabel* Label6;          // row count of the search
  QProgressBar* AdvProgressBar1;
  QPushButton* btnOrderXlsRead;
  QPushButton* Button1;
  QPushButton* btnbatchbaljuedit;
  QPushButton* AdvGlassButton3;
  QPushButton* btnElxupupdate;
  QPushButton* AdvGlassButton1;
  QPushButton* AdvGlassButton2;
  QPushButton* AdvGlassButton4;

  void FormActivate() override;
  void btnOrderXlsReadClick();
  // Reads the first worksheet of the file into the grid (the part after the open dialog).
  void ReadSheet(const QString& fileName);
  void Button1Click();
  void btnbatchbaljueditClick();
  void AdvGlassButton3Click();
  void btnElxupupdateClick();
  void AdvGlassButton1Click();
  void AdvGlassButton2Click();
  void AdvGlassButton4Click();

 private:
  void buildButtons();
  void buildGrid();
  void buildLayout();
  void wire();

  // Each stored line the grid shows, as the search listed it or this window's save stored it: a delete
  // writes over that.
  FormEdit::LoadedRows listed_;
  // The station's own work on a listed line is named as such when a delete asks about it; the list keeps
  // what it showed, so that a step done since is still named.
  std::unique_ptr<FormEdit::OwnWorkWatch> watch_ = FormEdit::WatchHeld(FormEdit::Table::WholeOrderLines, listed_);
};

extern QPointer<TfrmOrderMng> frmOrderMng;
