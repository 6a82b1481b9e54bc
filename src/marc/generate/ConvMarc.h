#pragma once
// The batch conversion of uploaded bibliographic rows into stored records: by group, all rows, the rows
// after the last run, a range of row numbers, a range of upload dates, or the rows of one upload file.
#include <QPointer>

#include "app/WorkWindow.h"
#include "marc/generate/ConvMarcLogic.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TfrmConvMarc : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmConvMarc(QWidget* parent = nullptr);

  QPushButton* allConv;
  QPushButton* incConv;
  QPushButton* partConv;
  QPushButton* dateConv;
  QPushButton* matching;  // the registration-date mode converts nothing: kept, disabled
  QPushButton* Button1;   // by-file conversion
  QComboBox* cb_NationGubun;
  QComboBox* cb_MarcType;
  QComboBox* Author_code_combo;
  QCheckBox* ck_040tag;
  QCheckBox* cb_Overwrite;
  QLineEdit* Edit1;  // first row number
  QLineEdit* Edit2;  // last row number
  QLineEdit* Edit3;  // elapsed time
  QLineEdit* Edit4;  // end of the run
  QLineEdit* Edit5;  // skip count
  QLineEdit* Edit6;  // agency code
  QDateEdit* DateTimePicker1;
  QDateEdit* DateTimePicker2;
  QListWidget* ListBox1;
  QPlainTextEdit* Memo1;
  QLabel* Label8;
  QLabel* Label18;
  QLabel* StatusPanel0;  // made count
  QLabel* StatusPanel1;  // progress

  void FormCreate();
  void ck_040tagClick();
  // One run in the mode of the button clicked.
  void allConvClick(QPushButton* sender);
  void Button1Click();
  void IndexLog(const QString& ALog);

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void buildControls();
  void buildLayout();
  void wire();
  void convert(const ConvMarc::Selection& s);
  // The upload file names, listed again.
  void fillFileList();
};

extern QPointer<TfrmConvMarc> frmConvMarc;
