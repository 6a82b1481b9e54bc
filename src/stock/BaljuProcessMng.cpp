/*
 * Runs the purchase-order window: the left grid lists order lists not yet placed, and a click on
 * one, or a search built from the ticked criteria, fills the right grid with lines. The buttons
 * place, cancel or change the supplier of the ticked lines for the attempt (first to third) chosen
 * above them, and typing in an attempt's supplier column stores that one line. listed_ keeps the
 * loaded snapshot of each shown line by its idx; it is replaced whenever lines are reloaded,
 * passed to every write and updated after each stored change.
 */
#include "stock/BaljuProcessMng.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Panel.h"
#include "app/BatchRun.h"
#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/GlobalVar.h"
#include "app/RadioGroup.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/LineSteps.h"
#include "stock/OrderWindowParts.h"
#include "stock/PumjulMng.h"
#include "stock/PurchaseAttempts.h"
#include "stock/StockCommon.h"

// The QPointer reads null once the window it points at is deleted.
QPointer<TfrmBaljuProcessMng> frmBaljuProcessMng;

using namespace BaljuProcess;

namespace {
// Failure templates with one %1 slot, given to act and BatchRun::Texts; the supplier one serves
// only the batch supplier change.
const QString kFailText = QStringLiteral("발주처리실패.\r\r%1");
const QString kSupplierFailText = QStringLiteral("발주처 업데이트 오류. 확인바랍니다.\r\r%1");
}  // namespace

// Widgets are built before the layout places them and wire connects them; the supplier names come
// last because they fill the list editors buildGrids gives the three supplier columns.
TfrmBaljuProcessMng::TfrmBaljuProcessMng(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("발주관리"));
  resize(1280, 800);
  buildSearch();
  buildActions();
  buildGrids();
  buildLayout();
  wire();
  loadSupplierNames();
}

void TfrmBaljuProcessMng::buildSearch() {
  auto box = [this](const char* caption) { return new QCheckBox(QString::fromUtf8(caption), this); };
  cbSearchBalju = box("발주처");
  RadioGroup1 = new RadioGroup(QStringLiteral("발주처검색방법선택"), {QStringLiteral("목록선택"), QStringLiteral("직접입력")}, this);
  // Index 0 picks suppliers from the check list; the typed-entry label and edit stay hidden until
  // RadioGroup1Click switches to index 1.
  RadioGroup1->setItemIndex(0);
  // Four columns of entries.
  const int cellWidth = fontMetrics().horizontalAdvance(QStringLiteral("기타(중고)")) + 32;
  const int cellHeight = std::max(fontMetrics().height() + 6, 22);
  clbSearchBalju = NewCheckList(this, SupplierEntries(), QSize(cellWidth, cellHeight), 1);
  // Three rows of four cells show at once plus 8 pixels of frame; with 100 by 22 cells the list is
  // 408 by 74, and further rows scroll vertically only.
  clbSearchBalju->setFixedSize(4 * cellWidth + 8, 3 * cellHeight + 8);
  clbSearchBalju->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lbSearchBalju = new QLabel(QStringLiteral("발주처직접입력"), this);
  edSearchBalju = new QLineEdit(this);
  lbSearchBalju->hide();
  edSearchBalju->hide();
  cbSearchOrder = box("주문처");
  edSearchOrder = new QLineEdit(this);
  cbBaljudate = box("발주일자");
  AdvDateTimePicker1 = Stock::NewDatePicker(this, Clock::now().date());
  AdvDateTimePicker2 = Stock::NewDatePicker(this, Clock::now().date());
  cbOrderdate = box("주문일자");
  AdvDateTimePicker3 = Stock::NewDatePicker(this, Clock::now().date());
  AdvDateTimePicker4 = Stock::NewDatePicker(this, Clock::now().date());
  CheckBox1 = box("주문목록명");
  Edit1 = new QLineEdit(this);
  CheckBox2 = box("ISBN");
  Edit3 = new QLineEdit(this);
  CheckBox3 = box("도서명");
  Edit4 = new QLineEdit(this);
  Button2 = new QPushButton(QStringLiteral("검색"), this);
  Label5 = new QLabel(this);
  Label5->setMinimumWidth(40);
  Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // Every criterion box starts unticked, so its inputs start disabled until wire's handlers enable
  // them; Button2Click still reads their values either way, alongside the box flags.
  for (QWidget* w : std::initializer_list<QWidget*>{AdvDateTimePicker1, AdvDateTimePicker2, AdvDateTimePicker3,
                                                     AdvDateTimePicker4, edSearchOrder, RadioGroup1, clbSearchBalju,
                                                     edSearchBalju})
    w->setEnabled(false);
}

void TfrmBaljuProcessMng::buildActions() {
  RadioGroup2 = new RadioGroup(QStringLiteral("발주차수"), {QStringLiteral("1차"), QStringLiteral("2차"), QStringLiteral("3차")}, this);
  // Index 0 is the first attempt; attempt() turns the index into 1 to 3.
  RadioGroup2->setItemIndex(0);
  Edit2 = new QLineEdit(this);
  Edit2->setToolTip(QStringLiteral("발주처입력란에 발주처를 입력하고 일괄수정버튼을 클릭"));
  auto button = [this](const char* caption) { return new QPushButton(QString::fromUtf8(caption), this); };
  AdvGlassButton3 = button("발주처리");
  btnbatchbaljuedit = button("발주처일괄수정");
  btnbatchbaljuedit->setToolTip(Edit2->toolTip());
  AdvGlassButton5 = button("발주취소");
  AdvGlassButton1 = button("프린트");
  AdvGlassButton2 = button("엑셀다운로드");
  AdvGlassButton4 = button("발주서작성");
  // Kept hidden; its handler only checks that some row is checked.
  AdvGlassButton4->hide();
  AdvCircularProgress1 = new QProgressBar(this);
  // Equal minimum and maximum make the bar a busy indicator; it shows only while the batch
  // supplier change runs.
  AdvCircularProgress1->setRange(0, 0);
  AdvCircularProgress1->setMaximumWidth(120);
  AdvCircularProgress1->hide();
}

void TfrmBaljuProcessMng::buildGrids() {
  AdvColumnGrid1 = new Grid(this);
  Stock::SetUpListGrid(AdvColumnGrid1, ListTitles(), {32, 150, 100, 70});

  Grid* g = AdvColumnGrid2 = new Grid(this);
  // Only the supplier columns store what is typed.
  Stock::SetUpLineGrid(g, Titles(), {kNo, kIsbn, kTitle, kIdx, kKey, {kRegdate, kBalju, kBalju2, kBalju3, kIpgo, kChulgo}},
                       true);
  // The suppliers are picked from the names in the lines, which their title cells also filter by.
  for (int c : {kBaljucom, kBaljucom2, kBaljucom3}) {
    g->setColumnEditor(c, Grid::Editor::List);
    g->setColumnFilter(c);
  }
  g->setSearchFooter(true);
  PopupMenu1 = new QMenu(this);
  // The single popup entry opens the reasons window for the current line.
  PopupMenu1->addAction(QStringLiteral("품절/사유수정"), this, &TfrmBaljuProcessMng::N1Click);
  g->setPopupMenu(PopupMenu1);
}

void TfrmBaljuProcessMng::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };

  auto* supplier = new QGridLayout;
  supplier->addWidget(cbSearchBalju, 0, 0);
  supplier->addWidget(RadioGroup1, 0, 1, 1, 2);
  supplier->addWidget(clbSearchBalju, 1, 0, 1, 3);
  supplier->addWidget(lbSearchBalju, 2, 0);
  supplier->addWidget(edSearchBalju, 2, 1, 1, 2);

  auto* criteria = new QGridLayout;
  int row = 0;
  // Both lambdas share row by reference, so each call takes the next grid row and the criteria
  // appear in call order.
  auto range = [&](QCheckBox* box, QWidget* from, QWidget* to) {
    criteria->addWidget(box, row, 0);
    criteria->addWidget(from, row, 1);
    criteria->addWidget(label(QStringLiteral("~")), row, 2);
    criteria->addWidget(to, row, 3);
    ++row;
  };
  auto single = [&](QCheckBox* box, QWidget* edit) {
    criteria->addWidget(box, row, 0);
    criteria->addWidget(edit, row, 1, 1, 3);
    ++row;
  };
  single(cbSearchOrder, edSearchOrder);
  range(cbBaljudate, AdvDateTimePicker1, AdvDateTimePicker2);
  range(cbOrderdate, AdvDateTimePicker3, AdvDateTimePicker4);
  single(CheckBox1, Edit1);
  single(CheckBox2, Edit3);
  single(CheckBox3, Edit4);

  auto* count = new QHBoxLayout;
  count->addWidget(Button2);
  count->addStretch();
  count->addWidget(Label5);
  count->addWidget(label(QStringLiteral("건")));
  auto* searchColumn = new QVBoxLayout;
  searchColumn->addLayout(criteria);
  searchColumn->addStretch();
  searchColumn->addLayout(count);

  auto* search = new QHBoxLayout;
  search->addLayout(supplier);
  search->addSpacing(12);
  search->addLayout(searchColumn);
  search->addStretch();

  auto* batch = new QHBoxLayout;
  batch->addWidget(label(QStringLiteral("발주처명")));
  batch->addWidget(Edit2);
  auto* actions = new QGridLayout;
  // The attempt choice and the batch supplier name span all three columns; the progress bar takes
  // its own row under the buttons.
  actions->addWidget(RadioGroup2, 0, 0, 1, 3);
  actions->addLayout(batch, 1, 0, 1, 3);
  actions->addWidget(AdvGlassButton3, 2, 0);
  actions->addWidget(btnbatchbaljuedit, 2, 1);
  actions->addWidget(AdvGlassButton5, 2, 2);
  actions->addWidget(AdvGlassButton1, 3, 0);
  actions->addWidget(AdvGlassButton2, 3, 1);
  actions->addWidget(AdvGlassButton4, 3, 2);
  actions->addWidget(AdvCircularProgress1, 4, 0, 1, 3);
  auto* actionBox = new QGroupBox(this);
  actionBox->setLayout(actions);

  auto* top = new QHBoxLayout;
  top->addLayout(search, 1);
  top->addWidget(actionBox);

  auto* hints = new QVBoxLayout;
  for (const char* hint : {"리스트 오른쪽 마우스클릭하면 출고 품절에 대한 사유, 메모를 수정 저장.",
                           "Grid에서 마우스 오른쪽 버튼을 클릭하면  사유를 수정할 수 있습니다.",
                           "발주처를 클릭하여 Drop down 목록에서 선택-> 발주처수정(품절, 절판)"})
    hints->addWidget(label(QString::fromUtf8(hint)));

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(hints);
  // The grids take all spare height.
  root->addWidget(Stock::ListsBesideLines(this, QStringLiteral("미발주목록"), AdvColumnGrid1, AdvColumnGrid2, 370), 1);
}

void TfrmBaljuProcessMng::wire() {
  // A criterion's inputs follow its box.
  connect(cbSearchBalju, &QCheckBox::toggled, this, [this](bool on) {
    // Ticking the supplier box enables both the check list and the typed edit; which of them shows
    // is left to RadioGroup1Click.
    RadioGroup1->setEnabled(on);
    clbSearchBalju->setEnabled(on);
    edSearchBalju->setEnabled(on);
  });
  Stock::InputsFollow(cbSearchOrder, {edSearchOrder});
  Stock::InputsFollow(cbBaljudate, {AdvDateTimePicker1, AdvDateTimePicker2});
  Stock::InputsFollow(cbOrderdate, {AdvDateTimePicker3, AdvDateTimePicker4});
  Stock::InputsFollow(CheckBox1, {Edit1});
  Stock::InputsFollow(CheckBox2, {Edit3});
  Stock::InputsFollow(CheckBox3, {Edit4});
  connect(RadioGroup1->buttons(), &QButtonGroup::idClicked, this, &TfrmBaljuProcessMng::RadioGroup1Click);
  connect(AdvColumnGrid1, &Grid::cellClicked, this, [this](int row, int) { AdvColumnGrid1Click(row); });
  connect(AdvColumnGrid2, &Grid::cellEdited, this, &TfrmBaljuProcessMng::AdvColumnGrid2CellEdited);
  connect(Button2, &QPushButton::clicked, this, &TfrmBaljuProcessMng::Button2Click);
  // Enter in any search text field runs the same search as the button.
  EnterSearches(this, {edSearchBalju, edSearchOrder, Edit1, Edit3, Edit4}, [this] { Button2Click(); });
  connect(AdvGlassButton3, &QPushButton::clicked, this, &TfrmBaljuProcessMng::AdvGlassButton3Click);
  connect(btnbatchbaljuedit, &QPushButton::clicked, this, &TfrmBaljuProcessMng::btnbatchbaljueditClick);
  connect(AdvGlassButton5, &QPushButton::clicked, this, &TfrmBaljuProcessMng::AdvGlassButton5Click);
  connect(AdvGlassButton1, &QPushButton::clicked, this, &TfrmBaljuProcessMng::AdvGlassButton1Click);
  connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmBaljuProcessMng::AdvGlassButton2Click);
  connect(AdvGlassButton4, &QPushButton::clicked, this, &TfrmBaljuProcessMng::AdvGlassButton4Click);
}

void TfrmBaljuProcessMng::loadSupplierNames() {
  QStringList names;
  // On failure the supplier columns keep the list items they had, none at construction.
  if (!act([&] { names = SupplierNamesInLines(Db(), LoginContext); })) return;
  // All three attempts share one name list.
  for (int c : {kBaljucom, kBaljucom2, kBaljucom3}) AdvColumnGrid2->setColumnItems(c, names);
}

// Maps choices 0 to 2 onto attempts 1 to 3; no choice (-1) counts as the first attempt.
int TfrmBaljuProcessMng::attempt() const { return std::max(0, RadioGroup2->itemIndex()) + 1; }

// The window may close only while it is enabled.
bool TfrmBaljuProcessMng::FormClose() { return isEnabled(); }

void TfrmBaljuProcessMng::FormActivate() {
  Rows rows;
  // Reloaded on each activation; on failure the grid keeps its previous rows.
  if (!act([&] { rows = NotOrderedLists(Db(), LoginContext); })) return;
  AdvColumnGrid1->fill(rows, kListKey, kListNo);
}

int TfrmBaljuProcessMng::showLines(const Rows& rows, FormEdit::ListedRows listed) {
  // The snapshots are replaced together with the rows, so every shown line's idx finds the state
  // it was loaded in; the return is fill's count, which Button2Click shows as the result count.
  listed_ = std::move(listed);
  return AdvColumnGrid2->fill(rows, kIsbn, kNo);
}

void TfrmBaljuProcessMng::lineWritten(const QString& idx, const QStringList& columns, const FormEdit::Loaded& now) {
  listed_.adopt(idx, now, columns);
}

void TfrmBaljuProcessMng::AdvColumnGrid1Click(int row) {
  const QString key = AdvColumnGrid1->cell(row, kListKey);
  Rows rows;
  FormEdit::ListedRows listed;
  // On failure the right grid and its snapshots stay as they were.
  if (!act([&] { rows = LinesOfList(Db(), LoginContext, key, &listed); })) return;
  showLines(rows, std::move(listed));
}

void TfrmBaljuProcessMng::RadioGroup1Click() {
  // Switching to typed entry unticks every listed supplier and switching back clears the typed
  // text, so the criteria carry input of one way only.
  const bool typed = RadioGroup1->itemIndex() == 1;
  if (typed)
    for (int i = 0; i < clbSearchBalju->count(); ++i) clbSearchBalju->item(i)->setCheckState(Qt::Unchecked);
  else
    edSearchBalju->clear();
  clbSearchBalju->setVisible(!typed);
  lbSearchBalju->setVisible(typed);
  edSearchBalju->setVisible(typed);
}

void TfrmBaljuProcessMng::Button2Click() {
  Criteria c;
  c.bySupplier = cbSearchBalju->isChecked();
  c.supplierTyped = RadioGroup1->itemIndex() == 1;
  // Ticked entries are gathered even in typed mode, where RadioGroup1Click has unticked them all.
  for (int i = 0; i < clbSearchBalju->count(); ++i)
    if (clbSearchBalju->item(i)->checkState() == Qt::Checked) c.supplierEntries << clbSearchBalju->item(i)->text();
  c.supplierText = edSearchBalju->text();
  c.byCustomer = cbSearchOrder->isChecked();
  c.customer = edSearchOrder->text();
  c.byPurchaseDate = cbBaljudate->isChecked();
  c.purchaseFrom = AdvDateTimePicker1->date();
  c.purchaseTo = AdvDateTimePicker2->date();
  c.byOrderDate = cbOrderdate->isChecked();
  c.orderFrom = AdvDateTimePicker3->date();
  c.orderTo = AdvDateTimePicker4->date();
  c.byListName = CheckBox1->isChecked();
  c.listName = Edit1->text();
  c.byIsbn = CheckBox2->isChecked();
  c.isbn = Edit3->text();
  c.byTitle = CheckBox3->isChecked();
  c.title = Edit4->text();
  // CheckCriteria names the first problem and its field; focus goes to that field's edit, the
  // supplier list has none to take it, and nothing is searched.
  if (const auto problem = CheckCriteria(c)) {
    Dialogs::message(problem->message);
    switch (problem->field) {
      case Field::SupplierText: edSearchBalju->setFocus(); break;
      case Field::SupplierList: break;
      case Field::Customer: edSearchOrder->setFocus(); break;
      case Field::ListName: Edit1->setFocus(); break;
      case Field::Isbn: Edit3->setFocus(); break;
      case Field::Title: Edit4->setFocus(); break;
    }
    return;
  }
  Rows rows;
  FormEdit::ListedRows listed;
  if (!act([&] { rows = Search(Db(), LoginContext, c, &listed); })) return;
  // The count changes only after a successful search.
  Label5->setText(QString::number(showLines(rows, std::move(listed))));
}

void TfrmBaljuProcessMng::AdvGlassButton3Click() {
  Grid* g = AdvColumnGrid2;
  const int a = attempt();
  // t.rows and t.lines run in parallel: line i belongs to grid row ticked[i], which the callbacks
  // use to write back.
  const Stock::TickedLines t = Stock::Ticked(g, kKey, kIdx);
  // Stops unless Stock::AnyTicked and Stock::AllStoredLines both accept the ticked lines.
  if (!Stock::AnyTicked(t.rows) || !Stock::AllStoredLines(t)) return;
  const QList<int>& ticked = t.rows;
  std::vector<Line> lines;
  // Each line carries the supplier in the chosen attempt's column and its loaded snapshot.
  for (size_t i = 0; i < t.lines.size(); ++i)
    lines.push_back({t.lines[i], g->cell(ticked[i], SupplierColumn(a)), listed_.value(t.lines[i].idx)});
  // One clock reading serves every line of the batch.
  const QDateTime time = Clock::now();
  Placed placed;
  BatchRun batch(this);
  batch.run(
      static_cast<int>(lines.size()),
      [&](BatchRun& b) {
        placed = PurchaseOrder(Db(), LoginContext, a, lines, time,
                               [&](int i, bool rowChanged, const FormEdit::Loaded& now, const QDateTime& at) {
                                 // Only lines whose row changed get the new purchase time and
                                 // snapshot, while progress counts every line: ticking rows 4 and
                                 // 9 reports 1 then 2 whatever the outcome.
                                 if (rowChanged) {
                                   g->setCell(ticked[i], TimeColumn(a), Stock::TimeCell(at));
                                   listed_.insert(lines[i].ref.idx, now);
                                 }
                                 b.progress(i + 1);
                               });
      },
      [&](const BatchTally& t) {
        // The end text weighs placed against the number of lines sent; kFailText is the failure
        // template.
        return BatchRun::Texts(PurchaseSummary(static_cast<int>(lines.size()), placed), kFailText)(t);
      });
}

void TfrmBaljuProcessMng::AdvGlassButton5Click() {
  Grid* g = AdvColumnGrid2;
  const int a = attempt();
  const Stock::TickedLines t = Stock::Ticked(g, kKey, kIdx);
  if (!Stock::AnyTicked(t.rows) || !Stock::AllStoredLines(t)) return;
  const QList<int>& ticked = t.rows;
  std::vector<Stock::ListedLine> lines;
  for (const Stock::LineRef& line : t.lines) lines.push_back({line, listed_.value(line.idx)});
  Cancelled cancelled;
  BatchRun batch(this);
  batch.run(
      static_cast<int>(lines.size()),
      [&](BatchRun& b) {
        cancelled = CancelOrder(Db(), LoginContext, a, lines, [&](int i, bool cleared, const FormEdit::Loaded& now) {
          // A cleared line loses its supplier and purchase time for this attempt only; lines not
          // cleared keep both.
          if (cleared) {
            g->setCell(ticked[i], SupplierColumn(a), QString());
            g->setCell(ticked[i], TimeColumn(a), QString());
            listed_.insert(lines[i].ref.idx, now);
          }
          b.progress(i + 1);
        });
      },
      [&](const BatchTally& t) {
        return BatchRun::Texts(CancelSummary(static_cast<int>(lines.size()), cancelled), kFailText)(t);
      });
}

void TfrmBaljuProcessMng::btnbatchbaljueditClick() {
  // Whitespace alone counts as empty and is refused before any line is looked at.
  const QString supplier = Trim(Edit2->text());
  if (supplier.isEmpty()) {
    Dialogs::message(QStringLiteral("일괄수정할 발주처를 입력하세요"));
    Edit2->setFocus();
    return;
  }
  Grid* g = AdvColumnGrid2;
  const Stock::TickedLines t = Stock::Ticked(g, kKey, kIdx);
  if (!Stock::AnyTicked(t.rows) || !Stock::AllStoredLines(t)) return;
  // Asked only after the ticked lines pass their checks.
  if (!Dialogs::questionDefaultNo(QStringLiteral("발주처 일괄수정합니다. 실행?"))) return;
  const int a = attempt();
  const QList<int>& ticked = t.rows;
  std::vector<Stock::ListedLine> lines;
  for (const Stock::LineRef& line : t.lines) lines.push_back({line, listed_.value(line.idx)});
  const QDateTime time = Clock::now();
  Stock::Marked out;
  BatchRun batch(this);
  // The lines show the new supplier before the end message.
  batch.run(
      static_cast<int>(lines.size()),
      [&](BatchRun&) {
        // The work runs inside this call, so repaint paints the busy bar at once instead of
        // waiting for the event loop.
        AdvCircularProgress1->show();
        AdvCircularProgress1->repaint();
        out = SetSupplierForLines(Db(), LoginContext, a, lines, supplier, time, FormEdit::AskTheClerk());
        AdvCircularProgress1->hide();
        // Only indexes in out.out.stored are written back, index i to grid row ticked[i].
        for (int i : out.out.stored) {
          g->setCell(ticked[i], SupplierColumn(a), supplier);
          // An order that stands keeps its purchase time.
          g->setCell(ticked[i], TimeColumn(a), out.placed.contains(i) ? out.placed.value(i) : Stock::TimeCell(time));
          listed_.insert(lines[i].ref.idx, lines[i].over);
        }
      },
      [&](const BatchTally& tally) {
        // Lines of other offices that the maker's office lists stay as they were, and so do lines the clerk
        // chose to leave or that were deleted meanwhile: the message says so.
        return BatchRun::Texts(
            Stock::WrittenText(QStringLiteral("발주처 업데이트 완료!"), out, static_cast<qsizetype>(lines.size())),
            kSupplierFailText)(tally);
      });
  // Hidden again after the run, for when the work ended before its own hide.
  AdvCircularProgress1->hide();
}

void TfrmBaljuProcessMng::AdvColumnGrid2CellEdited(int row, int col) {
  int a = 0;
  // Finds the attempt owning the edited column: an edit in SupplierColumn(2) gives a = 2, and any
  // other column leaves 0.
  for (int n = 1; n <= Stock::kAttempts; ++n)
    if (col == SupplierColumn(n)) a = n;
  if (a == 0) return;  // other columns store nothing
  Grid* g = AdvColumnGrid2;
  const QDateTime time = Clock::now();
  const Stock::LineRef line{g->cell(row, kKey), g->cell(row, kIdx)};
  const QString supplier = g->cell(row, col);
  const Stock::SupplierCellEdit cell(g, row, col, kIdx);
  if (!cell.listed()) return;
  FormEdit::Loaded loaded = listed_.value(line.idx);
  LineSteps::Wrote written = LineSteps::Wrote::Declined;
  FormEdit::ChangedRow passed;
  Stock::AttemptFound found;
  const bool ran = act(
      [&] {
        written = SetSupplierOfLine(Db(), LoginContext, a, line, supplier, time, loaded, FormEdit::AskTheClerk(),
                                    &passed, &found);
      },
      {}, kFailText);
  // Nothing further happens unless cell.stored accepts the outcome from ran, written, passed and
  // found; only then are the snapshot, the attempt's time cell and the message updated.
  if (!cell.stored(ran, written, passed, found)) return;
  listed_.insert(line.idx, loaded);
  cell.showTime(TimeColumn(a), found, Stock::TimeCell(time));
  Dialogs::message(QStringLiteral("발주처 수정"));
}

void TfrmBaljuProcessMng::N1Click() {
  Grid* g = AdvColumnGrid2;
  // Works on the current row of the lines grid.
  const int r = g->currentRowIndex();
  PumjulMng::LineValues v;
  v.ref = {g->cell(r, kKey), g->cell(r, kIdx)};
  v.loaded = listed_.value(v.ref.idx);
  // Supplier, cause and memo go in attempt order, attempt n at index n - 1.
  for (int n = 1; n <= Stock::kAttempts; ++n)
    v.attempts[n - 1] = {g->cell(r, SupplierColumn(n)), g->cell(r, CauseColumn(n)), g->cell(r, MemoColumn(n))};
  // An open reasons window stays on its own line.
  ShowOrCreate<TfrmPumjulMng>(frmPumjulMng, QSize(642, 406), [&v](TfrmPumjulMng* f) { f->openOn(v); });
}

void TfrmBaljuProcessMng::AdvGlassButton1Click() {
  Printing::PageTexts texts;
  texts.title = QStringLiteral("도 서 주 문 서");
  // The top right shows the print time.
  texts.topRight = FormatDateTime(QStringLiteral("dd/mm/yyyy"), Clock::now());
  texts.pageNumbers = true;
  // Wrapped in act like the other grid and database calls here.
  act([&] { AdvColumnGrid2->print(texts); });
}

void TfrmBaljuProcessMng::AdvGlassButton2Click() {
  act([&] { AdvColumnGrid2->exportXls(); });
}

void TfrmBaljuProcessMng::AdvGlassButton4Click() {
  // Only reports when no row is checked; otherwise nothing happens.
  if (AdvColumnGrid2->checkedCount() == 0) Dialogs::message(QStringLiteral("선택한 데이타가 없습니다."));
}
