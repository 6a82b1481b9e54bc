/*
 * Builds the bookstore's new-book ISBN window and drives its runs. A search fetches list pages
 * through `fetchPages` into `pageBuffer_`. `parse` turns that buffer (or `browserBuffer_`, which
 * `HTMLCopy` fills) into lines in `Memo2`. `DupCheck`, `MatchCheck` and `BlankDelete` then clean
 * those lines, and `saveLists` writes `Memo2` and the integrated `Memo5` through `writeList`. Each
 * long run goes through `runCommand`, which sets `running_`, turns the commands off, catches
 * errors and honours a close requested meanwhile. `mayWrite_` keeps the overwrite answers for one
 * command.
 */
#include "webextract/Kyobobook.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DM.h"
#include "app/FetchJob.h"
#include "platform/AnsiFile.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/Dialogs.h"
#include "platform/ServiceSettings.h"
#include "platform/TextUtil.h"
#include "webextract/KyobobookLogic.h"

// Global handle to the window; as a `QPointer` it turns null once the window is destroyed.
QPointer<TfrmKyobobook> frmKyobobook;

using namespace Kyobobook;

namespace {
// A run ended by closing the window.
struct RunStopped {};

// Asked both by `AskSaveName` and by `writeList`, with No as the default answer.
const QString kOverwrite = QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?");
const QString kSaveFilter = QStringLiteral("Text File(*.txt);;All File(*.*)");

// Dot padding that prefixes progress labels; for example `Dots(8)` gives eight dots before the
// step's text.
QString Dots(int n) { return QString(n, u'.'); }

// Only the date part of the clock is used, so every list name built from it differs by day only.
QDate Today() { return Clock::now().date(); }

// The save dialog with the file name; ".txt" added to a name without extension. Empty when cancelled
// or when the user will not overwrite an existing file.
QString AskSaveName(const QString& proposed) {
  QString file = Dialogs::saveFileName(QString(), proposed, kSaveFilter);
  if (file.isEmpty()) return {};
  // A name without a suffix gets ".txt", so "list" becomes "list.txt", while "list.csv" is kept as
  // chosen.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".txt");
  // A cancelled dialog and a declined overwrite both give an empty name, so callers handle them
  // the same way.
  if (QFileInfo::exists(file) && !Dialogs::questionDefaultNo(kOverwrite)) return {};
  return file;
}

void SetPanel(QWidget* w) {
  // Light panels on the window's navy ground, so that the texts stay readable.
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, QColor(236, 233, 216));
  p.setColor(QPalette::WindowText, Qt::black);
  w->setPalette(p);
}
}  // namespace

// The controls must exist before the layout places them and before `wire` connects their signals.
TfrmKyobobook::TfrmKyobobook(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("인터넷서점 신간도서 ISBN 추출"));
  resize(848, 762);
  buildControls();
  buildLayout();
  wire();
}

// The fetch job is released in the body, before the other members and the child widgets go.
TfrmKyobobook::~TfrmKyobobook() { job_.reset(); }

void TfrmKyobobook::buildControls() {
  auto edit = [this] { return new QLineEdit(this); };
  Edit1 = edit();
  Edit2 = edit();
  Edit3 = edit();
  Edit4 = edit();
  Button1 = new QPushButton(QStringLiteral("1.검   색"), this);
  RadioButton1 = new QRadioButton(QStringLiteral("국내도서"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("해외도서"), this);
  RadioButton1->setChecked(true);
  // Both radio buttons stay fixed on the domestic choice; only `Button10Click` enables them.
  RadioButton1->setEnabled(false);
  RadioButton2->setEnabled(false);
  CheckBox1 = new QCheckBox(QStringLiteral("Process 자동처리"), this);
  CheckBox2 = new QCheckBox(QStringLiteral("복본 isbn제거  "), this);
  // Hidden until `CheckBox1Click` turns automatic processing on.
  CheckBox2->hide();

  auto memo = [this] {
    auto* m = new QPlainTextEdit(this);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
  };
  Memo1 = memo();
  // The category list is only editable in automatic mode (see `CheckBox1Click`).
  Memo1->setEnabled(false);
  Memo2 = memo();
  Memo5 = memo();
  Memo6 = memo();
  // Hidden; it receives the detail links that `Detailpageparsing` extracts.
  Memo6->hide();
  auto label = [this] { return new QLabel(QStringLiteral("0"), this); };
  LabelListCount = label();
  LabelCount = label();
  LabelSize = label();
  LabelProgress = new QLabel(this);
  Gauge1 = new QProgressBar(this);
  // A range of 0 to 1 shows an empty bar, where a range of 0 to 0 would show a busy indicator.
  Gauge1->setRange(0, 1);
  Gauge1->setValue(0);
  Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: red; }"));

  auto button = [this](const QString& caption) { return new QPushButton(caption, this); };
  Button2 = button(QStringLiteral("2.파싱"));
  Button3 = button(QStringLiteral("3.중복isbn제거"));
  Button4 = button(QStringLiteral("4.복본isbn제거"));
  Button5 = button(QStringLiteral("5.파일 저장"));
  Button6 = button(QStringLiteral("6.Clear"));
  Button7 = button(QStringLiteral("인터넷서점신간ISBN받기 "));
  Button8 = button(QStringLiteral("인터넷서점카테고리별 신간ISBN추출"));
  Button9 = button(QStringLiteral("상세페이지파싱"));
  Button10 = button(QStringLiteral("<< Aladdin신간ISBN받기 >>"));
  Button10->hide();
  CheckBox3 = new QCheckBox(this);

  CategoryListGroup = new QGroupBox(QStringLiteral("[카테고리 목록]"), this);
  CategoryBoxGroup = new QGroupBox(QStringLiteral("국내인터넷서점카테고리"), this);
  CheckBoxAll = new QCheckBox(QStringLiteral("전체 선택"), CategoryBoxGroup);
  // One box per category, in the table's order, so `Button8Click` can pair `CategoryBoxes.at(i)`
  // with `Categories().at(i)`.
  for (const Category& c : Categories()) {
    auto* box = new QCheckBox(c.caption, CategoryBoxGroup);
    box->setObjectName(QString::fromLatin1(c.box));
    CategoryBoxes << box;
  }
  CategoryBoxGroup->hide();
}

void TfrmKyobobook::buildLayout() {
  auto caption = [this](const QString& text) { return new QLabel(text, this); };

  auto* conditions = new QGroupBox(QStringLiteral("[조건]"), this);
  auto* c = new QGridLayout(conditions);
  c->addWidget(caption(QStringLiteral("카테고리 번호")), 0, 0);
  c->addWidget(Edit1, 0, 1);
  c->addWidget(caption(QStringLiteral("보여줄갯수")), 0, 2);
  c->addWidget(Edit2, 0, 3);
  c->addWidget(caption(QStringLiteral("페이지")), 1, 0);
  auto* pages = new QHBoxLayout;
  pages->addWidget(Edit3);
  pages->addWidget(caption(QStringLiteral("~")));
  pages->addWidget(Edit4);
  c->addLayout(pages, 1, 1, 1, 3);
  c->addWidget(Button1, 0, 4, 2, 1);
  auto* options = new QHBoxLayout;
  options->addWidget(RadioButton1);
  options->addWidget(RadioButton2);
  options->addWidget(CheckBox1);
  options->addWidget(CheckBox2);
  options->addStretch();
  c->addLayout(options, 2, 0, 1, 5);
  Button1->setMinimumHeight(48);

  auto* listBox = new QVBoxLayout(CategoryListGroup);
  listBox->addWidget(Memo1, 1);
  auto* listCount = new QHBoxLayout;
  listCount->addWidget(caption(QStringLiteral("목록갯수")));
  listCount->addWidget(LabelListCount);
  listCount->addStretch();
  listBox->addLayout(listCount);

  auto* boxes = new QGridLayout(CategoryBoxGroup);
  boxes->addWidget(CheckBoxAll, 0, 0, 1, 2);
  // Two boxes per row under the "select all" box in row 0; box i goes to row 1 + i / 2, column i %
  // 2, so box 5 sits at row 3, column 1.
  for (int i = 0; i < CategoryBoxes.size(); ++i) boxes->addWidget(CategoryBoxes.at(i), 1 + i / 2, i % 2);

  auto* extracted = new QGroupBox(QStringLiteral("[추출 isbn]"), this);
  auto* e = new QGridLayout(extracted);
  // The memo spans the five buttons' rows; row 5 takes the stretch, so the buttons stay packed at
  // the top.
  e->addWidget(Memo2, 0, 0, 6, 1);
  int row = 0;
  for (QPushButton* b : {Button2, Button3, Button4, Button5, Button6}) e->addWidget(b, row++, 1);
  e->setRowStretch(5, 1);
  auto* counts = new QHBoxLayout;
  counts->addWidget(caption(QStringLiteral("추출isbn")));
  counts->addWidget(LabelCount);
  counts->addSpacing(16);
  counts->addWidget(caption(QStringLiteral("데이타크기")));
  counts->addWidget(LabelSize);
  counts->addStretch();
  e->addLayout(counts, 6, 0, 1, 2);

  auto* integrated = new QGroupBox(QStringLiteral("통합 추출isbn"), this);
  auto* i = new QVBoxLayout(integrated);
  i->addWidget(Memo5);

  auto* lists = new QHBoxLayout;
  lists->addWidget(CategoryListGroup, 3);
  lists->addWidget(CategoryBoxGroup, 3);
  lists->addWidget(extracted, 4);
  lists->addWidget(integrated, 3);

  auto* progress = new QGroupBox(QStringLiteral("진행상황"), this);
  auto* p = new QVBoxLayout(progress);
  p->addWidget(LabelProgress);
  p->addWidget(Gauge1);
  LabelProgress->setMinimumHeight(24);

  auto* runs = new QWidget(this);
  auto* r = new QHBoxLayout(runs);
  r->addWidget(Button7);
  r->addWidget(Button8);
  r->addWidget(CheckBox3);
  r->addWidget(Button9);
  r->addWidget(Button10);
  r->addStretch();

  // Every panel gets the light ground, the button row included.
  for (QWidget* w : {static_cast<QWidget*>(conditions), static_cast<QWidget*>(CategoryListGroup),
                     static_cast<QWidget*>(CategoryBoxGroup), static_cast<QWidget*>(extracted),
                     static_cast<QWidget*>(integrated), static_cast<QWidget*>(progress), runs})
    SetPanel(w);

  auto* root = new QVBoxLayout(this);
  root->addWidget(conditions);
  root->addLayout(lists, 1);
  root->addWidget(progress);
  root->addWidget(runs);
}

void TfrmKyobobook::wire() {
  connect(Button1, &QPushButton::clicked, this, &TfrmKyobobook::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmKyobobook::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmKyobobook::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TfrmKyobobook::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TfrmKyobobook::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TfrmKyobobook::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TfrmKyobobook::Button7Click);
  connect(Button8, &QPushButton::clicked, this, &TfrmKyobobook::Button8Click);
  connect(Button9, &QPushButton::clicked, this, &TfrmKyobobook::Button9Click);
  connect(Button10, &QPushButton::clicked, this, &TfrmKyobobook::Button10Click);
  connect(CheckBox1, &QCheckBox::clicked, this, &TfrmKyobobook::CheckBox1Click);
  connect(CheckBox3, &QCheckBox::clicked, this, &TfrmKyobobook::CheckBox3Click);
  connect(CheckBoxAll, &QCheckBox::clicked, this, &TfrmKyobobook::CheckBoxAllClick);
  // The counts follow each edit and come from the same line split that `lines` uses.
  connect(Memo2, &QPlainTextEdit::textChanged, this,
          [this] { LabelCount->setText(QString::number(lines(Memo2).size())); });
  connect(Memo1, &QPlainTextEdit::textChanged, this,
          [this] { LabelListCount->setText(QString::number(lines(Memo1).size())); });
  // A widget shortcut, so Ctrl+A selects all only while `Memo1` has focus.
  auto* selectAll = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), Memo1, nullptr, nullptr, Qt::WidgetShortcut);
  connect(selectAll, &QShortcut::activated, Memo1, &QPlainTextEdit::selectAll);
}

// ---- helpers ----

QStringList TfrmKyobobook::lines(const QPlainTextEdit* memo) const { return SplitLines(memo->toPlainText()); }

void TfrmKyobobook::setLines(QPlainTextEdit* memo, const QStringList& list) { memo->setPlainText(list.join(u'\n')); }

// `repaint` draws the label at once; parsing and cleaning run synchronously, so the new text would
// otherwise not show until they finished.
void TfrmKyobobook::setProgress(const QString& text) {
  LabelProgress->setText(text);
  LabelProgress->repaint();
}

QString TfrmKyobobook::baseUrl() const { return ServiceSettings::baseUrl(QStringLiteral("kyobo")); }

// Turning on hands back to `commands_`; turning off collects every button and line edit among the
// children and passes them to it.
void TfrmKyobobook::setCommandsEnabled(bool on) {
  if (on) {
    commands_.on();
    return;
  }
  QList<QWidget*> commands;
  for (QAbstractButton* b : findChildren<QAbstractButton*>()) commands << b;
  for (QLineEdit* e : findChildren<QLineEdit*>()) commands << e;
  commands_.off(commands);
}

void TfrmKyobobook::runCommand(const std::function<void()>& work, const QString& endLabel) {
  // A second command started while one runs is ignored.
  if (running_) return;
  running_ = true;
  // Each command starts with no overwrite answers, so files are asked about again.
  mayWrite_.clear();
  setCommandsEnabled(false);
  QString error;
  try {
    work();
  } catch (const RunStopped&) {
  } catch (const std::exception& e) {
    error = ExceptionMessage(e);
  }
  setCommandsEnabled(true);
  running_ = false;
  // After a close was requested, the close is queued for when this call has returned and
  // `running_` is false, so `FormClose` then lets it through.
  if (closing_) {
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  // An empty end label marks a manual command: only an error dialog, and the progress label is
  // left as it was.
  if (endLabel.isEmpty()) {
    if (!error.isEmpty()) Dialogs::error(error);
    return;
  }
  if (error.isEmpty()) {
    setProgress(endLabel);
    return;
  }
  // A run that broke off says so, with the cause; files written before stay.
  setProgress(QStringLiteral("작업 중 오류로 중단되었습니다."));
  Dialogs::error(QStringLiteral("작업 중 오류로 중단되었습니다.\r\n\r\n") + error);
}

void TfrmKyobobook::fetchPages(const FetchItems& addresses, const std::function<void(const QString&)>& onPage) {
  // An empty address list returns before any job is made.
  if (addresses.size() == 0) return;
  // The job is made once and reused by later fetches.
  if (!job_) job_ = std::make_unique<FetchJob>(this);
  QString error;
  QEventLoop loop;
  // The failed item and its cause are recorded, and the job is cancelled so that `finished` ends
  // the loop.
  const auto failed = connect(job_.get(), &FetchJob::itemFailed, this, [&](int, const QString& item, const QString& e) {
    error = item + QStringLiteral(" : ") + e;
    job_->cancel();
  });
  const auto finished = connect(job_.get(), &FetchJob::finished, &loop, &QEventLoop::quit);
  job_->start(std::make_unique<ListPageSource>(onPage), addresses);
  // The loop keeps the window painting and answering while the job calls `onPage` for each page.
  loop.exec();
  // The connections capture this call's locals, so they are removed before the reused job can
  // signal again.
  disconnect(failed);
  disconnect(finished);
  // A close takes precedence over a fetch error.
  if (closing_) throw RunStopped{};
  if (!error.isEmpty()) {
    // The pages before the one that failed are no whole list: none of them is left to be parsed and
    // saved as if it were.
    pageBuffer_.clear();
    LabelSize->setText(QString());
    throw AppError(QStringLiteral("목록 페이지를 가져오지 못했습니다: ") + error +
                   QStringLiteral("\r\n앞서 받은 페이지도 비웠습니다. 다시 검색해 주세요."));
  }
}

// ---- window events ----

void TfrmKyobobook::FormActivate() {
  // Every activation shows the category list, whatever `CheckBox3` holds.
  CategoryBoxGroup->hide();
  CategoryListGroup->show();
}

bool TfrmKyobobook::FormClose() {
  // While a run is going, the close is refused: the run is flagged and its job cancelled, and
  // `runCommand` closes the window when the run ends.
  if (!running_) return true;
  closing_ = true;
  if (job_) job_->cancel();
  return false;
}

void TfrmKyobobook::CheckBox3Click() {
  CategoryBoxGroup->setVisible(CheckBox3->isChecked());
  CategoryListGroup->setVisible(!CheckBox3->isChecked());
}

void TfrmKyobobook::CheckBoxAllClick() {
  // All boxes follow "select all"; ticking single boxes does not change it.
  for (QCheckBox* b : std::as_const(CategoryBoxes)) b->setChecked(CheckBoxAll->isChecked());
}

void TfrmKyobobook::CheckBox1Click() {
  // Automatic mode enables the category list with the normal base colour and greys the category
  // edit; manual mode does the opposite.
  const bool on = CheckBox1->isChecked();
  Button1->setText(on ? QStringLiteral("자동처리") : QStringLiteral("검색"));
  Memo1->setEnabled(on);
  QPalette memoColours = Memo1->palette();
  memoColours.setColor(QPalette::Base, on ? palette().color(QPalette::Base) : QColor(160, 160, 164));
  Memo1->setPalette(memoColours);
  QPalette editColours = Edit1->palette();
  editColours.setColor(QPalette::Base, on ? QColor(192, 192, 192) : palette().color(QPalette::Base));
  Edit1->setPalette(editColours);
  CheckBox2->setVisible(on);
  (on ? static_cast<QWidget*>(Memo1) : static_cast<QWidget*>(Edit1))->setFocus();
}

void TfrmKyobobook::MemoLineSelect(QPlainTextEdit* memo, int n) {
  const QStringList list = lines(memo);
  // An index outside the list selects nothing.
  if (n < 0 || n >= list.size()) return;
  // The selection starts at the first place that line's text occurs anywhere in the memo.
  const qsizetype at = memo->toPlainText().indexOf(list.at(n));
  QTextCursor cursor = memo->textCursor();
  cursor.setPosition(int(at));
  cursor.setPosition(int(at + list.at(n).size()), QTextCursor::KeepAnchor);
  memo->setTextCursor(cursor);
  memo->setFocus();
}

// Pages from the web window accumulate until the next search clears the buffer; the foreign-book
// parse reads from it.
void TfrmKyobobook::HTMLCopy(const QString& bodyHtml) { browserBuffer_ += bodyHtml; }

// ---- fetching ----

void TfrmKyobobook::Searching(const QString& category, bool pageBar) {
  // The category is written back to `Edit1`, so that an automatic run shows it and `AutoSaveName`
  // receives it.
  Edit1->setText(category);
  const QString cat = Trim(category);
  const QString count = Trim(Edit2->text());
  const QString first = Trim(Edit3->text());
  const QString last = Trim(Edit4->text());
  // The buffers and counts are cleared before the fields are checked, so a rejected search also
  // leaves them empty.
  pageBuffer_.clear();
  browserBuffer_.clear();
  Memo2->clear();
  LabelCount->setText(QString());
  LabelSize->setText(QString());
  const struct {
    const QString& text;
    QLineEdit* edit;
    const char16_t* message;
  } required[] = {{cat, Edit1, u"카테고리번호를 입력하세요."},
                  {count, Edit2, u"보여줄 갯수를 입력하세요."},
                  {first, Edit3, u"시작페이지를 입력하세요."},
                  {last, Edit4, u"종료페이지를 입력하세요."}};
  // The first empty field, checked in this order, gets its message and the focus; the search then
  // ends without an error.
  for (const auto& r : required)
    if (r.text.isEmpty()) {
      Dialogs::message(QString::fromUtf16(r.message));
      r.edit->setFocus();
      return;
    }
  const QString mall = RadioButton1->isChecked() ? QStringLiteral("KOR") : QStringLiteral("ENG");
  // The bar starts empty, also for a condition that stops the search: none of an earlier run stays.
  if (pageBar) Gauge1->setValue(0);
  const int perPage = CellInt(count, QStringLiteral("보여줄 갯수"));
  const int from = CellInt(first, QStringLiteral("시작페이지"));
  const int to = CellInt(last, QStringLiteral("종료페이지"));
  const QString base = baseUrl();
  // The pages' addresses are made as they are fetched: a last page typed with a digit too many costs
  // requests that can be stopped, not a list made before the first one.
  const FetchItems addresses = FetchItems::range(from, to, [base, cat, mall, perPage](qint64 page) {
    return QString::fromUtf8(CategorySearchAddress(base, cat, mall, int(page), perPage));
  });
  // The bar's maximum is at least 1, so an empty range does not show a busy bar.
  if (pageBar) Gauge1->setRange(0, int(std::max<qint64>(addresses.size(), 1)));
  fetchPages(addresses, [this, pageBar](const QString& page) {
    // Pages are concatenated; the size label shows the total characters so far.
    pageBuffer_ += page;
    LabelSize->setText(QString::number(pageBuffer_.size()));
    if (pageBar) Gauge1->setValue(Gauge1->value() + 1);
  });
}

// An empty code asks for the new products of every category.
void TfrmKyobobook::SearchingNewBook() { SearchingCategoryNewBook(QString()); }

void TfrmKyobobook::SearchingCategoryNewBook(const QString& code) {
  pageBuffer_.clear();
  browserBuffer_.clear();
  Memo2->clear();
  LabelCount->setText(QString());
  LabelSize->setText(QString());
  Gauge1->setRange(0, kNewProductPages);
  Gauge1->setValue(0);
  const QString base = baseUrl();
  QStringList addresses;
  // A fixed `kNewProductPages` pages are fetched, one address each, and the bar counts them.
  for (int page = 1; page <= kNewProductPages; ++page) addresses << QString::fromUtf8(NewProductAddress(base, code, page));
  fetchPages(addresses, [this](const QString& page) {
    pageBuffer_ += page;
    // Unlike `Searching`, the size label shows only the latest page's length.
    LabelSize->setText(QString::number(page.size()));
    Gauge1->setValue(Gauge1->value() + 1);
  });
}

// ---- list care ----

void TfrmKyobobook::parse() {
  Memo2->clear();
  // The domestic parse reads barcodes from the fetched pages and also fills `Memo6` with detail
  // links; the foreign parse reads what the web window handed over.
  if (RadioButton1->isChecked()) {
    setLines(Memo2, CommaLines(ParseBarcodeIsbns(pageBuffer_)));
    Detailpageparsing();
  } else if (RadioButton2->isChecked()) {
    setLines(Memo2, CommaLines(ParseGoProductIsbns(browserBuffer_)));
  }
}

void TfrmKyobobook::Detailpageparsing() { setLines(Memo6, SplitLines(ParseDetailLinks(pageBuffer_))); }

void TfrmKyobobook::DupCheck() { setLines(Memo2, Kyobobook::DupCheck(lines(Memo2))); }

void TfrmKyobobook::DupCheckDetailpageparsing() { setLines(Memo6, DupCheckPlain(lines(Memo6))); }

// Lines are checked against the database from `Db()`.
void TfrmKyobobook::MatchCheck() { setLines(Memo2, Kyobobook::MatchCheck(Db(), lines(Memo2))); }

void TfrmKyobobook::BlankDelete() { setLines(Memo2, Kyobobook::BlankDelete(lines(Memo2))); }

// The save dialog already asked about overwriting, so this path is marked writable for the
// command.
void TfrmKyobobook::allowWrite(const QString& file) { mayWrite_.insert(QFileInfo(file).absoluteFilePath(), true); }

bool TfrmKyobobook::writeList(const QString& file, const QStringList& list) {
  // The names the automatic runs make carry no time (some no date): a list of an earlier run is not
  // written over unasked. A file this command wrote already (the integrated list, written again as it
  // grows) is.
  const QString path = QFileInfo(file).absoluteFilePath();
  // The first write to a path in a command asks only when the file exists, and the answer is kept;
  // a later write to the same path reuses it without asking.
  auto it = mayWrite_.constFind(path);
  if (it == mayWrite_.cend())
    it = mayWrite_.insert(path, !QFileInfo::exists(path) || Dialogs::questionDefaultNo(kOverwrite));
  if (!*it) return false;
  // `AnsiFile::write` returns how many characters it could not map, and a message reports them.
  const int unmappable = AnsiFile::write(file, list);
  if (unmappable > 0) Dialogs::message(AnsiFile::unmappableMessage(unmappable));
  return true;
}

bool TfrmKyobobook::saveLists() {
  const QString kind = RadioButton1->isChecked() ? QStringLiteral("KOR") : QStringLiteral("ENG");
  QString file;
  if (CheckBox1->isChecked()) {
    // Automatic mode builds the name from the options and fields without a dialog; `writeList`
    // still asks when the file exists.
    file = AutoSaveName(kind, CheckBox2->isChecked(), Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text());
  } else {
    file = AskSaveName(QStringLiteral("인터넷서점 신간isbn.txt"));
    // A cancelled dialog returns before anything is written.
    if (file.isEmpty()) return false;
    allowWrite(file);
  }
  const QStringList extracted = lines(Memo2);
  // Empty lists are not written.
  if (!extracted.isEmpty()) writeList(file, extracted);
  const QStringList integrated = lines(Memo5);
  // The integrated list goes to a file named by today's date, written again each time it grows.
  if (!integrated.isEmpty()) writeList(IntegratedName(Today()), integrated);
  return true;
}

// ---- commands ----

void TfrmKyobobook::Button1Click() {
  // Each press starts a new integrated list.
  Memo5->clear();
  if (!CheckBox1->isChecked()) {
    setProgress(QStringLiteral("카테고리 isbn 검색중....."));
    // Manual mode only searches, with the bar over the pages and errors shown in a dialog.
    runCommand([this] { Searching(Trim(Edit1->text()), true); }, QString());
    return;
  }
  runCommand(
      [this] {
        const QStringList categories = lines(Memo1);
        // The automatic run's bar counts categories, with a maximum of at least 1.
        Gauge1->setRange(0, std::max<int>(int(categories.size()), 1));
        Gauge1->setValue(0);
        for (int n = 0; n < categories.size(); ++n) {
          MemoLineSelect(Memo1, n);
          setProgress(QStringLiteral("카테고리 isbn 검색중....."));
          Searching(categories.at(n));
          setProgress(QStringLiteral("카테고리 html 파싱중....."));
          parse();
          setProgress(QStringLiteral("카테고리 isbn 중복제거중....."));
          DupCheck();
          if (CheckBox2->isChecked()) {
            setProgress(QStringLiteral("카테고리 isbn 복본제거중....."));
            MatchCheck();
          }
          setProgress(QStringLiteral("공백 라인 제거중....."));
          BlankDelete();
          // The category's cleaned list joins the integrated list before saving, so the integrated
          // file includes it.
          if (!Memo2->toPlainText().isEmpty()) Memo5->appendPlainText(Memo2->toPlainText());
          setProgress(QStringLiteral("카테고리 isbn 파일저장중....."));
          saveLists();
          setProgress(QStringLiteral("카테고리 임시저장소 삭제중....."));
          // The extracted list and page buffer are cleared before the next category is searched.
          Button6Click();
          Gauge1->setValue(n + 1);
        }
        const QStringList integrated = lines(Memo5);
        // After all categories, the integrated list is also written under the store's integrated
        // name.
        if (!integrated.isEmpty()) writeList(StoreIntegratedName(Today()), integrated);
      },
      QStringLiteral("카테고리 isbn 작업완료...."));
}

void TfrmKyobobook::Button2Click() { act([this] { parse(); }); }

// Unlike the other list buttons, this runs the two steps directly.
void TfrmKyobobook::Button3Click() {
  DupCheck();
  BlankDelete();
}

void TfrmKyobobook::Button4Click() {
  act([this] {
    MatchCheck();
    BlankDelete();
  });
}

void TfrmKyobobook::Button5Click() {
  // The overwrite answers are cleared so that this save asks afresh.
  mayWrite_.clear();
  act([this] { saveLists(); });
}

void TfrmKyobobook::Button6Click() {
  Memo2->clear();
  LabelCount->setText(QString());
  LabelSize->setText(QString());
  pageBuffer_.clear();
}

void TfrmKyobobook::runNewBookCommand(const std::function<void()>& work, const QString& endLabel) {
  // `CheckBox2` is checked before the options are disabled, and it stays checked afterwards.
  if (running_) return;
  // These stay off for the run and all come back after it, the radio buttons included.
  const QList<QWidget*> options{CheckBox1, CheckBox2, Edit1, Edit2, Edit3, Edit4, RadioButton1, RadioButton2};
  CheckBox2->setChecked(true);
  for (QWidget* w : options) w->setEnabled(false);
  runCommand(work, endLabel);
  // When the window is closing, the options are left disabled.
  if (closing_) return;
  for (QWidget* w : options) w->setEnabled(true);
}

void TfrmKyobobook::newProductList(const QString& code, const QString& what) {
  setProgress(what + QStringLiteral(" 신간 isbn 추출중...."));
  SearchingCategoryNewBook(code);
  setProgress(Dots(8) + what + QStringLiteral(" 신간 html 파싱중......"));
  parse();
  setProgress(Dots(24) + what + QStringLiteral(" 신간 isbn 중복제거중......"));
  DupCheck();
  setProgress(Dots(61) + QStringLiteral("공백 라인 제거중..."));
  BlankDelete();
}

void TfrmKyobobook::Button7Click() {
  if (running_) return;
  LabelProgress->clear();
  runNewBookCommand(
      [this] {
        // An empty code takes every category; the empty name leaves the labels without one.
        newProductList(QString(), QString());
        setProgress(Dots(76) + QStringLiteral(" 5.파일저장을 클릭하여 저장하세요.."));
      },
      Dots(102) + QStringLiteral("신간받기 작업완료 ^__^ 수고~"));
}

void TfrmKyobobook::Button8Click() {
  runNewBookCommand(
      [this] {
        const QList<Category>& table = Categories();
        for (int i = 0; i < table.size(); ++i) {
          // Unchecked categories are skipped; the index pairs each box with its table entry.
          if (!CategoryBoxes.at(i)->isChecked()) continue;
          const Category& c = table.at(i);
          newProductList(c.code, QStringLiteral("인터넷서점 카테고리"));
          setProgress(Dots(76) + QStringLiteral("인터넷서점 카테고리 신간 파일 저장중..."));
          QString file;
          if (CheckBox1->isChecked()) {
            // Automatic mode names the file without a dialog.
            file = CategoryNewName(c.word, Today(), true);
          } else {
            file = AskSaveName(CategoryNewName(c.word, Today(), false));
            // No, or no file chosen, ends the whole run.
            if (file.isEmpty()) return;
            allowWrite(file);
          }
          const QStringList extracted = lines(Memo2);
          if (extracted.isEmpty())
            Memo2->setPlainText(QStringLiteral("추출한 isbn이 없습니다."));
          else if (!writeList(file, extracted))
            return;  // as in the dialog, No to overwriting ends the whole run
          setProgress(Dots(57) + QStringLiteral("임시저장소 비우는중..."));
          // Cleared before the next checked category.
          Button6Click();
        }
      },
      Dots(102) + QStringLiteral("인터넷 신간받기 작업완료 ^__^ 수고~"));
}

void TfrmKyobobook::Button9Click() {
  runNewBookCommand(
      [this] {
        setProgress(QStringLiteral(" 신간 isbn 추출중...."));
        SearchingNewBook();
        setProgress(Dots(8) + QStringLiteral(" 신간 html 파싱중......"));
        // Only the detail links in `Memo6` are parsed and deduplicated; `Memo2` is not touched.
        Detailpageparsing();
        setProgress(Dots(24) + QStringLiteral(" 신간 isbn 중복제거중......"));
        DupCheckDetailpageparsing();
      },
      Dots(102) + QStringLiteral("교보신간받기 작업완료 ^__^ 수고~"));
}

void TfrmKyobobook::Button10Click() {
  // Shows its message, then checks `CheckBox2` and enables the automatic option and both radio
  // buttons.
  CheckBox2->setChecked(true);
  Dialogs::error(QStringLiteral("페이지 오류가 있어서 잠시 닫아둠!"));
  setProgress(Dots(102) + QStringLiteral("알라딘 신간받기 작업완료 ^__^ 수고~"));
  CheckBox1->setEnabled(true);
  RadioButton1->setEnabled(true);
  RadioButton2->setEnabled(true);
}
