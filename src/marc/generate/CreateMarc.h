#pragma once
// The single-record creator: held rows found by date or ISBN list, one built into a record, edited and
// saved with its search row; stored records found, edited, marked complete and deleted.
#include <QPointer>
#include <optional>

#include "app/WorkWindow.h"
#include "marc/generate/CreateMarcLogic.h"

class Grid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TfrmCreateMarc : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmCreateMarc(QWidget* parent = nullptr);

  // Grid columns of the held rows (DBGrid1) and of the stored records (DBGrid2).
  enum HeldCol { hSn, hIbno, hGubun, hIsbn, hTitle, hAuthor, hPublisher, hPubyear, hPubdate, hItitl };
  enum StoredCol { sSn, sNo, sIsbn, sChecked, sTitle, sAuthor, sPublisher, sPubyear, sRegdate, sEditdate };

  // Left half: held rows.
  QComboBox* ComboBox1;
  QCheckBox* CheckBox3;
  QLineEdit* Edit6;
  QComboBox* Author_code_combo;
  QLabel* Label18;
  QTabWidget* PageControl1;
  QDateEdit* DateTimePicker5;
  QDateEdit* DateTimePicker6;
  QPushButton* Button1;
  QPlainTextEdit* Memo3;
  QPushButton* Button4;
  QPushButton* Button14;
  QPlainTextEdit* Memo4;
  QLabel* Label7;
  QLabel* Label13;
  QPushButton* Button2;
  Grid* DBGrid1;
  QLineEdit* Edit3;
  QLineEdit* Edit4;
  QPlainTextEdit* Memo1;
  QPushButton* Button5;

  // Right half: stored records.
  QTabWidget* PageControl2;
  QComboBox* ComboBox2;
  QLineEdit* Edit7;
  QPushButton* Button9;
  QPlainTextEdit* Memo9;
  QPlainTextEdit* Memo5;
  QPushButton* Button8;
  QPushButton* Button15;
  QPlainTextEdit* Memo6;
  QDateEdit* DateTimePicker1;
  QDateEdit* DateTimePicker2;
  QPushButton* Button7;
  QCheckBox* CheckBox2;
  QPlainTextEdit* Memo7;
  QPushButton* Button10;
  QPushButton* Button16;
  QPlainTextEdit* Memo8;
  QDateEdit* DateTimePicker3;
  QDateEdit* DateTimePicker4;
  QPushButton* Button12;
  QCheckBox* CheckBox1;
  QLabel* Label9;
  QLabel* Label15;
  QPushButton* Button13;
  QPushButton* Button3;
  Grid* DBGrid2;
  QPlainTextEdit* Memo2;
  QPushButton* Button6;
  QPushButton* Button11;

  void FormCreate();
  void CheckBox3Click();
  void Button1Click();
  void Button4Click();
  void Button2Click();
  void DBGrid1CellClick();
  void Button5Click();
  void Button3Click();
  void DBGrid2CellClick();
  void Button6Click();
  void Button11Click();
  void Button9Click();
  void Button8Click();
  void Button7Click();
  void Button12Click();
  void Button13Click();
  void DBGrid2DblClick();
  void Memo7Change();
  void Button10Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildLayout();
  void wire();
  void showHeld(const Rows& rows);
  void searchStored(const CreateMarc::StoredQuery& q, bool showCount = false);
  // The next ten rows of the last stored-record result.
  void showNextStored();
  bool isbnListEmpty(const QPlainTextEdit* memo);
  // Writes the record in Memo2 back over the one shown (`complete`: marked a complete record), only over
  // the state it was shown in, asking when another station changed it since; false, with the reason shown,
  // when nothing was written.
  bool updateShown(bool complete);
  // The memo's text as the door lets a typed record in, a "%" that more of its field follows asked about first
  // (아니오: nothing, nothing said); refused, the clerk is told why (naming `where`).
  std::optional<RecordDoor::Admitted> typedRecord(const QPlainTextEdit* memo, const QString& where);
  // After this window's own write of the records: their rows of the list, and what it keeps read of them,
  // as stored now.
  void relist(const QStringList& numbers);

  // The held row the record in Memo1 was built from: the save stores against it.
  std::optional<CreateMarc::SaveRow> built_;
  // The stored record shown in Memo2: its edit goes there.
  std::optional<qint64> shown_;
  QString shownRead_;  // the state it was read in (MarcText::VersionOf)
  Rows stored_;
  CreateMarc::ListedRecords read_;  // what the last search read of each of its records
  int storedShown_ = 0;
  // What the list showed of each record shown in it, and of each number taken from it into the delete list
  // (a later search does not change what the clerk took): a delete goes only over that.
  CreateMarc::ListedRecords listed_;
  CreateMarc::ListedRecords picked_;
};

extern QPointer<TfrmCreateMarc> frmCreateMarc;
