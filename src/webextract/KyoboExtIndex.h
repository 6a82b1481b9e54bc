#pragma once
// Table-of-contents, introduction, review and cover files per ISBN, from the domestic bookstore or
// from the foreign bookshop with the union catalogue; the ISBNs come from a typed list or from an
// Excel sheet, whose grid also receives the texts. A run goes on in a worker while the window stays
// usable; a second start is refused until it ends, and closing the window stops it.
#include <QPointer>
#include <QString>
#include <array>
#include <memory>

#include "app/WorkWindow.h"
#include "webextract/KyoboExtIndexJobs.h"

class FetchJob;
class Grid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class RadioGroup;

class TfrmKyoboExtIndex : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmKyoboExtIndex(QWidget* parent = nullptr);
  ~TfrmKyoboExtIndex() override;

  enum Col { kNo, kIsbn, kTitle, kAuthor, kPublisher, kImageCol, kContentsCol, kIntroCol, kReviewCol };

  // One kind row of a page: its box, folder button and folder box.
  struct KindRow {
    QCheckBox* box = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* folder = nullptr;
  };
  // The controls of one page that a run reads.
  struct PageChoices {
    std::array<KindRow, ExtIndex::kKinds> rows;  // by ExtIndex::Kind
    RadioGroup* encoding = nullptr;
    QComboBox* extension = nullptr;
  };

  RadioGroup* Rdo_Target;
  QTabWidget* PageControl1;
  // List page.
  QPlainTextEdit* Memo1;
  QPushButton* Button3;  // "추출 실행"
  QCheckBox *CB_savefolder1, *CB_savefolder2, *CB_savefolder3, *CB_savefolder4;
  QPushButton *Button6, *Button7, *Button8, *Button9;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
  RadioGroup* RadioGroup1;
  QComboBox* Com_fileExtension;
  // Excel page.
  Grid* AdvStringGrid1;
  QPushButton* Button12;  // "엑셀 불러오기"
  QPushButton* Button10;  // "추출 실행"
  QPushButton* Button11;  // "결과 엑셀로 저장"
  QCheckBox *CB_savefolder5, *CB_savefolder6, *CB_savefolder7, *CB_savefolder8;
  QPushButton *Button13, *Button14, *Button15, *Button16;
  QLineEdit *Edit5, *Edit6, *Edit7, *Edit8;
  RadioGroup* RadioGroup2;
  QComboBox* Com_fileExtension1;
  QProgressBar* Gauge1;

  void Button3Click();
  void Button10Click();
  void Button11Click();
  void Button12Click();

  bool isRunning() const;
  const PageChoices& listPage() const { return list_; }
  const PageChoices& excelPage() const { return excel_; }

 private:
  void buildControls();
  void buildLayout();
  void wire();
  PageChoices buildChoices(const std::array<QString, ExtIndex::kKinds>& buttonTexts, RadioGroup* encoding,
                           QComboBox* extension);
  QWidget* choicesPanel(const PageChoices& p, QWidget* parent);
  // Tests of a start shared by both pages (from the kind boxes on); false after its message.
  bool checkKinds(const PageChoices& p);
  ExtIndex::JobSettings settingsOf(const PageChoices& p) const;
  void start(const PageChoices& p, const QStringList& isbns, bool toGrid);
  void endRun(bool cancelled);
  void pickFolder(QLineEdit* folder);

  PageChoices list_;
  PageChoices excel_;
  std::unique_ptr<FetchJob> job_;
  QString stopText_;
  QStringList noIsbn_;  // the lines the run passed over for want of an ISBN, as the clerk counts them
  int unmappable_ = 0;
};

extern QPointer<TfrmKyoboExtIndex> frmKyoboExtIndex;
