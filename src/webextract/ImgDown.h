#pragma once
// The seven cover-image windows: one window class, configured per store by its texts and its rule.
// The ISBNs of the memo go to a worker that fetches each cover into the chosen folder; ISBNs whose
// cover cannot be had land on the not-found list, which can be saved for another store's window. The
// download button stays off while a run goes on; closing the window stops the run and waits for it.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/WorkWindow.h"
#include "webextract/ImgDownLogic.h"

class FetchJob;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class RadioGroup;

// What sets one store's window apart.
struct ImgDownConfig {
  ImgDown::Store store = ImgDown::Store::Kyobo;
  QString caption;
  QString listCaption = QStringLiteral("검색대상 isbn");
  QString folderButton = QStringLiteral("저장");
  bool cleanUp = true;           // the "삭제 0 byte File" button
  bool statusArea = false;       // a status memo that receives the reports
  bool folderReadOnly = false;   // the folder box can only be set by the folder button
  bool lockFolder = false;       // the folder and clean-up buttons are off during a run too
  bool searchKind = false;       // the idle "검색구분" choice
  bool progressLabel = true;     // "n / total" beside the gauge
  QString doneText;              // the completion report
  QString listFileName;          // proposed by "목록저장"
  QString listSavedText;         // told after "목록저장"
};

class TImgDownForm : public WorkWindow {
  Q_OBJECT
 public:
  ~TImgDownForm() override;

  QPlainTextEdit* Memo1;     // the ISBNs, one a line
  QLineEdit* Edit2;          // the folder
  QPushButton* Button3;      // folder button
  QPushButton* BtnImgDown;   // "다운로드"
  QPushButton* Button4;      // "목록저장"
  QPushButton* Button5;      // "Clear"
  QPushButton* Button2;      // "삭제 0 byte File"; null where the window has none
  QListWidget* ListBox1;     // the not-found ISBNs
  QPlainTextEdit* StatusMemo;  // the reports; null where the window has none
  RadioGroup* RadioGroup1;   // "검색구분"; null where the window has none
  QProgressBar* Gauge2;
  QLabel* Label7;

  void Button3Click();
  void BtnImgDownClick();
  void Button4Click();
  void Button5Click();
  void Button2Click();

  const ImgDownConfig& config() const { return config_; }
  bool isRunning() const;
  QStringList notFound() const;

 protected:
  TImgDownForm(ImgDownConfig config, QWidget* parent);

 private:
  void buildControls();
  void buildLayout();
  void wire();
  // One message of the lines, or each line into the status area.
  void report(const QStringList& lines);
  void endRun(bool cancelled);
  void setRunning(bool on);
  // The lines to fetch: all of them, or, where the folder holds some of their covers, what the clerk
  // chooses; empty when nothing is to be fetched.
  QStringList coversToFetch(const QStringList& lines, const QString& folder);

  ImgDownConfig config_;
  std::unique_ptr<FetchJob> job_;
  int total_ = 0;
  int saved_ = 0;  // covers written by the run
  QString stopText_;
};

// What each store's window shows and how it reports.
ImgDownConfig StoreConfig(ImgDown::Store store);

// The window of one store: its class differs only by the store it is made for.
template <ImgDown::Store S>
class TImgDownWindow final : public TImgDownForm {
 public:
  explicit TImgDownWindow(QWidget* parent = nullptr) : TImgDownForm(StoreConfig(S), parent) {}
};

using TfrmKbImgDown = TImgDownWindow<ImgDown::Store::Kyobo>;
using TfrmAladdinImgDown = TImgDownWindow<ImgDown::Store::Aladin>;
using TfrmBestWebBuy = TImgDownWindow<ImgDown::Store::BestWebBuy>;
using TfrmBNimageDown = TImgDownWindow<ImgDown::Store::BarnesNoble>;
using TfrmEngImageAmazon = TImgDownWindow<ImgDown::Store::UsAmazon>;
using TfrmDeutchBookImage = TImgDownWindow<ImgDown::Store::Booklooker>;
using TfrmDeutchAmazonImg = TImgDownWindow<ImgDown::Store::GermanAmazon>;

extern QPointer<TfrmKbImgDown> frmKbImgDown;
extern QPointer<TfrmAladdinImgDown> frmAladdinImgDown;
extern QPointer<TfrmBestWebBuy> frmBestWebBuy;
extern QPointer<TfrmBNimageDown> frmBNimageDown;
extern QPointer<TfrmEngImageAmazon> frmEngImageAmazon;
extern QPointer<TfrmDeutchBookImage> frmDeutchBookImage;
extern QPointer<TfrmDeutchAmazonImg> frmDeutchAmazonImg;
