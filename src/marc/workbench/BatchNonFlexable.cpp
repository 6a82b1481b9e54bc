/*
 * Gives a form that sets the fixed-field positions of every ticked record on the work bench. A
 * one-row key grid holds one value cell per position, with a tick box above each column. Clicking
 * a column fills the lower grid with that position's code list, and clicking a code writes it into
 * the value cell. 변환 turns the ticks and values into a TFixedFieldEdits, checks it, and applies it
 * to each ticked record through a TBatchPass. The help panel lies over the grids until it is
 * opened, and it hides again on 닫기 or on a press on the panel itself.
 */
#include "marc/workbench/BatchNonFlexable.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "marc/workbench/BatchPass.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

// QPointer, so it reads null once the form is destroyed.
QPointer<TfrmBatchNonFlexable> frmBatchNonFlexable;

namespace {
constexpr int kCellWidth = 62;  // the least width of a key column
// The x of the key grid inside the group box; placeKeyColumns centres the tick boxes relative to
// it.
constexpr int kGridLeft = 64;
}  // namespace

// The order matters: build creates every widget that wire connects, and FormCreate needs the grid
// to exist before it sets captions and measures them.
TfrmBatchNonFlexable::TfrmBatchNonFlexable(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("일괄변환 고정장"));
  build();
  wire();
  resize(702, 353);
  FormCreate();
}

void TfrmBatchNonFlexable::build() {
  GroupBox1 = new QGroupBox(QStringLiteral("고정장  키 선택"), this);
  GroupBox1->setGeometry(8, 6, 686, 112);
  Label1 = new QLabel(QStringLiteral("[대상]"), GroupBox1);
  Label1->setGeometry(12, 62, 48, 20);
  StringGrid1 = new Grid(GroupBox1);
  StringGrid1->setColCount(TFixedFieldEdits::kColumns);
  StringGrid1->setRowCount(1);
  StringGrid1->setEditable(true);
  StringGrid1->horizontalHeader()->setStretchLastSection(false);
  // No scroll bars are needed, because placeKeyColumns sizes the grid to fit every column and its
  // one row exactly.
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Pointers to the members let one loop create one box per column; placeKeyColumns gives the
  // boxes their geometry later.
  QCheckBox** boxes[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5, &CheckBox6, &CheckBox7, &CheckBox8};
  for (int c = 0; c < TFixedFieldEdits::kColumns; ++c) *boxes[c] = new QCheckBox(GroupBox1);

  StringGrid2 = new Grid(this);
  StringGrid2->setColumns({QStringLiteral("key"), QStringLiteral("value")});
  StringGrid2->setColumnWidth(0, 62);
  StringGrid2->setColumnWidth(1, 455);
  StringGrid2->setGeometry(8, 126, 560, 219);

  Button1 = new QPushButton(QStringLiteral("변환"), this);
  Button2 = new QPushButton(QStringLiteral("취소"), this);
  Button3 = new QPushButton(QStringLiteral("도움말"), this);
  Button1->setGeometry(584, 126, 110, 34);
  Button2->setGeometry(584, 166, 110, 34);
  Button3->setGeometry(584, 311, 110, 34);

  // The help panel sits over both grids and the buttons, and it is hidden until 도움말 is pressed.
  Panel1 = new QFrame(this);
  Panel1->setFrameShape(QFrame::Box);
  Panel1->setAutoFillBackground(true);
  Panel1->setGeometry(60, 40, 582, 272);
  Label2 = new QLabel(QStringLiteral("도움말"), Panel1);
  Label2->setGeometry(10, 6, 200, 20);
  Memo1 = new QPlainTextEdit(Panel1);
  Memo1->setReadOnly(true);
  Memo1->setGeometry(10, 28, 562, 200);
  Memo1->setPlainText(HelpText());
  Button4 = new QPushButton(QStringLiteral("닫기"), Panel1);
  Button4->setGeometry(472, 234, 100, 30);
  Panel1->hide();
}

void TfrmBatchNonFlexable::wire() {
  // A mouse click and a move of the current cell (for example by keyboard) both list the codes.
  // StringGrid1Click ignores a column that is already listed, so the two signals from one click
  // rebuild the list only once.
  connect(StringGrid1, &Grid::cellClicked, this, [this](int, int col) { StringGrid1Click(col); });
  connect(StringGrid1, &Grid::currentCellChanged, this, [this](int, int col) { StringGrid1Click(col); });
  connect(StringGrid2, &Grid::cellClicked, this, [this](int row, int) { StringGrid2Click(row); });
  connect(Button1, &QPushButton::clicked, this, &TfrmBatchNonFlexable::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmBatchNonFlexable::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmBatchNonFlexable::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TfrmBatchNonFlexable::Button4Click);
  // Lets a press on the panel's own area close the help; eventFilter passes every event on
  // afterwards.
  Panel1->installEventFilter(this);
}

bool TfrmBatchNonFlexable::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Panel1 && e->type() == QEvent::MouseButtonPress) Panel1Click();
  return WorkWindow::eventFilter(watched, e);
}

QString TfrmBatchNonFlexable::HelpText() {
  return QStringLiteral(
      "고정장 항목을 일괄변환하는 기능\r\n"
      "\r\n"
      "1. 마크다운로드 창에서 변환할 마크를 체크합니다.\r\n"
      "2. 변환할 항목 위의 체크박스를 체크합니다.\r\n"
      "3. 항목을 클릭하면 아래에 코드 목록이 나타나고, 코드를 클릭하면 값이 들어갑니다.\r\n"
      "4. 변환 버튼을 누르면 선택한 모든 마크의 체크된 항목이 선택한 값으로 바뀝니다.\r\n"
      "\r\n"
      "예) 레코드상태를 체크하고 c를 선택한 후 변환하면\r\n"
      "    선택한 모든 마크의 레코드상태가 n(신규)에서 c(개정)로 바뀝니다.");
}

// In column order, so that index i of this array and column i of the grid stand for the same
// position.
std::array<QCheckBox*, TFixedFieldEdits::kColumns> TfrmBatchNonFlexable::ticks() const {
  return {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8};
}

// Every column's value is read, ticked or not; only the ticked flags say which values are applied.
TFixedFieldEdits::Choice TfrmBatchNonFlexable::choice() const {
  TFixedFieldEdits::Choice c;
  const auto boxes = ticks();
  for (int i = 0; i < TFixedFieldEdits::kColumns; ++i) {
    c.ticked[i] = boxes[i]->isChecked();
    c.value[i] = StringGrid1->cell(0, i);
  }
  return c;
}

// The captions must be set before placeKeyColumns, which measures the titles to size the columns.
void TfrmBatchNonFlexable::FormCreate() {
  StringGrid1->setColumns(TFixedFieldEdits::Captions());
  placeKeyColumns();
}

void TfrmBatchNonFlexable::placeKeyColumns() {
  // Each column as wide as its caption needs in the header's font ("기술목록형식" is the longest), each
  // tick box centred above its column.
  const QFontMetrics fm(StringGrid1->horizontalHeader()->font());
  const auto boxes = ticks();
  int x = 0;
  for (int c = 0; c < TFixedFieldEdits::kColumns; ++c) {
    // Example: a caption 90 px wide gives 90 + 16 = 106 px, while a caption 30 px wide gives 46,
    // which is raised to the floor of 62.
    const int w = std::max(kCellWidth, fm.horizontalAdvance(StringGrid1->title(c)) + 16);
    StringGrid1->setColumnWidth(c, w);
    // The box is 20 px wide; -8 puts it near the middle of its column, and +2 allows for the grid
    // frame. The first 62 px column gives 64 + 2 + 0 + 31 - 8 = 89.
    boxes[c]->setGeometry(kGridLeft + 2 + x + w / 2 - 8, 22, 20, 20);
    x += w;
  }
  // Just tall enough for the header, the single value row and the frame.
  const int gridHeight = StringGrid1->horizontalHeader()->sizeHint().height() + StringGrid1->verticalHeader()->defaultSectionSize() + 4;
  StringGrid1->setGeometry(kGridLeft, 44, x + 4, gridHeight);
}

void TfrmBatchNonFlexable::StringGrid1Click(int col) {
  // listedColumn_ starts at -1, so the first click always lists. A click on the same column again
  // keeps the list as it is.
  if (col < 0 || col >= TFixedFieldEdits::kColumns || col == listedColumn_) return;
  listedColumn_ = col;
  const QList<MarcEdit::CodeRow> codes = TFixedFieldEdits::CodeList(col);
  Rows rows;
  rows.reserve(codes.size());
  for (const MarcEdit::CodeRow& r : codes) rows.push_back({r.code, r.meaning});
  // The list replaces the one before whole, so a shorter list leaves no rows of a longer one.
  StringGrid2->clearRows();
  StringGrid2->appendRows(rows);
}

void TfrmBatchNonFlexable::StringGrid2Click(int row) {
  // When the key grid has no current cell, the code goes to the column whose list is shown.
  const int col = StringGrid1->currentCol() >= 0 ? StringGrid1->currentCol() : listedColumn_;
  if (row < 0 || col < 0 || col >= TFixedFieldEdits::kColumns) return;
  // This writes only the value cell; the tick box above it is left as the user set it.
  StringGrid1->setCell(0, col, Trim(StringGrid2->cell(row, 0)));
}

void TfrmBatchNonFlexable::Button1Click() {
  TBatchPass pass(this);
  // begin reports a missing work bench or an empty tick list before the choice is checked.
  if (!pass.begin()) return;
  const TFixedFieldEdits::Choice c = choice();
  // An empty message means the choice passed; otherwise the text is shown and nothing is run.
  const QString message = TFixedFieldEdits::Check(c);
  if (!message.isEmpty()) {
    Dialogs::message(message);
    return;
  }
  const TFixedFieldEdits edits(c);
  // edits is captured by reference, which holds because run finishes before this function returns.
  // The edit never skips a row, so every row is counted as done unless it fails.
  pass.run([&edits](TBatchRow& r) { edits.apply(r.lines); }, QStringLiteral("일괄변환완료"));
}

void TfrmBatchNonFlexable::Button2Click() { close(); }

// raise keeps the panel above its sibling widgets while it is shown.
void TfrmBatchNonFlexable::Button3Click() {
  Panel1->show();
  Panel1->raise();
}

void TfrmBatchNonFlexable::Button4Click() { Panel1->hide(); }

void TfrmBatchNonFlexable::Panel1Click() { Panel1->hide(); }
