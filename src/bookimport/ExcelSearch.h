#pragma once
// The holdings check: an Excel list of books, one per row with its ISBN in the second column, divided
// into the books held in INFO_BOOK and those not held; either list to a workbook, the books not held
// to a text file beside the workbook.
#include <QPointer>

#include "app/WorkWindow.h"

class Grid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TfrmExcelSearch : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmExcelSearch(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QLineEdit* Edit1;  // path of the loaded workbook
  QPushButton* Button1;
  QPushButton* Button6;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button2;
  QPushButton* Button5;
  QProgressBar* Gauge1;
  QLabel* Panel1;  // what is running
  // The sheet's first row is the grids' title row; the books are the rows from 0.
  Grid* StringGrid1;
  Grid* StringGrid2;  // held
  Grid* StringGrid3;  // not held
  QLabel* Label2;
  QLabel* Label3;
  // The sheet's first row as it was read; the grids show a column letter where it is blank.
  QStringList sheetTitles;

  void Button1Click();
  // Reads the first worksheet of the file into StringGrid1 (the part after the open dialog).
  void LoadSheet(const QString& fileName);
  void Button6Click();
  void Button3Click();
  void Button4Click();
  void Button2Click();
  void Button5Click();

 private:
  void buildControls();
  void buildGrids();
  void buildLayout();
  void wire();
  void exportGrid(Grid* grid);
  void showPanel(const QString& text);
  void hidePanel();
};

extern QPointer<TfrmExcelSearch> frmExcelSearch;
