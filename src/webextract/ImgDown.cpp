/*
 * One window type serves the seven image stores, each shaped by the ImgDownConfig from
 * StoreConfig: which optional controls exist, its captions and texts, and whether the folder is
 * locked during a run. A download takes the ISBN lines in Memo1, checks the folder, and asks about
 * covers already present. It then runs the store's ImgDown source on a FetchJob. The source
 * reports ISBNs without an image to ListBox1 and counts saved files through the sink. Each
 * finished item moves the gauge, a failure cancels the run, and endRun reports the outcome with
 * counts.
 */
#include "webextract/ImgDown.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/FetchJob.h"
#include "app/RadioGroup.h"
#include "app/StoredRows.h"
#include "platform/AnsiFile.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"

QPointer<TfrmKbImgDown> frmKbImgDown;
QPointer<TfrmAladdinImgDown> frmAladdinImgDown;
QPointer<TfrmBestWebBuy> frmBestWebBuy;
QPointer<TfrmBNimageDown> frmBNimageDown;
QPointer<TfrmEngImageAmazon> frmEngImageAmazon;
QPointer<TfrmDeutchBookImage> frmDeutchBookImage;
QPointer<TfrmDeutchAmazonImg> frmDeutchAmazonImg;

using ImgDown::Store;

// buildLayout and wire use the widgets made by buildControls, so the three calls must keep this
// order.
TImgDownForm::TImgDownForm(ImgDownConfig config, QWidget* parent) : WorkWindow(parent), config_(std::move(config)) {
  setWindowTitle(config_.caption);
  resize(522, 573);
  buildControls();
  buildLayout();
  wire();
}

TImgDownForm::~TImgDownForm() { job_.reset(); }

void TImgDownForm::buildControls() {
  Memo1 = new QPlainTextEdit(this);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Edit2 = new QLineEdit(this);
  Edit2->setReadOnly(config_.folderReadOnly);
  Button3 = new QPushButton(config_.folderButton, this);
  BtnImgDown = new QPushButton(QStringLiteral("다운로드"), this);
  Button4 = new QPushButton(QStringLiteral("목록저장"), this);
  Button5 = new QPushButton(QStringLiteral("Clear"), this);
  // Button2, StatusMemo and RadioGroup1 exist only when their config flag is set, and every later
  // use checks for null.
  Button2 = config_.cleanUp ? new QPushButton(QStringLiteral("삭제 0 byte File"), this) : nullptr;
  ListBox1 = new QListWidget(this);
  StatusMemo = config_.statusArea ? new QPlainTextEdit(this) : nullptr;
  if (StatusMemo) StatusMemo->setMaximumHeight(80);
  RadioGroup1 = nullptr;
  if (config_.searchKind) {
    RadioGroup1 = new RadioGroup(QStringLiteral("검색구분"),
                                 {QStringLiteral("국내도서이미지"), QStringLiteral("영미도서이미지")}, this, Qt::Vertical);
    // The search kind is fixed at the second choice and disabled, so it is shown but never
    // changed.
    RadioGroup1->setItemIndex(1);
    RadioGroup1->setEnabled(false);
  }
  Gauge2 = new QProgressBar(this);
  Gauge2->setOrientation(Qt::Vertical);
  Gauge2->setTextVisible(false);
  // The range stays 0..1 until a run sets it to the run's item count.
  Gauge2->setRange(0, 1);
  Gauge2->setValue(0);
  Gauge2->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #d02020; }"));
  Label7 = new QLabel(this);
  Label7->setVisible(config_.progressLabel);
}

void TImgDownForm::buildLayout() {
  auto* left = new QGroupBox(config_.listCaption, this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->addWidget(new QLabel(QStringLiteral("이미지없는 isbn"), left));
  leftLayout->addWidget(Memo1, 1);

  auto* right = new QGroupBox(QStringLiteral("이미지 다운로드"), this);
  auto* rightLayout = new QVBoxLayout(right);
  auto* folder = new QHBoxLayout;
  folder->addWidget(Edit2, 1);
  folder->addWidget(Button3);
  rightLayout->addLayout(folder);
  if (RadioGroup1) rightLayout->addWidget(RadioGroup1);
  rightLayout->addWidget(new QLabel(QStringLiteral("미검색 isbn"), right));
  rightLayout->addWidget(ListBox1, 1);
  auto* commands = new QGridLayout;
  commands->addWidget(BtnImgDown, 0, 0);
  commands->addWidget(Button4, 0, 1);
  commands->addWidget(Button5, 1, 0);
  if (Button2) commands->addWidget(Button2, 1, 1);
  rightLayout->addLayout(commands);
  if (StatusMemo) rightLayout->addWidget(StatusMemo);

  auto* gauge = new QVBoxLayout;
  gauge->addWidget(Gauge2, 1, Qt::AlignHCenter);
  gauge->addWidget(Label7, 0, Qt::AlignHCenter);
  Label7->setMinimumWidth(60);
  Label7->setAlignment(Qt::AlignCenter);

  auto* root = new QHBoxLayout(this);
  root->addWidget(left, 4);
  root->addWidget(right, 5);
  root->addLayout(gauge);
}

void TImgDownForm::wire() {
  connect(Button3, &QPushButton::clicked, this, &TImgDownForm::Button3Click);
  connect(BtnImgDown, &QPushButton::clicked, this, &TImgDownForm::BtnImgDownClick);
  connect(Button4, &QPushButton::clicked, this, &TImgDownForm::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TImgDownForm::Button5Click);
  if (Button2) connect(Button2, &QPushButton::clicked, this, &TImgDownForm::Button2Click);
}

bool TImgDownForm::isRunning() const { return job_ && job_->isRunning(); }

QStringList TImgDownForm::notFound() const {
  QStringList items;
  for (int i = 0; i < ListBox1->count(); ++i) items << ListBox1->item(i)->text();
  return items;
}

// Without a status area, the lines go to one message box, joined with CRLF.
void TImgDownForm::report(const QStringList& lines) {
  if (StatusMemo)
    for (const QString& line : lines) StatusMemo->appendPlainText(line);
  else
    Dialogs::message(lines.join(QStringLiteral("\r\n")));
}

void TImgDownForm::Button3Click() {
  const QString dir = Dialogs::folderName(QStringLiteral("폴더 지정"), Edit2->text());
  // A chosen folder always ends with '/'; cancelling the dialog keeps the current text.
  if (!dir.isEmpty()) Edit2->setText(dir.endsWith(u'/') ? dir : dir + u'/');
}

void TImgDownForm::BtnImgDownClick() {
  // A click while a run is going is ignored.
  if (isRunning()) return;
  const QStringList lines = SplitLines(Memo1->toPlainText());
  if (lines.isEmpty()) {
    Dialogs::message(QStringLiteral("검색할 isbn이 없슴"));
    return;
  }
  // Blanks alone name no folder: the covers would land in the working folder.
  const QString folder = Trim(Edit2->text());
  if (folder.isEmpty()) {
    Dialogs::message(QStringLiteral("저장할 폴더를 지정해야합니다."));
    return;
  }
  if (!QFileInfo(folder).isDir()) {
    Dialogs::message(QStringLiteral("저장할 폴더가 없습니다.\r\n") + folder);
    return;
  }
  // When no lines are left to fetch, nothing starts and no message is shown.
  const QStringList run = coversToFetch(lines, folder);
  if (run.isEmpty()) return;
  ImgDown::Sink sink;
  sink.notFound = [this](const QString& typed) { ListBox1->addItem(typed); };
  sink.saved = [this] { ++saved_; };
  std::unique_ptr<FetchSource> source;
  // When act returns false, no source was made and the run does not start.
  if (!act([&] { source = ImgDown::MakeSource(config_.store, folder, std::move(sink)); })) return;

  // The job and its connections are made once and reused by later runs, so each handler stays
  // connected only once.
  if (!job_) {
    job_ = std::make_unique<FetchJob>(this);
    connect(job_.get(), &FetchJob::itemFinished, this, [this](int n) {
      Gauge2->setValue(n);
      Label7->setText(QString::number(n) + QStringLiteral(" / ") + QString::number(total_));
    });
    // A failure that ends the run (a file the store's rule may not skip, a store out of reach).
    connect(job_.get(), &FetchJob::itemFailed, this, [this](int n, const QString& item, const QString& error) {
      // The failure text names the item number and the trimmed ISBN. cancel stops the run, and
      // endRun shows this text in place of the done text.
      stopText_ = QStringLiteral("%1 번째 ISBN %2 에서 다운로드를 멈췄습니다.\r\n%3").arg(n).arg(Trim(item), error);
      job_->cancel();
    });
    connect(job_.get(), &FetchJob::finished, this, &TImgDownForm::endRun);
  }
  // The counters and lists are reset before start, so endRun reports only this run.
  total_ = int(run.size());
  Gauge2->setRange(0, total_);
  Gauge2->setValue(0);
  ListBox1->clear();
  Label7->clear();
  stopText_.clear();
  saved_ = 0;
  setRunning(true);
  job_->start(std::move(source), run);
}

QStringList TImgDownForm::coversToFetch(const QStringList& lines, const QString& folder) {
  // A cover the folder holds already (an earlier run, another store's window) is fetched over it only
  // when the clerk says so.
  QList<int> rows, there;
  // Every line is a candidate row. Lines whose cover file already exists in the folder are also
  // passed to StoredRows::AskAgain as present, and the rows it returns become the lines to fetch.
  for (int i = 0; i < lines.size(); ++i) {
    rows << i;
    const QString file = ImgDown::CoverFileName(config_.store, lines.at(i));
    // A line for which CoverFileName gives no name never counts as present.
    if (!file.isEmpty() && QFileInfo(ImgDown::FileIn(folder, file)).isFile()) there << i;
  }
  StoredTableCheck check;
  check.found = QStringLiteral("폴더에 같은 이름의 표지 파일로");
  QStringList run;
  for (int i : StoredRows::AskAgain(rows, there, {}, check)) run << lines.at(i);
  return run;
}

// The download button is locked during a run for every store; the folder and clean-up buttons are
// locked only where lockFolder is set.
void TImgDownForm::setRunning(bool on) {
  BtnImgDown->setEnabled(!on);
  if (config_.lockFolder) {
    Button3->setEnabled(!on);
    if (Button2) Button2->setEnabled(!on);
  }
}

// The cancelled flag is not used; a non-empty stopText_ is what marks a run ended by a failure.
void TImgDownForm::endRun(bool) {
  setRunning(false);
  // The end tells what the run came to, so that a run that saved nothing does not pass for done.
  const QString counts = QStringLiteral("저장 %1건, 미검색 %2건").arg(saved_).arg(ListBox1->count());
  report({stopText_.isEmpty() ? config_.doneText : stopText_, counts});
}

void TImgDownForm::Button4Click() {
  const QString file = Dialogs::saveFileName(QString(), config_.listFileName, QStringLiteral("Text (*.txt)"));
  if (file.isEmpty()) return;
  // An existing file is replaced only after the clerk confirms a question whose default is No.
  if (QFileInfo::exists(file) && !Dialogs::questionDefaultNo(QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?"))) return;
  int lacking = 0;
  if (!act([&] { lacking = AnsiFile::write(file, notFound()); })) return;
  // A positive count from AnsiFile::write is shown as AnsiFile::unmappableMessage.
  if (lacking > 0) Dialogs::message(AnsiFile::unmappableMessage(lacking));
  if (!config_.listSavedText.isEmpty()) report({config_.listSavedText});
}

void TImgDownForm::Button5Click() { ListBox1->clear(); }

void TImgDownForm::Button2Click() {
  const QString folder = Trim(Edit2->text());
  // A blank folder is refused, so no deletion runs with an empty folder name.
  if (folder.isEmpty()) {
    Dialogs::message(QStringLiteral("삭제할 폴더를 지정해야합니다!"));
    return;
  }
  const int deleted = ImgDown::DeleteZeroByteFiles(folder);
  Dialogs::message(QStringLiteral("0 size ") + QString::number(deleted) + QStringLiteral("개 파일삭제!"));
}

// ---- the seven stores ----

ImgDownConfig StoreConfig(Store store) {
  // Each case sets only what differs from the ImgDownConfig defaults. doneText is set before the
  // switch, so a case may override it.
  ImgDownConfig c;
  c.store = store;
  c.doneText = QStringLiteral("다운로드 완료");
  switch (store) {
    case Store::Kyobo:
      c.caption = QStringLiteral("교보문고이미지다운");
      // Kyobo shows neither the clean-up button nor the progress label.
      c.cleanUp = false;
      c.progressLabel = false;
      break;
    case Store::Aladin:
      c.caption = QStringLiteral("알라딘이미지다운");
      c.listCaption = QStringLiteral("이미지없는 isbn 추출");
      c.folderButton = QStringLiteral("저장위치");
      c.doneText = QStringLiteral("이미지 다운로드 완료");
      c.listFileName = QStringLiteral("ALaddin_미검색isbn.txt");
      c.listSavedText = QStringLiteral("미검색된 이미지isbn 저장완료");
      break;
    case Store::BestWebBuy:
      c.caption = QStringLiteral("Best Web Buy 이미지 다운");
      c.statusArea = true;
      c.folderReadOnly = true;
      // Only Best Web Buy locks the folder during a run, and its folder field is read-only, so it
      // can only be set through the folder dialog.
      c.lockFolder = true;
      c.doneText = QStringLiteral("다운로드 완료!");
      break;
    case Store::BarnesNoble:
      c.caption = QStringLiteral("반스엔노블 이미지 다운");
      c.folderButton = QStringLiteral("저장위치");
      c.statusArea = true;
      c.doneText = QStringLiteral("다운로드 완료!");
      c.listFileName = QStringLiteral("Barnes&Nobles_미검색isbn.txt");
      c.listSavedText = QStringLiteral("미검색된 이미지isbn 저장완료!");
      break;
    case Store::UsAmazon:
      c.caption = QStringLiteral("아마존 US  이미지 다운");
      // Only US Amazon shows the fixed search-kind group.
      c.searchKind = true;
      break;
    case Store::Booklooker:
      c.caption = QStringLiteral("Booklooker(독일도서) 이미지 다운");
      c.listCaption = QStringLiteral("이미지없는 isbn 추출");
      break;
    case Store::GermanAmazon:
      c.caption = QStringLiteral("아마존 De 이미지 다운");
      c.listCaption = QStringLiteral("이미지없는 isbn 추출");
      break;
  }
  return c;
}
