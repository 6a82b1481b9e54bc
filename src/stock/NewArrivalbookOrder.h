#pragma once
// New-book orders between offices: an order list read from a workbook is sent to a delivering office.
#include <QPointer>

#include "app/WorkWindow.h"
#include "platform/Rows.h"

class Grid;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

class TfrmNewArrivalbookOrder : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmNewArrivalbookOrder(QWidget* parent = nullptr);

  Grid* AdvColumnGrid1;
  QComboBox* ComboBox1;  // delivering office: its name shown, its code the item's data
  QLabel* Label7;        // line count
  QLabel* Label9;        // total
  QProgressBar* AdvProgressBar1;
  QPushButton* Button1;
  QPushButton* Button2;

  void Button1Click();
  // Reads the order list of the file into the grid (the part after the open dialog).
  void ReadSheet(const QString& fileName);
  void Button2Click();

 private:
  void buildControls();
  void buildLayout();
  void wire();
  void showCount(int lines);
  void showLines(const Rows& lines, qint64 total);
  Rows gridLines() const;
};

extern QPointer<TfrmNewArrivalbookOrder> frmNewArrivalbookOrder;
