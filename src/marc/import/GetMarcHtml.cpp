/*
 * A window that fetches MARC records for a list of ISBNs from the checked library catalogues,
 * lists them in a grid and exports them. The build methods lay out the left column (ISBN lists,
 * targets, buttons, progress, page memo) and the right pane (grid, record viewer, download
 * controls); wire() connects them. Button1Click takes a snapshot of the ISBN list, resets the run
 * state and gives a HarvestSource with a RunSink of callbacks to a FetchJob, which reports each
 * finished item and then calls endRun. The callbacks fill the grid and the not-found memo and
 * count failures for endRun. FormClose and the destructor stop the job before the widgets go.
 */
#include "marc/import/GetMarcHtml.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/FetchJob.h"
#include "app/Panel.h"
#include "app/RadioGroup.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "platform/WholeFile.h"

// QPointer becomes null by itself once the window is destroyed.
QPointer<TfrmGetMarc> frmGetMarc;

using namespace Harvest;
using MarcUpload::DownFormat;

namespace {

QLabel* Caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// The counters, the run and the not-found export all count ISBNs through this same split.
QStringList MemoLines(const QPlainTextEdit* memo) { return SplitLines(MemoText(memo)); }

}  // namespace

// Order matters here. buildLists creates the splitter, left_ and its layout, which the later build
// methods reach through left_->layout() and left_->parentWidget().
TfrmGetMarc::TfrmGetMarc(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("Marc 추출 / 업데이트"));
  resize(1350, 745);
  buildLists();
  buildTargets();
  buildProgress();
  buildList();
  wire();
}

TfrmGetMarc::~TfrmGetMarc() {
  // The worker stops before any widget goes.
  job_.reset();
}

void TfrmGetMarc::buildLists() {
  auto* root = new QHBoxLayout(this);
  auto* split = new QSplitter(Qt::Horizontal, this);
  root->addWidget(split);
  left_ = new QWidget(split);
  auto* col = new QVBoxLayout(left_);
  col->setContentsMargins(0, 0, 0, 0);

  auto* lists = new QGridLayout;
  Memo1 = new QPlainTextEdit(left_);
  Memo2 = new QPlainTextEdit(left_);
  for (QPlainTextEdit* m : {Memo1, Memo2}) m->setLineWrapMode(QPlainTextEdit::NoWrap);
  Label2 = new QLabel(QStringLiteral("0"), left_);
  Label12 = new QLabel(QStringLiteral("0"), left_);
  lists->addWidget(Caption(QStringLiteral("검색대상ISBN 목록"), left_), 0, 0);
  lists->addWidget(Caption(QStringLiteral("미검색ISBN 목록"), left_), 0, 1);
  lists->addWidget(Memo1, 1, 0);
  lists->addWidget(Memo2, 1, 1);
  auto counter = [&](const QString& caption, QLabel* value) {
    auto* row = new QHBoxLayout;
    row->addWidget(Caption(caption, left_));
    row->addWidget(value);
    row->addWidget(Caption(QStringLiteral("건"), left_));
    row->addStretch();
    return row;
  };
  lists->addLayout(counter(QStringLiteral("검색대상"), Label2), 2, 0);
  lists->addLayout(counter(QStringLiteral("미검색"), Label12), 2, 1);
  col->addLayout(lists, 3);
  split->addWidget(left_);
}

void TfrmGetMarc::buildTargets() {
  auto* col = static_cast<QVBoxLayout*>(left_->layout());
  PageControl1 = new QTabWidget(left_);
  auto* home = new QWidget(PageControl1);
  auto* abroad = new QWidget(PageControl1);
  auto* homeGrid = new QGridLayout(home);
  auto* abroadGrid = new QGridLayout(abroad);
  CB_Target_dibrary = new QCheckBox(QStringLiteral("국립중앙도서관"), home);
  CB_Target_snu = new QCheckBox(QStringLiteral("방송통신대"), home);
  CB_Target_Myungji = new QCheckBox(QStringLiteral("명지대학교"), home);
  CB_Target_Kookmin = new QCheckBox(QStringLiteral("국민대학교"), home);
  CB_Target_kyunghee = new QCheckBox(QStringLiteral("경희대학교"), home);
  CB_Target_korea = new QCheckBox(QStringLiteral("고려대학교"), home);
  CB_Target_LC = new QCheckBox(QStringLiteral("LC"), abroad);
  const QList<QCheckBox*> homeBoxes{CB_Target_dibrary, CB_Target_snu,      CB_Target_Myungji,
                                    CB_Target_Kookmin, CB_Target_kyunghee, CB_Target_korea};
  // Six boxes in two rows of three: box i goes to row i/3 and column i%3, so the fourth box lands
  // at (1,0).
  for (int i = 0; i < homeBoxes.size(); ++i) homeGrid->addWidget(homeBoxes[i], i / 3, i % 3);
  abroadGrid->addWidget(CB_Target_LC, 0, 0);
  abroadGrid->setColumnStretch(1, 1);
  PageControl1->addTab(home, QStringLiteral("타겟(국내)"));
  PageControl1->addTab(abroad, QStringLiteral("타겟(해외)"));
  PageControl1->setCurrentIndex(0);
  // boxes_ is indexed by Target; Button1Click and PageControl1Change reach the boxes only through
  // it.
  boxes_[int(Target::Dibrary)] = CB_Target_dibrary;
  boxes_[int(Target::LC)] = CB_Target_LC;
  boxes_[int(Target::Snu)] = CB_Target_snu;
  boxes_[int(Target::Myungji)] = CB_Target_Myungji;
  boxes_[int(Target::Kookmin)] = CB_Target_Kookmin;
  boxes_[int(Target::Kyunghee)] = CB_Target_kyunghee;
  boxes_[int(Target::Korea)] = CB_Target_korea;
  col->addWidget(PageControl1);
}

void TfrmGetMarc::buildProgress() {
  auto* col = static_cast<QVBoxLayout*>(left_->layout());
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(QStringLiteral("마크추출 , DB저장 or 리스트업"), left_);
  Button3 = new QPushButton(QStringLiteral("중지"), left_);
  Button3->setEnabled(false);
  Button2 = new QPushButton(QStringLiteral("미검색목록저장"), left_);
  buttons->addWidget(Button1, 1);
  buttons->addWidget(Button3);
  buttons->addWidget(Button2);
  col->addLayout(buttons);

  Gauge1 = new QProgressBar(left_);
  // A range of 0..1 at value 0 shows an empty bar until a run sets the range to its ISBN count.
  Gauge1->setRange(0, 1);
  Gauge1->setValue(0);
  col->addWidget(Gauge1);

  auto* state = new QGridLayout;
  Label8 = new QLabel(QStringLiteral("0"), left_);
  Label9 = new QLabel(QStringLiteral("/"), left_);
  Label10 = new QLabel(QStringLiteral("0"), left_);
  Label6 = new QLabel(left_);
  Label14 = new QLabel(QStringLiteral("0"), left_);
  auto* progress = new QHBoxLayout;
  progress->addWidget(Label8);
  progress->addWidget(Label9);
  progress->addWidget(Label10);
  progress->addStretch();
  state->addWidget(Caption(QStringLiteral("진행상황"), left_), 0, 0);
  state->addLayout(progress, 0, 1);
  state->addWidget(Caption(QStringLiteral("진행결과"), left_), 0, 2);
  state->addWidget(Label6, 0, 3);
  state->addWidget(Caption(QStringLiteral("신규업데이트"), left_), 0, 4);
  state->addWidget(Label14, 0, 5);
  state->setColumnStretch(1, 1);
  state->setColumnStretch(3, 1);
  col->addLayout(state);

  Memo3 = new QPlainTextEdit(left_);
  Memo3->setReadOnly(true);
  Memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
  col->addWidget(Memo3, 2);
}

void TfrmGetMarc::buildList() {
  // The right pane joins the splitter that buildLists made left_'s parent.
  auto* split = static_cast<QSplitter*>(left_->parentWidget());
  auto* right = new QWidget(split);
  auto* col = new QVBoxLayout(right);
  col->setContentsMargins(0, 0, 0, 0);
  AdvColumnGrid1 = new Grid(right);
  AdvColumnGrid1->setColumns({QStringLiteral("no"), QStringLiteral("ISBN"), QStringLiteral("도서명"),
                              QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판년도"),
                              QStringLiteral("마크")});
  AdvColumnGrid1->setCheckColumn(true, true);
  AdvColumnGrid1->resetRows();
  AdvColumnGrid1->setColumnWidth(kNo, 60);
  AdvColumnGrid1->setColumnWidth(kIsbn, 120);
  AdvColumnGrid1->setColumnWidth(kTitle, 220);
  AdvColumnGrid1->setColumnWidth(kAuthor, 120);
  AdvColumnGrid1->setColumnWidth(kPublisher, 110);
  AdvColumnGrid1->setColumnWidth(kYear, 70);
  AdvColumnGrid1->setColumnWidth(kMarc, 200);
  col->addWidget(AdvColumnGrid1, 3);

  auto* bottom = new QHBoxLayout;
  Memo5 = new QPlainTextEdit(right);
  Memo5->setReadOnly(true);
  Memo5->setLineWrapMode(QPlainTextEdit::NoWrap);
  bottom->addWidget(Memo5, 1);
  auto* down = new QVBoxLayout;
  RadioGroup3 = new RadioGroup(QStringLiteral("Down파일 형태"), MarcUpload::DownFormatItems(), right, Qt::Vertical);
  // Unicode is the download format selected at start.
  RadioGroup3->setItemIndex(int(DownFormat::Unicode));
  AdvGlassButton1 = new QPushButton(QStringLiteral("마크다운로드"), right);
  AdvGlassButton1->setMinimumHeight(40);
  down->addWidget(RadioGroup3);
  down->addWidget(AdvGlassButton1);
  down->addStretch();
  bottom->addLayout(down);
  col->addLayout(bottom, 2);
  split->addWidget(right);
  // The left and right panes share the width in a 2:3 ratio.
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
}

void TfrmGetMarc::wire() {
  connect(Button1, &QPushButton::clicked, this, &TfrmGetMarc::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmGetMarc::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmGetMarc::Button3Click);
  connect(AdvGlassButton1, &QPushButton::clicked, this, &TfrmGetMarc::AdvGlassButton1Click);
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TfrmGetMarc::Memo1Change);
  connect(Memo2, &QPlainTextEdit::textChanged, this, &TfrmGetMarc::Memo2Change);
  connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmGetMarc::PageControl1Change);
  connect(AdvColumnGrid1, &Grid::cellClicked, this, &TfrmGetMarc::AdvColumnGrid1Click);
}

QCheckBox* TfrmGetMarc::targetBox(Target t) const { return boxes_[int(t)]; }

// False before the first run has created the job.
bool TfrmGetMarc::isRunning() const { return job_ && job_->isRunning(); }

void TfrmGetMarc::Memo1Change() { Label2->setText(QString::number(MemoLines(Memo1).size())); }
void TfrmGetMarc::Memo2Change() { Label12->setText(QString::number(MemoLines(Memo2).size())); }

void TfrmGetMarc::PageControl1Change(int index) {
  // A run asks either the Korean catalogues or the Library of Congress, never both.
  if (index == 0) {
    CB_Target_LC->setChecked(false);
  } else {
    for (QCheckBox* b : boxes_)
      if (b != CB_Target_LC) b->setChecked(false);
  }
}

void TfrmGetMarc::Button1Click() {
  // A click during a run is ignored.
  if (isRunning()) return;
  QList<Target> checked;
  // Targets are taken in Catalogues() order, and only those whose box is checked.
  for (const Catalogue* c : Catalogues())
    if (targetBox(c->target())->isChecked()) checked << c->target();
  if (checked.isEmpty()) {
    Dialogs::message(QStringLiteral("최소한 1개의 대상사이트를 선정하세요!"));
    return;
  }
  // The list as it stands now: edits during the run do not change what the run walks.
  const QStringList isbns = MemoLines(Memo1);
  if (isbns.isEmpty()) {
    Dialogs::message(QStringLiteral("목록에 isbn이 없습니다. 확인바랍니다.!"));
    return;
  }
  const RunSettings settings = ReadRunSettings();
  // A non-empty text is shown, and the run does not start.
  const QString missing = MissingAddress(settings, checked);
  if (!missing.isEmpty()) {
    Dialogs::message(missing);
    return;
  }

  // The bar's range and the total label both follow the snapshot's size.
  Gauge1->setRange(0, int(isbns.size()));
  Gauge1->setValue(0);
  Label10->setText(QString::number(isbns.size()));
  Label8->setText(QStringLiteral("0"));
  // A run starts empty: the records and the not-found list of an earlier run would go out again
  // with this one's, and its end is not this run's.
  AdvColumnGrid1->resetRows();
  Memo2->clear();
  Memo5->clear();
  Label6->clear();
  newUPCNT_ = 0;
  failures_ = 0;
  lastFound_ = false;
  Label14->setText(QStringLiteral("0"));

  // The harvest reports back only through these callbacks: page text to Memo3, records to the
  // grid, misses to Memo2, failures to the log, and whether the latest ISBN was found.
  RunSink sink;
  sink.page = [this](const QString& text) { SetMemoText(Memo3, text); };
  sink.found = [this](const Found& r) { listRecord(r); };
  sink.notFound = [this](const QString& isbn) { Memo2->appendPlainText(isbn); };
  sink.failed = [this](const QString& catalogue, const QString& isbn, const QString& error) {
    logFailure(catalogue, isbn, error);
  };
  sink.isbnDone = [this](bool found) { lastFound_ = found; };

  // The job and its two connections are made once and reused, so later runs do not double the
  // connections.
  if (!job_) {
    job_ = std::make_unique<FetchJob>(this);
    connect(job_.get(), &FetchJob::itemFinished, this, [this](int n) {
      Label8->setText(QString::number(n));
      Gauge1->setValue(n);
    });
    connect(job_.get(), &FetchJob::finished, this, &TfrmGetMarc::endRun);
  }
  Button1->setEnabled(false);
  Button3->setEnabled(true);
  // The sink is moved into the source; the job walks the snapshot taken above.
  job_->start(std::make_unique<HarvestSource>(settings, checked, std::move(sink)), isbns);
}

void TfrmGetMarc::Button3Click() {
  if (job_) job_->cancel();
}

void TfrmGetMarc::listRecord(const Found& r) {
  Grid* g = AdvColumnGrid1;
  // The record goes into the spare row the run left below its last record.
  int row = g->rowCount() - 1;
  // A new row is added when the grid has none or its last row already holds a number or a record.
  // After filling, one more spare row is added, so if a reset grid holds one blank row, the first
  // record fills row 0 and row 1 becomes the spare.
  if (row < 0 || !g->cell(row, kNo).isEmpty() || !g->cell(row, kMarc).isEmpty()) row = g->addRow();
  ++newUPCNT_;
  // New records start unchecked, so a download takes only the rows the user checks.
  g->setChecked(row, false);
  g->setCell(row, kNo, QString::number(newUPCNT_));
  g->setCells(row, kIsbn, {r.isbn, r.title, r.author, r.publisher, r.year, r.record});
  g->addRow();
  Label14->setText(QString::number(newUPCNT_));
}

void TfrmGetMarc::logFailure(const QString& catalogue, const QString& isbn, const QString& error) {
  // The count rises even when the log write below fails.
  ++failures_;
  try {
    MarcUpload::LogFile(MarcUpload::ProcessLogPath()).append({FailureLogLine(Clock::now(), catalogue, isbn, error)});
  } catch (const std::exception&) {
    // A log that cannot be written does not stop the run; the count is still told at its end.
  }
}

void TfrmGetMarc::endRun(bool cancelled) {
  Button1->setEnabled(true);
  Button3->setEnabled(false);
  Grid* g = AdvColumnGrid1;
  const int last = g->rowCount() - 1;
  // The trailing spare row is dropped only when the last ISBN was found and the row is still
  // blank, and never when it is row 0.
  if (lastFound_ && last > 0 && g->cell(last, kNo).isEmpty() && g->cell(last, kMarc).isEmpty()) g->removeRow(last);
  // A stop says so and how far the run got.
  Label6->setText(cancelled ? QStringLiteral("작업중지!! (%1 / %2 처리)").arg(Label8->text(), Label10->text())
                            : QStringLiteral("작업완료!!"));
  // Failures end the run's log entries with a separator and raise one dialog giving the count and
  // the log path.
  if (failures_ > 0) {
    try {
      MarcUpload::LogFile(MarcUpload::ProcessLogPath()).append({MarcUpload::LogSeparator()});
    } catch (const std::exception&) {
    }
    Dialogs::error(QStringLiteral("도서관 응답 오류로 %1건의 검색이 실패했습니다.\r\n처리 로그(%2)를 확인하세요.")
                         .arg(failures_)
                         .arg(QDir::toNativeSeparators(MarcUpload::ProcessLogPath())));
  }
}

bool TfrmGetMarc::FormClose() {
  // The run stops with the window; the destructor waits for its worker.
  if (job_) job_->cancel();
  return true;
}

// Writes the not-found list in the bytes NotFoundBytes makes, then shows UnmappableNote's text
// when it is not empty.
void TfrmGetMarc::Button2Click() {
  const QString name = Dialogs::saveFileName(QString(), QString(), QStringLiteral("Text files (*.txt)"));
  if (name.isEmpty()) return;
  if (QFileInfo::exists(name) && !Dialogs::questionDefaultNo(QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?")))
    return;
  const MarcUpload::ExportBytes out = NotFoundBytes(MemoLines(Memo2));
  // When act returns false, the handler stops before the note.
  if (!act([&] { WholeFile::write(name, out.bytes); })) return;
  const QString note = MarcUpload::UnmappableNote(out.unmappable);
  if (!note.isEmpty()) Dialogs::message(note);
}

// A click on any cell shows that row's record; the column is not used.
void TfrmGetMarc::AdvColumnGrid1Click(int row, int) {
  Memo5->clear();
  SetMemoText(Memo5, AdvColumnGrid1->cell(row, kMarc));
}

// Only checked rows with a non-empty record go out, in the order checkedRows gives.
void TfrmGetMarc::AdvGlassButton1Click() {
  Grid* g = AdvColumnGrid1;
  QStringList records;
  for (int row : g->checkedRows())
    if (!g->cell(row, kMarc).isEmpty()) records << g->cell(row, kMarc);
  if (records.isEmpty()) {
    Dialogs::message(QStringLiteral("다운로드 할 마크를 선택하지 않았습니다."));
    return;
  }
  // The radio index is cast straight to DownFormat, so the item order of DownFormatItems must
  // match the enum.
  const auto format = static_cast<DownFormat>(RadioGroup3->itemIndex());
  Dialogs::message(MarcUpload::DownFormatMessage(format));
  MarcUpload::ExportBytes out;
  // The bytes are built before a file is chosen; if building fails or the file dialog is
  // cancelled, nothing is written.
  if (!act([&] { out = DownloadBytes(records, format); })) return;
  const QString path = MarcUpload::ChooseExportFile(QString(), QStringLiteral("Marc (*.mrc)"), QStringLiteral(".mrc"),
                                                   QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?"));
  if (path.isEmpty()) return;
  if (!act([&] { WholeFile::write(path, out.bytes); })) return;
  Dialogs::message(MarcUpload::DownloadDoneText(out));
}
