/*
 * Builds the widgets shared by the book-search windows and keeps the two list modes, the counters,
 * the run log and the search run in step. Subclasses place these widgets with buildLists and
 * buildCounters, and RadioGroup1Click then shows either the isbnOnly_ or the wordOnly_ set. A
 * search goes resetRun, then startRun: the one FetchJob is created on first use and reused, its
 * signals drive Panel1, Gauge1 and itemSearched, and its end calls endRun. endRun turns the
 * commands back on, removes duplicates from the not-found list, logs failures and runs the
 * caller's done. resultSink routes a fetch source's output to Memo3, the grid and Memo2, and Loop
 * keeps main-thread loops from being cut off by a close.
 */
#include "webextract/BookSearchForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/FetchJob.h"
#include "app/RadioGroup.h"
#include "app/StoredRows.h"
#include "common/Unit4.h"
#include "platform/AnsiFile.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "webextract/BookSearchCommon.h"

namespace {
// Every line count shown in Label7 is the size of the list SplitLines gives for the memo's text.
QStringList Lines(const QPlainTextEdit* memo) { return SplitLines(memo->toPlainText()); }
void SetLines(QPlainTextEdit* memo, const QStringList& lines) { memo->setPlainText(lines.join(u'\n')); }
void AddLine(QPlainTextEdit* memo, const QString& line) { memo->appendPlainText(line); }
QString Count(qsizetype n) { return QString::number(n); }
}  // namespace

namespace BookSearch {
// Shows at most 20 lines. For 25 failures the header says 25, then lists the first 20 lines and a
// closing "...", with CR LF between them.
QString FailureMessage(const QStringList& lines) {
  if (lines.isEmpty()) return {};
  constexpr int kShown = 20;
  QStringList shown = lines.mid(0, kShown);
  if (lines.size() > kShown) shown << QStringLiteral("...");
  return QStringLiteral("검색하지 못한 자료 %1건 (실행기록 result_process.log 참조)\r\n").arg(lines.size()) +
         shown.join(QStringLiteral("\r\n"));
}
}  // namespace BookSearch

// Only creates the widgets and connects them; none goes into a layout here, so each subclass
// places them with buildLists and buildCounters. Panel1 starts hidden, and startRun shows it.
TBookSearchForm::TBookSearchForm(const QStringList& modes, QWidget* parent) : WorkWindow(parent) {
  RadioGroup1 = new RadioGroup(QStringLiteral("검색구분"), modes, this);
  auto memo = [this] {
    auto* m = new QPlainTextEdit(this);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
  };
  Memo4 = memo();
  Memo1 = memo();
  Memo2 = memo();
  Memo3 = memo();
  Memo3->setReadOnly(true);
  Edit1 = new QLineEdit(this);
  auto counter = [this] {
    auto* l = new QLabel(QStringLiteral("0"), this);
    l->setMinimumWidth(36);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  Label7 = counter();
  Label8 = counter();
  Label24 = counter();
  Label14 = counter();
  Gauge1 = new QProgressBar(this);
  // A range of 0 to 1 keeps the idle bar empty, because a QProgressBar whose minimum and maximum
  // are both 0 shows a busy indicator instead.
  Gauge1->setRange(0, 1);
  Gauge1->setValue(0);
  Panel1 = new QLabel(this);
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  Panel1->setAutoFillBackground(true);
  // Its own background, so that the panel covers what lies under it whatever the program's style.
  Panel1->setStyleSheet(QStringLiteral("QLabel { background-color: #f4f1ec; border: 2px outset #a8a098; font-weight: bold; }"));
  Panel1->setMinimumSize(360, 60);
  Panel1->hide();
  auto button = [this](const QString& caption) { return new QPushButton(caption, this); };
  Button10 = button(QStringLiteral("미검색자료 Load"));
  Button11 = button(QStringLiteral("검색어모두삭제"));
  Button13 = button(QStringLiteral("자료수세기"));
  Button14 = button(QStringLiteral("isbn변환"));
  Button15 = button(QStringLiteral("중복체크"));
  Button18 = button(QStringLiteral("All Clear"));

  // Also a choice made by code switches the mode, as the radio group's click does.
  connect(RadioGroup1->buttons(), &QButtonGroup::idToggled, this, [this](int, bool on) {
    // idToggled fires for the button turned off as well as the one turned on, so the mode switch
    // acts only on the second and runs once per change.
    if (on) RadioGroup1Click();
  });
  connect(Memo4, &QPlainTextEdit::textChanged, this, &TBookSearchForm::Memo4Change);
  connect(Button10, &QPushButton::clicked, this, &TBookSearchForm::Button10Click);
  connect(Button11, &QPushButton::clicked, this, &TBookSearchForm::Button11Click);
  connect(Button13, &QPushButton::clicked, this, &TBookSearchForm::Button13Click);
  connect(Button14, &QPushButton::clicked, this, &TBookSearchForm::Button14Click);
  connect(Button15, &QPushButton::clicked, this, &TBookSearchForm::Button15Click);
  connect(Button18, &QPushButton::clicked, this, &TBookSearchForm::Button18Click);
}

// Memo4 spans columns 0 to 2, and Memo1 shares cell 0,0 with it. The word-side and ISBN-side
// layouts both sit in column 3. They never show together, because RadioGroup1Click shows only one
// mode's widgets.
QGridLayout* TBookSearchForm::buildLists(const QString& notFoundTitle, QLayout* wordSide, QLayout* isbnSide) {
  auto* arrow = new QLabel(QStringLiteral("=======>"), this);
  auto* pathLabel = new QLabel(QStringLiteral("파일경로 : "), this);
  auto* notFound = new QVBoxLayout;
  if (!notFoundTitle.isEmpty()) {
    auto* title = new QLabel(notFoundTitle, this);
    notFound->addWidget(title);
    // The title belongs to the not-found list, so it is shown only in ISBN mode.
    isbnOnly_ << title;
  }
  notFound->addWidget(Memo2, 1);
  auto* lists = new QGridLayout;
  lists->addWidget(Memo4, 0, 0, 1, 3);
  lists->addWidget(Memo1, 0, 0);
  lists->addWidget(arrow, 0, 1);
  lists->addLayout(notFound, 0, 2);
  if (wordSide) lists->addLayout(wordSide, 0, 3);
  if (isbnSide) lists->addLayout(isbnSide, 0, 3);
  auto* path = new QHBoxLayout;
  path->addWidget(pathLabel);
  path->addWidget(Edit1, 1);
  lists->addLayout(path, 1, 0, 1, 4);
  lists->setColumnStretch(0, 1);
  lists->setColumnStretch(2, 1);
  Memo4->setMinimumHeight(150);
  Memo1->setMinimumHeight(150);
  isbnOnly_ << Memo1 << arrow << Memo2 << pathLabel << Edit1;
  wordOnly_ << Memo4;
  return lists;
}

QHBoxLayout* TBookSearchForm::buildCounters(const QString& resultCaption, const QString& notFoundCaption) {
  auto* row = new QHBoxLayout;
  auto add = [&](QWidget* w) {
    row->addWidget(w);
    return w;
  };
  auto label = [&](const QString& text) { return add(new QLabel(text, this)); };
  label(QStringLiteral("자료수"));
  add(Label7);
  label(QStringLiteral("건"));
  row->addSpacing(12);
  label(resultCaption);
  add(Label8);
  label(QStringLiteral("건"));
  row->addSpacing(12);
  add(Label24);
  label(QStringLiteral("/ 누적 검색진행갯수"));
  label(QStringLiteral("건"));
  row->addSpacing(12);
  // Label24 and the counters before it are in neither mode list, so they show in every mode. Only
  // the not-found caption, Label14 and their "건" hide outside ISBN mode.
  isbnOnly_ << label(notFoundCaption) << add(Label14) << label(QStringLiteral("건"));
  row->addStretch();
  return row;
}

TBookSearchForm::~TBookSearchForm() {
  // The worker stops before any widget goes.
  job_.reset();
}

// setItemIndex(0) fires no toggle when index 0 is already chosen, so RadioGroup1Click is called
// directly to set the widgets' visibility either way.
void TBookSearchForm::FormCreate() {
  // The panel stands over everything the window built.
  Panel1->raise();
  runLog_ = BookSearch::RunLogPath();
  act([&] {
    BookSearch::EnsureRunLog(runLog_);
    showRunLog();
  });
  RadioGroup1->setItemIndex(0);
  RadioGroup1Click();
}

bool TBookSearchForm::isbnMode() const { return RadioGroup1->itemIndex() == 1; }

bool TBookSearchForm::isRunning() const { return job_ && job_->isRunning(); }

void TBookSearchForm::RadioGroup1Click() {
  const bool isbn = isbnMode();
  for (QWidget* w : isbnOnly_) w->setVisible(isbn);
  for (QWidget* w : wordOnly_) w->setVisible(!isbn);
}

// Counts the list of the current mode. Memo1 has no textChanged link, so this button is the only
// way its count is refreshed. Any index other than 0 or 1 leaves Label7 as it is.
void TBookSearchForm::Button13Click() {
  if (RadioGroup1->itemIndex() == 0)
    Label7->setText(Count(Lines(Memo4).size()));
  else if (RadioGroup1->itemIndex() == 1)
    Label7->setText(Count(Lines(Memo1).size()));
}

// Keeps Label7 live while the word list is edited or loaded, whatever the mode.
void TBookSearchForm::Memo4Change() { Label7->setText(Count(Lines(Memo4).size())); }

void TBookSearchForm::Button14Click() {
  const QStringList lines = BookSearch::AppendIsbnTwins(Lines(Memo1));
  SetLines(Memo1, lines);
  Label7->setText(Count(lines.size()));
}

void TBookSearchForm::Button15Click() {
  // Here duplicates are matched without regard to case. DupChangIsbnCheck matches the not-found
  // list with case.
  const QStringList lines = BookSearch::RemoveDuplicateIsbns(Lines(Memo1), Qt::CaseInsensitive);
  SetLines(Memo1, lines);
  Label7->setText(Count(lines.size()));
}

// Called at each run's end: removes duplicate lines from Memo2 and sets Label14 to the remaining
// count.
void TBookSearchForm::DupChangIsbnCheck() {
  const QStringList lines = BookSearch::RemoveDuplicateIsbns(Lines(Memo2), Qt::CaseSensitive);
  SetLines(Memo2, lines);
  Label14->setText(Count(lines.size()));
}

void TBookSearchForm::Button10Click() {
  Memo4->clear();
  act([&] {
    SqlConnection& db = Db();
    // With no stored words the count is 0, and the range becomes 0 to 1 so the bar does not show
    // as busy.
    Gauge1->setRange(0, std::max(BookSearch::StoredWordCount(db), 1));
    Gauge1->setValue(0);
    BookSearch::LoadStoredWords(db, [&](const QString& word, int loaded) {
      AddLine(Memo4, word);
      // Raises the maximum when more words arrive than were counted, so the bar never runs past
      // its end.
      Gauge1->setMaximum(std::max(Gauge1->maximum(), loaded));
      Gauge1->setValue(loaded);
      Label7->setText(Count(loaded));
    });
  });
}

// In ISBN mode only the window's lists are cleared. In the word modes the stored words are purged
// from the database after a confirmation that defaults to No.
void TBookSearchForm::Button11Click() {
  if (isbnMode()) {
    if (!Dialogs::questionDefaultNo(QStringLiteral("리스트의 isbn을 모두 삭제합니다. 삭제할까요?"))) return;
    Memo1->clear();
    Memo2->clear();
    Label7->setText(QStringLiteral("0"));
    return;
  }
  if (!Dialogs::questionDefaultNo(QStringLiteral("DB에서 완전삭제합니다. 삭제할까요?"))) return;
  int purged = 0;
  try {
    // Any std::exception from the purge ends in the error box, and no completion message follows.
    purged = BookSearch::PurgeStoredWords(Db());
  } catch (const std::exception&) {
    Dialogs::error(QStringLiteral("삭제중 에러발생"));
    return;
  }
  // Pressed again, or before any load marked a word: nothing went, and the end says so.
  Dialogs::message(StoredRows::DoneText(QStringLiteral("삭제 완료"), purged, purged, QStringLiteral("삭제")));
}

void TBookSearchForm::Button18Click() {
  Memo1->clear();
  resultGrid()->resetRows();
  resultGrid()->setCheckColumn(false);
  Label7->setText(QStringLiteral("0"));
  Label8->setText(QStringLiteral("0"));
  Gauge1->setValue(0);
}

// Memo2 and Label14 are left as they are. The end of each run sets Label14 again from Memo2's
// count after duplicates are removed.
void TBookSearchForm::resetRun() {
  Gauge1->setValue(0);
  resultGrid()->beginListing();
  // Check boxes come only with rows loaded from a workbook.
  resultGrid()->setCheckColumn(false);
  Label8->setText(QStringLiteral("0"));
  runningNumber_ = 1;
}

bool TBookSearchForm::startRun(std::unique_ptr<FetchSource> source, const QStringList& lines, std::function<void()> done) {
  if (isRunning()) return false;
  // The connections are made only when the job is created, so a job reused over many runs sends
  // each signal once.
  if (!job_) {
    job_ = std::make_unique<FetchJob>(this);
    connect(job_.get(), &FetchJob::itemStarted, this, [this](int n) {
      Panel1->setText(QString::number(n) + QStringLiteral(" 번째 검색중......"));
      // repaint paints the panel at once rather than at the next event pass, so each item's number
      // is visible while the run goes on.
      Panel1->repaint();
    });
    connect(job_.get(), &FetchJob::itemFinished, this, [this](int n) {
      itemSearched(n);
      Gauge1->setValue(n);
    });
    connect(job_.get(), &FetchJob::finished, this, &TBookSearchForm::endRun);
  }
  lineCount_ = int(lines.size());
  // An empty list gives lineCount_ 0 and a range of 0 to 1, so the bar stays empty instead of
  // showing as busy.
  Gauge1->setRange(0, std::max(lineCount_, 1));
  Gauge1->setValue(0);
  Panel1->show();
  done_ = std::move(done);
  // The commands go off before the job starts, so no click can reach a second start or change the
  // lists during the run.
  setCommandsEnabled(false);
  job_->start(std::move(source), lines);
  return true;
}

// A cancelled run only turns the commands back on. The grid listing is not ended, no failures are
// logged and done_ is not called.
void TBookSearchForm::endRun(bool cancelled) {
  setCommandsEnabled(true);
  if (cancelled) return;
  resultGrid()->endListing(-1, false);
  Panel1->setText(QString::number(lineCount_) + QStringLiteral(" 건 검색 완료!"));
  Panel1->hide();
  DupChangIsbnCheck();
  // A failed request is neither a result nor "not found": it is listed in the run log and told.
  const QStringList failures = job_->failureLines();
  if (!failures.isEmpty()) {
    const QString stamp = FormatDateTime(QStringLiteral("YYYY:MM:DD:HH:NN"), Clock::now());
    for (const QString& f : failures) appendRunLog(QStringLiteral("[") + stamp + QStringLiteral("] 검색실패 : ") + f);
    Dialogs::message(BookSearch::FailureMessage(failures));
  }
  // done is moved into a local before it runs, so a done that starts another run and sets done_
  // again does not replace the callable that is running.
  if (auto done = std::move(done_)) done();
}

// Returns an empty list before any run, because no job exists yet. Otherwise it returns the
// trimmed item of each failure of the job's last run.
QStringList TBookSearchForm::failedItems() const {
  QStringList items;
  if (job_)
    for (const FetchJob::Failure& f : job_->failures()) items << Trim(f.item);
  return items;
}

// The running number goes into column 0 and the cells start at column 1. Label8 shows the grid's
// listed count, not runningNumber_.
void TBookSearchForm::addResultRow(const QStringList& cells) {
  Grid* g = resultGrid();
  const int r = g->listingRow();
  g->setCell(r, 0, QString::number(runningNumber_));
  g->setCells(r, 1, cells);
  ++runningNumber_;
  Label8->setText(Count(g->listedCount()));
}

void TBookSearchForm::notFoundIsbn(const QString& isbn) {
  AddLine(Memo2, isbn);
  // The count is read back from the label's own text, so it goes on from whatever the label shows.
  Label14->setText(Count(Label14->text().toInt() + 1));
}

void TBookSearchForm::logRequest(const QString& maskedRequest) { AddLine(Memo3, maskedRequest); }

BookSearch::Sink TBookSearchForm::resultSink() {
  BookSearch::Sink sink;
  sink.requestLogged = [this](const QString& request) { logRequest(request); };
  // Each raw answer opens its own message box on the main thread.
  sink.rawAnswer = [](const QString& raw) { Dialogs::message(raw); };
  sink.row = [this](const QStringList& cells) { addResultRow(cells); };
  sink.notFound = [this](const QString& isbn) { notFoundIsbn(isbn); };
  return sink;
}

// Reads the whole log file again on every call and scrolls Memo3 to its last block.
void TBookSearchForm::showRunLog() {
  SetLines(Memo3, SplitLines(AnsiFile::read(runLog_)));
  MemoScrollLines(Memo3, 1, Memo3->blockCount());
}

void TBookSearchForm::appendRunLog(const QString& line) {
  act([&] {
    // append returns how many characters it could not map into the file's encoding. A count above
    // 0 gets a message after the log is shown again.
    const int unmappable = AnsiFile::append(runLog_, {line});
    showRunLog();
    if (unmappable > 0) Dialogs::message(AnsiFile::unmappableMessage(unmappable));
  });
}

// Turning off hands commands_ every QAbstractButton and QComboBox found through all nested
// children, radio buttons included. Turning on leaves it to commands_ to restore them.
void TBookSearchForm::setCommandsEnabled(bool on) {
  if (on) {
    commands_.on();
    return;
  }
  QList<QWidget*> commands;
  for (QAbstractButton* b : findChildren<QAbstractButton*>()) commands << b;
  for (QComboBox* c : findChildren<QComboBox*>()) commands << c;
  commands_.off(commands);
}

// Guard object: for its lifetime FormClose refuses to close and only records the request. A new
// Loop clears any earlier request.
TBookSearchForm::Loop::Loop(TBookSearchForm* f) : f_(f) {
  f_->looping_ = true;
  f_->closeAfterLoop_ = false;
  f_->setCommandsEnabled(false);
}

TBookSearchForm::Loop::~Loop() {
  f_->looping_ = false;
  f_->setCommandsEnabled(true);
  // The close is queued until after the loop returns. By then looping_ is false, so FormClose lets
  // it go through.
  if (f_->closeAfterLoop_) QTimer::singleShot(0, f_, &QWidget::close);
}

bool TBookSearchForm::Loop::yield() {
  // Input handled here may include a close, which sets closeAfterLoop_. The caller stops after its
  // current row when this returns false.
  QCoreApplication::processEvents();
  return !f_->closeAfterLoop_;
}

void TBookSearchForm::resizeEvent(QResizeEvent* e) {
  WorkWindow::resizeEvent(e);
  // Panel1 takes half the window's width but at least its minimum, and stays centred. A 1000x600
  // window gives a 500x60 panel at 250,270.
  Panel1->resize(std::max(Panel1->minimumWidth(), width() / 2), Panel1->minimumHeight());
  Panel1->move((width() - Panel1->width()) / 2, (height() - Panel1->height()) / 2);
}

// While a Loop runs, the close is deferred and happens when the Loop ends.
bool TBookSearchForm::FormClose() {
  if (looping_) {
    closeAfterLoop_ = true;
    return false;
  }
  return true;
}
