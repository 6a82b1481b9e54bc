#pragma once
// The stock book of an office: search and list its stock rows, load a stock sheet into the grid and
// upload the ticked rows (new ISBNs inserted, ISBNs in stock updated in one of three modes), delete
// ticked rows or the office's whole stock, export the grid; a double click opens the stock row
// editor, the scanner field the release from stock.
#include <QHash>
#include <QPointer>
#include <memory>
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

  // Whether a double click on `row` may open the editor there: an editor holding entries not yet stored on
  // another row asks first whether to store them, drop them, or stay on its row.
  bool editorMayLeave(int row);

 protected:
  bool FormClose() override;

 private:
  void buildSearch();
  void buildActions();
  void buildGrid();
  void buildLayout();
  void wire();
  void showRows(const Rows& rows, const FormEdit::LoadedRows& listed);
  // Gives the grid rows the upload stored their keys: rows as uploaded, idx holding each one's stock row (0:
  // not stored), inserted whether it inserted it, in the upload's mode.
  void showStored(const QList<int>& gridRows, Rows rows, const std::vector<qint64>& idx,
                  const std::vector<bool>& inserted, int mode);
  // A write of this station's own of a row the grid shows: the grid and what it keeps of the row follow it.
  void ownWork(const FormEdit::OwnWork& work);

  // Each stored row the grid shows, by its key: as a list read it from the table (listed: an upload writes
  // it back by its key), or as this window's upload of a sheet left it; a delete writes over that.
  struct Kept {
    FormEdit::Loaded over;  // a sheet's row: made from what the upload wrote when first needed
    bool listed = false;
    Row shown;              // the row's cells, by grid column, as they stand for the stored row
    bool inserted = false;  // a sheet's row: the upload inserted its stock row (else updated it)
    int mode = 0;           // a sheet's row: the upload's mode
  };
  QHash<QString, Kept> kept_;
  // The state a write of the row goes over, made first for a sheet's row.
  const FormEdit::Loaded& overOf(Kept& k, const QString& idx);
  std::unique_ptr<FormEdit::OwnWorkWatch> watch_;
};

extern QPointer<TfrmVorevAro> frmVorevAro;
