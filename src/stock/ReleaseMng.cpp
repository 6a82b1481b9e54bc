/*
 * Runs the release window. Searches by order-list name, customer, a memo of ISBNs, or title over
 * all lists fill the order-list grid or the line grid through the ReleaseMng queries. Each line
 * search also returns what the grid showed of every line, and listed_ keeps it by row key. Batch
 * release and cancel build their lines from the ticked rows together with those snapshots and run
 * them through BatchRun. Each written line has its grid cells and snapshot updated, so later
 * writes go by the stored state. The scanner field opens the release popup, whose releases come
 * back through lineReleased.
 */
#include "stock/ReleaseMng.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "app/BatchRun.h"
#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/GlobalVar.h"
#include "app/RadioGroup.h"
#include "app/StoredRows.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/Chulgo2.h"
#include "stock/LineSteps.h"
#include "stock/OrderWindowParts.h"
#include "stock/PurchaseAttempts.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/StockCommon.h"
#include "stock/SupplierColumns.h"

// QPointer turns null once the window is destroyed, so holders can test whether the window is
// still open.
QPointer<TfrmReleaseMng> frmReleaseMng;

using namespace ReleaseMng;

// Widgets are created before the layout places them and before wire connects them. Supplier
// columns load last, once the line grid exists.
TfrmReleaseMng::TfrmReleaseMng(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("출고관리"));
  resize(1280, 780);
  buildSearch();
  buildActions();
  buildGrids();
  buildLayout();
  wire();
  Stock::LoadSupplierColumns(*this, AdvColumnGrid2, {kBaljucom, kBaljucom2, kBaljucom3});
}

void TfrmReleaseMng::buildSearch() {
  Edit1 = new QLineEdit(this);
  btnOrderSearch = new QPushButton(QStringLiteral("주문목록명 검색"), this);
  Edit3 = new QLineEdit(this);
  Edit3->setToolTip(QStringLiteral("주문처 검색란에 도서관명을 넣고 Enter 를 클릭하면 검색됩니다."));
  Memo2 = new QPlainTextEdit(this);
  Memo2->setFixedHeight(70);
  Button1 = new QPushButton(QStringLiteral("검색"), this);
  cbKichulgo = new QCheckBox(QStringLiteral("기 출고도서 포함 검색"), this);
  Edit4 = new QLineEdit(this);
  Edit2 = new QLineEdit(this);
  Label1 = new QLabel(this);
  Label1->setMinimumWidth(40);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TfrmReleaseMng::buildActions() {
  auto button = [this](const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setMinimumHeight(34);
    return b;
  };
  AdvGlassButton1 = button("일괄출고처리");
  AdvGlassButton3 = button("출고취소");
  AdvGlassButton2 = button("엑셀다운로드");
  AdvGlassButton6 = button("프린트");
  ProgressBar1 = new QProgressBar(this);
  // A range of 0 to 1 at value 0 shows an empty bar until a search or batch sets its own range.
  ProgressBar1->setRange(0, 1);
  ProgressBar1->setValue(0);
  RadioGroup2 = new RadioGroup(QStringLiteral("간지인쇄방향"), {QStringLiteral("가로방향"), QStringLiteral("세로방향")}, this);
  RadioGroup2->setItemIndex(0);
}

namespace {
using E = Grid::Editor;
// How the line grid's cells are edited, column by column; the box, the number and the row keys are
// never typed into.
const QList<Grid::Editor> kLineEditors = {
    E::ReadOnly, E::ReadOnly, E::Memo, E::Memo, E::List, E::List, E::List, E::Memo, E::Text,
    E::Spin,     E::Text,     E::Spin, E::Text, E::Text, E::Memo, E::Memo, E::Memo, E::Memo,
    E::Text,     E::Text,     E::Number, E::Text, E::Spin, E::Text, E::Text, E::List, E::Text,
    E::Text,     E::Text,     E::Text, E::ReadOnly, E::ReadOnly, E::Text, E::Text, E::Text};
}  // namespace

void TfrmReleaseMng::buildGrids() {
  AdvColumnGrid1 = new Grid(this);
  // The fourth column holds the order-list key. Width 0 and hideColumn keep it for
  // AdvColumnGrid1Click without the clerk ever seeing it.
  Stock::SetUpListGrid(AdvColumnGrid1, ListTitles(), {32, 170, 50, 0});
  AdvColumnGrid1->hideColumn(kOrderListKey);

  Grid* g = AdvColumnGrid2 = new Grid(this);
  // The released copies are typed here; the other cells may be corrected for a print or an export.
  Stock::SetUpLineGrid(g, Titles(), {kNo, kIsbn, kTitle, kIdx, kKey, {kIpgo, kChulgo, kRegdate, kBalju, kBalju2, kBalju3}},
                       true);
  g->setSortable(true);
  // The urgent column offers only an empty choice or the urgent mark.
  g->setColumnItems(kEmergency, {QString(), QStringLiteral("긴급")});
  g->setColumnNumeric(kChulgoAmount);
  g->setColumnEditors(kLineEditors);
  for (int c : {kBaljucom, kBaljucom2, kBaljucom3}) g->setColumnFilter(c);  // by the supplier names
  g->setSearchFooter(true);
}

void TfrmReleaseMng::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  auto* search = new QGridLayout;
  search->addWidget(label(QStringLiteral("주문목록명")), 0, 0);
  search->addWidget(Edit1, 0, 1);
  search->addWidget(btnOrderSearch, 0, 2);
  search->addWidget(label(QStringLiteral("주문처(도서관) 검색")), 1, 0);
  search->addWidget(Edit3, 1, 1);
  search->addWidget(cbKichulgo, 1, 2);
  search->addWidget(label(QStringLiteral("ISBN 검색")), 2, 0, Qt::AlignTop);
  search->addWidget(Memo2, 2, 1);
  search->addWidget(Button1, 2, 2, Qt::AlignTop);
  search->addWidget(label(QStringLiteral("ISBN or 도서명 검색")), 3, 0);
  search->addWidget(Edit4, 3, 1);
  search->addWidget(label(QStringLiteral("모든 목록을 대상으로 검색합니다.")), 3, 2);
  search->setColumnMinimumWidth(1, 220);

  auto* scan = new QGridLayout;
  scan->addWidget(label(QStringLiteral("출고 ISBN 입력")), 0, 0);
  scan->addWidget(Edit2, 0, 1);
  scan->addWidget(RadioGroup2, 1, 0, 1, 2);
  auto* count = new QHBoxLayout;
  count->addStretch();
  count->addWidget(Label1);
  count->addWidget(label(QStringLiteral("건 검색됨")));
  scan->addLayout(count, 2, 0, 1, 2);

  auto* actions = new QGridLayout;
  actions->addWidget(AdvGlassButton1, 0, 0);
  actions->addWidget(AdvGlassButton3, 0, 1);
  actions->addWidget(AdvGlassButton2, 1, 0);
  actions->addWidget(AdvGlassButton6, 1, 1);
  actions->addWidget(ProgressBar1, 2, 0, 1, 2);
  auto* Panel1 = new QGroupBox(this);
  Panel1->setLayout(actions);

  auto* top = new QHBoxLayout;
  top->addLayout(search);
  top->addSpacing(16);
  top->addLayout(scan);
  top->addStretch();
  top->addWidget(Panel1);

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  // The order lists and lines below take all spare height, with stretch 1 against the search row
  // above.
  root->addWidget(Stock::ListsBesideLines(this, QStringLiteral("주문목록"), AdvColumnGrid1, AdvColumnGrid2, 290), 1);
}

void TfrmReleaseMng::wire() {
  // Enter in the name field and the button run the same search.
  connect(Edit1, &QLineEdit::returnPressed, this, &TfrmReleaseMng::btnOrderSearchClick);
  connect(btnOrderSearch, &QPushButton::clicked, this, &TfrmReleaseMng::btnOrderSearchClick);
  // The clicked column is ignored, so any cell of a list row opens that list's lines.
  connect(AdvColumnGrid1, &Grid::cellClicked, this, [this](int row, int) { AdvColumnGrid1Click(row); });
  connect(Edit3, &QLineEdit::returnPressed, this, &TfrmReleaseMng::Edit3KeyDown);
  connect(Button1, &QPushButton::clicked, this, &TfrmReleaseMng::Button1Click);
  connect(Edit4, &QLineEdit::returnPressed, this, &TfrmReleaseMng::Edit4KeyDown);
  connect(Edit2, &QLineEdit::returnPressed, this, &TfrmReleaseMng::Edit2KeyDown);
  connect(AdvGlassButton1, &QPushButton::clicked, this, &TfrmReleaseMng::AdvGlassButton1Click);
  connect(AdvGlassButton3, &QPushButton::clicked, this, &TfrmReleaseMng::AdvGlassButton3Click);
  connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmReleaseMng::AdvGlassButton2Click);
  connect(AdvGlassButton6, &QPushButton::clicked, this, &TfrmReleaseMng::AdvGlassButton6Click);
}


bool TfrmReleaseMng::FormClose() {
  if (!isEnabled()) return false;  // a batch is running
  // The popup works on this window's rows.
  if (frmChulgo2) frmChulgo2->close();
  return true;
}

void TfrmReleaseMng::showLines(const Rows& rows, FormEdit::ListedRows listed, bool sayNothingFound) {
  // listed_ is replaced before the grid is filled, so it describes only the lines now shown and
  // nothing of an earlier search.
  listed_ = std::move(listed);
  const int n = AdvColumnGrid2->fill(rows, kIsbn, kNo,
                                     sayNothingFound ? Grid::WhenEmpty::SayNothingFound : Grid::WhenEmpty::KeepEmptyRow);
  // The found count is the one fill returns, not the size of rows.
  Label1->setText(QString::number(n));
}

void TfrmReleaseMng::btnOrderSearchClick() {
  const QString name = Trim(Edit1->text());
  if (name.isEmpty()) {
    Dialogs::message(QStringLiteral("검색할 주문목록 이름을 입력하세요."));
    Edit1->setFocus();
    return;
  }
  // The list grid is emptied first, so a failed query leaves no stale lists. The line grid keeps
  // its lines.
  AdvColumnGrid1->resetRows();
  Rows rows;
  if (!act([&] { rows = OrderLists(Db(), LoginContext, name); })) return;
  AdvColumnGrid1->fill(rows, kOrderListName, kOrderListNo);
}

void TfrmReleaseMng::AdvColumnGrid1Click(int row) {
  const QString key = AdvColumnGrid1->cell(row, kOrderListKey);
  if (key.isEmpty()) return;  // the empty row of an empty list
  Rows rows;
  FormEdit::ListedRows listed;
  // cbKichulgo decides whether lines already released are listed as well.
  if (!act([&] { rows = LinesOfList(Db(), LoginContext, key, cbKichulgo->isChecked(), &listed); })) return;
  showLines(rows, std::move(listed), true);
}

void TfrmReleaseMng::Edit3KeyDown() {
  // Only an entirely empty field is refused here. ByCustomer trims the text and lists unreleased
  // lines only, whatever cbKichulgo says.
  if (Edit3->text().isEmpty()) {
    Dialogs::message(QStringLiteral("주문처 입력해주세요!"));
    Edit3->setFocus();
    return;
  }
  // Cleared first so that a failed search shows no count.
  Label1->clear();
  Rows rows;
  FormEdit::ListedRows listed;
  if (!act([&] { rows = ByCustomer(Db(), LoginContext, Edit3->text(), &listed); })) return;
  showLines(rows, std::move(listed), true);
}

void TfrmReleaseMng::Button1Click() {
  const QStringList isbns = SplitLines(Memo2->toPlainText());
  const bool noCustomer = Trim(Edit3->text()).isEmpty();
  // With neither a customer nor ISBNs nothing is searched. With a customer alone, the customer
  // search runs instead.
  if (noCustomer && isbns.isEmpty()) {
    Dialogs::message(QStringLiteral("주문처 또는 ISBN중에 한곳에 입력하세요"));
    return;
  }
  if (isbns.isEmpty()) {
    Edit3KeyDown();
    return;
  }
  AdvColumnGrid2->resetRows();
  // One step per ISBN, with value i after the i-th. Three ISBNs give a range of 0 to 2, and the
  // bar is full after the last one.
  ProgressBar1->setRange(0, std::max(0, static_cast<int>(isbns.size()) - 1));
  Rows rows;
  FormEdit::ListedRows listed;
  act([&] {
    for (int i = 0; i < isbns.size(); ++i) {
      FormEdit::ListedRows found;
      // Each ISBN is looked up on its own, narrowed to the customer when one is typed. Rows are
      // appended in memo order and the snapshots are merged, so a repeated ISBN lists its lines
      // twice.
      rows += ByIsbn(Db(), LoginContext, isbns[i], Edit3->text(), cbKichulgo->isChecked(), &found);
      listed.unite(found);
      ProgressBar1->setValue(i);
    }
  });
  // What was found before a failure is shown.
  showLines(rows, std::move(listed), false);
}

void TfrmReleaseMng::Edit4KeyDown() {
  const QString text = Trim(Edit4->text());
  if (text.isEmpty()) {
    Dialogs::message(QStringLiteral("검색할 도서명 또는 ISBN을 입력하세요."));
    Edit4->setFocus();
    return;
  }
  // Searches all lines in the office scope, released ones included, whatever cbKichulgo says.
  Label1->clear();
  Rows rows;
  FormEdit::ListedRows listed;
  if (!act([&] { rows = ByTitleOrIsbn(Db(), LoginContext, text, &listed); })) return;
  showLines(rows, std::move(listed), true);
}

// Enter in the scanner field only opens the release popup at a fixed size, and this window writes
// nothing here.
void TfrmReleaseMng::Edit2KeyDown() { ScanPopup::open(frmChulgo2, QSize(1450, 359)); }

void TfrmReleaseMng::AdvGlassButton1Click() {
  Grid* g = AdvColumnGrid2;
  // t.rows are the ticked grid rows and t.lines their keys, index for index.
  const Stock::TickedLines t = Stock::Ticked(g, kKey, kIdx);
  if (!Stock::AnyTicked(t.rows)) return;
  // Lines the list shows released keep their release unless the clerk says to release them again; a line
  // released since the list is passed over by the batch, named.
  QList<int> all, released;
  for (int i = 0; i < t.rows.size(); ++i) {
    all << i;
    // A line counts as released by the snapshot in listed_, not by a fresh read.
    if (LineSteps::ShownDone(LineSteps::Step::Release, listed_.value(t.lines[i].idx))) released << i;
  }
  StoredRows::TableCheck check;
  check.found.clear();
  check.verb = QStringLiteral("출고");
  // Returns indexes into t to go ahead with. An empty result ends the click without any write.
  const QList<int> chosen = StoredRows::AskAgain(all, released, {}, check);
  if (chosen.isEmpty()) return;
  QList<int> ticked;
  std::vector<ReleaseLine> lines;
  for (int i : chosen) {
    ticked << t.rows[i];
    // Each line carries its key, the snapshot its write goes by, the copies typed in its
    // release-quantity cell, and its 1-based grid row for error messages.
    lines.push_back({t.lines[i], listed_.value(t.lines[i].idx), g->cell(t.rows[i], kChulgoAmount), t.rows[i] + 1});
  }
  // One time serves the whole batch, so every line released now shows the same release time.
  const QDateTime time = Clock::now();
  // The range is 0 to n, with value i + 1 after line i, so the bar is full after the last line.
  ProgressBar1->setRange(0, std::max(0, static_cast<int>(ticked.size())));
  int next = 0;
  Stock::ListedBatch releasedNow;
  BatchRun batch(this);
  const bool ok = batch.run(
      static_cast<int>(ticked.size()),
      [&](BatchRun& b) {
        // releasedNow is set only when ReleaseLines returns, and the summary below is built from
        // it.
        releasedNow = ReleaseLines(Db(), LoginContext, lines, time, [&](int i, bool changed, const FormEdit::Loaded& now) {
          next = i + 1;
          ProgressBar1->setValue(next);
          if (changed) {
            g->setCell(ticked[i], kChulgo, Stock::TimeCell(time));
            // The copies cell is rewritten as the whole number read from the typed text.
            g->setCell(ticked[i], kChulgoAmount, QString::number(GroupedInt(lines[i].copies)));
            // Only the release columns of the snapshot take the stored state, and a later write of
            // this line goes by them.
            listed_.adopt(lines[i].ref.idx, now, Stock::ReleaseColumns());
          }
          b.progress(next);
        });
      },
      [&](const BatchTally& t) {
        return BatchRun::Texts(ReleaseSummary(releasedNow), QStringLiteral("출고처리실패.\r\r%1"))(t);
      });
  // next is one past the last line reported, so after a failure ticked[next] is the line the batch
  // stopped on, and its release cells are shown empty and 0. A stop with no error text, or one
  // after the last line, leaves the grid as it is.
  if (!ok && !batch.tally().error.isEmpty() && next < ticked.size()) {
    g->setCell(ticked[next], kChulgo, QString());
    g->setCell(ticked[next], kChulgoAmount, QStringLiteral("0"));
  }
}

void TfrmReleaseMng::AdvGlassButton3Click() {
  Grid* g = AdvColumnGrid2;
  const Stock::TickedLines t = Stock::Ticked(g, kKey, kIdx);
  if (!Stock::AnyTicked(t.rows)) return;
  std::vector<Stock::ListedLine> lines;
  // Cancels go ahead without asking. Every ticked line is sent with its snapshot, and
  // CancelReleases passes over lines with no release.
  for (const Stock::LineRef& line : t.lines) lines.push_back({line, listed_.value(line.idx)});
  Stock::ListedBatch cancelled;
  BatchRun batch(this);
  batch.run(
      static_cast<int>(lines.size()),
      [&](BatchRun& b) {
        cancelled = CancelReleases(Db(), LoginContext, lines, [&](int i, bool changed, const FormEdit::Loaded& now) {
          if (changed) {
            g->setCell(t.rows[i], kChulgo, QString());
            g->setCell(t.rows[i], kChulgoAmount, QStringLiteral("0"));
            // Here the whole snapshot is replaced by the stored state, not only the release
            // columns as after a release.
            listed_.insert(lines[i].ref.idx, now);
          }
          b.progress(i + 1);
        });
      },
      [&](const BatchTally& t) { return BatchRun::Texts(CancelSummary(cancelled), QStringLiteral("출고취소처리실패.\r\r%1"))(t); });
}

FormEdit::Loaded TfrmReleaseMng::listedLine(const QString& idx) const { return listed_.value(idx); }

void TfrmReleaseMng::lineReleased(const QString& idx, const FormEdit::Loaded& now) {
  // Adopts the same columns a batch release does, so popup and batch releases leave listed_ alike.
  listed_.adopt(idx, now, Stock::ReleaseColumns());
}

void TfrmReleaseMng::AdvGlassButton2Click() {
  act([&] { AdvColumnGrid2->exportXls(); });
}

void TfrmReleaseMng::AdvGlassButton6Click() {
  act([&] { AdvColumnGrid2->print(); });
}
