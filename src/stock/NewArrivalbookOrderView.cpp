/*
 * Shows book orders in a grid that fills two ways. The search button, or Enter in any of the four
 * text edits, builds a Filters from the ticked search fields and runs Search. Ticking entries in
 * the side list of ordering offices runs OrdersOf for every ticked office and ignores the search
 * fields. The constructor builds the search panel, grid and layout before wire connects their
 * signals, and FormCreate fills the office list last. Each load clears the grid before querying,
 * so a failed query leaves it empty instead of showing the previous result.
 */
#include "stock/NewArrivalbookOrderView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>

#include "app/FormUtil.h"
#include "app/DM.h"
#include "app/GlobalVar.h"
#include "app/Panel.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/NewArrivalbookOrderLogic.h"
#include "stock/NewArrivalbookOrderViewLogic.h"
#include "stock/OrderWindowParts.h"

// Shared instance of the window; as a QPointer it reads null once the widget is destroyed.
QPointer<TfrmNewArrivalbookOrderView> frmNewArrivalbookOrderView;

using namespace NewArrivalbookOrderView;

// wire needs every widget the build steps create, and FormCreate runs after wire, so it must keep
// its list filling from firing itemChanged, which it does by blocking the list's signals.
TfrmNewArrivalbookOrderView::TfrmNewArrivalbookOrderView(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("도서 주문 내역확인"));
  resize(1334, 870);
  // Closing hides it: the next opening shows the same grid, ticks and filters.
  setHideOnClose(true);
  buildSearchPanel();
  buildGrid();
  buildLayout();
  wire();
  FormCreate();
}

void TfrmNewArrivalbookOrderView::buildSearchPanel() {
  search_ = new QWidget(this);
  auto box = [this](const char* caption) { return new QCheckBox(QString::fromUtf8(caption), search_); };
  auto edit = [this] { return new QLineEdit(search_); };
  CheckBox1 = box("ISBN");
  CheckBox2 = box("서명");
  CheckBox3 = box("저자");
  CheckBox4 = box("출판사");
  CheckBox7 = box("주문일자");
  CheckBox6 = box("납품처");
  Edit1 = edit();
  Edit2 = edit();
  Edit3 = edit();
  Edit4 = edit();
  AdvDateTimePicker1 = Stock::NewDatePicker(search_, QDate::currentDate());
  AdvDateTimePicker2 = Stock::NewDatePicker(search_, QDate::currentDate());
  ComboBox1 = new QComboBox(search_);
  QList<NewArrivalbookOrder::Office> offices;
  act([&] { offices = NewArrivalbookOrder::DeliveringOffices(Db()); });
  // Item text is the office name and item data its code; Button2Click sends both.
  for (const NewArrivalbookOrder::Office& o : offices) ComboBox1->addItem(o.name, o.code);
  // With no offices the index is -1, which Button2Click turns into a default Office when the
  // delivering-office box is ticked.
  ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
  Button2 = new QPushButton(QStringLiteral("검색"), search_);
  Button3 = new QPushButton(QStringLiteral("엑셀 출력"), search_);
  Label5 = new QLabel(QStringLiteral("0"), search_);
  Label5->setMinimumWidth(40);
  Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto* g = new QGridLayout(search_);
  g->setContentsMargins(0, 0, 0, 0);
  g->addWidget(CheckBox1, 0, 0);
  g->addWidget(Edit1, 0, 1);
  g->addWidget(CheckBox2, 0, 2);
  g->addWidget(Edit2, 0, 3);
  g->addWidget(CheckBox3, 0, 4);
  g->addWidget(Edit3, 0, 5);
  g->addWidget(CheckBox4, 0, 6);
  g->addWidget(Edit4, 0, 7);
  g->addWidget(Button2, 0, 8);
  auto* dates = new QHBoxLayout;
  dates->addWidget(AdvDateTimePicker1);
  dates->addWidget(new QLabel(QStringLiteral("~"), search_));
  dates->addWidget(AdvDateTimePicker2);
  dates->addStretch();
  g->addWidget(CheckBox7, 1, 0);
  g->addLayout(dates, 1, 1, 1, 3);
  g->addWidget(CheckBox6, 1, 4);
  g->addWidget(ComboBox1, 1, 5);
  auto* count = new QHBoxLayout;
  count->addWidget(new QLabel(QStringLiteral("검색 결과 :"), search_));
  count->addWidget(Label5);
  count->addWidget(new QLabel(QStringLiteral("건"), search_));
  count->addStretch();
  g->addLayout(count, 1, 6, 1, 2);
  g->addWidget(Button3, 1, 8);
  // Columns 1, 3, 5 and 7 hold the inputs, the date range, the combo and the result count, and
  // they share any extra width equally.
  for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);
}

void TfrmNewArrivalbookOrderView::buildGrid() {
  Grid* g = AdvColumnGrid1 = new Grid(this);
  g->setColumns(Titles());
  g->setCheckColumn(true, false);
  g->setColumnItems(kStatus, Statuses());
  g->setTextColumns({kIsbn});
  g->hideColumn(kIdx);
  g->resetRows();
  g->setColumnWidth(kCheck, 28);
  g->setColumnWidth(kNo, 44);
  g->setColumnWidth(kIsbn, 115);
  g->setColumnWidth(kTitle, 250);
  g->setColumnWidth(kAuthor, 110);
  g->setColumnWidth(kPub, 110);
  g->setColumnWidth(kPubdate, 80);
  g->setColumnWidth(kAmount, 50);
  g->setColumnWidth(kPrice, 70);
  g->setColumnWidth(kOrderOffice, 100);
  g->setColumnWidth(kNappumOffice, 100);
  g->setColumnWidth(kStatus, 60);
  // Starts empty; FormCreate adds the ordering offices.
  CheckListBox1 = NewCheckList(this, {});
  CheckListBox1->setFixedWidth(170);
}

void TfrmNewArrivalbookOrderView::buildLayout() {
  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("거래처"), this));
  side->addWidget(CheckListBox1, 1);
  auto* body = new QHBoxLayout;
  body->addLayout(side);
  body->addWidget(AdvColumnGrid1, 1);
  auto* root = new QVBoxLayout(this);
  root->addWidget(search_);
  root->addLayout(body, 1);
}

void TfrmNewArrivalbookOrderView::wire() {
  connect(Button2, &QPushButton::clicked, this, &TfrmNewArrivalbookOrderView::Button2Click);
  EnterSearches(this, {Edit1, Edit2, Edit3, Edit4}, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, &TfrmNewArrivalbookOrderView::Button3Click);
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this] { CheckListBox1ClickCheck(); });
}

void TfrmNewArrivalbookOrderView::FormCreate() {
  QStringList offices;
  act([&] { offices = OrderingOffices(Db(), LoginContext); });
  // Without this, each setCheckState below would emit itemChanged and rerun the office query once
  // per added item.
  const QSignalBlocker quiet(CheckListBox1);
  for (const QString& office : offices) {
    auto* item = new QListWidgetItem(office, CheckListBox1);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(160, 22));  // room for the box
  }
}

void TfrmNewArrivalbookOrderView::Button2Click() {
  struct Required {
    QCheckBox* box;
    QLineEdit* edit;
    const char* message;
  };
  // Checked in this order, so with title and author both ticked and empty only the title message
  // shows, and focus goes to Edit2.
  const Required required[] = {{CheckBox1, Edit1, "ISBN을 입력해주세요!"},
                               {CheckBox2, Edit2, "서명을 입력해주세요!"},
                               {CheckBox3, Edit3, "저자명을 입력해주세요!"},
                               {CheckBox4, Edit4, "출판사명명을 입력해주세요!"}};
  for (const Required& r : required) {
    if (r.box->isChecked() && r.edit->text().isEmpty()) {
      Dialogs::message(QString::fromUtf8(r.message));
      r.edit->setFocus();
      return;
    }
  }
  // An unticked field leaves its optional unset, and Search adds no condition for it.
  Filters f;
  if (CheckBox1->isChecked()) f.isbn = Edit1->text();
  if (CheckBox2->isChecked()) f.title = Edit2->text();
  if (CheckBox3->isChecked()) f.author = Edit3->text();
  if (CheckBox4->isChecked()) f.pub = Edit4->text();
  // The two dates go as picked; nothing here swaps them when the first is later.
  if (CheckBox7->isChecked()) f.dates = std::make_pair(AdvDateTimePicker1->date(), AdvDateTimePicker2->date());
  if (CheckBox6->isChecked()) {
    const int i = ComboBox1->currentIndex();
    // Index -1 (an empty combo) yields a default Office, so the filter is still set.
    f.deliveringOffice = i >= 0 ? NewArrivalbookOrder::Office{ComboBox1->itemData(i).toString(), ComboBox1->itemText(i)}
                                : NewArrivalbookOrder::Office{};
  }
  // Cleared before the query, so a failed search leaves no earlier rows on screen.
  AdvColumnGrid1->resetRows();
  Rows rows;
  if (!act([&] { rows = Search(Db(), LoginContext, f); })) return;
  // Search's rows start at column kIsbn; fill returns the row count shown in Label5.
  const int n = AdvColumnGrid1->fill(rows, kIsbn, kNo);
  Label5->setText(QString::number(n));
}

void TfrmNewArrivalbookOrderView::CheckListBox1ClickCheck() {
  QStringList ticked;
  // Every ticked office is collected, not just the one whose tick changed, so ticking A and then B
  // shows the orders of both.
  for (int i = 0; i < CheckListBox1->count(); ++i)
    if (CheckListBox1->item(i)->checkState() == Qt::Checked) ticked << CheckListBox1->item(i)->text();
  AdvColumnGrid1->resetRows();
  // Unticking the last office leaves the grid empty without a query.
  if (ticked.isEmpty()) return;
  Rows rows;
  if (!act([&] { rows = OrdersOf(Db(), LoginContext, ticked); })) return;
  // KeepEmptyRow keeps a blank row when nothing matches; Label5 is not updated on this path.
  AdvColumnGrid1->fill(rows, kIsbn, kNo, Grid::WhenEmpty::KeepEmptyRow);
}

void TfrmNewArrivalbookOrderView::Button3Click() {
  // Writes out the grid as it stands, whichever load filled it, run through act like the queries.
  act([&] { AdvColumnGrid1->exportXls(); });
}
