#pragma once
// "마크다운로드_rk": the download form on the second MARC database. The user finds stored records there by
// a list of ISBNs or by bibliographic fields, marks the rows of the list (all at once), writes the
// marked records into one ANSI ISO 2709 file (with the 040, 049 and 020 options on the way out), and
// can delete the marked records from that database. Its connection is its own (TSecondDb, from the
// settings section [database2]); the program's connection is never touched.
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include "app/WorkWindow.h"
#include "marc/workbench/MarcDownRkLogic.h"

class Grid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TfrmMarcDown_rk : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmMarcDown_rk(QWidget* parent = nullptr);
  ~TfrmMarcDown_rk() override;

  // The list's columns.
  enum Col { kNo = 0, kChk = 1, kSno = 2, kIsbn = 3, kSrhIsbn = 4, kMarcStr = 5 };

  // The second database's connection, opened by the first search or deletion.
  MarcDownRk::TSecondDb SQLConnection1;

  QTabWidget* PageControl1 = nullptr;
  // page "상세검색"
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit7;
  QComboBox* ComboBox2;  // 국내(1), 해외(2)
  QPushButton* Button2;  // 검색
  QPlainTextEdit* Memo5;  // the query log
  // page "isbn일괄검색"
  QPlainTextEdit *Memo1, *Memo3;
  QLabel *Label2, *Label18, *Label4;
  QPushButton* Button1;  // 검색

  Grid* StringGrid1;  // the result list
  QPushButton *AllCheck, *AllUnCheck, *btnDelMarc;
  QPlainTextEdit* Memo2;  // the record of the clicked row

  QGroupBox* GroupBox1;  // 다운로드 옵션
  QCheckBox* CheckBox1;
  QLineEdit* Edit6;
  QCheckBox* CheckBox3;
  QPlainTextEdit* Memo4;  // the registration list
  QCheckBox* del020Tag;
  QPushButton* BtnMarcDown;

  // Hidden, never shown: the batch forms' openers.
  QPushButton *Button3, *Button4, *Button5;

  // The save dialog's filter.
  static QString SaveFilter();

  void FormCreate();
  void Button2Click();  // detail search
  void Button1Click();  // ISBN list search
  void Memo1Change();
  void Memo3Change();
  void AllCheckClick();
  void AllUnCheckClick();
  void StringGrid1Click(int row);
  void StringGrid1DblClick();
  void btnDelMarcClick();
  void CheckBox1Click();
  void BtnMarcDownClick();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  // Flips the mark of a row when col is the mark column (bound to no event).
  void StringGridClick2(int row, int col);
  // The digit filter (bound to no field): false when the key is refused.
  bool Edit5KeyPress(QChar key);
  bool Edit7KeyPress(QChar key) { return Edit5KeyPress(key); }
  bool Edit8KeyPress(QChar key) { return Edit5KeyPress(key); }

  // Grid routines: an empty row after the current one, made current; the current row removed.
  void AddRow();
  void DelRow();

  bool isMarked(int row) const;
  QList<int> markedRows() const;

 private:
  QWidget* buildDetailPage();
  QWidget* buildIsbnPage();
  QGroupBox* buildOptions();
  void wire();
  void setAllMarks(bool marked);
  // Starts a search: the list emptied to one row.
  void beginList();
  void listRow(const MarcDownRk::FoundRow& row);

  // What the list read of each record it shows (FoundRow::read, searchRead), by number (the first listing of
  // a record listed twice), and the numbers of those this window deleted since (the list stays as it was).
  QHash<QString, MarcDownRk::FoundRow> listed_;
  QSet<QString> deletedHere_;
};

extern QPointer<TfrmMarcDown_rk> frmMarcDown_rk;
