#pragma once
// The bibliographic upload: an Excel sheet of one MARC element per column, in the KORMARC or USMARC
// layout, loaded into a grid, given author marks, exported or saved into BOOKDATA; and the hidden
// direct upload of a sheet into INFO_BOOK.
#include <QPointer>
#include <memory>

#include "app/StoredRows.h"
#include "app/WorkWindow.h"

class Grid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class RadioGroup;

class TfrmTALVERNBook : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmTALVERNBook(QWidget* parent = nullptr);

  RadioGroup* RadioGroup1;  // 0 KORMARC, 1 USMARC
  QPushButton* Btn_UploadExcel;
  QPushButton* Btn_MakeAuthorcode;
  QPushButton* Btn_DBinsert;
  QPushButton* Btn_Listdown;
  QPushButton* Btn_getHTMLText;
  QPushButton* Button3;  // direct upload into INFO_BOOK, kept hidden
  QComboBox* Author_code_combo;
  QLineEdit* Ed_Exclefile;
  QLabel* Label1;  // rows stored so far
  QLabel* Label2;  // rows to store
  QLabel* Label3;  // heading
  QLabel* Label4;
  QLabel* Lb_ExcelLoadcount;
  QLabel* Lb_ExcelTotalcount;
  QProgressBar* Gauge1;
  QPlainTextEdit* Memo1;
  Grid* StringGrid1;  // the caption row is the grid's title row; data rows from 0

  void RadioGroup1Click();
  void Btn_UploadExcelClick();
  // Reads the first worksheet of the file into the grid (the part after the open dialog).
  void LoadSheet(const QString& fileName);
  void Btn_MakeAuthorcodeClick();
  void Btn_ListdownClick();
  // Writes the grid, caption row first, to the workbook file (the part after the save dialog).
  void WriteList(const QString& fileName);
  void Btn_getHTMLTextClick();
  void Btn_DBinsertClick();
  void Button3Click();
  // Stores the file's sheet rows in INFO_BOOK (the part after the open dialog).
  void UploadInfoBook(const QString& fileName);
  // The grid rows saved into BOOKDATA since the grid was loaded.
  const StoredRows& storedRows() const { return *stored_; }

 private:
  void buildControls();
  void buildGrid();
  // A grid row holds more than the file name the loader writes into every row.
  bool isBook(int row) const;
  void buildLayout();
  void wire();

  std::unique_ptr<StoredRows> stored_;
};

extern QPointer<TfrmTALVERNBook> frmTALVERNBook;
