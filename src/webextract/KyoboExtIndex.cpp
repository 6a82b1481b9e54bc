/*
 * Extracts up to four kinds per ISBN (cover image, contents, introduction, publisher review),
 * either from a memo list or from a grid loaded from a workbook. Each tab owns a PageChoices
 * (per-kind check box, folder button and folder box, plus encoding and extension), built by
 * buildChoices and laid out by choicesPanel. checkKinds validates a page, settingsOf turns it into
 * JobSettings, and start filters the lines, builds the source with MakeTextJob and runs it on one
 * FetchJob reused across runs. Grid results arrive by line number through the sink. The first
 * failed item cancels the run, and endRun reports the stop, the lines without an ISBN and the
 * unmappable characters.
 */
#include "webextract/KyoboExtIndex.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/FetchJob.h"
#include "app/RadioGroup.h"
#include "app/StoredRows.h"
#include "common/Unit4.h"
#include "platform/AnsiFile.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Rows.h"
#include "platform/SheetReader.h"
#include "platform/TextUtil.h"
#include "webextract/KyoboExtIndexLogic.h"

// QPointer clears itself when the window is destroyed, so holders can test it before use.
QPointer<TfrmKyoboExtIndex> frmKyoboExtIndex;

using namespace ExtIndex;

namespace {
// The order matters: settingsOf maps the chosen index 0..2 straight onto FileEncoding.
const QStringList kEncodings{QStringLiteral("ANSI(default)"), QStringLiteral("UNICODE"), QStringLiteral("UTF-8")};
// settingsOf only tests for ".cnt". Anything else, including a text typed into the editable combo,
// yields "txt".
const QStringList kExtensions{QStringLiteral(".txt"), QStringLiteral(".cnt")};

// What the window shows of each kind, by kind: the check box's name, the message for its empty
// folder box and its column of the grid.
struct KindView {
  QString name;
  QString missingFolder;
  int gridCol;
};
// Indexed by Kind, so the order must follow that enum. gridCol is the column the sink writes that
// kind's result into.
const std::array<KindView, kKinds> kKindViews{{
    {QStringLiteral("이미지"), QStringLiteral("이미지를 저장할 폴더를 지정해야합니다."), TfrmKyoboExtIndex::kImageCol},
    {QStringLiteral("목차"), QStringLiteral("목차를 저장할 폴더를 지정해야합니다."), TfrmKyoboExtIndex::kContentsCol},
    {QStringLiteral("책소개"), QStringLiteral("책소개를 저장할 폴더를 지정해야합니다."), TfrmKyoboExtIndex::kIntroCol},
    {QStringLiteral("출판사서평"), QStringLiteral("출판사서평을 저장할 폴더를 지정해야합니다."), TfrmKyoboExtIndex::kReviewCol},
}};
}  // namespace

TfrmKyoboExtIndex::TfrmKyoboExtIndex(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("목차 해제 이미지 다운로드"));
  resize(740, 635);
  buildControls();
  buildLayout();
  wire();
}

// Ends the job explicitly before the remaining members and the child widgets its connections refer
// to are torn down.
TfrmKyoboExtIndex::~TfrmKyoboExtIndex() { job_.reset(); }

// Builds one tab's controls. Each kind's button and folder start disabled, and wire() enables them
// only while the kind's box is checked. Encoding starts at index 0 and the extension at ".txt".
TfrmKyoboExtIndex::PageChoices TfrmKyoboExtIndex::buildChoices(const std::array<QString, kKinds>& buttonTexts,
                                                               RadioGroup* encoding, QComboBox* extension) {
  PageChoices p;
  for (int k = 0; k < kKinds; ++k) {
    KindRow& r = p.rows[k];
    r.box = new QCheckBox(kKindViews[k].name, this);
    r.button = new QPushButton(buttonTexts[k], this);
    r.folder = new QLineEdit(this);
    if (k == kReview) r.button->setToolTip(QStringLiteral("출판사서평"));
    r.button->setEnabled(false);
    r.folder->setEnabled(false);
  }
  encoding->setItemIndex(0);
  extension->setEditable(true);
  extension->addItems(kExtensions);
  extension->setCurrentIndex(0);
  p.encoding = encoding;
  p.extension = extension;
  return p;
}

void TfrmKyoboExtIndex::buildControls() {
  // Its item index is handed to MakeTextJob at each start, choosing which sources are searched.
  Rdo_Target = new RadioGroup(QStringLiteral("Target"),
                              {QStringLiteral("국내인터넷서점"), QStringLiteral("Blackwell's 서점 + WorldCat")}, this);
  Rdo_Target->setItemIndex(0);
  PageControl1 = new QTabWidget(this);

  Memo1 = new QPlainTextEdit(this);
  Button3 = new QPushButton(QStringLiteral("추출 실행"), this);
  RadioGroup1 = new RadioGroup(QStringLiteral("다운로드 파일 - 저장할 파일 타입선택"), kEncodings, this, Qt::Vertical);
  Com_fileExtension = new QComboBox(this);
  list_ = buildChoices({QStringLiteral("이미지저장"), QStringLiteral("목차저장"), QStringLiteral("책소개저장"),
                        QStringLiteral("서평저장")},
                       RadioGroup1, Com_fileExtension);
  // Named aliases of the list tab's rows; the widgets are held by list_ and laid out through it.
  CB_savefolder1 = list_.rows[kCover].box;
  Button6 = list_.rows[kCover].button;
  Edit1 = list_.rows[kCover].folder;
  CB_savefolder2 = list_.rows[kContents].box;
  Button7 = list_.rows[kContents].button;
  Edit2 = list_.rows[kContents].folder;
  CB_savefolder3 = list_.rows[kIntro].box;
  Button8 = list_.rows[kIntro].button;
  Edit3 = list_.rows[kIntro].folder;
  CB_savefolder4 = list_.rows[kReview].box;
  Button9 = list_.rows[kReview].button;
  Edit4 = list_.rows[kReview].folder;

  Grid* g = AdvStringGrid1 = new Grid(this);
  g->setColumns({QStringLiteral("NO"), QStringLiteral("ISBN"), QStringLiteral("서명"), QStringLiteral("저자"),
                 QStringLiteral("출판사"), QStringLiteral("이미지"), QStringLiteral("목차"), QStringLiteral("책소개"),
                 QStringLiteral("출판사서평")});
  g->setEditable(true);
  g->setTextColumns({kIsbn});
  g->resetRows();
  // One width for each of the nine columns set above, in the same order.
  const int widths[] = {40, 88, 106, 98, 110, 111, 111, 112, 110};
  for (int c = 0; c < 9; ++c) g->setColumnWidth(c, widths[c]);
  Button12 = new QPushButton(QStringLiteral("엑셀 불러오기"), this);
  Button10 = new QPushButton(QStringLiteral("추출 실행"), this);
  Button11 = new QPushButton(QStringLiteral("결과 엑셀로 저장"), this);
  RadioGroup2 = new RadioGroup(QStringLiteral("다운로드 파일- 저장 파일 타입선택"), kEncodings, this, Qt::Vertical);
  Com_fileExtension1 = new QComboBox(this);
  excel_ = buildChoices({QStringLiteral("이미지저장"), QStringLiteral("목차저장"), QStringLiteral("책소개저장"),
                         QStringLiteral("서평저장")},
                        RadioGroup2, Com_fileExtension1);
  // The excel tab's names do not follow kind order: the contents row is CB_savefolder8/Edit8 and
  // the review row is CB_savefolder6/Edit6.
  CB_savefolder5 = excel_.rows[kCover].box;
  Button13 = excel_.rows[kCover].button;
  Edit5 = excel_.rows[kCover].folder;
  CB_savefolder8 = excel_.rows[kContents].box;
  Button14 = excel_.rows[kContents].button;
  Edit8 = excel_.rows[kContents].folder;
  CB_savefolder7 = excel_.rows[kIntro].box;
  Button15 = excel_.rows[kIntro].button;
  Edit7 = excel_.rows[kIntro].folder;
  CB_savefolder6 = excel_.rows[kReview].box;
  Button16 = excel_.rows[kReview].button;
  Edit6 = excel_.rows[kReview].folder;

  Gauge1 = new QProgressBar(this);
  // Range 0..1 while idle, so the bar shows empty until start sets 0..line count.
  Gauge1->setRange(0, 1);
  Gauge1->setValue(0);
  Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #2e9b3a; }"));
}

// Grid rows 0..kKinds-1 hold one kind each. Encoding and extension share row kKinds across all
// three columns, and column 2 stretches so the folder boxes take the spare width.
QWidget* TfrmKyoboExtIndex::choicesPanel(const PageChoices& p, QWidget* parent) {
  auto* panel = new QWidget(parent);
  auto* rows = new QGridLayout(panel);
  rows->setContentsMargins(0, 0, 0, 0);
  for (int k = 0; k < kKinds; ++k) {
    rows->addWidget(p.rows[k].box, k, 0);
    rows->addWidget(p.rows[k].button, k, 1);
    rows->addWidget(p.rows[k].folder, k, 2);
  }
  rows->setColumnStretch(2, 1);
  auto* ext = new QVBoxLayout;
  ext->addWidget(new QLabel(QStringLiteral("저장파일확장자선택"), panel));
  ext->addWidget(p.extension);
  ext->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(p.encoding, 1);
  bottom->addLayout(ext);
  rows->addLayout(bottom, kKinds, 0, 1, 3);
  return panel;
}

void TfrmKyoboExtIndex::buildLayout() {
  auto* listPage = new QWidget(PageControl1);
  auto* listSide = new QVBoxLayout;
  listSide->addWidget(Button3, 0, Qt::AlignLeft);
  listSide->addWidget(choicesPanel(list_, listPage));
  listSide->addStretch();
  auto* listLayout = new QHBoxLayout(listPage);
  auto* memoSide = new QVBoxLayout;
  memoSide->addWidget(new QLabel(QStringLiteral("ISBN 목록"), listPage));
  memoSide->addWidget(Memo1, 1);
  listLayout->addLayout(memoSide, 2);
  listLayout->addLayout(listSide, 5);
  PageControl1->addTab(listPage, QStringLiteral("ISBN 목록으로 검색"));

  auto* excelPage = new QWidget(PageControl1);
  auto* excelLayout = new QVBoxLayout(excelPage);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button12);
  buttons->addWidget(Button10);
  buttons->addWidget(Button11);
  buttons->addStretch();
  excelLayout->addLayout(buttons);
  excelLayout->addWidget(AdvStringGrid1, 1);
  excelLayout->addWidget(choicesPanel(excel_, excelPage));
  PageControl1->addTab(excelPage, QStringLiteral("엑셀목록으로 검색"));

  auto* root = new QVBoxLayout(this);
  root->addWidget(Rdo_Target);
  root->addWidget(PageControl1, 1);
  root->addWidget(Gauge1);
}

void TfrmKyoboExtIndex::wire() {
  for (const PageChoices* p : {&list_, &excel_})
    for (const KindRow& r : p->rows) {
      // r is captured by value (three pointers), so each lambda keeps its own row after the loop
      // moves on.
      connect(r.box, &QCheckBox::toggled, this, [r](bool on) {
        r.button->setEnabled(on);
        r.folder->setEnabled(on);
      });
      connect(r.button, &QPushButton::clicked, this, [this, f = r.folder] { pickFolder(f); });
    }
  connect(Button3, &QPushButton::clicked, this, &TfrmKyoboExtIndex::Button3Click);
  connect(Button10, &QPushButton::clicked, this, &TfrmKyoboExtIndex::Button10Click);
  connect(Button11, &QPushButton::clicked, this, &TfrmKyoboExtIndex::Button11Click);
  connect(Button12, &QPushButton::clicked, this, &TfrmKyoboExtIndex::Button12Click);
}

void TfrmKyoboExtIndex::pickFolder(QLineEdit* folder) {
  const QString dir = Dialogs::folderName(QStringLiteral("폴더 지정"), folder->text());
  // A chosen folder always ends with "/". Cancelling returns empty and leaves the box unchanged.
  if (!dir.isEmpty()) folder->setText(dir.endsWith(u'/') ? dir : dir + u'/');
}

bool TfrmKyoboExtIndex::isRunning() const { return job_ && job_->isRunning(); }

// Three checks, in order: at least one box ticked; every ticked kind has a non-blank folder, with
// focus on the first missing one in kind order; and no two ticked kinds collide on a file name.
bool TfrmKyoboExtIndex::checkKinds(const PageChoices& p) {
  if (std::none_of(p.rows.begin(), p.rows.end(), [](const KindRow& r) { return r.box->isChecked(); })) {
    Dialogs::message(QStringLiteral("최소 1개 이상의 저장할 폴더를 지정해야합니다."));
    return false;
  }
  for (Kind k : {kCover, kContents, kIntro, kReview}) {
    const KindRow& r = p.rows[k];
    if (r.box->isChecked() && Trim(r.folder->text()).isEmpty()) {
      Dialogs::message(kKindViews[k].missingFolder);
      r.folder->setFocus();
      return false;
    }
  }
  // Kinds that would write the same file name into one folder would overwrite each other.
  const JobSettings s = settingsOf(p);
  const QList<Kind> same = SameFileKinds(s.want, s.folder, s.ext);
  if (same.isEmpty()) return true;
  QStringList names;
  for (Kind k : same) names << kKindViews[k].name;
  Dialogs::message(QStringLiteral("%1 파일이 같은 폴더에 같은 이름(ISBN.%2)으로 저장됩니다.\r\n종류마다 다른 폴더를 지정하세요.")
                       .arg(names.join(QStringLiteral(", ")), KindExtension(same[0], s.ext)));
  // Focus goes to the second kind of the colliding set, the one the clerk is most likely to
  // change.
  p.rows[same[1]].folder->setFocus();
  return false;
}

JobSettings TfrmKyoboExtIndex::settingsOf(const PageChoices& p) const {
  JobSettings s;
  for (int k = 0; k < kKinds; ++k) {
    s.want[k] = p.rows[k].box->isChecked();
    s.folder[k] = p.rows[k].folder->text();
  }
  // clamp turns an unset index (-1) into 0 and anything above 2 into 2.
  s.encoding = FileEncoding(std::clamp(p.encoding->itemIndex(), 0, 2));
  s.ext = p.extension->currentText() == QStringLiteral(".cnt") ? QStringLiteral("cnt") : QStringLiteral("txt");
  return s;
}

void TfrmKyoboExtIndex::Button3Click() {
  if (isRunning()) return;
  const QStringList isbns = SplitLines(Memo1->toPlainText());
  // An empty memo is refused before any folder is checked.
  if (isbns.isEmpty()) {
    Dialogs::message(QStringLiteral("검색할 isbn을 입력해주세요."));
    Memo1->setFocus();
    return;
  }
  if (!checkKinds(list_)) return;
  start(list_, isbns, false);
}

void TfrmKyoboExtIndex::Button10Click() {
  if (isRunning()) return;
  Grid* g = AdvStringGrid1;
  // Only the first row's ISBN is checked, so a grid whose first row is blank is refused even when
  // later rows hold ISBNs.
  if (g->rowCount() == 0 || g->cell(0, kIsbn).isEmpty()) {
    Dialogs::message(QStringLiteral("검색할 목록을 입력해주세요."));
    return;
  }
  if (!checkKinds(excel_)) return;
  QStringList isbns;
  // Every row goes in, blanks included, so line i stays grid row i.
  for (int r = 0; r < g->rowCount(); ++r) isbns << g->cell(r, kIsbn);
  start(excel_, isbns, true);
}

void TfrmKyoboExtIndex::start(const PageChoices& p, const QStringList& isbns, bool toGrid) {
  const JobSettings settings = settingsOf(p);
  // Files the folders hold already (an earlier run, another list) are written over only when the clerk
  // says so; a line passed over keeps its place, so that the grid rows still meet their ISBNs. A line that
  // names no ISBN writes no file: it is not asked about, and the end names it.
  QList<int> rows, unkeyed;
  for (int i = 0; i < isbns.size(); ++i) {
    // A blank line joins neither list and is simply not run. A line whose key is empty goes to
    // unkeyed, so it reaches the worker and is named at the end.
    if (Trim(isbns.at(i)).isEmpty()) continue;
    (IsbnKey(isbns.at(i)).isEmpty() ? unkeyed : rows) << i;
  }
  StoredTableCheck check;
  check.found = QStringLiteral("폴더에 같은 ISBN의 파일로");
  const QList<int> chosen =
      StoredRows::AskAgain(rows, LinesWithFiles(isbns, settings.want, settings.folder, settings.ext), {}, check);
  // An empty choice while keyed rows existed is taken as nothing to run, so no job starts.
  if (chosen.isEmpty() && !rows.isEmpty()) return;
  // lines keeps the full length, with empty strings for passed-over lines, so the 1-based n the
  // worker reports still equals index + 1.
  QStringList lines(isbns.size());
  for (int i : chosen + unkeyed) lines[i] = isbns.at(i);

  JobSink sink;
  if (toGrid)
    sink.result = [this](int n, Kind kind, const QString& text) {
      // n is 1-based, so n = 3 writes grid row 2. A row beyond the grid's current count is
      // dropped.
      if (n - 1 < AdvStringGrid1->rowCount()) AdvStringGrid1->setCell(n - 1, kKindViews[kind].gridCol, text);
    };
  sink.unmappable = [this](int count) { unmappable_ += count; };
  sink.noIsbn = [this](int n, const QString& line) { noIsbn_ << QStringLiteral("%1번째 줄: %2").arg(n).arg(line); };
  std::unique_ptr<FetchSource> source;
  // When building the source fails (a missing setting, say), act has reported it, and start
  // returns with the buttons still enabled.
  if (!act([&] { source = MakeTextJob(Rdo_Target->itemIndex(), settings, std::move(sink)); })) return;

  // The job and its three connections are made once; later runs reuse them, so no handler is
  // connected twice.
  if (!job_) {
    job_ = std::make_unique<FetchJob>(this);
    connect(job_.get(), &FetchJob::itemFinished, this, [this](int n) { Gauge1->setValue(n); });
    // An ISBN whose page or file fails ends the run there; the user is told which.
    connect(job_.get(), &FetchJob::itemFailed, this, [this](int n, const QString& item, const QString& error) {
      stopText_ = QStringLiteral("%1 번째 ISBN %2 처리 중 오류로 작업을 멈췄습니다.\r\n%3").arg(n).arg(Trim(item), error);
      // Cancelling keeps later ISBNs from running. stopText_ is shown by endRun once the job
      // reports finished.
      job_->cancel();
    });
    connect(job_.get(), &FetchJob::finished, this, &TfrmKyoboExtIndex::endRun);
  }
  stopText_.clear();
  noIsbn_.clear();
  unmappable_ = 0;
  // max(…, 1) keeps the range valid. With 50 lines the bar runs 0..50 and itemFinished(n) moves it
  // to n.
  Gauge1->setRange(0, std::max<int>(int(lines.size()), 1));
  Gauge1->setValue(0);
  // Only the three start and load buttons are locked; export (Button11) and the folder controls
  // stay usable during a run.
  for (QPushButton* b : {Button3, Button10, Button12}) b->setEnabled(false);
  job_->start(std::move(source), lines);
}

void TfrmKyoboExtIndex::endRun(bool) {
  for (QPushButton* b : {Button3, Button10, Button12}) b->setEnabled(true);
  // The stop message comes first, before the notes about lines without an ISBN and unmappable
  // characters.
  if (!stopText_.isEmpty()) Dialogs::error(stopText_);
  // A line that names no ISBN was passed over; it is named, not lost from sight.
  if (!noIsbn_.isEmpty()) {
    constexpr int kNamed = 20;
    QStringList named = noIsbn_.mid(0, kNamed);
    // With 23 such lines, 20 are named and "… 외 3건" stands for the other three.
    if (noIsbn_.size() > kNamed) named << QStringLiteral("… 외 %1건").arg(noIsbn_.size() - kNamed);
    Dialogs::message(QStringLiteral("ISBN이 없는 줄 %1건은 추출하지 않았습니다.\r\n").arg(noIsbn_.size()) +
                     named.join(QStringLiteral("\r\n")));
  }
  if (unmappable_ > 0) Dialogs::message(AnsiFile::unmappableMessage(unmappable_));
}

void TfrmKyoboExtIndex::Button12Click() {
  const QString file = Dialogs::openFileName(QString(), QString(), QStringLiteral("xls[*.xls],xlsx[*.xlsx] (*.xls *.xlsx)"));
  if (file.isEmpty()) return;
  Grid* g = AdvStringGrid1;
  // Whatever the grid held goes first: a workbook that stops or is refused leaves no earlier list to run.
  g->fill({}, 0, -1, Grid::WhenEmpty::KeepEmptyRow);
  int read = 0;
  const bool ok = act(
      [&] {
        SheetReader sheet(file);
        // Data rows run from row 2 to the last holding an ISBN or a title: a formatted empty cell or a
        // formula filled far below adds none.
        const int n = std::max(sheet.lastLineRow({kIsbn + 1, kTitle + 1}, 1, 5) - 1, 0);
        Rows rows;
        for (int r = 1; r <= n; ++r) {
          QStringList cells;
          // Sheet columns 1..5 of row r + 1 fill NO, ISBN, title, author and publisher; the four
          // empty cells are the result columns the run fills.
          for (int c = 1; c <= 5; ++c) cells << sheet.cell(r + 1, c);
          rows << cells + QStringList{QString(), QString(), QString(), QString()};
        }
        g->fill(rows, 0, -1, Grid::WhenEmpty::KeepEmptyRow);
        read = n;
      },
      {}, SheetCancelMessage(QStringLiteral("%1")));
  // The count is reported only when the whole read succeeded; otherwise the grid stays cleared.
  if (ok)
    Dialogs::message(QStringLiteral("엑셀 타이틀바를 제외한 ") + QString::number(read) + QStringLiteral("건을 읽어들였습니다."));
}

void TfrmKyoboExtIndex::Button11Click() {
  // Exports the grid as it stands, results included, with any failure reported through act.
  act([&] { AdvStringGrid1->exportXls(); });
}
