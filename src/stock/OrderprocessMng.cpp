/*
 * The 주문현황 window. On opening it lists the order lists NotOrderedLists returns. Clicking a list,
 * or searching by ISBN, customer and order date, fills the line grid and replaces listed_, the
 * state of each line as listed, keyed by row key. A supplier typed into a supplier column is
 * written at once by SetTypedSupplier over that listed state, and the batch button writes one
 * picked supplier as the first supplier of every ticked line through SetFirstSupplier. Each stored
 * write puts the line's new state back into listed_, so the next write compares against it.
 */
#include "stock/OrderprocessMng.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/FormUtil.h"
#include "app/BatchRun.h"
#include "app/DM.h"
#include "app/GlobalVar.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/LineSteps.h"
#include "stock/OrderprocessMngLogic.h"
#include "stock/OrderWindowParts.h"
#include "stock/PurchaseAttempts.h"
#include "stock/StockCommon.h"

// A QPointer turns null once the window is destroyed, so holders of this pointer can tell the
// window is gone.
QPointer<TfrmOrderprocessMng> frmOrderprocessMng;

using namespace OrderprocessMng;

namespace {
// The same failure heading is used for a single cell's write (through act) and for the batch
// (through BatchRun::Texts).
const QString kSupplierFailText = QStringLiteral("발주처 업데이트 오류. 확인바랍니다.\r\r%1");
}

TfrmOrderprocessMng::TfrmOrderprocessMng(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("주문현황"));
  resize(1200, 760);
  build();
  buildLayout();
  wire();
  // Runs last because it fills AdvColumnGrid1, which build() must already have created.
  FormCreate();
}

namespace {
using E = Grid::Editor;
// How the line grid's cells are edited, column by column: the suppliers are typed; the box, the number
// and the row keys are never typed into.
const QList<Grid::Editor> kLineEditors = {
    E::ReadOnly, E::ReadOnly, E::Memo, E::Memo, E::Text, E::Text, E::Text, E::Memo, E::Memo,
    E::Memo,     E::Memo,     E::Memo, E::Number, E::Spin, E::Text, E::Text, E::Text, E::Text,
    E::Text,     E::Text,     E::Spin, E::Text, E::Spin, E::ReadOnly, E::ReadOnly};
}  // namespace

void TfrmOrderprocessMng::build() {
  AdvColumnGrid1 = new Grid(this);
  // Widths are given for the first four list columns only.
  Stock::SetUpListGrid(AdvColumnGrid1, ListTitles(), {32, 150, 120, 100});

  Grid* g = AdvColumnGrid2 = new Grid(this);
  // Only the supplier columns store what is typed.
  Stock::SetUpLineGrid(g, Titles(), {kNo, kIsbn, kTitle, kIdx, kKey, {kRegdate, kBalju, kBalju2, kBalju3, kIpgo, kChulgo}},
                       false);
  // The title cell's box ticks no rows.
  g->setCheckColumn(true, Grid::TitleBox::Alone);
  g->setColumnEditors(kLineEditors);
  for (int c : {kBaljucom, kBaljucom2, kBaljucom3}) {
    g->setColumnFilter(c);
    // The three supplier columns filter on the same design supplier list the combo offers.
    g->setColumnFilterValues(c, Stock::DesignSupplierList());
  }
  g->setSortable(true);
  g->hideColumn(kIdx);
  g->hideColumn(kKey);

  CheckBox1 = new QCheckBox(QStringLiteral("ISBN"), this);
  Edit1 = new QLineEdit(this);
  CheckBox2 = new QCheckBox(QStringLiteral("주문처"), this);
  Edit2 = new QLineEdit(this);
  cbOrderdate = new QCheckBox(QStringLiteral("주문일자"), this);
  AdvDateTimePicker1 = Stock::NewDatePicker(this, QDate(2015, 3, 19));
  AdvDateTimePicker2 = Stock::NewDatePicker(this, QDate(2015, 3, 19));
  Button1 = new QPushButton(QStringLiteral("검  색"), this);
  // The inputs start disabled to match their unticked boxes; wire() enables them when a box is
  // ticked.
  for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, AdvDateTimePicker1, AdvDateTimePicker2})
    w->setEnabled(false);

  cbselectbaljulist = new QComboBox(this);
  cbselectbaljulist->setEditable(true);
  cbselectbaljulist->addItems(Stock::DesignSupplierList());
  // With the index at -1 and only the edit text set, no item counts as picked, so until the clerk
  // picks one the batch write gets an empty supplier.
  cbselectbaljulist->setCurrentIndex(-1);
  cbselectbaljulist->setEditText(QStringLiteral("인터파크"));
  cbselectbaljulist->setMinimumWidth(140);
  btnbatchbaljuedit = new QPushButton(QStringLiteral("발주처일괄수정"), this);
  AdvCircularProgress1 = new QProgressBar(this);
  AdvCircularProgress1->setMaximumWidth(160);
  // Stays hidden until a batch runs; the batch shows it and hides it again.
  AdvCircularProgress1->hide();
  Label1 = new QLabel(this);
  Label1->setMinimumWidth(40);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  AdvGlassButton2 = new QPushButton(QStringLiteral("엑셀다운로드"), this);
  AdvGlassButton1 = new QPushButton(QStringLiteral("프린트"), this);
}

void TfrmOrderprocessMng::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  auto* search = new QHBoxLayout;
  search->addWidget(CheckBox1);
  search->addWidget(Edit1);
  search->addSpacing(8);
  search->addWidget(CheckBox2);
  search->addWidget(Edit2);
  search->addSpacing(8);
  search->addWidget(cbOrderdate);
  search->addWidget(AdvDateTimePicker1);
  search->addWidget(label(QStringLiteral("~")));
  search->addWidget(AdvDateTimePicker2);
  search->addWidget(Button1);
  search->addStretch();

  auto* actions = new QHBoxLayout;
  actions->addWidget(cbselectbaljulist);
  actions->addWidget(btnbatchbaljuedit);
  actions->addWidget(AdvCircularProgress1);
  actions->addStretch();
  actions->addWidget(Label1);
  actions->addWidget(label(QStringLiteral("건")));
  actions->addSpacing(16);
  actions->addWidget(AdvGlassButton2);
  actions->addWidget(AdvGlassButton1);

  auto* root = new QVBoxLayout(this);
  root->addLayout(search);
  root->addLayout(actions);
  // The lists get 400 px and the line grid takes the rest.
  root->addWidget(Stock::ListsBesideLines(this, QStringLiteral("미발주목록"), AdvColumnGrid1, AdvColumnGrid2, 400), 1);
}

void TfrmOrderprocessMng::wire() {
  connect(CheckBox1, &QCheckBox::toggled, Edit1, &QWidget::setEnabled);
  connect(CheckBox2, &QCheckBox::toggled, Edit2, &QWidget::setEnabled);
  connect(cbOrderdate, &QCheckBox::toggled, this, [this](bool on) {
    AdvDateTimePicker1->setEnabled(on);
    AdvDateTimePicker2->setEnabled(on);
  });
  connect(AdvColumnGrid1, &Grid::cellClicked, this, [this](int row, int) { AdvColumnGrid1Click(row); });
  connect(AdvColumnGrid2, &Grid::cellEdited, this, &TfrmOrderprocessMng::AdvColumnGrid2EditCellDone);
  connect(Button1, &QPushButton::clicked, this, &TfrmOrderprocessMng::Button1Click);
  // Enter in either search edit runs the same search as the button.
  EnterSearches(this, {Edit1, Edit2}, [this] { Button1Click(); });
  connect(btnbatchbaljuedit, &QPushButton::clicked, this, &TfrmOrderprocessMng::btnbatchbaljueditClick);
  connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmOrderprocessMng::AdvGlassButton2Click);
  connect(AdvGlassButton1, &QPushButton::clicked, this, &TfrmOrderprocessMng::AdvGlassButton1Click);
}

void TfrmOrderprocessMng::FormCreate() {
  Rows rows;
  // If act reports a failure, the lists grid is left unfilled.
  if (!act([&] { rows = NotOrderedLists(Db(), LoginContext); })) return;
  AdvColumnGrid1->fill(rows, kListKey, kListNo);
}

// The window may close only while it is enabled.
bool TfrmOrderprocessMng::FormClose() { return isEnabled(); }

void TfrmOrderprocessMng::showLines(const Rows& rows, FormEdit::ListedRows listed) {
  // listed_ is replaced together with the rows, so it never holds states of lines the grid no
  // longer shows.
  listed_ = std::move(listed);
  const int n = AdvColumnGrid2->fill(rows, kIsbn, kNo);
  // A count of zero leaves the label blank rather than showing "0".
  Label1->setText(n > 0 ? QString::number(n) : QString());
}

void TfrmOrderprocessMng::AdvColumnGrid1Click(int row) {
  const QString key = AdvColumnGrid1->cell(row, kListKey);
  Label1->clear();
  Rows rows;
  FormEdit::ListedRows listed;
  // On failure the previous lines and listed_ stay as they were; only the count label has been
  // cleared.
  if (!act([&] { rows = LinesOfList(Db(), LoginContext, key, &listed); })) return;
  showLines(rows, std::move(listed));
}

void TfrmOrderprocessMng::Button1Click() {
  Criteria c;
  c.byIsbn = CheckBox1->isChecked();
  c.isbn = Edit1->text();
  c.byCustomer = CheckBox2->isChecked();
  c.customer = Edit2->text();
  c.byRegDate = cbOrderdate->isChecked();
  c.from = AdvDateTimePicker1->date();
  c.to = AdvDateTimePicker2->date();
  if (const auto problem = CheckCriteria(c)) {
    Dialogs::message(problem->message);
    (problem->field == Field::Isbn ? Edit1 : Edit2)->setFocus();
    return;
  }
  Rows rows;
  FormEdit::ListedRows listed;
  if (!act([&] { rows = Search(Db(), LoginContext, c, &listed); })) return;
  showLines(rows, std::move(listed));
}

void TfrmOrderprocessMng::AdvColumnGrid2EditCellDone(int row, int col) {
  const int a = AttemptOfColumn(col);
  // AttemptOfColumn gives a nonzero attempt only for the supplier columns.
  if (a == 0) return;  // edits of other columns store nothing
  Grid* g = AdvColumnGrid2;
  const QString supplier = g->cell(row, col);
  // The time is taken before the write; the same value goes to the write and to the time cell.
  const QDateTime time = Clock::now();
  const Stock::LineRef line{g->cell(row, kKey), g->cell(row, kIdx)};
  // Built after the supplier is read, because on a row with no key it puts the old text back into
  // the cell.
  const Stock::SupplierCellEdit cell(g, row, col, kIdx);
  if (!cell.listed()) return;
  // A row key absent from listed_ yields an empty Loaded.
  FormEdit::Loaded loaded = listed_.value(line.idx);
  LineSteps::Wrote written = LineSteps::Wrote::Declined;
  FormEdit::ChangedRow passed;
  Stock::AttemptFound found;
  const bool ran = act(
      [&] {
        written = SetTypedSupplier(Db(), LoginContext, line, a, supplier, time, loaded, FormEdit::AskTheClerk(),
                                   &passed, &found);
      },
      {}, kSupplierFailText);
  if (!cell.stored(ran, written, passed, found)) return;
  // The state the write left in loaded goes back into listed_ only when stored() says the write
  // stored.
  listed_.insert(line.idx, loaded);
  // Clearing the supplier also clears the time cell, unless found says an order stands.
  cell.showTime(TimeColumn(a), found, supplier.isEmpty() ? QString() : Stock::TimeCell(time));
  Dialogs::message(QStringLiteral("발주처 업데이트 완료!"));
}

void TfrmOrderprocessMng::btnbatchbaljueditClick() {
  Grid* g = AdvColumnGrid2;
  const Stock::TickedLines t = Stock::Ticked(g, kKey, kIdx);
  // Stops when no row is ticked or when any ticked row has no row key.
  if (!Stock::AnyTicked(t.rows) || !Stock::AllStoredLines(t)) return;
  if (!Dialogs::questionDefaultNo(QStringLiteral("첫번째 발주처만 일괄수정합니다. ok?"))) return;
  // Only an item picked from the list counts; a typed text does not.
  QComboBox* combo = cbselectbaljulist;
  const int picked = combo->currentIndex();
  // The text counts only when it matches the picked item: item 2 picked and unedited gives item
  // 2's text, while an edited text or no pick gives an empty supplier.
  const QString supplier =
      picked >= 0 && combo->itemText(picked) == combo->currentText() ? combo->itemText(picked) : QString();
  const QList<int>& ticked = t.rows;
  std::vector<Stock::ListedLine> lines;
  // Each line is paired with its listed state; a line missing from listed_ gets an empty one.
  for (const Stock::LineRef& line : t.lines) lines.push_back({line, listed_.value(line.idx)});
  Stock::Marked out;
  BatchRun batch(this);
  batch.run(
      static_cast<int>(lines.size()),
      [&](BatchRun& b) {
        // The bar runs over grid rows rather than lines: with rows 3 and 10 of 20 ticked and
        // stored, it shows 4/20 and then 11/20.
        AdvCircularProgress1->setRange(0, g->rowCount());
        AdvCircularProgress1->setValue(0);
        AdvCircularProgress1->show();
        AdvCircularProgress1->repaint();
        out = SetFirstSupplier(Db(), LoginContext, lines, supplier, FormEdit::AskTheClerk());
        for (int i : out.out.stored) {
          // out.out.stored holds indexes into lines, and ticked has the same order, so ticked[i]
          // is the grid row of lines[i].
          g->setCell(ticked[i], kBaljucom, supplier);
          // The line's state after the write becomes its listed state for the next write's
          // comparison.
          listed_.insert(lines[i].ref.idx, lines[i].over);
          AdvCircularProgress1->setValue(ticked[i] + 1);
          AdvCircularProgress1->repaint();
          // The batch's progress counts positions in lines, not grid rows.
          b.progress(i + 1);
        }
        AdvCircularProgress1->hide();
      },
      [&](const BatchTally& tally) {
        // Lines of other offices that the maker's office lists stay as they were, and so do lines the clerk
        // chose to leave or that were deleted meanwhile: the message says so.
        return BatchRun::Texts(
            Stock::WrittenText(QStringLiteral("발주처 업데이트 완료!"), out, static_cast<qsizetype>(lines.size())),
            kSupplierFailText)(tally);
      });
}

void TfrmOrderprocessMng::AdvGlassButton2Click() {
  // Export runs through act, so its failure is reported the same way as the reads.
  act([&] { AdvColumnGrid2->exportXls(); });
}

void TfrmOrderprocessMng::AdvGlassButton1Click() {
  // Printing also runs through act, so its failure is reported the same way.
  act([&] { AdvColumnGrid2->print(); });
}
