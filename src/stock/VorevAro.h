#pragma once
// The stock book of an office: search and list its stock rows, load a stock sheet into the grid and
// upload the ticked rows (new ISBNs inserted, ISBNs in stock updated in one of three modes), delete
// ticked rows or the office's whole stock, export the grid; a double click opens the stock row
// editor, the scanner field the release from stock.
#include <QHash>
#include <QPointer>
#include <vector>

#include "app/FormEdit.h"
#include "app/WorkWindow.h"
#include "platform/Rows.h"

class Grid;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RadioGroup;

class TfrmVorevAro : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmVorevAro(QWidget* parent = nullptr);

  Grid* AdvColumnGrid2;
  QCheckBox* CheckBox1;  // ISBN
  QLineEdit* Edit1;
  QCheckBox* CheckBox2;  // title
  QLineEdit* Edit2;
  QCheckBox* CheckBox3;  // publisher
  QLineEdit* Edit3;
  QCheckBox* CheckBox4;  // publication date
  QDateEdit* AdvDateTimePicker1;
  QDateEdit* AdvDateTimePicker2;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* btnOrderXlsRead;
  QPushButton* btnElxupupdate;
  RadioGroup* RadioGroup1;  // upload mode
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* AdvGlassButton2;
  QProgressBar* AdvProgressBar1;
  QLabel* Label5;
  QLabel* Label10;
  QLineEdit* Edit5;         // scanner field, hidden in this layout
  RadioGroup* RadioGroup2;  // insert-sheet orientation, hidden with it

  void Button1Click();
  void Button2Click();
  void btnOrderXlsReadClick();
  // Reads the first worksheet of the file into the grid (the part after the open dialog).
  void ReadSheet(const QString& fileName);
  void btnElxupupdateClick();
  void Button3Click();
  void Button4Click();
  void AdvColumnGrid2DblClickCell(int row, int col);
  void Edit5KeyDown();
  void AdvGlassButton2Click();

  // The stock row `idx` as a write of this station's own left it, once the grid row shows it (the editor's
  // save, a release from stock): what an upload or a delete of the row writes over from now on. With
  // before (the row as that write found it), a change another station made before it, which the grid does
  // not show, stays to be asked about.
  void rowStored(const QString& idx, const FormEdit::Loaded& now, const FormEdit::Loaded& before = {});

 protected:
  bool FormClose() override;

 private:
  void buildSearch();
  void buildActions();
  void buildGrid();
  void buildLayout();
  void wire();
  void showRows(const Rows& rows, const FormEdit::LoadedRows& listed);
  // Gives the grid rows the upload stored their keys: idx holds each one's stock row (0: not stored).
  void showStored(const QList<int>& gridRows, const std::vector<qint64>& idx, const FormEdit::LoadedRows& states);

  // Each stored row the grid shows, by its key: as a list read it from the table (listed: an upload writes
  // it back by its key), or as this window's upload of a sheet left it; a delete writes over that.
  struct Kept {
    FormEdit::Loaded over;
    bool listed = false;
    QString stock;  // its stock, as stored in that state
  };
  QHash<QString, Kept> kept_;
};

extern QPointer<TfrmVorevAro> frmVorevAro;
