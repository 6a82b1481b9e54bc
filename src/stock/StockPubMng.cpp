/*
 * Builds and runs the publisher stock search window: ticked filters with their inputs, a result
 * grid, and print, export and quotation buttons. A search gathers the inputs into a Criteria and
 * passes it to CheckCriteria. If a problem comes back, its message is shown and its edit takes
 * focus. Otherwise the grid is cleared and filled from Search. The widgets are kept as public
 * members, and the layout and connection steps use them after the build steps have set them.
 */
#include "stock/StockPubMng.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/GlobalVar.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/OrderWindowParts.h"
#include "stock/StockPubMngLogic.h"
#include "stock/kyunjukSet.h"

QPointer<TfrmStockPubMng> frmStockPubMng;

using namespace StockPubMng;

TfrmStockPubMng::TfrmStockPubMng(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("출판사 재고관리"));
  resize(1326, 795);
  // buildSearch and buildGrid must come first: buildLayout and wire read the member pointers they
  // set, and would read unset pointers if run earlier.
  buildSearch();
  buildGrid();
  buildLayout();
  wire();
}

void TfrmStockPubMng::buildSearch() {
  auto box = [this](const char* caption) { return new QCheckBox(QString::fromUtf8(caption), this); };
  // All four date pickers start on the same day, so a ticked period filter left untouched has the
  // same from and to date.
  const QDate today = Clock::now().date();
  CheckBox1 = box("ISBN");
  Edit1 = new QLineEdit(this);
  CheckBox2 = box("서명");
  Edit2 = new QLineEdit(this);
  CheckBox3 = box("저자");
  Edit3 = new QLineEdit(this);
  CheckBox4 = box("출판일");
  AdvDateTimePicker1 = Stock::NewDatePicker(this, today);
  AdvDateTimePicker2 = Stock::NewDatePicker(this, today);
  CheckBox5 = box("상태");
  ComboBox1 = new QComboBox(this);
  // StatusItems starts with an empty entry, so ticking 상태 without choosing one binds an empty
  // status.
  ComboBox1->addItems(StatusItems());
  ComboBox1->setCurrentIndex(0);
  ComboBox1->setMinimumWidth(100);
  CheckBox6 = box("재고여부");
  ComboBox2 = new QComboBox(this);
  // Only index 1 ("무") turns into inStock false (see Button1Click); "유" and no selection both ask
  // for stock above zero.
  ComboBox2->addItems({QStringLiteral("유"), QStringLiteral("무")});
  ComboBox2->setCurrentIndex(0);
  CheckBox7 = box("재고건수");
  Edit4 = new QLineEdit(this);
  Edit5 = new QLineEdit(this);
  for (QLineEdit* e : {Edit4, Edit5}) {
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(70);
  }
  CheckBox8 = box("등록일");
  AdvDateTimePicker3 = Stock::NewDatePicker(this, today);
  AdvDateTimePicker4 = Stock::NewDatePicker(this, today);
  Button1 = new QPushButton(QStringLiteral("검색"), this);
  Button1->setMinimumSize(90, 40);
  AdvGlassButton1 = new QPushButton(QStringLiteral("프린트"), this);
  AdvGlassButton2 = new QPushButton(QStringLiteral("엑셀다운로드"), this);
  AdvGlassButton3 = new QPushButton(QStringLiteral("견적출력"), this);
  for (QPushButton* b : {AdvGlassButton1, AdvGlassButton2, AdvGlassButton3}) b->setMinimumSize(100, 34);
}

void TfrmStockPubMng::buildGrid() {
  Grid* g = AdvColumnGrid2 = new Grid(this);
  g->setColumns(Titles());
  g->setCheckColumn(true, true);
  g->setEditable(true);
  // The tick, row number and hidden key columns stay read-only while the rest of the grid is
  // editable.
  for (int c : {kCheck, kNo, kIdx}) g->setColumnEditable(c, false);
  g->setTextColumns({kIsbn});
  for (int c : {kPrice, kAmount}) g->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  // The key column stays in the grid though hidden, since Search returns idx as its last column
  // and fill places it there.
  g->hideColumn(kIdx);
  g->resetRows();
  // kIdx gets no width, being hidden.
  const QList<std::pair<int, int>> widths = {{kCheck, 28},  {kNo, 44},      {kIsbn, 120},  {kTitle, 330},
                                             {kAuthor, 200}, {kPub, 150},    {kPubdate, 90}, {kPrice, 80},
                                             {kAmount, 60},  {kStatus, 80}};
  for (const auto& [c, w] : widths) g->setColumnWidth(c, w);
}

void TfrmStockPubMng::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  // Builds a "from ~ to" row of two pickers, with a stretch so the pair stays at its natural
  // width.
  auto range = [&](QWidget* from, QWidget* to) {
    auto* row = new QHBoxLayout;
    row->addWidget(from);
    row->addWidget(label(QStringLiteral("~")));
    row->addWidget(to);
    row->addStretch();
    return row;
  };
  auto* search = new QGridLayout;
  search->addWidget(CheckBox1, 0, 0);
  search->addWidget(Edit1, 0, 1);
  search->addWidget(CheckBox2, 1, 0);
  search->addWidget(Edit2, 1, 1);
  search->addWidget(CheckBox3, 2, 0);
  search->addWidget(Edit3, 2, 1);
  search->setColumnMinimumWidth(1, 260);
  search->addWidget(CheckBox4, 0, 2);
  search->addLayout(range(AdvDateTimePicker1, AdvDateTimePicker2), 0, 3);
  search->addWidget(CheckBox8, 1, 2);
  search->addLayout(range(AdvDateTimePicker3, AdvDateTimePicker4), 1, 3);
  auto* state = new QHBoxLayout;
  state->addWidget(ComboBox1);
  state->addSpacing(16);
  state->addWidget(CheckBox6);
  state->addWidget(ComboBox2);
  state->addStretch();
  search->addWidget(CheckBox5, 2, 2);
  search->addLayout(state, 2, 3);
  auto* count = new QHBoxLayout;
  count->addWidget(Edit4);
  count->addWidget(label(QStringLiteral("이상")));
  count->addWidget(Edit5);
  count->addWidget(label(QStringLiteral("이하")));
  count->addStretch();
  search->addWidget(CheckBox7, 0, 4);
  search->addLayout(count, 0, 5);
  search->setColumnMinimumWidth(4, 80);
  // The search button spans rows 1 and 2 of column 5, under the stock count bounds.
  search->addWidget(Button1, 1, 5, 2, 1, Qt::AlignLeft | Qt::AlignBottom);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AdvGlassButton1);
  buttons->addWidget(AdvGlassButton2);
  buttons->addWidget(AdvGlassButton3);

  auto* top = new QHBoxLayout;
  top->addLayout(search);
  top->addStretch();

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(buttons);
  root->addWidget(AdvColumnGrid2, 1);
}

void TfrmStockPubMng::wire() {
  connect(Button1, &QPushButton::clicked, this, &TfrmStockPubMng::Button1Click);
  // The five text inputs get the same search action as the 검색 button.
  EnterSearches(this, {Edit1, Edit2, Edit3, Edit4, Edit5}, [this] { Button1Click(); });
  connect(AdvGlassButton1, &QPushButton::clicked, this, &TfrmStockPubMng::AdvGlassButton1Click);
  connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmStockPubMng::AdvGlassButton2Click);
  connect(AdvGlassButton3, &QPushButton::clicked, this, &TfrmStockPubMng::AdvGlassButton3Click);
}

// Always returns true, so closing is never refused. The QPointer is null when the quotation setup
// is not open, which skips its close.
bool TfrmStockPubMng::FormClose() {
  // The quotation setup works on this window's ticked rows.
  if (frmkyunjukSet) frmkyunjukSet->close();
  return true;
}

void TfrmStockPubMng::Button1Click() {
  Criteria c;
  c.byIsbn = CheckBox1->isChecked();
  c.isbn = Edit1->text();
  c.byTitle = CheckBox2->isChecked();
  c.title = Edit2->text();
  c.byAuthor = CheckBox3->isChecked();
  c.author = Edit3->text();
  c.byPubdate = CheckBox4->isChecked();
  c.pubFrom = AdvDateTimePicker1->date();
  c.pubTo = AdvDateTimePicker2->date();
  c.byStatus = CheckBox5->isChecked();
  c.status = ComboBox1->currentText();
  c.byStock = CheckBox6->isChecked();
  // Index 1 is "무"; any other index, including -1 for no selection, counts as "유".
  c.inStock = ComboBox2->currentIndex() != 1;
  c.byCount = CheckBox7->isChecked();
  c.atLeast = Edit4->text();
  c.atMost = Edit5->text();
  c.byRegdate = CheckBox8->isChecked();
  c.regFrom = AdvDateTimePicker3->date();
  c.regTo = AdvDateTimePicker4->date();
  // Checked before the grid is cleared, so rejected criteria leave the previous results on screen.
  if (const auto problem = CheckCriteria(c)) {
    Dialogs::message(problem->message);
    // Field has five values, all handled, so each problem focuses one of the text edits.
    switch (problem->field) {
      case Field::Isbn: Edit1->setFocus(); break;
      case Field::Title: Edit2->setFocus(); break;
      case Field::Author: Edit3->setFocus(); break;
      case Field::AtLeast: Edit4->setFocus(); break;
      case Field::AtMost: Edit5->setFocus(); break;
    }
    return;
  }
  // Cleared before the query, so a search that fails through act leaves an empty grid. fill places
  // each row's values from kIsbn on and numbers the rows in kNo.
  AdvColumnGrid2->resetRows();
  Rows rows;
  if (act([&] { rows = Search(Db(), LoginContext, c); })) AdvColumnGrid2->fill(rows, kIsbn, kNo);
}

void TfrmStockPubMng::AdvGlassButton1Click() {
  act([&] { AdvColumnGrid2->print(); });
}

void TfrmStockPubMng::AdvGlassButton2Click() {
  act([&] { AdvColumnGrid2->exportXls(); });
}

// Shows the quotation setup window, creating it at 528×556 if it does not exist.
void TfrmStockPubMng::AdvGlassButton3Click() { ShowOrCreate(frmkyunjukSet, QSize(528, 556)); }
