/*
 * A window that looks books up through a search service, either by title words or by a list of
 * ISBNs, and saves the outcomes as ANSI text files. The constructor builds this window's controls,
 * places them with the base form's lists, counters and gauge, connects six buttons and then calls
 * FormCreate. runSearch checks the chosen key and the input list, reads the service settings and
 * starts a run whose source posts rows to the base form's result sink. Full Auto chains a search
 * with a continuation that logs the run and leaves only failed items in the ISBN list. The save
 * buttons write into folders named after the loaded file and ask before overwriting.
 */
#include "webextract/NaverSearch.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/FetchJob.h"
#include "app/RadioGroup.h"
#include "platform/AnsiFile.h"
#include "platform/AppError.h"
#include "platform/FileErrors.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"
#include "webextract/BookSearchCommon.h"
#include "webextract/NaverSearchLogic.h"

// QPointer turns null when the window is destroyed, so holders can test it before use.
QPointer<TfrmNaverSearch> frmNaverSearch;

using namespace NaverSearch;

namespace {
QStringList Lines(const QPlainTextEdit* memo) { return SplitLines(memo->toPlainText()); }

// Asks before an existing file is overwritten; false when the user said no.
bool MayWrite(const QString& file) {
  // The question is asked only when the file already exists; a new file is written without asking.
  return !QFileInfo::exists(file) || Dialogs::questionDefaultNo(QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?"));
}

void MakeFolder(const QString& folder) {
  // mkpath also succeeds when the folder already exists; only a failure raises AppError naming the
  // folder.
  if (!QDir().mkpath(folder)) throw AppError(FileErrors::cannotCreateFolder(folder));
}
}  // namespace

TfrmNaverSearch::TfrmNaverSearch(QWidget* parent)
    : TBookSearchForm({QStringLiteral("서명"), QStringLiteral("isbn")}, parent) {
  setWindowTitle(QStringLiteral("네이버API 도서검색"));
  resize(813, 868);
  buildControls();
  buildLayout();
  wire();
  FormCreate();
}

void TfrmNaverSearch::buildControls() {
  ComboBox1 = new QComboBox(this);
  ComboBox1->addItems(KeyItems());
  // Index 0 is the no-key separator item, so the window opens with "key1" chosen; runSearch
  // refuses index 0.
  ComboBox1->setCurrentIndex(1);

  Grid* g = StringGrid1 = new Grid(this);
  g->setColumns(GridTitles());
  g->setEditable(true);
  g->resetRows();
  // Widths are set by NaverSearch::Column positions, which match the order of GridTitles.
  g->setColumnWidth(kNo, 40);
  g->setColumnWidth(kIsbn1, 95);
  g->setColumnWidth(kIsbn2, 110);
  g->setColumnWidth(kTitle, 220);

  auto button = [this](const QString& caption) { return new QPushButton(caption, this); };
  Button2 = button(QStringLiteral("네이버 검색"));
  Button6 = button(QStringLiteral("네이버검색목록 Clear"));
  Button16 = button(QStringLiteral("File Load"));
  Button17 = button(QStringLiteral("미검색 Save"));
  Button19 = button(QStringLiteral("Full Auto"));
  TxtFileDown = button(QStringLiteral("Txt 다운"));
  // Buttons that do nothing.
  quietButtons_ = {button(QStringLiteral("복본검색")), button(QStringLiteral("엑셀다운")),
                   button(QStringLiteral("선택자료삭제")), button(QStringLiteral("검색어필드추가"))};
}

// Several widgets placed here (RadioGroup1, Button10 to Button18, Memo3, Gauge1) come from the
// base form, not from buildControls.
void TfrmNaverSearch::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };

  auto* keys = new QHBoxLayout;
  keys->addWidget(label(QStringLiteral("네이버 검색key 선택")));
  keys->addWidget(ComboBox1);
  QLabel* note = label(QStringLiteral("<----- 네이버검색이 안될경우 다른 키를 선택해서 검색하면 됨(하루검색량5,000건 제한)"));
  note->setWordWrap(true);
  keys->addWidget(note, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(RadioGroup1);
  top->addLayout(keys, 1);

  auto* commands = new QHBoxLayout;
  for (QWidget* b : {static_cast<QWidget*>(Button2), static_cast<QWidget*>(Button19), static_cast<QWidget*>(Button10),
                     static_cast<QWidget*>(Button11), static_cast<QWidget*>(Button13), static_cast<QWidget*>(Button18)})
    commands->addWidget(b);
  commands->addStretch();

  // Word mode: the words and their two buttons; ISBN mode: the list tools.
  auto* wordButtons = new QVBoxLayout;
  // Entries 2 and 3 of quietButtons_ are the two word-mode buttons; entries 0 and 1 go with the
  // grid commands below.
  wordButtons->addWidget(quietButtons_.at(2));
  wordButtons->addWidget(quietButtons_.at(3));
  wordButtons->addStretch();
  auto* isbnButtons = new QVBoxLayout;
  for (QWidget* b : {static_cast<QWidget*>(Button14), static_cast<QWidget*>(Button15), static_cast<QWidget*>(Button16),
                     static_cast<QWidget*>(Button17)})
    isbnButtons->addWidget(b);
  isbnButtons->addStretch();
  QGridLayout* lists = buildLists(QString(), wordButtons, isbnButtons);
  QHBoxLayout* counters = buildCounters(QStringLiteral("네이버 검색결과"), QStringLiteral("네이버미검색"));

  auto* gridCommands = new QHBoxLayout;
  gridCommands->addWidget(Button6);
  gridCommands->addWidget(TxtFileDown);
  gridCommands->addWidget(quietButtons_.at(0));
  gridCommands->addWidget(quietButtons_.at(1));
  gridCommands->addStretch();

  Memo3->setMaximumHeight(90);
  auto* log = new QHBoxLayout;
  log->addWidget(label(QStringLiteral("완료파일")), 0, Qt::AlignTop);
  log->addWidget(Memo3, 1);

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(commands);
  root->addLayout(lists);
  root->addLayout(counters);
  root->addWidget(Gauge1);
  root->addLayout(gridCommands);
  root->addWidget(StringGrid1, 1);
  root->addLayout(log);

  // Full Auto sits in the ISBN-only set because it works on Memo1, the ISBN list.
  isbnOnly_ << Button14 << Button15 << Button16 << Button17 << Button19;
  wordOnly_ << quietButtons_.at(2) << quietButtons_.at(3);
}

void TfrmNaverSearch::wire() {
  // Only these six buttons are connected here; the quiet buttons get no handler.
  connect(Button2, &QPushButton::clicked, this, &TfrmNaverSearch::Button2Click);
  connect(Button6, &QPushButton::clicked, this, &TfrmNaverSearch::Button6Click);
  connect(Button16, &QPushButton::clicked, this, &TfrmNaverSearch::Button16Click);
  connect(Button17, &QPushButton::clicked, this, &TfrmNaverSearch::Button17Click);
  connect(Button19, &QPushButton::clicked, this, &TfrmNaverSearch::Button19Click);
  connect(TxtFileDown, &QPushButton::clicked, this, &TfrmNaverSearch::TxtFileDownClick);
}

Grid* TfrmNaverSearch::resultGrid() const { return StringGrid1; }

// n is shown as it is in Label24.
void TfrmNaverSearch::itemSearched(int n) { Label24->setText(QString::number(n)); }

QString TfrmNaverSearch::NoticeText() {
  return QStringLiteral("Naver 검색 key 인증에 문제가 있어서 검색이 않됩니다.") + QStringLiteral("\r\n") +
         QStringLiteral("빠른 시간안에 조치하겠습니다.");
}

// An empty continuation, so nothing runs after a plain search.
void TfrmNaverSearch::Button2Click() { runSearch({}); }

void TfrmNaverSearch::runSearch(const std::function<void()>& then) {
  // notStarted runs the caller's continuation on the early exits below, so Full Auto's follow-up
  // still happens when the search never starts.
  auto notStarted = [&] {
    if (then) then();
  };
  // While a run is going, a second request returns at once.
  if (isRunning()) return;
  Dialogs::message(NoticeText());
  resetRun();
  // A current index of 0 (the separator) or -1 (no item) means no key was chosen.
  if (ComboBox1->currentIndex() <= 0) {
    Dialogs::message(QStringLiteral("검색 key 선택 "));
    return notStarted();
  }
  const bool isbn = isbnMode();
  // ISBN mode searches the lines of Memo1, word mode those of Memo4.
  const QStringList lines = Lines(isbn ? Memo1 : Memo4);
  if (lines.isEmpty()) {
    Dialogs::message(isbn ? QStringLiteral("검색할 isbn이 없슴") : QStringLiteral("검색할 검색어가 없슴"));
    return notStarted();
  }
  Config config;
  // A missing setting makes ConfigFromSettings throw; act then reports false and the run does not
  // start.
  if (!act([&] { config = ConfigFromSettings(ComboBox1->currentText()); })) return notStarted();

  // Each line becomes one fetch item; the continuation is handed to startRun.
  startRun(isbn ? IsbnSource(config, resultSink()) : TitleSource(config, resultSink()), lines, then);
}

void TfrmNaverSearch::Button6Click() {
  StringGrid1->resetRows();
  // Label8 holds the result count that TxtFileDown checks.
  Label8->setText(QStringLiteral("0"));
}

void TfrmNaverSearch::Button16Click() {
  const QString file = Dialogs::openFileName();
  if (file.isEmpty()) return;
  act([&] {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
      throw AppError(FileErrors::cannotOpen(file, FileErrors::reason(f)));
    const QByteArray bytes = f.readAll();
    // The codec is chosen from the byte order mark the file may start with.
    const QStringList lines = SplitLines(TextCodec::decode(bytes, TextCodec::detectBom(bytes)));
    // Edit1 keeps the loaded path; the save buttons derive their output folder from it and Full
    // Auto writes it into the log.
    Edit1->setText(file);
    Memo1->setPlainText(lines.join(u'\n'));
    Label7->setText(QString::number(lines.size()));
  });
}

void TfrmNaverSearch::Button17Click() {
  const QStringList lines = Lines(Memo2);
  if (lines.isEmpty()) {
    Dialogs::message(QStringLiteral("저장할 네이버 미검색 데이타가 없슴"));
    return;
  }
  // Memo2 is cleared only after the file is written; declining the overwrite leaves it as it is.
  act([&] {
    const QString folder = BookSearch::OutputFolder(Edit1->text(), QStringLiteral("네이버미검색"));
    MakeFolder(folder);
    const QString file = BookSearch::StampedFile(folder, QStringLiteral("naver_미검색_"), Clock::now());
    if (!MayWrite(file)) return;
    const int unmappable = AnsiFile::write(file, lines);
    Memo2->clear();
    // A positive count tells how many characters the ANSI encoding could not represent.
    if (unmappable > 0) Dialogs::message(AnsiFile::unmappableMessage(unmappable));
  });
}

void TfrmNaverSearch::Button19Click() {
  if (Lines(Memo1).isEmpty()) {
    Dialogs::message(QStringLiteral("검색어가 없슴"));
    return;
  }
  // Button15Click runs before the search starts, on the same Memo1 list.
  Button15Click();
  runSearch([this] {
    // The log line records the time, the loaded file and the item count in Label7.
    appendRunLog(QStringLiteral("[") + FormatDateTime(QStringLiteral("YYYY:MM:DD:HH:NN"), Clock::now()) +
                 QStringLiteral("][") + Edit1->text() + QStringLiteral("] /") + QStringLiteral("검색어: ") +
                 Label7->text() + QStringLiteral(" , 검색완료 "));
    Edit1->clear();
    // ISBNs whose search failed stay in the list for another run.
    Memo1->setPlainText(failedItems().join(u'\n'));
  });
}

void TfrmNaverSearch::TxtFileDownClick() {
  // "0" in Label8 means no result rows, so nothing is written.
  if (Label8->text() == QStringLiteral("0")) return;
  Panel1->setText(QStringLiteral("미검색된 목록 Text로 받는 중..."));
  Panel1->show();
  const int rows = StringGrid1->rowCount();
  // The range is at least 1, so an empty grid still gives a valid gauge.
  Gauge1->setRange(0, std::max(rows, 1));
  Gauge1->setValue(0);
  // written stays false when the user declines the overwrite or the write throws, and the grid is
  // then kept.
  bool written = false;
  act([&] {
    const QString folder = BookSearch::OutputFolder(Edit1->text(), QStringLiteral("미복본"));
    MakeFolder(folder);
    const QString file = BookSearch::StampedFile(folder, QStringLiteral("미복본_"), Clock::now());
    if (!MayWrite(file)) return;
    QList<QStringList> cells;
    for (int r = 0; r < rows; ++r) cells << StringGrid1->rowTexts(r);
    // The grid's titles become the first line; NotHeldLines pads or cuts every row to the same
    // width.
    const int unmappable = AnsiFile::write(file, NotHeldLines(StringGrid1->titles(), cells));
    Gauge1->setValue(rows);
    written = true;
    if (unmappable > 0) Dialogs::message(AnsiFile::unmappableMessage(unmappable));
  });
  Panel1->hide();
  // Only in ISBN mode is a successful save logged and the grid emptied.
  if (!written || !isbnMode()) return;
  appendRunLog(QString(86, u'=') + QStringLiteral(" 미복본 저장 : ") + Label8->text() + QStringLiteral(", 완료 "));
  StringGrid1->resetRows();
  Label8->setText(QStringLiteral("0"));
}
