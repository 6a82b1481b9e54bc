/*
 * Pulls a children's library catalogue into AdvColumnGrid1 through one FetchJob the window reuses.
 * "검색" dispatches on the library chosen: the first counts the books of a year range into Edit3
 * with a CountSource, then walks the offsets from Edit2 to that count with a DetailSource, and the
 * second parses text pasted into Memo1. Edit2, Edit3, nextRow_, countedFor_ and readThrough_ carry
 * a search across presses, so a stopped walk resumes where it stopped. jobFinished reports the
 * first failure and otherwise hands the end to the done of the current step.
 */
#include "webextract/ChildLibraryBook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/FetchJob.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/ServiceSettings.h"
#include "platform/TextUtil.h"
#include "webextract/ChildLibraryBookLogic.h"

// QPointer becomes null on its own once the window is destroyed.
QPointer<TfrmChildLibraryBook> frmChildLibraryBook;

using namespace ChildLibrary;

TfrmChildLibraryBook::TfrmChildLibraryBook(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("어린이도서관 도서목록 추출"));
  resize(1279, 807);
  buildControls();
  buildLayout();
  wire();
}

TfrmChildLibraryBook::~TfrmChildLibraryBook() {
  // The worker stops before any widget goes.
  job_.reset();
}

void TfrmChildLibraryBook::buildControls() {
  ComboBox1 = new QComboBox(this);
  ComboBox1->addItems({QStringLiteral("순천그림책도서관"), QStringLiteral("인표도서관"), QStringLiteral("국립청소년도서관"),
                       QStringLiteral("서울시어린이도서관"), QStringLiteral("송파어린이도서관")});
  ComboBox1->setCurrentIndex(0);
  edkeyword = new QLineEdit(QStringLiteral("그림책"), this);
  edyear1 = new QLineEdit(QStringLiteral("2005"), this);
  edyear2 = new QLineEdit(QStringLiteral("2015"), this);
  Edit2 = new QLineEdit(QStringLiteral("1"), this);
  Edit3 = new QLineEdit(this);
  Edit1 = new QLineEdit(this);
  Button3 = new QPushButton(QStringLiteral("검색"), this);
  CheckBox3 = new QCheckBox(QStringLiteral("진행중지"), this);
  Button2 = new QPushButton(QStringLiteral("자료다운로드"), this);
  Button1 = new QPushButton(QStringLiteral("검색"), this);
  Button1->hide();
  Label6 = new QLabel(this);
  QFont big = Label6->font();
  big.setPointSize(14);
  big.setBold(true);
  Label6->setFont(big);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

  Grid* g = AdvColumnGrid1 = new Grid(this);
  g->setColumns(GridTitles());
  g->resetRows();
  // The ISBN and call-number columns are kept as text.
  g->setTextColumns({kIsbn, kCallNo});
  g->setColumnWidth(kNo, 50);
  g->setColumnWidth(kTitle, 200);
  g->setColumnWidth(kAuthor, 160);
  g->setColumnWidth(kIsbn, 110);
}

void TfrmChildLibraryBook::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  auto* top = new QHBoxLayout;
  top->addWidget(ComboBox1);
  top->addWidget(label(QStringLiteral("검색어")));
  top->addWidget(edkeyword);
  top->addWidget(label(QStringLiteral("발행년")));
  top->addWidget(edyear1);
  top->addWidget(label(QStringLiteral("~")));
  top->addWidget(edyear2);
  top->addWidget(label(QStringLiteral("시작번호")));
  top->addWidget(Edit2);
  top->addWidget(label(QStringLiteral("끝번호")));
  top->addWidget(Edit3);
  top->addWidget(label(QStringLiteral("전체페이지")));
  top->addWidget(Edit1);
  top->addWidget(Button3);
  top->addWidget(Button1);
  top->addWidget(CheckBox3);
  top->addStretch();
  top->addWidget(Button2);
  for (QLineEdit* e : {edyear1, edyear2, Edit2, Edit3, Edit1}) e->setMaximumWidth(70);
  edkeyword->setMaximumWidth(120);

  auto* middle = new QHBoxLayout;
  middle->addWidget(Label6, 1);
  Memo1->setMaximumHeight(120);

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(middle);
  root->addWidget(Memo1);
  root->addWidget(AdvColumnGrid1, 1);
}

void TfrmChildLibraryBook::wire() {
  connect(Button3, &QPushButton::clicked, this, &TfrmChildLibraryBook::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmChildLibraryBook::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TfrmChildLibraryBook::Button1Click);
  // Enter in the start-number box starts a search, the same as the button.
  connect(Edit2, &QLineEdit::returnPressed, this, &TfrmChildLibraryBook::Button3Click);
}

QString TfrmChildLibraryBook::baseUrl() const { return ServiceSettings::baseUrl(QStringLiteral("childlib")); }

bool TfrmChildLibraryBook::isRunning() const { return job_ && job_->isRunning(); }

bool TfrmChildLibraryBook::FormClose() {
  if (job_) job_->cancel();
  return true;
}

// row counts from 1. The grid grows to hold it, and the cells fill that row from column 0.
void TfrmChildLibraryBook::putRecord(int row, const QStringList& cells) {
  Grid* g = AdvColumnGrid1;
  if (g->rowCount() < row) g->setRowCount(row);
  g->setCells(row - 1, 0, cells);
}

// Connections are made once, when the job is created. failure_ is cleared for each start, so only
// this run's first error is reported.
void TfrmChildLibraryBook::startJob(std::unique_ptr<FetchSource> source, const FetchItems& items,
                                    std::function<void(bool cancelled)> done) {
  if (!job_) {
    job_ = std::make_unique<FetchJob>(this);
    connect(job_.get(), &FetchJob::itemFailed, this, [this](int, const QString&, const QString& error) {
      failure_ = error;
      job_->cancel();
    });
    connect(job_.get(), &FetchJob::itemFinished, this, [this](int) {
      // The box is not unticked by code, so while it stays ticked every run stops after its first
      // item.
      if (CheckBox3->isChecked()) job_->cancel();
    });
    connect(job_.get(), &FetchJob::finished, this, &TfrmChildLibraryBook::jobFinished);
  }
  failure_.clear();
  done_ = std::move(done);
  job_->start(std::move(source), items);
}

void TfrmChildLibraryBook::jobFinished(bool cancelled) {
  // A failure ends the sequence: done_ is not called, so the count step does not go on to the
  // details.
  if (!failure_.isEmpty()) {
    failed(failure_);
    return;
  }
  if (auto done = std::move(done_)) done(cancelled);
}

void TfrmChildLibraryBook::failed(const QString& error) {
  // The search ends here; "검색" again retries the record that failed.
  Label6->setText(QStringLiteral("검색 중단: ") + error);
}

void TfrmChildLibraryBook::Button3Click() {
  if (isRunning()) return;
  // The first library searches the catalogue and the second parses pasted text. Any other choice
  // does nothing.
  if (ComboBox1->currentIndex() == 0)
    searchCatalogue();
  else if (ComboBox1->currentIndex() == 1)
    parsePasted();
}

void TfrmChildLibraryBook::searchCatalogue() {
  const QString year1 = Trim(edyear1->text());
  const QString year2 = Trim(edyear2->text());
  QString base;
  if (!act([&] { base = baseUrl(); })) return;
  // A count belongs to its year range: another range, with the count left as it was, is counted anew
  // from its first book.
  if (countedFor_ && *countedFor_ != std::make_pair(year1, year2) && Trim(Edit3->text()) == counted_) {
    Edit3->clear();
    Edit2->setText(QStringLiteral("1"));
  }
  // A count already present skips the counting request.
  if (!Trim(Edit3->text()).isEmpty()) {
    searchDetails(year1, year2);
    return;
  }
  Sink sink;
  sink.count = [this](const QString& count) {
    if (!count.isEmpty()) Edit3->setText(count);
  };
  // The count is one request, so the job gets a single item. Its sink fills Edit3 only with a
  // non-empty count.
  startJob(std::make_unique<CountSource>(Query{base, year1, year2}, sink), QStringList{QStringLiteral("list")},
           [this, year1, year2](bool cancelled) {
             // Only a count that was not cancelled goes on to the details. A failure never gets
             // here, because jobFinished stops first.
             if (!cancelled) searchDetails(year1, year2);
           });
}

void TfrmChildLibraryBook::searchDetails(const QString& year1, const QString& year2) {
  if (Trim(Edit3->text()).isEmpty()) {
    Dialogs::message(QStringLiteral("전체검색건수가 없습니다. 재검색해주세요"));
    return;
  }
  QString base;
  qint64 total = 0, a = 1;
  try {
    base = baseUrl();
    total = CellInt64(Edit3->text(), QStringLiteral("끝번호"));
    a = Edit2->text().isEmpty() ? 1 : CellInt64(Edit2->text(), QStringLiteral("시작번호"));
  } catch (const AppError& e) {
    failed(e.message());
    return;
  }
  total_ = QString::number(total);
  const auto range = std::make_pair(year1, year2);
  countedFor_ = range;
  counted_ = Trim(Edit3->text());
  // The offsets count from 1: the last book is the one at the count. Done only where a run of this
  // range read through to it.
  if (a > total) {
    // Example: total 250 and Edit2 at 251 after a full read gives the done text. The same 251 for
    // a range never read through says there is nothing to read.
    Label6->setText(readThrough_ == range ? DoneText(total_) : NothingToReadText(QString::number(a), total_));
    return;
  }
  readThrough_.reset();
  // A search from the first book is a new list; one from a later book goes on below the rows of
  // the search it resumes.
  if (a == 1 || nextRow_ == 0) {
    AdvColumnGrid1->resetRows();
    nextRow_ = 1;
  }
  // The offsets are taken one at a time, so a huge count from the server costs no list.
  const FetchItems offsets = FetchItems::range(a, total);

  Sink sink;
  sink.request = [this](const QString& address, qint64 offset) {
    Memo1->appendPlainText(address);
    Label6->setText(ProgressText(total_, QString::number(offset)));
    Label6->repaint();
  };
  sink.record = [this](qint64 offset, const QStringList& cells) {
    QStringList row = cells;
    // The kNo cell is replaced by the book's offset, so the numbers stay true when a walk resumes.
    row[kNo] = QString::number(offset);
    putRecord(nextRow_, row);
    AdvColumnGrid1->setCurrentCell(nextRow_ - 1, kNo);
    ++nextRow_;
    // The row count stays one above the last filled row, which leaves an empty row at the end.
    AdvColumnGrid1->setRowCount(std::max(AdvColumnGrid1->rowCount(), nextRow_));
    // Edit2 follows the walk, so the next press resumes at the book after the last one received.
    Edit2->setText(QString::number(offset + 1));
  };
  startJob(std::make_unique<DetailSource>(Query{base, year1, year2}, sink), offsets, [this, total, range](bool) {
    // The status ends with the run: all read, or stopped and where.
    const qint64 next = StrToInt64Def(Edit2->text(), 0);
    if (next > total) readThrough_ = range;
    Label6->setText(next > total ? DoneText(total_) : StoppedText(total_, QString::number(next - 1)));
  });
}

void TfrmChildLibraryBook::parsePasted() {
  // Pasted records go on below any rows already there. A nextRow_ of 0 is treated as a list not
  // yet begun.
  if (nextRow_ == 0) nextRow_ = 1;
  for (const QStringList& record : ParsePasted(SplitLines(Memo1->toPlainText()))) {
    putRecord(nextRow_, record);
    AdvColumnGrid1->setRowCount(std::max(AdvColumnGrid1->rowCount(), nextRow_ + 1));
    AdvColumnGrid1->setCurrentCell(nextRow_ - 1, kNo);
    ++nextRow_;
  }
  // Renumbers the kNo column from 1 over every filled row, the earlier ones included.
  for (int r = 0; r < nextRow_ - 1; ++r) AdvColumnGrid1->setCell(r, kNo, QString::number(r + 1));
}

// A failed export is handled by act and does not reach the window.
void TfrmChildLibraryBook::Button2Click() { act([this] { AdvColumnGrid1->exportXls(); }); }

void TfrmChildLibraryBook::Button1Click() {
  if (isRunning()) return;
  const int target = ComboBox1->currentIndex();
  const QString year1 = Trim(edyear1->text());
  const QString year2 = Trim(edyear2->text());
  QString base;
  qint64 start = 1;
  try {
    base = baseUrl();
    start = Edit1->text().isEmpty() ? 1 : CellInt64(Edit1->text(), QStringLiteral("전체페이지"));
  } catch (const AppError& e) {
    failed(e.message());
    return;
  }
  // Every choice other than the first library returns here, after the inputs were read.
  if (target != 0) return;
  Sink sink;
  sink.count = [this](const QString& count) {
    total_ = count;
    Memo1->appendPlainText(count);
    Label6->setText(QStringLiteral("전체  ") + count + QStringLiteral(" 건 중         번째 진행중..."));
  };
  sink.request = [this](const QString& address, qint64 offset) {
    Memo1->appendPlainText(address);
    Label6->setText(ProgressText(total_, QString::number(offset)));
  };
  sink.record = [this](qint64 offset, const QStringList& cells) {
    QStringList row = cells;
    row[kNo] = QString::number(offset);
    // Each record goes to the grid row of its offset, so offset 1 fills row 0.
    putRecord(int(offset), row);
    AdvColumnGrid1->addRow();
  };
  // The run has no done. Its end only reports a failure, when there is one.
  startJob(std::make_unique<WalkSource>(Query{base, year1, year2}, sink), QStringList{QString::number(start)}, {});
}
