#pragma once
// The catalogue harvest window: a list of ISBNs goes through the chosen library catalogues, each record
// found is listed in the grid, and the checked records are downloaded as one ISO 2709 file. The
// requests run in a worker; the window stays responsive, refuses a second start, and Stop or closing
// the window cancels the run.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/WorkWindow.h"
#include "marc/import/HarvestRun.h"

class FetchJob;
class Grid;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class RadioGroup;

class TfrmGetMarc : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmGetMarc(QWidget* parent = nullptr);
  ~TfrmGetMarc() override;

  enum Col { kNo, kIsbn, kTitle, kAuthor, kPublisher, kYear, kMarc };

  QPlainTextEdit* Memo1;  // ISBNs to search, one a line
  QLabel* Label2;         // lines of Memo1
  QPlainTextEdit* Memo2;  // ISBNs no catalogue had
  QLabel* Label12;        // lines of Memo2
  QTabWidget* PageControl1;
  QCheckBox* CB_Target_dibrary;
  QCheckBox* CB_Target_snu;
  QCheckBox* CB_Target_Myungji;
  QCheckBox* CB_Target_Kookmin;
  QCheckBox* CB_Target_kyunghee;
  QCheckBox* CB_Target_korea;
  QCheckBox* CB_Target_LC;
  QPushButton* Button1;  // start
  QPushButton* Button3;  // stop
  QProgressBar* Gauge1;
  QLabel* Label8;   // current ISBN
  QLabel* Label9;   // "/"
  QLabel* Label10;  // number of ISBNs
  QLabel* Label6;   // "작업완료!!"
  QLabel* Label14;  // records listed by the run
  QPlainTextEdit* Memo3;  // the record page being converted
  QPushButton* Button2;   // save the not-found list
  Grid* AdvColumnGrid1;
  QPlainTextEdit* Memo5;  // the clicked record
  RadioGroup* RadioGroup3;
  QPushButton* AdvGlassButton1;  // download

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Memo1Change();
  void Memo2Change();
  void PageControl1Change(int index);
  void AdvColumnGrid1Click(int row, int col);
  void AdvGlassButton1Click();

  bool isRunning() const;
  // The check box of a catalogue.
  QCheckBox* targetBox(Harvest::Target t) const;

 protected:
  bool FormClose() override;

 private:
  void buildLists();
  void buildTargets();
  void buildProgress();
  void buildList();
  void wire();

  void listRecord(const Harvest::Found& r);
  void logFailure(const QString& catalogue, const QString& isbn, const QString& error);
  void endRun(bool cancelled);

  std::unique_ptr<FetchJob> job_;
  QCheckBox* boxes_[Harvest::kTargetCount] = {};
  int newUPCNT_ = 0;     // records listed by the run
  bool lastFound_ = false;
  int failures_ = 0;     // catalogue failures of the run
  QWidget* left_ = nullptr;
};

extern QPointer<TfrmGetMarc> frmGetMarc;
