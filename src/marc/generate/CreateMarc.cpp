/*
 * Lays out and drives a window with two halves. On the left, held book rows are found by
 * registration date or an ISBN list, and a clicked row is built into record text. The clerk can
 * edit that text and store it as a new record, or over the stored one when its ISBN is already
 * stored and the clerk agrees. On the right, stored records are found by keyword, ISBN list,
 * registration date, edit date or the ISBN of the last built row, then shown ten at a time,
 * edited, marked complete or put on a delete list. The handlers share state: the row of the last
 * build, the record open in the right memo with what was read of it, the last stored search with
 * how much of it the grid shows, and per-number maps of what was read, listed in the grid or taken
 * onto the delete list. After a stored record is written, relist re-reads it so the grid and these
 * maps agree.
 */
#include "marc/generate/CreateMarc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/Panel.h"
#include "app/StoredRows.h"
#include "marc/generate/HeldMarc.h"
#include "marc/record/RecordMemo.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

// Global handle to the open window; being a QPointer, it reads null once the window is destroyed.
QPointer<TfrmCreateMarc> frmCreateMarc;

using namespace CreateMarc;

namespace {
// Shown when a record memo holds nine lines or fewer, the limit both store paths check before
// anything else.
const QString kTooShort = QStringLiteral("저장할 마크정보가 충분하지 않습니다. 확인바랍니다.");
const QString kNoIsbns = QStringLiteral("검색할 Isbn을 최소 1개, 최대 100개까지 검색하세요.");
// Colour of stored rows whose third value trims to "y", applied when rows are first listed and
// again when relist re-reads them.
const QColor kTeal(0, 128, 128);

// Counts through SplitLines, so the thresholds used below (more than zero ISBNs, more than nine
// record lines) are judged on the lines SplitLines keeps.
int LineCount(const QPlainTextEdit* memo) { return static_cast<int>(SplitLines(memo->toPlainText()).size()); }

// Read-only and at most 64 pixels high, so a hint stays small beside its list memo.
QPlainTextEdit* Hint(QWidget* parent, const QStringList& lines) {
  auto* m = new QPlainTextEdit(lines.join(u'\n'), parent);
  m->setReadOnly(true);
  m->setMaximumHeight(64);
  return m;
}

// One static list serves both ISBN pages, but each page gets its own Hint widget built from it.
const QStringList& IsbnHint() {
  static const QStringList lines = {QStringLiteral("isbn은 1개에서 최대 약 100개까"), QStringLiteral("지"),
                                    QStringLiteral("만 입력하세요.")};
  return lines;
}

// A page of a list memo with its run and clear buttons and the hint under them.
void ListPage(QWidget* page, QPlainTextEdit* memo, QPushButton* run, QPushButton* clear, QPlainTextEdit* hint) {
  // The memo spans all three rows of column 0, so run, clear and hint stack beside it in column 1.
  auto* g = new QGridLayout(page);
  g->addWidget(memo, 0, 0, 3, 1);
  g->addWidget(run, 0, 1);
  g->addWidget(clear, 1, 1);
  g->addWidget(hint, 2, 1);
  memo->setMaximumHeight(110);
}

// A page of a date range with its search button, and below them the box for checked records only.
void DateRangePage(QWidget* page, const QString& caption, QDateEdit* from, QDateEdit* to, QPushButton* search,
                   QCheckBox* checkedOnly) {
  auto* g = new QGridLayout(page);
  g->addWidget(new QLabel(caption, page), 0, 0);
  g->addWidget(from, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("~"), page), 0, 2);
  g->addWidget(to, 0, 3);
  g->addWidget(search, 0, 4);
  g->addWidget(checkedOnly, 1, 1, 1, 3);
  // The empty stretching column 5 keeps the date controls packed at the left as the page widens.
  g->setColumnStretch(5, 1);
}

// "total n record n", then the buttons at the right.
QHBoxLayout* CountsRow(QWidget* parent, QLabel* total, QLabel* shown, std::initializer_list<QPushButton*> buttons) {
  // Returned without a parent; it is owned once the caller adds it to a layout.
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("total"), parent));
  row->addWidget(total);
  row->addWidget(new QLabel(QStringLiteral("record"), parent));
  row->addWidget(shown);
  row->addStretch();
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}
}  // namespace

// FormCreate runs last because it sets the pickers' dates and calls CheckBox3Click, which need the
// widgets already made and placed.
TfrmCreateMarc::TfrmCreateMarc(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("개별 MARC생성/업데이트"));
  resize(1021, 912);
  buildControls();
  buildLayout();
  wire();
  FormCreate();
}

void TfrmCreateMarc::buildControls() {
  // The lambdas give every widget this window as parent, so they are deleted with it; buildLayout
  // only places them.
  auto button = [this](const QString& caption) { return new QPushButton(caption, this); };
  auto memo = [this] { return new QPlainTextEdit(this); };
  auto count = [this] {
    auto* l = new QLabel(QStringLiteral("0"), this);
    l->setMinimumWidth(40);
    return l;
  };
  ComboBox1 = new QComboBox(this);
  // The current index goes through GroupCode for the held searches and for the registration date,
  // keyword and edit date searches of stored records.
  ComboBox1->addItems(GroupNames());
  CheckBox3 = new QCheckBox(QStringLiteral("마크생성시 040 Tag의 작성자 추가/수정"), this);
  Edit6 = new QLineEdit(this);
  UpperCaseInput(Edit6);
  Author_code_combo = new QComboBox(this);
  Author_code_combo->addItem(QStringLiteral("이재철 5표"));
  Label18 = new QLabel(QStringLiteral("040 tag를 체크하지 않으면 기본 \"ORVANTA\"으로 추가 됩니다."), this);

  PageControl1 = new QTabWidget(this);
  DateTimePicker5 = NewDatePicker(this);
  DateTimePicker6 = NewDatePicker(this);
  Button1 = button(QStringLiteral("등록일자검색"));
  Memo3 = memo();
  Button4 = button(QStringLiteral("ISBN일괄검색"));
  Button14 = button(QStringLiteral("Clear"));
  Memo4 = Hint(this, IsbnHint());
  Label7 = count();
  Label13 = count();
  Button2 = button(QStringLiteral("Next 10"));

  DBGrid1 = new Grid(this);
  DBGrid1->setColumns({QStringLiteral("Sn"), QStringLiteral("Ibno"), QStringLiteral("Gubun"), QStringLiteral("Isbn"),
                       QStringLiteral("Title"), QStringLiteral("Author"), QStringLiteral("Publisher"),
                       QStringLiteral("pubyear"), QStringLiteral("Pubdate"), QStringLiteral("ITITL")});
  Edit3 = new QLineEdit(this);
  Edit4 = new QLineEdit(this);
  // The record memos: a record pasted into them enters as typed text does, a separator inside its line.
  Memo1 = new TRecordMemo(this);
  Button5 = button(QStringLiteral("서지 2 MARC Update 실행"));

  PageControl2 = new QTabWidget(this);
  ComboBox2 = new QComboBox(this);
  ComboBox2->addItems({QStringLiteral("통합"), QStringLiteral("서명"), QStringLiteral("저자"), QStringLiteral("출판사")});
  Edit7 = new QLineEdit(this);
  Button9 = button(QStringLiteral("키워드검색"));
  Memo9 = memo();
  Memo5 = memo();
  Button8 = button(QStringLiteral("ISBN일괄검색"));
  Button15 = button(QStringLiteral("Clear"));
  Memo6 = Hint(this, IsbnHint());
  DateTimePicker1 = NewDatePicker(this);
  DateTimePicker2 = NewDatePicker(this);
  Button7 = button(QStringLiteral("등록일자검색"));
  CheckBox2 = new QCheckBox(QStringLiteral("체크(완성)여부"), this);
  Memo7 = memo();
  Button10 = button(QStringLiteral("삭제 실행"));
  Button16 = button(QStringLiteral("Clear"));
  Memo8 = Hint(this, {QStringLiteral("삭제할 마크의 no는 1개에서 최"), QStringLiteral("대 "), QStringLiteral("약 500개까지만 입력하세요.")});
  DateTimePicker3 = NewDatePicker(this);
  DateTimePicker4 = NewDatePicker(this);
  Button12 = button(QStringLiteral("검색"));
  CheckBox1 = new QCheckBox(QStringLiteral("체크(완성)여부"), this);
  Label9 = count();
  Label15 = count();
  Button13 = button(QStringLiteral("Next 10"));
  Button3 = button(QStringLiteral("매칭마크검색"));

  DBGrid2 = new Grid(this);
  DBGrid2->setColumns({QStringLiteral("Sn"), QStringLiteral("No"), QStringLiteral("Isbn"), QStringLiteral("Checked"),
                       QStringLiteral("Title"), QStringLiteral("Author"), QStringLiteral("Publisher"),
                       QStringLiteral("Pubyear"), QStringLiteral("Regdate"), QStringLiteral("Moditydate")});
  DBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (Grid* g : {DBGrid1, DBGrid2}) {
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setDefaultSectionSize(18);
    g->clearRows();
    // Ten widths for the ten columns each grid was given above, applied by position to both grids.
    const int widths[] = {30, 50, 110, 60, 160, 90, 90, 60, 70, 90};
    for (int c = 0; c < 10; ++c) g->setColumnWidth(c, widths[c]);
  }
  // The held grid has the group where the stored one has the ISBN.
  DBGrid1->setColumnWidth(hGubun, 45);
  DBGrid1->setColumnWidth(hIsbn, 110);
  Memo2 = new TRecordMemo(this);
  Button6 = button(QStringLiteral("MARC Edit Update 실행"));
  Button11 = button(QStringLiteral("Check MARC : 완전마크로 업데이트"));
}

void TfrmCreateMarc::buildLayout() {
  auto label = [this](const QString& t) { return new QLabel(t, this); };
  // Each call adds a tab, so the order below fixes the indexes FormCreate selects: PageControl1
  // has date 0 and ISBN 1; PageControl2 has keyword 0, ISBN 1, registration date 2, delete 3, edit
  // date 4.
  auto page = [](QTabWidget* tabs, const QString& caption) {
    auto* w = new QWidget(tabs);
    tabs->addTab(w, caption);
    return w;
  };

  // ---- left half ----
  auto* byDate = new QHBoxLayout(page(PageControl1, QStringLiteral("등록일자검색")));
  byDate->addWidget(DateTimePicker5);
  byDate->addWidget(label(QStringLiteral("~")));
  byDate->addWidget(DateTimePicker6);
  byDate->addWidget(Button1);
  byDate->addStretch();
  ListPage(page(PageControl1, QStringLiteral("ISBN검색")), Memo3, Button4, Button14, Memo4);

  auto* builder = new QGridLayout;
  builder->addWidget(ComboBox1, 0, 0);
  builder->addWidget(Author_code_combo, 0, 1);
  builder->addWidget(CheckBox3, 1, 0);
  builder->addWidget(Edit6, 1, 1);
  builder->addWidget(Label18, 2, 0, 1, 2);

  QHBoxLayout* heldCounts = CountsRow(this, Label7, Label13, {Button2});

  auto* built = new QHBoxLayout;
  built->addWidget(label(QStringLiteral("ibno")));
  built->addWidget(Edit3);
  built->addWidget(label(QStringLiteral("isbn")));
  built->addWidget(Edit4);

  auto* left = new QWidget(this);
  auto* l = new QVBoxLayout(left);
  l->setContentsMargins(0, 0, 0, 0);
  l->addLayout(builder);
  l->addWidget(PageControl1);
  l->addLayout(heldCounts);
  // Grid and memo share the extra height in the ratio 2 to 3; the other rows keep their natural
  // height.
  l->addWidget(DBGrid1, 2);
  l->addLayout(built);
  l->addWidget(Memo1, 3);
  l->addWidget(Button5);

  // ---- right half ----
  auto* byKeyword = new QGridLayout(page(PageControl2, QStringLiteral("키워드검색")));
  byKeyword->addWidget(ComboBox2, 0, 0);
  byKeyword->addWidget(Edit7, 0, 1);
  byKeyword->addWidget(Button9, 0, 2);
  byKeyword->addWidget(Memo9, 1, 0, 1, 3);
  Memo9->setMaximumHeight(80);
  ListPage(page(PageControl2, QStringLiteral("ISBN검색")), Memo5, Button8, Button15, Memo6);
  DateRangePage(page(PageControl2, QStringLiteral("등록일자검색")), QStringLiteral("마크등록일자"), DateTimePicker1,
                DateTimePicker2, Button7, CheckBox2);
  ListPage(page(PageControl2, QStringLiteral("마크삭제")), Memo7, Button10, Button16, Memo8);
  DateRangePage(page(PageControl2, QStringLiteral("수정일검색")), QStringLiteral("수정일자선택"), DateTimePicker3,
                DateTimePicker4, Button12, CheckBox1);

  QHBoxLayout* storedCounts = CountsRow(this, Label9, Label15, {Button13, Button3});

  auto* edits = new QHBoxLayout;
  edits->addWidget(Button6);
  edits->addWidget(Button11);

  auto* right = new QWidget(this);
  auto* r = new QVBoxLayout(right);
  r->setContentsMargins(0, 0, 0, 0);
  r->addWidget(PageControl2);
  r->addLayout(storedCounts);
  r->addWidget(DBGrid2, 2);
  r->addWidget(Memo2, 3);
  r->addLayout(edits);

  // The splitter lets the clerk trade width between the held half and the stored half.
  auto* halves = new QSplitter(Qt::Horizontal, this);
  halves->addWidget(left);
  halves->addWidget(right);
  auto* main = new QVBoxLayout(this);
  main->addWidget(halves);
}

void TfrmCreateMarc::wire() {
  // Each button bound through this lambda runs its handler inside actReported; the member pointer
  // is copied into the connection, so each button keeps its own handler.
  const auto on = [this](QPushButton* b, void (TfrmCreateMarc::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { actReported([&] { (this->*handler)(); }); });
  };
  on(Button1, &TfrmCreateMarc::Button1Click);
  on(Button4, &TfrmCreateMarc::Button4Click);
  on(Button2, &TfrmCreateMarc::Button2Click);
  on(Button5, &TfrmCreateMarc::Button5Click);
  on(Button3, &TfrmCreateMarc::Button3Click);
  on(Button6, &TfrmCreateMarc::Button6Click);
  on(Button11, &TfrmCreateMarc::Button11Click);
  on(Button9, &TfrmCreateMarc::Button9Click);
  on(Button8, &TfrmCreateMarc::Button8Click);
  on(Button7, &TfrmCreateMarc::Button7Click);
  on(Button12, &TfrmCreateMarc::Button12Click);
  on(Button13, &TfrmCreateMarc::Button13Click);
  on(Button10, &TfrmCreateMarc::Button10Click);
  // The two ISBN clear buttons only empty their memo.
  connect(Button14, &QPushButton::clicked, Memo3, &QPlainTextEdit::clear);
  connect(Button15, &QPushButton::clicked, Memo5, &QPlainTextEdit::clear);
  // Clearing the delete list also forgets what was taken of its records, so a number typed in
  // later carries no stale entry into Button10Click.
  connect(Button16, &QPushButton::clicked, this, [this] {
    Memo7->clear();
    picked_.clear();
  });
  connect(CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });
  // The grid and key handlers of the form, bound here.
  connect(DBGrid1, &Grid::cellClicked, this, [this] { actReported([&] { DBGrid1CellClick(); }); });
  connect(DBGrid2, &Grid::cellClicked, this, [this] { actReported([&] { DBGrid2CellClick(); }); });
  // The double-click that adds a number to the delete list is bound directly, outside actReported,
  // as are CheckBox3Click and Memo7Change.
  connect(DBGrid2, &Grid::cellDoubleClicked, this, [this] { DBGrid2DblClick(); });
  // A plain text edit takes mouse events on its viewport, so the filter for double-clicks goes
  // there, while Enter is caught on the line edit itself.
  Edit7->installEventFilter(this);
  Memo7->viewport()->installEventFilter(this);
}

bool TfrmCreateMarc::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit7 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      actReported([&] { Button9Click(); });
      // Returning true consumes the key, so the line edit does not also handle Enter.
      return true;
    }
  }
  // Not consumed: after the count is refreshed, the event goes on to WorkWindow::eventFilter.
  if (watched == Memo7->viewport() && event->type() == QEvent::MouseButtonDblClick) Memo7Change();
  return WorkWindow::eventFilter(watched, event);
}

void TfrmCreateMarc::FormCreate() {
  // Both ranges in each half start and end today, so a first date search covers only today.
  const QDate today = Clock::now().date();
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker4, DateTimePicker5, DateTimePicker6})
    d->setDate(today);
  // setChecked emits no clicked signal, so CheckBox3Click is called by hand to disable and grey
  // the agency box to match.
  CheckBox3->setChecked(false);
  CheckBox3Click();
  PageControl1->setCurrentIndex(1);  // ISBN
  PageControl2->setCurrentIndex(3);  // delete
}

// Enabled, the agency box is white and takes focus for typing; disabled, it is grey, and
// DBGrid1CellClick then does not require a code.
void TfrmCreateMarc::CheckBox3Click() {
  const bool on = CheckBox3->isChecked();
  Edit6->setEnabled(on);
  Edit6->setStyleSheet(on ? QStringLiteral("QLineEdit { background: white; }") : QStringLiteral("QLineEdit { background: #d4d4d4; }"));
  if (on) Edit6->setFocus();
}

// Returns true, after telling the clerk, only when the memo has no lines; any other list goes on
// to the search as it is.
bool TfrmCreateMarc::isbnListEmpty(const QPlainTextEdit* memo) {
  if (LineCount(memo) > 0) return false;
  Dialogs::message(kNoIsbns);
  return true;
}

void TfrmCreateMarc::showHeld(const Rows& rows) {
  // Replaces the grid's rows with the new set and renumbers the Sn column from the top.
  DBGrid1->clearRows();
  DBGrid1->appendRows(rows, hIbno);
  DBGrid1->numberRows(hSn);
}

// ---- held rows ----

void TfrmCreateMarc::Button1Click() {
  // Clearing Memo1 keeps Button5 from storing the previous build even though built_ is kept, since
  // Button5 refuses a memo of nine lines or fewer.
  Memo1->clear();
  SqlConnection& db = Db();
  const QString group = GroupCode(ComboBox1->currentIndex());
  // The total label comes from its own count query, while the record label shows the rows actually
  // returned.
  Label7->setText(QString::number(CountHeldByDate(db, group, DateTimePicker5->date(), DateTimePicker6->date())));
  const Rows rows = HeldByDate(db, group, DateTimePicker5->date(), DateTimePicker6->date());
  showHeld(rows);
  Label13->setText(QString::number(rows.size()));
  Memo1->clear();
}

void TfrmCreateMarc::Button4Click() {
  Memo1->clear();
  if (isbnListEmpty(Memo3)) return;
  SqlConnection& db = Db();
  const QStringList values = IsbnValues(SplitLines(Memo3->toPlainText()));
  Label7->setText(QString::number(CountHeldByIsbn(db, values)));
  const Rows rows = HeldByIsbn(db, values);
  showHeld(rows);
  Label13->setText(QString::number(rows.size() - 10));
  Memo1->clear();
}

void TfrmCreateMarc::Button2Click() {
  // The held rows come all at once: nothing more to fetch.
  Label13->setText(QString::number(DBGrid1->rowCount()));
}

void TfrmCreateMarc::DBGrid1CellClick() {
  const int row = DBGrid1->currentRowIndex();
  const QString ibno = Trim(DBGrid1->cell(row, hIbno));
  if (ibno.isEmpty()) {
    Dialogs::message(QStringLiteral("ibno코드가 누락되어 마크를 생성할 수 없습니다."));
    return;
  }
  // With the 040 box checked, a non-blank agency code is required before anything is built, and
  // focus goes back to the box.
  if (CheckBox3->isChecked() && Trim(Edit6->text()).isEmpty()) {
    Dialogs::message(QStringLiteral("040 Tag를 추가 또는 수정할 경우 반드시 작성기관코드을 넣어주세요."));
    Edit6->setFocus();
    return;
  }
  Edit3->setText(ibno);
  // Edit4 keeps this row's ISBN, which Button3Click later uses for its matching search.
  Edit4->setText(DBGrid1->cell(row, hIsbn));
  // built_ is emptied before reading, so if HeldRow or Build throws, Button5 has no row to store
  // and Memo1 is left holding the query text, not a record.
  built_.reset();
  Memo1->setPlainText(QStringLiteral("select * from INFO_BOOK where ibno = '%1'").arg(ibno));
  SqlConnection& db = Db();
  const BookRow held = HeldRow(db, ibno);
  HeldMarc::Options o;
  o.agencyLine = CheckBox3->isChecked();
  o.agency = Edit6->text();
  // Build receives the clicked row counted from 1, so the top grid row is 1.
  o.row = row + 1;
  const QStringList lines = HeldMarc::Build(held, o, Clock::now(), HeldMarc::DbLookups(db));
  Memo1->setPlainText(lines.join(u'\n'));
  // Set only after a successful build, which pairs the memo text with the row it came from.
  built_ = SaveRowOf(held);
}

void TfrmCreateMarc::Button5Click() {
  // The gates run in this order: enough lines, a row built, an ISBN on that row, then the typed
  // text admitted by typedRecord.
  if (LineCount(Memo1) <= 9) {
    Dialogs::message(kTooShort);
    return;
  }
  if (!built_) {
    Dialogs::message(QStringLiteral("마크를 생성할 서지를 먼저 선택하세요."));
    return;
  }
  if (Trim(built_->isbn).isEmpty()) {
    Dialogs::message(QStringLiteral("ISBN이 없는 자료는 저장할 수 없습니다."));
    return;
  }
  const std::optional<RecordDoor::Admitted> record = typedRecord(Memo1, QStringLiteral("ISBN %1").arg(Trim(built_->isbn)));
  if (!record) return;
  SqlConnection& db = Db();
  const QDate today = Clock::now().date();
  // The first call stores without overwriting; Duplicate means a record with this ISBN exists, and
  // only the clerk's OK turns that into a second call with overwrite on.
  Saved saved = SaveRecord(db, *built_, *record, today, false);
  if (saved == Saved::Duplicate) {
    // Cancel returns with nothing stored and no message.
    if (!Dialogs::questionOkCancel(QStringLiteral("중복된 마크가 존재합니다. 업데이트할까요?"), {}, Dialogs::Default::No)) return;
    saved = SaveRecord(db, *built_, *record, today, true);
    if (saved == Saved::Updated) {
      QStringList rewritten;
      // Every stored record matching the ISBN is re-read, so any of them already in the right grid
      // shows the rewritten values.
      for (const Row& r : Matching(db, built_->isbn)) rewritten << r.value(0);
      relist(rewritten);
    }
  }
  // Any result other than Updated gets the new-registration message.
  Dialogs::message(saved == Saved::Updated ? QStringLiteral("중복 업데이트 완료!") : QStringLiteral("신규 등록 완료!"));
}

// ---- stored records ----

void TfrmCreateMarc::showNextStored() {
  // Adds up to ten more rows of the last search: with 25 rows and 20 shown, to is min(25, 30) = 25
  // and five rows are added; a further press adds none.
  const int to = std::min<int>(static_cast<int>(stored_.size()), storedShown_ + 10);
  for (int i = storedShown_; i < to; ++i) {
    const int row = DBGrid2->addRow();
    DBGrid2->setCells(row, sNo, stored_[i]);
    if (Trim(stored_[i].value(2)) == u"y") DBGrid2->setRowColor(row, kTeal);
    // listed_ takes the read entry only for rows put in the grid, so it holds what the clerk could
    // have seen, not the whole search.
    listed_.insert(stored_[i].value(0), read_.value(stored_[i].value(0)));
  }
  storedShown_ = std::max(storedShown_, to);
  // Sn is renumbered over every grid row, so numbering runs on across pages.
  DBGrid2->numberRows(sSn);
  Label15->setText(QString::number(storedShown_ - 10));
}

void TfrmCreateMarc::searchStored(const StoredQuery& q, bool showCount) {
  // Dropping shown_ makes updateShown refuse until a record from the new list is clicked.
  Memo2->clear();
  shown_.reset();
  SqlConnection& db = Db();
  Label9->setText(QString::number(CountStored(db, q)));
  // Only the edit-date search asks for this message, which shows the count statement.
  if (showCount) Dialogs::message(ShownCount(q));
  read_.clear();
  listed_.clear();
  // Stored fills read_ with what it read of each record; picked_ is left alone, so numbers already
  // on the delete list keep their entries.
  stored_ = Stored(db, q, &read_);
  storedShown_ = 0;
  DBGrid2->clearRows();
  showNextStored();
}

void TfrmCreateMarc::Button13Click() { showNextStored(); }

void TfrmCreateMarc::Button3Click() {
  Memo2->clear();
  shown_.reset();
  read_.clear();
  listed_.clear();
  // Searches by whatever Edit4 holds now, normally the ISBN of the last clicked held row.
  stored_ = Matching(Db(), Edit4->text(), &read_);
  storedShown_ = 0;
  DBGrid2->clearRows();
  showNextStored();
  // The total here is the number of rows on the first page, at most ten, not a separate count.
  Label9->setText(QString::number(storedShown_));
}

void TfrmCreateMarc::Button7Click() {
  // The registration date search takes its group from the left half's combo box.
  searchStored(ByRegDate(GroupCode(ComboBox1->currentIndex()), DateTimePicker1->date(), DateTimePicker2->date(),
                         CheckBox2->isChecked()));
}

void TfrmCreateMarc::Button8Click() {
  if (isbnListEmpty(Memo5)) return;
  searchStored(ByIsbn(IsbnValues(SplitLines(Memo5->toPlainText()))));
}

void TfrmCreateMarc::Button9Click() {
  if (Trim(Edit7->text()).isEmpty()) {
    Dialogs::message(QStringLiteral("검색어를 입력해주세요!"));
    return;
  }
  searchStored(ByKeyword(GroupCode(ComboBox1->currentIndex()), ComboBox2->currentIndex(), Edit7->text()));
  // The keyword is added to the Memo9 history only after the search returns without throwing.
  Memo9->appendPlainText(Trim(Edit7->text()));
}

void TfrmCreateMarc::Button12Click() {
  searchStored(ByEditDate(GroupCode(ComboBox1->currentIndex()), DateTimePicker3->date(), DateTimePicker4->date(),
                          CheckBox1->isChecked()),
               true);
}

void TfrmCreateMarc::DBGrid2CellClick() {
  const QString no = Trim(DBGrid2->cell(DBGrid2->currentRowIndex(), sNo));
  if (no.isEmpty()) return;
  const qint64 n = StrToInt64(no);
  QString read;
  // The record text is split and rejoined with \n; StoredRecordText also fills read with what was
  // read of the record.
  Memo2->setPlainText(SplitLines(StoredRecordText(Db(), n, &read)).join(u'\n'));
  // shown_ and shownRead_ change only after the read succeeds, so a failed click leaves the
  // earlier record open for update.
  shown_ = n;
  shownRead_ = read;
}

// Three gates in order: AgreedToPercentInside, which may stop the store; Inspect, whose refusal is
// told through RefusedText; and Admit, whose result is returned. `where` names the record in each
// message, as "ISBN …" or "no …".
std::optional<RecordDoor::Admitted> TfrmCreateMarc::typedRecord(const QPlainTextEdit* memo, const QString& where) {
  QString typed = memo->toPlainText();
  if (!RecordDoor::AgreedToPercentInside(typed, where, RecordDoor::TypedInto::Store)) return std::nullopt;
  const RecordDoor::Inspection found = RecordDoor::Inspect(typed, RecordDoor::Source::Typed);
  if (!found.ok()) {
    Dialogs::message(RecordDoor::RefusedText(found, where));
    return std::nullopt;
  }
  return RecordDoor::Admit(found, where);
}

// UpdateStored gets the complete flag and what was read at click time, and may ask the clerk; a
// Declined answer returns false with the memo and shown record kept.
bool TfrmCreateMarc::updateShown(bool complete) {
  if (LineCount(Memo2) <= 9) {
    Dialogs::message(kTooShort);
    return false;
  }
  if (!shown_) {
    Dialogs::message(QStringLiteral("수정할 마크를 먼저 선택하세요."));
    return false;
  }
  const std::optional<RecordDoor::Admitted> record = typedRecord(Memo2, QStringLiteral("no %1").arg(*shown_));
  if (!record) return false;
  if (UpdateStored(Db(), *shown_, *record, Clock::now().date(), complete, shownRead_, MarcText::AskTheClerk()) ==
      MarcText::Written::Declined)
    return false;
  // Re-reading this one number refreshes its grid row and its entries in read_, listed_ and
  // picked_.
  relist({QString::number(*shown_)});
  Dialogs::message(QStringLiteral("수정완료!"));
  Memo2->clear();
  // With the memo and shown_ cleared, a second press cannot write the same text again without a
  // new click.
  shown_.reset();
  shownRead_.clear();
  return true;
}

void TfrmCreateMarc::Button6Click() { updateShown(false); }

void TfrmCreateMarc::Button11Click() {
  // This message follows updateShown's own "수정완료!", so a successful complete update shows two
  // messages.
  if (updateShown(true)) Dialogs::message(QStringLiteral("체크 / 마크 업데이트 완료!"));
}

void TfrmCreateMarc::DBGrid2DblClick() {
  const QString no = Trim(DBGrid2->cell(DBGrid2->currentRowIndex(), sNo));
  if (no.isEmpty()) return;
  // The number is appended even if it is already listed; Button10Click counts each number once.
  Memo7->appendPlainText(no);
  // The entry is copied into picked_ while the record is listed, so a later search that clears
  // listed_ does not lose it.
  if (listed_.contains(no)) picked_.insert(no, listed_.value(no));
}

void TfrmCreateMarc::relist(const QStringList& numbers) {
  ListedRecords now;
  // `now` gets a fresh read of each number; a number with no record left returns no row, and its
  // entries stay as they were.
  for (const Row& r : Stored(Db(), ByNumbers(numbers), &now)) {
    const QString no = r.value(0);
    // Every copy in stored_ is replaced, including rows not yet paged into the grid.
    for (Row& listed : stored_)
      if (listed.value(0) == no) listed = r;
    const int row = DBGrid2->findRow(sNo, no);
    if (row >= 0) {
      DBGrid2->setCells(row, sNo, r);
      // Rows no longer checked get QColor() in place of teal.
      DBGrid2->setRowColor(row, Trim(r.value(2)) == u"y" ? kTeal : QColor());
    }
    // An entry is refreshed only where one exists, so relist never adds a record to a map the
    // clerk did not fill.
    for (ListedRecords* kept : {&read_, &listed_, &picked_})
      if (kept->contains(no)) kept->insert(no, now.value(no));
  }
}

// The stored half's total label shows how many lines the delete list holds.
void TfrmCreateMarc::Memo7Change() { Label9->setText(QString::number(LineCount(Memo7))); }

void TfrmCreateMarc::Button10Click() {
  const QStringList numbers = SplitLines(Memo7->toPlainText());
  if (numbers.isEmpty()) {
    Dialogs::message(QStringLiteral("삭제할 Marc 레코드 no를 최소 1개, 최대 500개까지 검색하세요."));
    return;
  }
  if (!Dialogs::questionOkCancel(QStringLiteral("정말로 삭제하겠습니까?"), {}, Dialogs::Default::No)) {
    Dialogs::message(QStringLiteral("취소!."));
    return;
  }
  // What the clerk took from a list stands over what a later list shows of the same record.
  ListedRecords shown = listed_;
  for (auto it = picked_.cbegin(); it != picked_.cend(); ++it) shown.insert(it.key(), it.value());
  // DeleteStored receives the numbers as typed, with what was read of each, and
  // FormEdit::AskTheClerk lets the clerk keep a number; out carries the deleted count, the
  // declined numbers and goneText.
  const Deleted out = DeleteStored(Db(), numbers, shown, FormEdit::AskTheClerk());
  // The record label shows the number of lines given, before trimming and removing duplicates.
  Label15->setText(QString::number(numbers.size()));
  // Said by what went: a number listed twice counts once, a number no record has counts as not deleted.
  QStringList meant;
  // For example, lines "12", " 12", "" and "40" give meant = {"12", "40"}, so DoneText weighs
  // out.deleted against 2.
  for (const QString& n : numbers)
    if (!Trim(n).isEmpty()) meant << Trim(n);
  meant.removeDuplicates();
  QString done = StoredRows::DoneText(QStringLiteral("삭제완료!."), out.deleted, meant.size(), QStringLiteral("삭제"));
  if (!out.goneText.isEmpty()) done += QStringLiteral("\r\n") + out.goneText;
  Dialogs::message(done);
  // The stored list is refreshed by re-running the ISBN-list search of Memo5, which shows its
  // empty-list message when Memo5 has no lines.
  Button8Click();
  // The numbers the clerk kept on 아니오 stay to be deleted, over what was taken of them.
  Memo7->setPlainText(out.declined.join(u'\n'));
  // picked_ keeps only the declined numbers now back in Memo7, so the entries of deleted records
  // are dropped.
  for (const QString& no : picked_.keys())
    if (!out.declined.contains(no)) picked_.remove(no);
}
