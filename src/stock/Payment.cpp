/*
 * Shows purchase orders and their lines, and stores payments for them. Button1Click builds a
 * Criteria from the search inputs and fills the summary grid. A click lists one order's lines in
 * the second grid and records its number in detailNumber_. A double click loads the order's lines
 * into paying_, remembers the row in payRow_ and opens a floating panel. The panel's save checks
 * the amount, asks before replacing an earlier payment, calls Pay, and then writes the stored
 * payment into both grids without a new query. eventFilter lets the panel be dragged.
 */
#include "stock/Payment.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QVBoxLayout>

#include "app/FormUtil.h"
#include "app/DM.h"
#include "app/GlobalVar.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/OrderWindowParts.h"
#include "stock/PaymentLogic.h"
#include "stock/PurchaseAttempts.h"
#include "stock/StockCommon.h"
#include "stock/SupplierColumns.h"

// QPointer becomes null when the window is destroyed, so holders can test it before use.
QPointer<TfrmPayment> frmPayment;

using namespace Payment;
namespace Lines = OrderprocessMng;

TfrmPayment::TfrmPayment(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("입금관리"));
  resize(1280, 760);
  // The widgets are built before layout and wiring, which use their pointers, and the supplier
  // columns are loaded last, once the line grid exists.
  buildSearch();
  buildGrids();
  buildPanel();
  buildLayout();
  wire();
  Stock::LoadSupplierColumns(*this, AdvColumnGrid2, {Lines::kBaljucom, Lines::kBaljucom2, Lines::kBaljucom3});
}

void TfrmPayment::buildSearch() {
  // Each caption comes from UTF-8 source text.
  auto box = [this](const char* caption) { return new QCheckBox(QString::fromUtf8(caption), this); };
  CheckBox1 = box("주문목록명");
  Edit1 = new QLineEdit(this);
  CheckBox2 = box("현매");
  CheckBox3 = box("발주처명");
  Edit2 = new QLineEdit(this);
  cbBaljudate = box("발주일자");
  AdvDateTimePicker1 = Stock::NewDatePicker(this, Clock::now().date());
  AdvDateTimePicker2 = Stock::NewDatePicker(this, Clock::now().date());
  cbOrderdate = box("주문일자");
  AdvDateTimePicker3 = Stock::NewDatePicker(this, Clock::now().date());
  AdvDateTimePicker4 = Stock::NewDatePicker(this, Clock::now().date());
  CheckBox4 = box("미입금(미결)");
  CheckBox5 = box("발주완료");
  Button1 = new QPushButton(QStringLiteral("검 색"), this);
  Button1->setMinimumHeight(34);
  // These inputs start disabled because their check boxes start unticked; InputsFollow in wire
  // turns them on and off with their boxes.
  for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, AdvDateTimePicker1, AdvDateTimePicker2,
                                                     AdvDateTimePicker3, AdvDateTimePicker4})
    w->setEnabled(false);
}

void TfrmPayment::buildGrids() {
  Grid* s = AdvColumnGrid1 = new Grid(this);
  s->setColumns(SummaryTitles());
  s->setCheckColumn(true, true);
  s->resetRows();
  s->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Widths are given in pixels per summary column; columns not listed keep the grid's default.
  const std::pair<int, int> sumWidths[] = {{kSumCheck, 28},      {kSumNo, 36},          {kSumListName, 150},
                                            {kSumRegdate, 140},   {kSumJumuncom, 130},   {kSumPayment, 90},
                                            {kSumPaymentDate, 140}, {kSumBaljunum, 150}, {kSumTotal, 100}};
  for (const auto& [col, width] : sumWidths) s->setColumnWidth(col, width);
  // Amounts are right aligned so their digits line up.
  for (int c : {kSumPayment, kSumTotal}) s->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);

  Grid* g = AdvColumnGrid2 = new Grid(this);
  Stock::SetUpLineGrid(g, Titles(),
                       {Lines::kNo, Lines::kIsbn, Lines::kTitle, Lines::kIdx, Lines::kKey,
                        {Lines::kRegdate, Lines::kBalju, Lines::kBalju2, Lines::kBalju3, Lines::kIpgo, Lines::kChulgo,
                         kPaymentDate, kPrevPaymentDate}},
                       true);
  // The payment is stored only through the panel.
  for (int c : {kPayment, kPaymentDate, kPrevBaljunum, kPrevPayment, kPrevPaymentDate}) g->setColumnEditable(c, false);
  // The emergency cell offers only an empty choice or the urgent mark.
  g->setColumnItems(Lines::kEmergency, {QString(), QStringLiteral("긴급")});
  // The suppliers are picked from the names, which their title cells also filter by.
  for (int c : {Lines::kBaljucom, Lines::kBaljucom2, Lines::kBaljucom3, Lines::kEmergency}) g->setColumnEditor(c, Grid::Editor::List);
  for (int c : {Lines::kBaljucom, Lines::kBaljucom2, Lines::kBaljucom3}) g->setColumnFilter(c);
  // Price gets a number editor and quantity a spin box.
  g->setColumnEditor(Lines::kPrice, Grid::Editor::Number);
  g->setColumnEditor(Lines::kAmount, Grid::Editor::Spin);
  // The idx and key columns stay in the grid though hidden, because the save reads kIdx to find
  // the rows it updates.
  g->hideColumn(Lines::kIdx);
  g->hideColumn(Lines::kKey);
}

void TfrmPayment::buildPanel() {
  // The panel is a child frame floating over the grids rather than a dialog, so it moves only by
  // the drag in eventFilter.
  AdvPanel1 = new QFrame(this);
  AdvPanel1->setFrameShape(QFrame::Panel);
  AdvPanel1->setFrameShadow(QFrame::Raised);
  AdvPanel1->setAutoFillBackground(true);
  auto* title = new QLabel(QStringLiteral("입금처리"), AdvPanel1);
  title->setStyleSheet(QStringLiteral("font-weight: bold"));
  lbCustomer = new QLabel(AdvPanel1);
  lbNumber = new QLabel(AdvPanel1);
  AdvDateTimePicker5 = Stock::NewDatePicker(AdvPanel1, Clock::now().date());
  MoneyEdit1 = new QLineEdit(AdvPanel1);
  MoneyEdit1->setAlignment(Qt::AlignRight);
  // Digits and commas are accepted so an amount such as 12,000 can be typed; PaidAmount turns the
  // text into the stored amount.
  MoneyEdit1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), MoneyEdit1));
  Button2 = new QPushButton(QStringLiteral("저  장"), AdvPanel1);
  Button3 = new QPushButton(QStringLiteral("취  소"), AdvPanel1);
  auto* form = new QGridLayout(AdvPanel1);
  form->addWidget(title, 0, 0, 1, 3);
  form->addWidget(new QLabel(QStringLiteral("주문처"), AdvPanel1), 1, 0);
  form->addWidget(lbCustomer, 1, 1, 1, 2);
  form->addWidget(new QLabel(QStringLiteral("발주번호"), AdvPanel1), 2, 0);
  form->addWidget(lbNumber, 2, 1, 1, 2);
  form->addWidget(new QLabel(QStringLiteral("입금일자"), AdvPanel1), 3, 0);
  form->addWidget(AdvDateTimePicker5, 3, 1, 1, 2);
  form->addWidget(new QLabel(QStringLiteral("입금액"), AdvPanel1), 4, 0);
  form->addWidget(MoneyEdit1, 4, 1);
  form->addWidget(new QLabel(QStringLiteral("원"), AdvPanel1), 4, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  form->addLayout(buttons, 5, 0, 1, 3);
  // This is only a starting size; the double click calls adjustSize before showing the panel.
  AdvPanel1->resize(320, 200);
  // The filter sits on both the panel and its title, so a press on either starts a drag.
  AdvPanel1->installEventFilter(this);
  title->installEventFilter(this);
  AdvPanel1->hide();
}

void TfrmPayment::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  auto* search = new QGridLayout;
  search->addWidget(CheckBox1, 0, 0);
  search->addWidget(Edit1, 0, 1, 1, 3);
  search->addWidget(CheckBox3, 1, 0);
  search->addWidget(Edit2, 1, 1, 1, 3);
  search->addWidget(cbBaljudate, 0, 4);
  search->addWidget(AdvDateTimePicker1, 0, 5);
  search->addWidget(label(QStringLiteral("~")), 0, 6);
  search->addWidget(AdvDateTimePicker2, 0, 7);
  search->addWidget(cbOrderdate, 1, 4);
  search->addWidget(AdvDateTimePicker3, 1, 5);
  search->addWidget(label(QStringLiteral("~")), 1, 6);
  search->addWidget(AdvDateTimePicker4, 1, 7);
  search->addWidget(CheckBox2, 0, 8);
  search->addWidget(CheckBox4, 1, 8);
  search->addWidget(CheckBox5, 0, 9);
  search->addWidget(Button1, 1, 9);
  // The list name and supplier inputs get at least 160 pixels.
  search->setColumnMinimumWidth(1, 160);

  auto* top = new QHBoxLayout;
  top->addLayout(search);
  top->addStretch();

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addWidget(label(QStringLiteral("발주번호별 목록을 더블클릭하면 입금처리 창이 열립니다.")));
  root->addWidget(AdvColumnGrid1, 2);
  root->addWidget(AdvColumnGrid2, 3);
}

void TfrmPayment::wire() {
  Stock::InputsFollow(CheckBox1, {Edit1});
  Stock::InputsFollow(CheckBox3, {Edit2});
  Stock::InputsFollow(cbBaljudate, {AdvDateTimePicker1, AdvDateTimePicker2});
  Stock::InputsFollow(cbOrderdate, {AdvDateTimePicker3, AdvDateTimePicker4});
  connect(Button1, &QPushButton::clicked, this, &TfrmPayment::Button1Click);
  // Enter in either text input runs the same search as the button.
  EnterSearches(this, {Edit1, Edit2}, [this] { Button1Click(); });
  connect(AdvColumnGrid1, &Grid::cellClicked, this, [this](int row, int) { AdvColumnGrid1Click(row); });
  connect(AdvColumnGrid1, &Grid::cellDoubleClicked, this, [this](int row, int) { AdvColumnGrid1DblClick(row); });
  connect(Button2, &QPushButton::clicked, this, &TfrmPayment::Button2Click);
  // Cancel only hides the panel; the next double click loads paying_ again.
  connect(Button3, &QPushButton::clicked, AdvPanel1, &QWidget::hide);
}


void TfrmPayment::Button1Click() {
  // Every input is read whether or not its box is ticked; CheckCriteria and Search decide which
  // ones count.
  Criteria c;
  c.byListName = CheckBox1->isChecked();
  c.listName = Edit1->text();
  c.cashOnly = CheckBox2->isChecked();
  c.bySupplier = CheckBox3->isChecked();
  c.supplier = Edit2->text();
  c.byPurchaseDate = cbBaljudate->isChecked();
  c.purchaseFrom = AdvDateTimePicker1->date();
  c.purchaseTo = AdvDateTimePicker2->date();
  c.byOrderDate = cbOrderdate->isChecked();
  c.orderFrom = AdvDateTimePicker3->date();
  c.orderTo = AdvDateTimePicker4->date();
  c.unpaid = CheckBox4->isChecked();
  c.ordered = CheckBox5->isChecked();
  if (const auto problem = CheckCriteria(c)) {
    Dialogs::message(problem->message);
    (problem->field == Field::ListName ? Edit1 : Edit2)->setFocus();
    return;
  }
  // The grid is cleared before the search, so a failed search leaves it empty rather than showing
  // stale orders.
  AdvColumnGrid1->resetRows();
  Rows rows;
  if (!act([&] { rows = Search(Db(), LoginContext, c); })) return;
  // The rows go in from kSumListName on, as LinesOf's rows go in from Lines::kIsbn on below.
  AdvColumnGrid1->fill(rows, kSumListName, kSumNo);
}

void TfrmPayment::AdvColumnGrid1Click(int row) {
  const QString number = AdvColumnGrid1->cell(row, kSumBaljunum);
  if (AdvColumnGrid1->cell(row, kSumListName).isEmpty() && number.isEmpty()) return;  // the empty row
  AdvColumnGrid2->resetRows();
  // The number is cleared before loading, so after a failed load the save does not write into
  // lines that belong to a different order.
  detailNumber_.clear();
  Rows rows;
  if (!act([&] { rows = LinesOf(Db(), LoginContext, number); })) return;
  AdvColumnGrid2->fill(rows, Lines::kIsbn, Lines::kNo);
  // The number is set only after the grid is filled; the save compares against it before touching
  // these rows.
  detailNumber_ = number;
}

void TfrmPayment::AdvColumnGrid1DblClick(int row) {
  if (AdvColumnGrid1->cell(row, kSumListName).isEmpty() && AdvColumnGrid1->cell(row, kSumBaljunum).isEmpty()) return;
  // The purchase order's lines as they are when the panel opens: what the clerk pays over.
  Payment::PaidLines paid;
  // A load failure shows the payment failure text with the error in place of %1 and leaves the
  // panel closed.
  if (!act([&] { paid = LoadPaid(Db(), LoginContext, AdvColumnGrid1->cell(row, kSumBaljunum)); }, {},
           QStringLiteral("입금처리실패.\r\r%1")))
    return;
  // paying_ is the snapshot the save pays over, and payRow_ is the summary row to update
  // afterwards.
  paying_ = paid;
  payRow_ = row;
  lbCustomer->setText(Trim(AdvColumnGrid1->cell(row, kSumJumuncom)));
  lbNumber->setText(AdvColumnGrid1->cell(row, kSumBaljunum));
  MoneyEdit1->clear();
  AdvPanel1->adjustSize();
  // The panel is centred in the window: for a 1280 by 760 window and a 320 by 200 panel it goes to
  // (480, 280).
  AdvPanel1->move((width() - AdvPanel1->width()) / 2, (height() - AdvPanel1->height()) / 2);
  AdvPanel1->show();
  AdvPanel1->raise();
  MoneyEdit1->setFocus();
}

void TfrmPayment::Button2Click() {
  // The number comes from the panel's label, the order the panel was opened for, not from whatever
  // row is now selected.
  const QString number = lbNumber->text();
  if (const auto problem = CheckAmount(MoneyEdit1->text())) {
    Dialogs::message(*problem);
    MoneyEdit1->setFocus();
    return;
  }
  // The payment date is stored at midnight of the picked day.
  const QDateTime date(AdvDateTimePicker5->date(), QTime(0, 0, 0));
  const QString amount = PaidAmount(MoneyEdit1->text());
  // The shown text is the time cell form the grids use, so the updated cells look like the loaded
  // ones.
  const QString shown = Stock::TimeCell(date);
  // Paid when the panel opened: the clerk is told what is stored and that 예 replaces it.
  if (!paying_.paidOn.isEmpty() && !Dialogs::questionDefaultNo(PaidBeforeQuestion(paying_, amount, shown))) return;
  // A line cancelled, placed again or paid since the panel opened is passed over by name.
  PayOutcome paid;
  if (!act([&] { paid = Pay(Db(), LoginContext, paying_, amount, date); }, {}, QStringLiteral("입금처리실패.\r\r%1")))
    return;
  const QString passed = PassedOverText(paid);
  // When nothing was stored the panel stays open with the clerk's amount, and only the passed-over
  // lines are reported.
  if (paid.stored.isEmpty()) {
    if (!passed.isEmpty()) Dialogs::message(passed);
    return;  // the panel keeps what the clerk typed
  }
  // The purchase order's row and its listed lines show the payment where it went in.
  QSet<QString> keys;
  // The stored indexes are mapped to line keys, which are compared below with the trimmed kIdx
  // cells.
  for (int i : paid.stored) keys.insert(paying_.lines[i].key);
  // The summary row is updated only when every line was stored and the row still shows the same
  // order, since a new search may have refilled the grid. With three lines and two stored, the
  // summary row stays as it was while the two detail rows change.
  if (paid.stored.size() == paying_.lines.size() && payRow_ >= 0 &&
      AdvColumnGrid1->cell(payRow_, kSumBaljunum) == number) {
    AdvColumnGrid1->setCell(payRow_, kSumPayment, amount);
    AdvColumnGrid1->setCell(payRow_, kSumPaymentDate, shown);
  }
  // The detail rows are touched only when the second grid still lists this order.
  if (detailNumber_ == number) {
    Grid* g = AdvColumnGrid2;
    for (int r = 0; r < g->rowCount(); ++r) {
      if (!keys.contains(Trim(g->cell(r, Lines::kIdx)))) continue;
      g->setCell(r, kPayment, amount);
      g->setCell(r, kPaymentDate, shown);
    }
  }
  // paying_ now carries the stored date and amount.
  paying_.paidOn = shown;
  paying_.amount = amount;
  if (!passed.isEmpty()) Dialogs::message(passed);
  Dialogs::message(QStringLiteral("처리 완료"));
  AdvPanel1->hide();
}

bool TfrmPayment::eventFilter(QObject* watched, QEvent* event) {
  // The panel is dragged by a press of the left button on it, as by a caption.
  const QEvent::Type type = event->type();
  const bool mouse =
      type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
  // Only mouse events on the panel or on a child of it, here the title, are handled; all other
  // events go to the base class.
  if (mouse && (watched == AdvPanel1 || watched->parent() == AdvPanel1)) {
    auto* m = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
      dragging_ = true;
      // The drag offset is the cursor's screen position minus the panel's position. With the panel
      // at (100, 50) and a press at (700, 400) the offset is (600, 350); a move to (720, 410) then
      // puts the panel at (120, 60).
      dragFrom_ = m->globalPosition().toPoint() - AdvPanel1->pos();
      // Returning true consumes the event so the panel's children do not react to the drag.
      return true;
    }
    if (event->type() == QEvent::MouseMove && dragging_) {
      AdvPanel1->move(m->globalPosition().toPoint() - dragFrom_);
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && dragging_) {
      dragging_ = false;
      return true;
    }
  }
  return WorkWindow::eventFilter(watched, event);
}
