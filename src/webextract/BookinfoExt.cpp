/*
 * Loads a book list from a workbook into StringGrid1, then requests the bookstore's search page
 * for each row on a FetchJob the window owns. Btn_ExcelLoadClick fills the grid and
 * Lb_ExcelTotalcount. Button2Click reads that count back, builds one Book and one item number for
 * each grid row, and starts a SearchPageSource whose callbacks write into Memo1 and move Gauge1.
 * The first failed row cancels the run, and FormClose cancels it too.
 */
#include "webextract/BookinfoExt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/FetchJob.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/ServiceSettings.h"
#include "platform/SheetReader.h"
#include "webextract/BookinfoExtLogic.h"

// QPointer becomes null on its own once the window is destroyed.
QPointer<TfrmBookinfoExt> frmBookinfoExt;

using namespace BookinfoExt;

TfrmBookinfoExt::TfrmBookinfoExt(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("서지정보추출"));
  resize(900, 600);
  buildControls();
  buildLayout();
  wire();
  // Titles are set after buildControls, once the grid already has kColumnCount columns.
  FormCreate();
}

TfrmBookinfoExt::~TfrmBookinfoExt() {
  // The worker stops before any widget goes.
  job_.reset();
}

void TfrmBookinfoExt::buildControls() {
  Excel_file = new QLineEdit(this);
  Btn_ExcelLoad = new QPushButton(QStringLiteral("파일불러오기"), this);
  Lb_ExcelTotalcount = new QLabel(this);
  Lb_ExcelLoadcount = new QLabel(this);
  Button2 = new QPushButton(QStringLiteral("검색시작"), this);
  Button1 = new QPushButton(QStringLiteral("엑셀다운로드"), this);
  StringGrid1 = new Grid(this);
  StringGrid1->setColCount(kColumnCount);
  StringGrid1->resetRows();
  StringGrid1->setColumnWidth(kNo, 50);
  StringGrid1->setColumnWidth(kIsbn, 110);
  StringGrid1->setColumnWidth(kTitle, 160);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setReadOnly(true);
  Gauge1 = new QProgressBar(this);
  Gauge1->setRange(0, 1);
  Gauge1->setValue(0);
}

void TfrmBookinfoExt::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  auto* file = new QHBoxLayout;
  file->addWidget(label(QStringLiteral("엑셀파일선택")));
  file->addWidget(Excel_file, 1);
  file->addWidget(Btn_ExcelLoad);
  auto* counts = new QHBoxLayout;
  counts->addWidget(label(QStringLiteral("total")));
  counts->addWidget(Lb_ExcelTotalcount);
  counts->addSpacing(16);
  counts->addWidget(label(QStringLiteral("process")));
  counts->addWidget(Lb_ExcelLoadcount);
  counts->addSpacing(16);
  counts->addWidget(Button2);
  counts->addWidget(Button1);
  counts->addStretch();
  Lb_ExcelTotalcount->setMinimumWidth(40);
  Lb_ExcelLoadcount->setMinimumWidth(40);

  // The log lies over the middle of the grid.
  auto* middle = new QGridLayout;
  middle->addWidget(StringGrid1, 0, 0, 3, 3);
  // With row stretches 1:2:1 and column stretches 1:3:1, the log takes about the middle half of
  // the grid's height and three fifths of its width.
  middle->addWidget(Memo1, 1, 1);
  middle->setRowStretch(0, 1);
  middle->setRowStretch(1, 2);
  middle->setRowStretch(2, 1);
  middle->setColumnStretch(0, 1);
  middle->setColumnStretch(1, 3);
  middle->setColumnStretch(2, 1);

  auto* root = new QVBoxLayout(this);
  root->addLayout(file);
  root->addLayout(counts);
  root->addLayout(middle, 1);
  root->addWidget(Gauge1);
}

void TfrmBookinfoExt::wire() {
  connect(Btn_ExcelLoad, &QPushButton::clicked, this, &TfrmBookinfoExt::Btn_ExcelLoadClick);
  connect(Button2, &QPushButton::clicked, this, &TfrmBookinfoExt::Button2Click);
}

void TfrmBookinfoExt::FormCreate() {
  const QStringList titles = GridTitles();
  for (int c = 0; c < titles.size(); ++c) StringGrid1->setTitle(c, titles.at(c));
}

bool TfrmBookinfoExt::isRunning() const { return job_ && job_->isRunning(); }

bool TfrmBookinfoExt::FormClose() {
  // Cancels a running search and never refuses the close.
  if (job_) job_->cancel();
  return true;
}

void TfrmBookinfoExt::Btn_ExcelLoadClick() {
  const QString file = Dialogs::openFileName();
  if (file.isEmpty()) return;
  Excel_file->setText(file);
  // Whatever the grid held goes first: a workbook that stops or is refused leaves no earlier list to run.
  StringGrid1->resetRows();
  Lb_ExcelTotalcount->setText(QStringLiteral("0"));
  Lb_ExcelLoadcount->setText(QStringLiteral("0"));
  try {
    const SheetReader sheet(file);
    // The used rows, but none past the last holding an ISBN or a title.
    const int n = sheet.lineRowCount({kIsbn + 1, kTitle + 1}, 1, kColumnCount);
    StringGrid1->clearRows();
    // Sheet row 1 holds titles and is skipped, so n = 11 gives 10 grid rows. With n of 0 or 1
    // there are no rows.
    StringGrid1->setRowCount(std::max(n - 1, 0));
    Lb_ExcelTotalcount->setText(QString::number(std::max(n - 1, 0)));
    Gauge1->setRange(0, std::max(n - 1, 1));
    Gauge1->setValue(0);
    for (int r = 2; r <= n; ++r) {
      // The sheet counts rows and columns from 1 and the grid from 0, so sheet row r column c goes
      // to grid row r-2 column c-1.
      for (int c = 1; c <= kColumnCount; ++c) StringGrid1->setCell(r - 2, c - 1, sheet.cell(r, c));
      Gauge1->setValue(r - 1);
      Lb_ExcelLoadcount->setText(QString::number(r - 1));
    }
  } catch (const AppError& e) {
    // The rows read before the failure are no whole list.
    StringGrid1->resetRows();
    Lb_ExcelTotalcount->setText(QStringLiteral("0"));
    Lb_ExcelLoadcount->setText(QStringLiteral("0"));
    Dialogs::error(SheetCancelMessage(e.message(), true));
  }
}

void TfrmBookinfoExt::Button2Click() {
  // One run at a time: a second would fetch the same rows again.
  if (isRunning()) return;
  Dialogs::message(Lb_ExcelTotalcount->text());
  int count = 0;
  QString base;
  // act returns false when its body fails, for example when the label's text is no number or the
  // service has no base address; then nothing starts.
  if (!act([&] {
        count = StrToInt(Lb_ExcelTotalcount->text());
        base = ServiceSettings::baseUrl(QStringLiteral("kyobo"));
      }))
    return;
  Gauge1->setRange(0, std::max(count, 1));
  Gauge1->setValue(0);
  Dialogs::message(Lb_ExcelTotalcount->text());

  QList<Book> books;
  QStringList rows;
  // The items are the texts "1" to count. SearchPageSource takes item n back to books[n-1], the
  // grid row n-1.
  for (int r = 1; r <= count; ++r) {
    books << Book{StringGrid1->cell(r - 1, kTitle), StringGrid1->cell(r - 1, kAuthor), StringGrid1->cell(r - 1, kPublisher)};
    rows << QString::number(r);
  }
  // Connected only when the job is created, so a reused job reports each failure once.
  if (!job_) {
    job_ = std::make_unique<FetchJob>(this);
    // A failed row ends the run there, and the log says why.
    connect(job_.get(), &FetchJob::itemFailed, this, [this](int n, const QString&, const QString& error) {
      Memo1->appendPlainText(QStringLiteral("%1번째 자료 검색실패 : ").arg(n) + error);
      job_->cancel();
    });
  }
  // Gauge1 moves only through the source's done callback, once the row's page has been logged.
  job_->start(std::make_unique<SearchPageSource>(
                  base, books, [this](const QString& entry) { Memo1->appendPlainText(entry); },
                  [this](int row) { Gauge1->setValue(row); }),
              rows);
}
