/*
 * Builds the new-book search window and runs its three jobs: search, ticked totals and export. The
 * constructor builds the search fields, status labels and grid, lays them out and wires them.
 * Button1Click checks the criteria with CheckCriteria, passes them and today's date to Search, and
 * lists the rows into the grid. While listing it pumps events, so listing_ blocks a second search
 * and FormClose sets stop_ to end the loop. Ticking rows recounts the ticked books and their
 * value. Button2Click picks a file, and ExportTicked writes the ticked rows' texts to it.
 */
#include "stock/NewArrivalbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "app/FormUtil.h"
#include "app/DM.h"
#include "app/ProgressPacer.h"
#include "app/RadioGroup.h"
#include "common/Unit4.h"
#include "platform/CellValues.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/OrderWindowParts.h"

// A QPointer turns null once the window it points to is destroyed.
QPointer<TfrmNewArrivalbook> frmNewArrivalbook;

using namespace NewArrivalbook;

namespace {
// The chosen item of a combo, or nothing when none is chosen.
std::optional<QString> Chosen(const QComboBox* combo) {
  // A combo whose index is -1 has no choice; the criteria then carry no value for that category
  // level.
  if (combo->currentIndex() < 0) return std::nullopt;
  return combo->currentText();
}

// Sets the index to -1 after filling, so a refilled level has nothing chosen until the clerk picks
// an item.
void Refill(QComboBox* combo, const QStringList& items) {
  combo->clear();
  combo->addItems(items);
  combo->setCurrentIndex(-1);
}
}  // namespace

// The widgets must exist before the layout places them and wire connects them; FormCreate comes
// last because it reads RadioGroup1 and fills ComboBox1 from the database.
TfrmNewArrivalbook::TfrmNewArrivalbook(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("신간목록 조회 "));
  resize(1334, 870);
  buildSearch();
  buildStatus();
  buildGrid();
  buildLayout();
  wire();
  FormCreate();
}

void TfrmNewArrivalbook::buildSearch() {
  auto box = [this](const char* caption) { return new QCheckBox(QString::fromUtf8(caption), this); };
  CheckBox1 = box("ISBN");
  Edit1 = new QLineEdit(this);
  CheckBox2 = box("서명");
  Edit2 = new QLineEdit(this);
  CheckBox3 = box("저자");
  Edit3 = new QLineEdit(this);
  CheckBox4 = box("출판사");
  Edit4 = new QLineEdit(this);
  RadioGroup1 = new RadioGroup(QStringLiteral("출판일"),
                               {QStringLiteral("최근 15일"), QStringLiteral("최근 1개월"), QStringLiteral("최근 3개월"),
                                QStringLiteral("임의설정")},
                               this);
  // Item 0 is the first period, 최근 15일; FormCreate then disables the date pickers to match it.
  RadioGroup1->setItemIndex(0);
  // Both ends of the free period start at today.
  const QDate today = Clock::now().date();
  AdvDateTimePicker1 = Stock::NewDatePicker(this, today);
  AdvDateTimePicker2 = Stock::NewDatePicker(this, today);
  CheckBox5 = box("설정금액");
  MoneyEdit1 = new QLineEdit(this);
  MoneyEdit1->setAlignment(Qt::AlignRight);
  // Only digits and commas can be typed, and an empty amount is allowed.
  MoneyEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), MoneyEdit1));
  CheckBox6 = box("분류");
  ComboBox1 = new QComboBox(this);
  ComboBox2 = new QComboBox(this);
  ComboBox3 = new QComboBox(this);
  for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) c->setMinimumWidth(110);
  Button1 = new QPushButton(QStringLiteral("검색"), this);
  Button2 = new QPushButton(QStringLiteral("체크 도서 엑셀반출"), this);
  Button1->setMinimumSize(90, 40);
  Button2->setMinimumHeight(40);
}

void TfrmNewArrivalbook::buildStatus() {
  Label5 = new QLabel(QStringLiteral("0"), this);
  Label7 = new QLabel(QStringLiteral("0"), this);
  Label9 = new QLabel(QStringLiteral("0"), this);
  Label11 = new QLabel(QStringLiteral("0"), this);
  Panel2 = new QLabel(this);
  Panel2->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; border: 1px solid #c8a400; padding: 2px 12px; }"));
  Panel2->hide();
}

void TfrmNewArrivalbook::buildGrid() {
  Grid* g = AdvColumnGrid1 = new Grid(this);
  g->setColumns(Titles());
  g->setCheckColumn(true, true);
  g->setEditable(true);
  // The clerk cannot type into the check, running-number and office columns.
  for (int c : {kCheck, kNo, kOffice}) g->setColumnEditable(c, false);
  // Rows move by their running number, which follows them.
  g->setNumberColumn(kNo);
  g->setRowsMovable(true);
  g->setColumnAlignment(kPrice, Qt::AlignRight | Qt::AlignVCenter);
  g->setTextColumns({kIsbn});
  g->resetRows();
  const QList<std::pair<int, int>> widths = {{kCheck, 28}, {kNo, 44},    {kIsbn, 110},  {kTitle, 240},
                                             {kAuthor, 150}, {kPub, 110}, {kPubdate, 80}, {kPrice, 70},
                                             {kIntro, 160},  {kIndex, 160}};
  for (const auto& [c, w] : widths) g->setColumnWidth(c, w);
}

void TfrmNewArrivalbook::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  auto* search = new QGridLayout;
  search->addWidget(CheckBox1, 0, 0);
  search->addWidget(Edit1, 0, 1);
  search->addWidget(CheckBox2, 0, 2);
  search->addWidget(Edit2, 0, 3);
  search->addWidget(CheckBox3, 1, 0);
  search->addWidget(Edit3, 1, 1);
  search->addWidget(CheckBox4, 1, 2);
  search->addWidget(Edit4, 1, 3);
  search->setColumnMinimumWidth(1, 120);
  search->setColumnMinimumWidth(3, 150);

  auto* period = new QHBoxLayout;
  period->addWidget(label(QStringLiteral("임의설정기간")));
  period->addWidget(AdvDateTimePicker1);
  period->addWidget(label(QStringLiteral("~")));
  period->addWidget(AdvDateTimePicker2);
  period->addStretch();
  auto* dates = new QVBoxLayout;
  dates->addWidget(RadioGroup1);
  dates->addLayout(period);

  auto* budget = new QHBoxLayout;
  budget->addWidget(CheckBox5);
  budget->addWidget(MoneyEdit1);
  budget->addWidget(label(QStringLiteral("설정금액까지만 목록을 검색합니다.")));
  budget->addStretch();
  auto* category = new QHBoxLayout;
  category->addWidget(CheckBox6);
  category->addWidget(ComboBox1);
  category->addWidget(ComboBox2);
  category->addWidget(ComboBox3);
  category->addStretch();
  auto* right = new QVBoxLayout;
  right->addLayout(budget);
  right->addLayout(category);
  right->addWidget(label(QStringLiteral("검색 결과 정렬은 출판일 역순입니다.")));

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addStretch();

  auto* top = new QHBoxLayout;
  top->addLayout(search);
  top->addSpacing(12);
  top->addLayout(dates);
  top->addSpacing(12);
  top->addLayout(right);
  top->addStretch();
  top->addLayout(buttons);

  auto* status = new QHBoxLayout;
  status->addWidget(label(QStringLiteral("선택건수 : ")));
  status->addWidget(Label7);
  status->addSpacing(24);
  status->addWidget(label(QStringLiteral("선택합계금액 :   \\")));
  status->addWidget(Label9);
  status->addSpacing(24);
  status->addWidget(label(QStringLiteral("전체금액 :   \\")));
  status->addWidget(Label11);
  status->addSpacing(24);
  status->addWidget(Panel2);
  status->addStretch();
  status->addWidget(label(QStringLiteral("검색 결과 :")));
  status->addWidget(Label5);
  status->addWidget(label(QStringLiteral("건")));

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(status);
  root->addWidget(AdvColumnGrid1, 1);
}

void TfrmNewArrivalbook::wire() {
  // The amount shows its thousands separators once typed, as a money edit does.
  connect(MoneyEdit1, &QLineEdit::editingFinished, this, [this] {
    // A typed "12000" parses to 12000 and is shown as "12,000"; text that does not parse is left
    // as typed.
    int amount = 0;
    if (TryGroupedInt(MoneyEdit1->text(), amount)) MoneyEdit1->setText(FormatThousands(QString::number(amount)));
  });
  // activated fires only when the clerk chooses an item, not when Refill sets the index to -1, so
  // refilling one level does not cascade into the next.
  connect(ComboBox1, &QComboBox::activated, this, &TfrmNewArrivalbook::ComboBox1Change);
  connect(ComboBox2, &QComboBox::activated, this, &TfrmNewArrivalbook::ComboBox2Change);
  connect(RadioGroup1->buttons(), &QButtonGroup::idClicked, this, &TfrmNewArrivalbook::RadioGroup1Click);
  connect(Button1, &QPushButton::clicked, this, &TfrmNewArrivalbook::Button1Click);
  // Enter in any search field runs the same search as the button.
  EnterSearches(this, {Edit1, Edit2, Edit3, Edit4, MoneyEdit1}, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &TfrmNewArrivalbook::Button2Click);
  // A single tick and a tick of all rows both recount the totals.
  connect(AdvColumnGrid1, &Grid::checkToggled, this, &TfrmNewArrivalbook::AdvColumnGrid1CheckBoxChange);
  connect(AdvColumnGrid1, &Grid::allCheckedToggled, this, &TfrmNewArrivalbook::AdvColumnGrid1CheckBoxChange);
}

void TfrmNewArrivalbook::FormCreate() {
  // Brings the pickers' enabled state into line with the default period before the clerk touches
  // the group.
  RadioGroup1Click();
  QStringList first;
  // ComboBox1 is filled only when the lookup succeeds; on failure it stays empty.
  if (act([&] { first = FirstLevels(Db()); })) Refill(ComboBox1, first);
}

void TfrmNewArrivalbook::ComboBox1Change() {
  // The third level belonged to the old first-level choice, so it is emptied. The second level is
  // refilled, or cleared when nothing is chosen or the lookup fails.
  ComboBox3->clear();
  QStringList second;
  if (const auto first = Chosen(ComboBox1); first && act([&] { second = SecondLevels(Db(), *first); }))
    Refill(ComboBox2, second);
  else
    ComboBox2->clear();
}

void TfrmNewArrivalbook::ComboBox2Change() {
  QStringList third;
  if (const auto second = Chosen(ComboBox2); second && act([&] { third = ThirdLevels(Db(), *second); }))
    Refill(ComboBox3, third);
  else
    ComboBox3->clear();
}

void TfrmNewArrivalbook::RadioGroup1Click() {
  // The date pickers take input only while the free-period item is selected.
  const bool free = RadioGroup1->itemIndex() == static_cast<int>(Period::Free);
  AdvDateTimePicker1->setEnabled(free);
  AdvDateTimePicker2->setEnabled(free);
}

Criteria TfrmNewArrivalbook::criteria() const {
  Criteria c;
  c.byIsbn = CheckBox1->isChecked();
  c.isbn = Edit1->text();
  c.byTitle = CheckBox2->isChecked();
  c.title = Edit2->text();
  c.byAuthor = CheckBox3->isChecked();
  c.author = Edit3->text();
  c.byPub = CheckBox4->isChecked();
  c.pub = Edit4->text();
  c.byBudget = CheckBox5->isChecked();
  c.budget = MoneyEdit1->text();
  c.byCategory = CheckBox6->isChecked();
  c.category1 = Chosen(ComboBox1);
  c.category2 = Chosen(ComboBox2);
  c.category3 = Chosen(ComboBox3);
  // With no item selected the index is -1; clamping it to 0 reads that as the first period.
  c.period = static_cast<Period>(std::max(0, RadioGroup1->itemIndex()));
  c.from = AdvDateTimePicker1->date();
  c.to = AdvDateTimePicker2->date();
  return c;
}

void TfrmNewArrivalbook::showBusy(const QString& text) {
  Panel2->setText(text);
  Panel2->show();
  // Paints at once so the panel appears before the long search blocks the window.
  Panel2->repaint();
}

void TfrmNewArrivalbook::hideBusy() { Panel2->hide(); }

bool TfrmNewArrivalbook::FormClose() {
  // Ends a listing in progress at its next row; returning true lets the close go ahead.
  stop_ = true;
  return true;
}

void TfrmNewArrivalbook::Button1Click() {
  // The listing loop pumps events, so a second click or an Enter would start a search inside the
  // running one.
  if (listing_) return;
  // The ticked totals belong to the rows this search replaces.
  for (QLabel* l : {Label7, Label9, Label11}) l->setText(QStringLiteral("0"));
  const Criteria c = criteria();
  if (const auto problem = CheckCriteria(c)) {
    Dialogs::message(problem->message);
    switch (problem->field) {
      case Field::Isbn: Edit1->setFocus(); break;
      case Field::Title: Edit2->setFocus(); break;
      case Field::Author: Edit3->setFocus(); break;
      case Field::Pub: Edit4->setFocus(); break;
      case Field::Budget: MoneyEdit1->setFocus(); break;
      case Field::Category: ComboBox1->setFocus(); break;
    }
    return;
  }
  showBusy(QStringLiteral("데이타를 불러오는 중..."));
  Grid* g = AdvColumnGrid1;
  g->beginListing();
  Rows rows;
  // Listing runs only when the search succeeds; a failure still ends the grid's listing below.
  if (act([&] { rows = Search(Db(), c, Clock::now().date()); })) {
    // CheckCriteria has read the budget.
    const int shown =
        c.byBudget ? WithinBudget(rows, kPrice - kIsbn, BudgetValue(c.budget)) : static_cast<int>(rows.size());
    // Holds listing_ true for this scope and restores it on exit, even when an exception leaves
    // the loop.
    const QScopedValueRollback<bool> busy(listing_, true);
    // Clears a stop left by an earlier close request, so it does not cut this listing short.
    stop_ = false;
    ProgressPacer pace;
    for (int i = 0; i < shown && !stop_; ++i) {
      Row r = rows.at(i);
      // The price is stored with separators, so "15000" becomes "15,000"; the totals parse it back
      // with PriceValue.
      r[kPrice - kIsbn] = FormatThousands(QString::number(PriceValue(r.at(kPrice - kIsbn))));
      g->setCells(g->listingRow(), kIsbn, r);
      // At the pacer's intervals the count is updated and events are pumped, keeping the window
      // responsive and letting a close set stop_.
      if (pace.due()) {
        Label5->setText(QString::number(i + 1));
        pace.pump();
      }
    }
    // The message belongs to a search that found nothing, not to a budget below the first price.
    Label5->setText(QString::number(g->endListing(kNo, rows.isEmpty())));
  } else {
    // Closes the grid's listing state even though the search failed, without the found-nothing
    // message.
    g->endListing(kNo, false);
  }
  qint64 total = 0;
  // Sums the prices of the rows actually listed, so a budget limit or a stop lowers the total.
  for (int r = 0; r < g->rowCount(); ++r) total += PriceValue(g->cell(r, kPrice));
  Label11->setText(FormatThousands(QString::number(total)));
  hideBusy();
}

void TfrmNewArrivalbook::AdvColumnGrid1CheckBoxChange() {
  const Grid* g = AdvColumnGrid1;
  // Counts from scratch over every row, so any mix of single and all-row toggles gives the right
  // figures.
  int count = 0;
  qint64 sum = 0;
  for (int r = 0; r < g->rowCount(); ++r) {
    if (!g->isChecked(r)) continue;
    ++count;
    sum += PriceValue(g->cell(r, kPrice));
  }
  Label7->setText(QString::number(count));
  Label9->setText(FormatThousands(QString::number(sum)));
}

void TfrmNewArrivalbook::Button2Click() {
  QString file = Dialogs::saveFileName(QString(), QString(), QStringLiteral("Excel (*.xlsx)"));
  // An empty name means the dialog was cancelled.
  if (file.isEmpty()) return;
  // ".xlsx" is appended only to a name with no suffix; a name with any other suffix is kept as
  // chosen.
  if (QFileInfo(file).suffix().isEmpty()) {
    file += QStringLiteral(".xlsx");
    // The dialog asked about the name chosen, not about this one.
    if (QFileInfo::exists(file) &&
        !Dialogs::questionDefaultNo(QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?")))
      return;
  }
  ExportTicked(file);
}

void TfrmNewArrivalbook::ExportTicked(const QString& fileName) {
  showBusy(QStringLiteral("엑셀 다운로드 중.."));
  // Exports only the ticked rows' texts. The busy panel is hidden after this even if the export
  // fails.
  act([&] { WriteExport(fileName, Stock::TickedTexts(AdvColumnGrid1)); });
  hideBusy();
}
