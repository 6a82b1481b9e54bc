#pragma once
// The MARC import window: ISO 2709 files read into a grid of records, uploaded into MARCTEXT, parked in
// MARCTEMP, and written out again as ISO 2709 files, proof sheets and workbooks.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "app/CommandSwitch.h"
#include "app/ProgressPacer.h"
#include "app/StoredRows.h"
#include "app/WorkWindow.h"
#include "marc/import/MarcUploadFiles.h"
#include "marc/import/MarcUploadGrid.h"
#include "marc/import/MarcUploadStore.h"
#include "marc/record/MarcFile.h"
#include "marc/record/RecordDoor.h"

class Grid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class RadioGroup;

class TfrmMarcUpload : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmMarcUpload(QWidget* parent = nullptr);

  // File picking.
  QComboBox* DriveComboBox1;
  QListWidget* DirectoryListBox1;
  QListWidget* FileListBox1;  // several files may be selected
  QComboBox* FilterComboBox1;
  QLineEdit* Edit2;  // the clicked file's name

  // Options.
  QCheckBox* CB_UTF8;
  QCheckBox* CB_RegnumAdd;
  QCheckBox* cb_Overwrite;
  QCheckBox* CheckBox2;  // batch mode
  QCheckBox* CheckBox1;  // agency (040) step; hidden
  QLineEdit* Edit1;      // agency code; hidden

  QPushButton* Adv_marcfileOpen;
  QPushButton* AdvAutoMARCUpdate;
  QPushButton* Adv_marcUpdate;
  QPushButton* AdvTmpsave;
  QPushButton* AdvTmpopen;
  QPushButton* AdvDupCheck;
  QPushButton* AdvRowDelete;
  QPushButton* AdvRowAdd;
  QPushButton* AdvTableClear;
  QPushButton* AdvAutoSizing;
  QPushButton* advbtn_kyoYulgi_down;
  QPushButton* advbtn_mrc_down;
  QPushButton* advbtn_error_check;
  QPushButton* AdvMarcApply;  // "수정마크 적용"
  QPushButton* Button2;       // "레코드수세기"; hidden
  QPushButton* Button4;       // "StrMarc -> RawMarc "; hidden
  QPushButton* Button5;       // "Copy"; hidden
  QPushButton* Button7;       // "마크 Convert (Vellumo추가)"; hidden

  RadioGroup* RadioGroup5;  // "Down파일 형태"
  Grid* AdvStringGrid1;
  QPlainTextEdit* Memo1;  // the hidden load memo
  QPlainTextEdit* Memo2;  // the record of the clicked row
  QPlainTextEdit* Memo3;  // the process log
  QPlainTextEdit* Memo4;  // a record for "StrMarc -> RawMarc "

  QLabel* Label1;   // record count
  QLabel* Label2;   // start time
  QLabel* Label5;   // row counter
  QLabel* Label8;   // status
  QLabel* Label10;  // batch progress
  QLabel* LabelCounts;  // what the last upload stored
  QLabel* Panel1;   // what is running
  QProgressBar* AdvProgressBar1;

  // The folder the folder list shows.
  QString folder() const { return folder_; }
  void setFolder(const QString& path);

  void FileListBox1Click();
  void FilterComboBox1Change();
  void DriveComboBox1Change();
  void CheckBox1Click();
  void CheckBox2Click();

  void Adv_marcfileOpenClick();
  void AdvAutoMARCUpdateClick();
  void Button2Click();
  // Fills the grid from the loaded buffer.
  void MarcParcing();

  void Adv_marcUpdateClick();
  // Uploads these grid rows, in this order; with skipStored a row the table holds already when its batch
  // is stored is left out (the clerk chose to store only what is not stored).
  MarcUpload::UploadResult MarcUpdating(const QList<int>& rows, bool skipStored = true);
  void AdvDupCheckClick();

  void AdvTmpsaveClick();
  void AdvTmpopenClick();

  void advbtn_mrc_downClick();
  void advbtn_kyoYulgi_downClick();
  void advbtn_error_checkClick();

  void AdvRowAddClick();
  void AdvRowDeleteClick();
  void AdvTableClearClick();
  void AdvAutoSizingClick();
  void AdvMarcApplyClick();
  void AdvStringGrid1ClickCell(int row, int col);
  void AdvStringGrid1CellEdited(int row, int col);
  void Button4Click();
  void Button5Click();
  void Button7Click();

  // An upload, load or check is running (the window yields to the event loop meanwhile).
  bool busy() const { return busy_ > 0; }
  // The grid rows stored by the uploads since the grid was filled.
  const StoredRows& storedRows() const { return *stored_; }

 protected:
  bool FormClose() override;
  bool closesWhenWorkStops() const override { return closeWhenDone_; }

 private:
  // A record the clerk typed (the memo, or the record's cell: `into`) into row r, as the door lets a typed
  // record in, with the columns the upload stores taken from it; a "%" that more of its field follows is asked
  // about first (아니오: false, nothing said). Refused, the clerk is told why and false comes back, the row
  // unchanged.
  bool typedIntoRow(int r, QString typed, RecordDoor::TypedInto into);
  void buildFilePicking();
  void buildOptions();
  void buildButtons();
  void buildGrid();
  void buildLayout();
  void wire();
  void FormCreate();

  // The load of one file (its steps after the confirmation); false when it failed (the failure shown).
  bool loadFile(const QString& path);
  QString selectedPath() const;
  // The upload of the ticked rows (asking first where some were stored from this grid before), its log
  // lines, and what the user is told; false when an upload of a batch run may not go on with the next
  // file (the window is closing, or the connection was lost).
  bool uploadTicked();
  // A row the upload would insert, whose record the table holds already (StoredRecords: by its ISBN or
  // its twin, or whole), whoever stored it, would be stored a second time: asked of the table, since a
  // grid filled anew (the window closed halfway and opened again, a file of a batch run loaded again) no
  // longer knows what went in. With "중복마크 Overwrite" only the rows without ISBN are asked about: the
  // others update what is stored. Rows of `asked` were asked about already. out: the rows to store;
  // again: some of them are to be stored again. False when the look-up failed (told) or the window is
  // closing.
  bool chooseNotStoredTwice(const QList<int>& rows, const QList<int>& asked, QList<int>& out, bool& again);
  QStringList selectedFiles() const;
  void resetGrid();
  void appendLog(const QStringList& lines);
  void reloadLog();
  void setGauge(int max);
  void showProgress(int value);
  // Lets the window paint and take input now and then during long work; false once the window was
  // asked to close.
  bool pump(bool force = false);
  QStringList checkedRecords(QList<int>* rowNumbers = nullptr) const;
  bool chooseFile(const QString& filter, const QString& suffix, const QString& existsQuestion, QString& path);
  // False, after telling the user, when the file of the grid's records changed in place since the load.
  bool recordsReadable();
  // The ticked rows' records, or false after telling the user that none is ticked.
  bool tickedRecords(QStringList& records, QList<int>* rowNumbers = nullptr);
  // Asks for the file (the suffix added when missing, an existing file only on Yes), writes it whole
  // and says so, with the count of characters ANSI could not hold.
  void writeExport(const MarcUpload::ExportBytes& out, const QString& filter, const QString& suffix,
                   const QString& existsQuestion);

  // Marks long work: the action buttons are off meanwhile, and a close waits for the work to stop.
  class Busy;
  friend class Busy;
  QList<QWidget*> actions_;
  CommandSwitch commands_;
  int busy_ = 0;
  bool cancel_ = false;
  bool closeWhenDone_ = false;
  bool uploading_ = false;
  bool askingClose_ = false;
  std::unique_ptr<StoredRows> stored_;
  ProgressPacer pacer_{50};

  QString folder_;
  MarcFileBuffer buffer_;
  // The rows of the last load, while the grid shows them.
  std::weak_ptr<const MarcUpload::RecordRows> records_;
  bool batchRunning_ = false;
  // An upload of the batch run stopped with rows of its file left.
  bool batchStopped_ = false;
  // Failures of the uploads of a batch run, told at its end.
  QStringList batchFailures_;
  MarcUpload::UploadResult batchTotals_;
  // The record of the loaded file from which on it was not read (counted from 1), 0 when it was read whole:
  // such rows are shown but never stored.
  qsizetype unreadFrom_ = 0;
  // The parked grid's state as this window last loaded or stored it; none before either.
  std::optional<QString> parkedSeen_;
};

extern QPointer<TfrmMarcUpload> frmMarcUpload;
