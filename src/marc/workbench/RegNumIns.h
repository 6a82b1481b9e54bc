#pragma once
// "등록번호, 수서번호, 가격정보, 별치기호 자동 삽입": a library's worksheet of copies loaded into a grid,
// then its registration numbers, shelf marks, acquisition numbers and prices written into the records
// of the work bench's page that share the copy's ISBN.
#include <QPointer>

#include "app/WorkWindow.h"
#include "marc/workbench/RegNumEdits.h"

class Grid;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct BatchTally;

class TfrmRegNumIns : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmRegNumIns(QWidget* parent = nullptr);

  // Worksheet grid columns.
  enum SheetCol { kNo = 0, kIsbn, kTitle, kAcq, kPrice, kReg, kShelf, kDone };

  QLineEdit *Edit1, *Edit2, *Edit3;           // tags: registration number, acquisition number, shelf mark
  QComboBox *Com_ind1, *Com_ind2, *Com_ind3, *Com_ind4, *Com_ind5, *Com_ind6;
  QLineEdit *TsubTag1, *TsubTag2, *TsubTag3;  // subfield codes
  Grid* AdvColumnGrid1;                       // the loaded worksheet
  QLabel *Label3, *Label12;                   // 전체건수, 누락건수
  QProgressBar* Gauge1;
  QLabel* AdvPanel1;                          // 처리중입니다.....
  QPushButton *Button1, *Button2;             // 엑셀불러오기, MARC 삽입

  TRegNumEdits::Settings settings() const;

  void FormCreate();
  void Button1Click();
  void Button2Click();
  // Loads the worksheet of the file into the grid; a file that cannot be read changes nothing and says why.
  bool LoadSheet(const QString& fileName);

 private:
  void build();
  void wire();
  QString endText(const BatchTally& t, const QStringList& unpaired, int emptyIsbn) const;
  int loaded_ = 0;  // worksheet rows in the grid
};

extern QPointer<TfrmRegNumIns> frmRegNumIns;
