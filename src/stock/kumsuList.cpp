/*
 * The receipt-check window for order lines. It finds order lists by name into the left grid; a
 * click on a list, a name search, the not-fully-received button or a title search fills the right
 * grid with lines. Each fill also replaces listed_, the state each line had when read, keyed by
 * its row key. Later writes (supplier cells, batch receipt, cancel) go over that state and put the
 * stored result back into it. The constructor builds the widgets, layout and signals before
 * FormCreate loads the supplier names. Enter in the scan box opens the frmIpGo popup.
 */
#include "stock/kumsuList.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/BatchRun.h"
#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/GlobalVar.h"
#include "common/Unit4.h"
#include "app/RadioGroup.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/EditBookInfo.h"
#include "stock/IpGo.h"
#include "stock/LineSteps.h"
#include "stock/OrderWindowParts.h"
#include "stock/PurchaseAttempts.h"
#include "stock/StockCommon.h"
#include "stock/kumsuListLogic.h"

// The open window, if any; a QPointer goes null once the window is destroyed.
QPointer<TfrmkumsuList> frmkumsuList;

using namespace KumsuList;

namespace {
// Shown when a supplier cell's write fails; %1 takes the failure's text.
const QString kSupplierFailText = QStringLiteral("업데이트 실패.\r\r%1");

// True only for a key press of Return or the keypad Enter. Key releases and other events give
// false, so one Enter acts once.
bool IsEnter(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(e)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

// Widgets are built before the layout places them, and signals are wired after both. FormCreate
// runs last because it sets items on a grid column that buildGrids made.
TfrmkumsuList::TfrmkumsuList(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("입고관리-검수"));
  resize(1280, 800);
  buildSearch();
  buildActions();
  buildGrids();
  buildLayout();
  wire();
  FormCreate();
}

void TfrmkumsuList::buildSearch() {
  Edit1 = new QLineEdit(this);
  btnOrderSearch = new QPushButton(QStringLiteral("주문목록명 검색"), this);
  Edit2 = new QLineEdit(this);
  // Large, so that a scan can be checked from a step away.
  Edit2->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
  Edit2->setMinimumWidth(150);
  Edit4 = new QLineEdit(this);
  AdvGlassButton3 = new QPushButton(QStringLiteral("미입고도서ALL      불러오기"), this);
  AdvGlassButton4 = new QPushButton(QStringLiteral("모든도서목록\n불러오기"), this);
  CheckBox2 = new QCheckBox(QStringLiteral("입고완료(출고)완료된 목록 포함"), this);
  CheckBox1 = new QCheckBox(QStringLiteral("입고완료된 목록만 가져오기"), this);
  cbEmergency1 = new QCheckBox(QStringLiteral("같은 ISBN이 여럿이면 긴급도서 먼저"), this);
}

// The print direction starts on its first choice (가로방향). The guide memo is read-only and sized to
// its text.
void TfrmkumsuList::buildActions() {
  auto button = [this](const char* caption) { return new QPushButton(QString::fromUtf8(caption), this); };
  AdvGlassButton1 = button("일괄입고처리");
  AdvGlassButton7 = button("입고취소");
  AdvGlassButton2 = button("엑셀다운로드");
  AdvGlassButton6 = button("프린트");
  CheckBox3 = new QCheckBox(QStringLiteral("일괄입고처리시 재고수량 Minus(-)처리 안함"), this);
  RadioGroup2 = new RadioGroup(QStringLiteral("간지인쇄방향"), {QStringLiteral("가로방향"), QStringLiteral("세로방향")}, this);
  RadioGroup2->setItemIndex(0);
  Label6 = new QLabel(this);
  Label6->setMinimumWidth(40);
  Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setPlainText(QStringLiteral("1. ISBN 입력후 Enter를 누르면 해당 도서가 입고처리됩니다.\n"
                                     "2. 일괄입고처리 버튼은 체크한 도서를 입고완료로 처리합니다.\n"
                                     "3. 입고취소 버튼은 체크한 도서를 입고 전 상태로 되돌립니다."));
  // Four text lines plus 12 pixels: room for the three guide lines and the frame.
  Memo1->setFixedHeight(Memo1->fontMetrics().height() * 4 + 12);
}

namespace {
using E = Grid::Editor;
// How the line grid's cells are edited, column by column; the box, the number and the row keys are
// never typed into.
const QList<Grid::Editor> kLineEditors = {
    E::ReadOnly, E::ReadOnly, E::Memo, E::Memo, E::List,  E::Text, E::Text,   E::Memo, E::Text,
    E::Spin,     E::Text,     E::Text, E::Memo, E::Memo,  E::Memo, E::Memo,   E::Text, E::Text,
    E::Number,   E::Text,     E::Spin, E::Text, E::List,  E::Text, E::Text,   E::Text, E::Text,
    E::Text,     E::Spin,     E::ReadOnly, E::ReadOnly, E::Text, E::Text, E::Text, E::Text, E::Text};
}  // namespace

// Both grids can be sorted, so a line's grid row is found again by its key (findRow) rather than
// kept.
void TfrmkumsuList::buildGrids() {
  AdvColumnGrid1 = new Grid(this);
  Stock::SetUpListGrid(AdvColumnGrid1, ListTitles(), {48, 120, 40, 150});
  // A box stands beside each list's number; ticking it does nothing.
  AdvColumnGrid1->setCheckColumn(true, false);
  AdvColumnGrid1->setSortable(true);

  Grid* g = AdvColumnGrid2 = new Grid(this);
  // Texts may be corrected before a print or an export; the supplier columns store what is chosen.
  Stock::SetUpLineGrid(g, Titles(), {kNo, kIsbn, kTitle, kIdx, kKey, {kIpgo, kRegdate, kBalju, kBalju2, kBalju3, kChulgo}},
                       true);
  g->setColumnWidth(kNo, 60);
  g->setSortable(true);
  // The design's supplier list is only a default. FormCreate replaces it with the stored names,
  // and a list click replaces it with SupplierChoices of the names and that list's lines.
  g->setColumnItems(kBaljucom, Stock::DesignSupplierList());
  g->setColumnItems(kEmergency, {QString(), QStringLiteral("긴급")});
  g->setColumnEditors(kLineEditors);
  g->setColumnFilter(kBaljucom);  // by the supplier list
  AdvPopupMenu1 = new QMenu(this);
  AdvPopupMenu1->addAction(QStringLiteral("도서정보수정"), this, &TfrmkumsuList::N1Click);
  g->setPopupMenu(AdvPopupMenu1);
}

void TfrmkumsuList::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };

  auto* lists = new QGridLayout;
  lists->addWidget(label(QStringLiteral("주문목록명")), 0, 0);
  lists->addWidget(Edit1, 0, 1);
  lists->addWidget(btnOrderSearch, 0, 2);
  lists->addWidget(CheckBox2, 1, 0, 1, 3);
  lists->addWidget(AdvGlassButton4, 2, 0, 1, 2);
  lists->addWidget(CheckBox1, 2, 2);
  lists->addWidget(AdvGlassButton3, 3, 0, 1, 3);
  auto* listBox = new QGroupBox(this);
  listBox->setLayout(lists);

  auto* scan = new QGridLayout;
  scan->addWidget(label(QStringLiteral("입고 : ISBN or 도서명 입력")), 0, 0);
  scan->addWidget(Edit2, 0, 1);
  auto* scanHint = label(QStringLiteral("입력창에 isbn 또는 도서명을 입력하고 키보드 Enter 또는 스캐너버튼 클릭하세요."));
  scanHint->setWordWrap(true);
  scan->addWidget(scanHint, 1, 0, 1, 2);
  scan->addWidget(cbEmergency1, 2, 0, 1, 2);
  scan->addWidget(label(QStringLiteral("도서명 DB 검색")), 3, 0);
  scan->addWidget(Edit4, 3, 1);
  auto* scanBox = new QGroupBox(this);
  scanBox->setLayout(scan);

  auto* actions = new QGridLayout;
  actions->addWidget(AdvGlassButton1, 0, 0);
  actions->addWidget(AdvGlassButton7, 0, 1);
  actions->addWidget(CheckBox3, 1, 0, 1, 2);
  actions->addWidget(AdvGlassButton2, 2, 0);
  actions->addWidget(AdvGlassButton6, 2, 1);
  actions->addWidget(RadioGroup2, 3, 0, 1, 2);
  auto* actionBox = new QGroupBox(this);
  actionBox->setLayout(actions);

  auto* top = new QHBoxLayout;
  top->addWidget(listBox);
  top->addWidget(scanBox, 1);
  top->addWidget(actionBox);

  auto* guide = new QVBoxLayout;
  guide->addWidget(label(QStringLiteral("아래 리스트에서 마우스 오른쪽 버튼을 클릭하면")));
  guide->addWidget(label(QStringLiteral("도서정보(서명, 저자, 출판사, 가격, ISBN)를 수정할 수 있습니다.")));
  guide->addWidget(label(QStringLiteral("재고도서를 입고처리하면 재고수량이 입고수량만큼 차감됩니다.")));
  auto* hints = new QHBoxLayout;
  hints->addLayout(guide);
  hints->addSpacing(16);
  hints->addWidget(Memo1, 1);
  hints->addSpacing(16);
  hints->addWidget(Label6, 0, Qt::AlignBottom);
  hints->addWidget(label(QStringLiteral("건검색됨")), 0, Qt::AlignBottom);

  auto* page = new QWidget(this);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addLayout(top);
  pageLayout->addLayout(hints);
  // Sized against the window, which has its size already; the page has none yet.
  pageLayout->addWidget(Stock::ListsBesideLines(this, QStringLiteral("주문목록"), AdvColumnGrid1, AdvColumnGrid2, 370),
                        1);
  AdvOfficePager1 = new QTabWidget(this);
  AdvOfficePager1->addTab(page, QStringLiteral("주문목록별 입고처리"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  root->addWidget(AdvOfficePager1);
}

// The three boxes are filtered so eventFilter sees their clicks and Enter keys.
void TfrmkumsuList::wire() {
  for (QLineEdit* e : {Edit1, Edit2, Edit4}) e->installEventFilter(this);
  connect(btnOrderSearch, &QPushButton::clicked, this, &TfrmkumsuList::btnOrderSearchClick);
  connect(AdvColumnGrid1, &Grid::cellClicked, this, [this](int row, int) { AdvColumnGrid1Click(row); });
  connect(AdvColumnGrid2, &Grid::cellEdited, this, &TfrmkumsuList::AdvColumnGrid2EditCellDone);
  connect(AdvGlassButton3, &QPushButton::clicked, this, &TfrmkumsuList::AdvGlassButton3Click);
  connect(AdvGlassButton4, &QPushButton::clicked, this, &TfrmkumsuList::AdvGlassButton4Click);
  connect(AdvGlassButton1, &QPushButton::clicked, this, &TfrmkumsuList::AdvGlassButton1Click);
  connect(AdvGlassButton7, &QPushButton::clicked, this, &TfrmkumsuList::AdvGlassButton7Click);
  connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmkumsuList::AdvGlassButton2Click);
  connect(AdvGlassButton6, &QPushButton::clicked, this, &TfrmkumsuList::AdvGlassButton6Click);
}

bool TfrmkumsuList::eventFilter(QObject* watched, QEvent* event) {
  // The keys are not consumed: a scanner's burst of digits and its Enter all reach the box.
  if (watched == Edit1 && event->type() == QEvent::MouseButtonPress) Edit1Click();
  if (IsEnter(event)) {
    if (watched == Edit1) btnOrderSearchClick();
    if (watched == Edit2) Edit2Enter();
    if (watched == Edit4) Edit4Enter();
  }
  return WorkWindow::eventFilter(watched, event);
}

// A failed read, or no stored names, leaves the design's supplier list in place.
void TfrmkumsuList::FormCreate() {
  QStringList names;
  if (!act([&] { names = SupplierNames(Db()); })) return;
  if (!names.isEmpty()) AdvColumnGrid2->setColumnItems(kBaljucom, names);
}

void TfrmkumsuList::FormShow() {
  Edit2->clear();
  Edit2->setFocus();
}

// While the window is disabled, closing is refused.
bool TfrmkumsuList::FormClose() {
  if (!isEnabled()) return false;
  // The popup works on this window's list and goes with it.
  if (frmIpGo) frmIpGo->close();
  return true;
}

void TfrmkumsuList::Edit1Click() { Edit1->clear(); }

// A blank or all-space name is refused with a message, and the focus goes back to the box.
bool TfrmkumsuList::listNameGiven() {
  if (!Trim(Edit1->text()).isEmpty()) return true;
  Dialogs::message(QStringLiteral("검색할 주문목록 이름을 입력하세요."));
  Edit1->setFocus();
  return false;
}

// The second check box's state goes to the search; the left grid gets the lists found.
void TfrmkumsuList::btnOrderSearchClick() {
  if (!listNameGiven()) return;
  Rows rows;
  if (!act([&] { rows = OrderLists(Db(), LoginContext, Edit1->text(), CheckBox2->isChecked()); })) return;
  AdvColumnGrid1->fill(rows, kListsName, kListsNo);
}

// listed_ is replaced before the grid is filled, so rows and states come from the same read. The
// count beside 건검색됨 is what fill returns.
void TfrmkumsuList::showLines(const Rows& rows, FormEdit::ListedRows listed) {
  listed_ = std::move(listed);
  Label6->setText(QString::number(AdvColumnGrid2->fill(rows, kIsbn, kNo)));
}

// Supplier names and lines are read in one act. If either read fails, the grid, its supplier items
// and listed_ all stay as they were.
void TfrmkumsuList::AdvColumnGrid1Click(int row) {
  const QString key = AdvColumnGrid1->cell(row, kListsKey);
  Rows rows;
  QStringList names;
  FormEdit::ListedRows listed;
  if (!act([&] {
        names = SupplierNames(Db());
        rows = LinesOfList(Db(), LoginContext, key, CheckBox2->isChecked(), &listed);
      }))
    return;
  AdvColumnGrid2->setColumnItems(kBaljucom, SupplierChoices(names, rows));
  showLines(rows, std::move(listed));
}

void TfrmkumsuList::AdvGlassButton3Click() {
  Rows rows;
  FormEdit::ListedRows listed;
  if (!act([&] { rows = NotFullyReceived(Db(), LoginContext, &listed); })) return;
  showLines(rows, std::move(listed));
}

// Same name check as the list search, but this search uses the first check box (completed lines
// only), not the second.
void TfrmkumsuList::AdvGlassButton4Click() {
  if (!listNameGiven()) return;
  Rows rows;
  FormEdit::ListedRows listed;
  if (!act([&] { rows = LinesOfListsNamed(Db(), LoginContext, Edit1->text(), CheckBox1->isChecked(), &listed); }))
    return;
  showLines(rows, std::move(listed));
}

// A blank title is refused before any read.
void TfrmkumsuList::Edit4Enter() {
  if (Trim(Edit4->text()).isEmpty()) {
    Dialogs::message(QStringLiteral("검색할 도서명을 입력하세요."));
    Edit4->setFocus();
    return;
  }
  Rows rows;
  FormEdit::ListedRows listed;
  if (!act([&] { rows = LinesWithTitle(Db(), LoginContext, Edit4->text(), &listed); })) return;
  showLines(rows, std::move(listed));
}

// The scan box's text is not read here; the popup is opened at a fixed size.
void TfrmkumsuList::Edit2Enter() { ScanPopup::open(frmIpGo, QSize(1450, 359)); }

// Only columns that AttemptOfColumn maps to an order attempt (non-zero) store anything. An emptied
// supplier gets a null time; a named one gets the current time. The write starts from the line's
// state in listed_. On success that state takes back loaded, so the next write of the line goes
// over what was stored. The cell then shows the trimmed name, and the attempt's time column shows
// the time.
void TfrmkumsuList::AdvColumnGrid2EditCellDone(int row, int col) {
  const int a = AttemptOfColumn(col);
  if (a == 0) return;  // edits of other columns store nothing
  Grid* g = AdvColumnGrid2;
  const QString supplier = Trim(g->cell(row, col));
  const Stock::SupplierCellEdit cell(g, row, col, kIdx);
  // A row with no stored line behind it writes nothing.
  if (!cell.listed()) return;
  const QDateTime time = supplier.isEmpty() ? QDateTime() : Clock::now();
  const Stock::LineRef line{g->cell(row, kKey), g->cell(row, kIdx)};
  // A typed supplier shows the statement it is stored with first.
  if (a > 1) Dialogs::message(Stock::AttemptSupplierStatement(a));
  FormEdit::Loaded loaded = listed_.value(line.idx);
  LineSteps::Wrote written = LineSteps::Wrote::Declined;
  FormEdit::ChangedRow passed;
  Stock::AttemptFound found;
  const bool ran = act(
      [&] {
        const FormEdit::WorkName work(QStringLiteral("발주처 수정"));
        written = LineSteps::WriteLine(Db(), LoginContext, LineSteps::Command::ReceiptSupplierCell, a, line, loaded,
                                       Stock::SupplierValues(a, supplier, time), FormEdit::AskTheClerk(), &passed,
                                       &found);
      },
      {}, kSupplierFailText);
  // A line passed over or gone keeps what it holds; the cell what the clerk typed.
  if (!cell.stored(ran, written, passed, found, true)) return;
  listed_.insert(line.idx, loaded);
  g->setCell(row, col, supplier);  // as stored, trimmed
  cell.showTime(TimeColumn(a), found, Stock::TimeCell(time));
  Dialogs::message(QStringLiteral("발주처 변경됨"));
}

// The grid row gets the result's receipt and release times and copies. A line whose book is not in
// stock shows NotInStockMark and an empty count.
void TfrmkumsuList::showResult(int row, const Receipt::Result& r) {
  Grid* g = AdvColumnGrid2;
  g->setCell(row, kIpgo, Stock::TimeCell(r.receiptTime));
  g->setCell(row, kIpgoAmount, QString::number(r.receivedCopies));
  g->setCell(row, kChulgo, Stock::TimeCell(r.releaseTime));
  g->setCell(row, kChulgoAmount, QString::number(r.releasedCopies));
  const QString status = r.stock.exists ? r.stock.number : Stock::NotInStockMark();
  const QString count = r.stock.exists ? r.stock.count : QString();
  g->setCell(row, kStockStatus, status);
  g->setCell(row, kStockCount, count);
  // The office's other lines of the book show the same stock row; a list of every office's lines
  // (the maker's office) has other offices' stock in them.
  if (Stock::SeesEveryOffice(LoginContext.OfficeCode)) return;
  const QString isbn = g->cell(row, kIsbn);
  // The loop also rewrites row itself, then every other row whose ISBN SameIsbn matches.
  for (int r2 = 0; r2 < g->rowCount(); ++r2) {
    if (r2 != row && !SameIsbn(isbn, g->cell(r2, kIsbn))) continue;
    g->setCell(r2, kStockStatus, status);
    g->setCell(r2, kStockCount, count);
  }
}

// Nothing is shown when the line has no key or the result holds no stored state. The same holds
// when no grid row has the key; listed_ is then left alone as well.
void TfrmkumsuList::showLine(const QString& idx, const Receipt::Result& result) {
  if (idx.isEmpty() || result.now.isEmpty()) return;
  const int row = AdvColumnGrid2->findRow(kIdx, idx);
  if (row < 0) return;
  showResult(row, result);
  // The row shows the receipt and release as stored: the list's later writes go by them.
  listed_.adopt(idx, result.now, Stock::ReceiptColumns());
}

// One time, taken before the batch, is given to every line of the batch. Every ticked row must be
// a stored line, and the clerk must agree to the question. A ticked CheckBox3 keeps the stock
// (Keep); otherwise receipts lower it (Lower).
void TfrmkumsuList::AdvGlassButton1Click() {
  const QDateTime time = Clock::now();
  const Stock::TickedLines t = Stock::Ticked(AdvColumnGrid2, kKey, kIdx);
  if (!Stock::AnyTicked(t.rows) || !Stock::AllStoredLines(t)) return;
  if (!Dialogs::question(Receipt::BatchReceiptQuestion())) return;
  const Receipt::StockMode mode = CheckBox3->isChecked() ? Receipt::StockMode::Keep : Receipt::StockMode::Lower;
  const std::vector<Stock::ListedLine> lines = listedLines(t.lines);
  Stock::ListedBatch received;
  BatchRun batch(this);
  batch.run(
      static_cast<int>(lines.size()),
      [&](BatchRun& b) {
        // Each processed line is shown at once. Progress counts from 1, so after lines[0] it
        // reports 1 of lines.size().
        received = Receipt::ReceiveLines(Db(), LoginContext, lines, time, mode, [&](int i, const Receipt::Result& r) {
          showLine(lines[i].ref.idx, r);
          b.progress(i + 1);
        });
      },
      [&](const BatchTally& tally) {
        // The summary is built from what ReceiveLines returned; the second text is used for
        // failures, with the error in %1.
        return BatchRun::Texts(Receipt::BatchReceiptSummary(received), QStringLiteral("일괄입고처리실패.\r\r%1"))(tally);
      });
}

// Same flow as the batch receipt, but with no question first and no stock mode or time.
void TfrmkumsuList::AdvGlassButton7Click() {
  const Stock::TickedLines t = Stock::Ticked(AdvColumnGrid2, kKey, kIdx);
  if (!Stock::AnyTicked(t.rows) || !Stock::AllStoredLines(t)) return;
  const std::vector<Stock::ListedLine> lines = listedLines(t.lines);
  Stock::ListedBatch cancelled;
  BatchRun batch(this);
  batch.run(
      static_cast<int>(lines.size()),
      [&](BatchRun& b) {
        cancelled = Receipt::CancelLines(Db(), LoginContext, lines, [&](int i, const Receipt::Result& r) {
          showLine(lines[i].ref.idx, r);
          b.progress(i + 1);
        });
      },
      [&](const BatchTally& tally) {
        return BatchRun::Texts(Receipt::CancelSummary(cancelled), QStringLiteral("입고취소처리실패.\r\r%1"))(tally);
      });
}

// Each ticked line is paired with the state listed_ holds for its key, which the receipt and
// cancel write over.
std::vector<Stock::ListedLine> TfrmkumsuList::listedLines(const std::vector<Stock::LineRef>& refs) const {
  std::vector<Stock::ListedLine> lines;
  for (const Stock::LineRef& ref : refs) lines.push_back({ref, listed_.value(ref.idx)});
  return lines;
}

// Export and print run through act, like the database calls.
void TfrmkumsuList::AdvGlassButton2Click() {
  act([&] { AdvColumnGrid2->exportXls(); });
}

void TfrmkumsuList::AdvGlassButton6Click() {
  act([&] { AdvColumnGrid2->print(); });
}

// The line grid's popup menu opens the book info editor on that grid.
void TfrmkumsuList::N1Click() { ShowEditBookInfo(AdvColumnGrid2); }
