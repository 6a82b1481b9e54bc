/*
 * Builds a search-and-download window over a second MARC database and keeps its result grid, marks
 * and deletions consistent. The two search pages both empty the grid through beginList and then
 * fill it through listRow. listRow also remembers, by record number in listed_, what each search
 * read about the record. Marks are the text "1" in the chk column and change only all at once
 * through setAllMarks. Deletion sends the marked numbers, with their remembered state, to
 * DeleteRecords and records what went in deletedHere_. The download gathers the marked rows that
 * have a record and builds the file before it asks for a path.
 */
#include "marc/workbench/MarcDownRk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/BatchRun.h"
#include "app/Panel.h"
#include "app/StoredRows.h"
#include "marc/editor/MakeMarc.h"
#include "marc/workbench/MarcDown.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "platform/WholeFile.h"

// The single open instance; being a QPointer, it reads as null again once the window is destroyed.
QPointer<TfrmMarcDown_rk> frmMarcDown_rk;

using namespace MarcDownRk;

namespace {

// The mark column: a check box, ticked when the row is marked, in the cell narrowed by 5 pixels at the
// top and the bottom. Clicks do not change it; the marks change all at once.
class MarkDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Draws the item background with its text cleared, so the stored "1" is never shown, then draws
  // a centred check box. For example, a 40×30 cell narrows to 40×20; with a 13-pixel indicator the
  // box sits 13 pixels in from the left and 3 pixels down.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* view = option.widget;
    // With no widget on the option, the application style stands in, so painting still works.
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, view);
    QStyleOptionButton box;
    const QRect cell = option.rect.adjusted(0, 5, 0, -5);
    // Clamping to the narrowed height keeps the box inside a row shorter than the style's
    // indicator.
    const int side = std::min(cell.height(), style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view));
    box.rect = QRect(cell.x() + (cell.width() - side) / 2, cell.y() + (cell.height() - side) / 2, side, side);
    // Only the exact text "1" ticks the box; an empty cell or any other text leaves it clear.
    box.state = QStyle::State_Enabled |
                (index.data().toString() == QLatin1String("1") ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, view);
  }
};

QLabel* Caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

}  // namespace

// Every widget must exist before FormCreate runs, because it writes to the fields, labels, buttons
// and grid built above.
TfrmMarcDown_rk::TfrmMarcDown_rk(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("마크다운로드_rk"));
  resize(1256, 692);

  PageControl1 = Named(new QTabWidget(this), "PageControl1");
  PageControl1->addTab(buildDetailPage(), QStringLiteral("상세검색"));
  PageControl1->addTab(buildIsbnPage(), QStringLiteral("isbn일괄검색"));
  GroupBox1 = buildOptions();

  StringGrid1 = Named(new Grid(this), "StringGrid1");
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->horizontalHeader()->setSectionsMovable(true);
  // The delegate is parented to the grid, so the grid owns it and deletes it.
  StringGrid1->setItemDelegateForColumn(kChk, new MarkDelegate(StringGrid1));
  AllCheck = Named(new QPushButton(QStringLiteral("모두 선택"), this), "AllCheck");
  AllUnCheck = Named(new QPushButton(QStringLiteral("모두 해제"), this), "AllUnCheck");
  btnDelMarc = Named(new QPushButton(QStringLiteral("선택삭제"), this), "btnDelMarc");
  Memo2 = Named(new QPlainTextEdit(this), "Memo2");
  Button3 = Named(new QPushButton(this), "Button3");
  Button4 = Named(new QPushButton(this), "Button4");
  Button5 = Named(new QPushButton(this), "Button5");
  // They stay connected in wire, so calling their slots still works while they are hidden.
  for (QPushButton* b : {Button3, Button4, Button5}) b->hide();

  auto* left = new QVBoxLayout;
  left->addWidget(PageControl1, 1);
  left->addWidget(GroupBox1);
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(AllCheck);
  listButtons->addWidget(AllUnCheck);
  listButtons->addStretch();
  listButtons->addWidget(btnDelMarc);
  auto* listSide = new QWidget(this);
  auto* listLayout = new QVBoxLayout(listSide);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addLayout(listButtons);
  listLayout->addWidget(StringGrid1, 1);
  auto* right = new QSplitter(Qt::Vertical, this);
  right->addWidget(listSide);
  right->addWidget(Memo2);
  // The list side gets three parts of the splitter's height and the record viewer one.
  right->setStretchFactor(0, 3);
  right->setStretchFactor(1, 1);
  auto* root = new QHBoxLayout(this);
  root->addLayout(left, 0);
  root->addWidget(right, 1);
  // The fixed widths keep the left column steady; the root layout's stretch of 1 gives all spare
  // width to the splitter.
  PageControl1->setFixedWidth(430);
  GroupBox1->setFixedWidth(430);

  wire();
  FormCreate();
}

TfrmMarcDown_rk::~TfrmMarcDown_rk() = default;

// The page is made without a parent; addTab in the constructor reparents it to the tab widget.
QWidget* TfrmMarcDown_rk::buildDetailPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setVerticalSpacing(4);
  Edit1 = Named(new QLineEdit(page), "Edit1");
  Edit2 = Named(new QLineEdit(page), "Edit2");
  Edit3 = Named(new QLineEdit(page), "Edit3");
  Edit4 = Named(new QLineEdit(page), "Edit4");
  Edit5 = Named(new QLineEdit(page), "Edit5");
  // Typing is capped at 4 characters here and at 8 in Edit7.
  Edit5->setMaxLength(4);
  Edit7 = Named(new QLineEdit(page), "Edit7");
  Edit7->setMaxLength(8);
  ComboBox2 = Named(new QComboBox(page), "ComboBox2");
  ComboBox2->addItems({QStringLiteral("국내(1)"), QStringLiteral("해외(2)")});
  Button2 = Named(new QPushButton(QStringLiteral("검색"), page), "Button2");
  Memo5 = Named(new QPlainTextEdit(page), "Memo5");
  Memo5->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The query log gives up its room first, so that the window fits a laptop screen below the strip.
  Memo5->setMinimumHeight(36);
  AddField(grid, 0, 0, QStringLiteral("ISBN"), Edit1);
  AddField(grid, 1, 0, QStringLiteral("서명"), Edit2);
  AddField(grid, 2, 0, QStringLiteral("저자"), Edit3);
  AddField(grid, 3, 0, QStringLiteral("출판사"), Edit4);
  AddField(grid, 4, 0, QStringLiteral("출판년"), Edit5);
  AddField(grid, 5, 0, QStringLiteral("작업일"), Edit7);
  AddField(grid, 6, 0, QStringLiteral("구분"), ComboBox2);
  // The button sits under the fields in the second column, and the log spans both columns in the
  // only stretching row.
  grid->addWidget(Button2, 7, 1);
  grid->addWidget(Memo5, 8, 0, 1, 2);
  grid->setRowStretch(8, 1);
  return page;
}

// Memo1 takes the ISBNs to look for and Memo3 collects those that found nothing. Each count label
// starts at "0" and is kept current by Memo1Change, Memo3Change and Button1Click.
QWidget* TfrmMarcDown_rk::buildIsbnPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  Memo1 = Named(new QPlainTextEdit(page), "Memo1");
  Memo3 = Named(new QPlainTextEdit(page), "Memo3");
  Label2 = Named(new QLabel(QStringLiteral("0"), page), "Label2");
  Label18 = Named(new QLabel(QStringLiteral("0"), page), "Label18");
  Label4 = Named(new QLabel(QStringLiteral("0"), page), "Label4");
  Button1 = Named(new QPushButton(QStringLiteral("검색"), page), "Button1");
  grid->addWidget(Caption(QStringLiteral("검색대상 ISBN"), page), 0, 0, 1, 2);
  grid->addWidget(Caption(QStringLiteral("미검색 ISBN"), page), 0, 2, 1, 2);
  grid->addWidget(Memo1, 1, 0, 1, 2);
  grid->addWidget(Memo3, 1, 2, 1, 2);
  grid->addWidget(Caption(QStringLiteral("isbn count"), page), 2, 0);
  grid->addWidget(Label2, 2, 1);
  grid->addWidget(Caption(QStringLiteral("No search isbn"), page), 2, 2);
  grid->addWidget(Label18, 2, 3);
  grid->addWidget(Caption(QStringLiteral("marc Count"), page), 3, 0);
  grid->addWidget(Label4, 3, 1);
  grid->addWidget(Button1, 3, 3);
  grid->setRowStretch(1, 1);
  return page;
}

QGroupBox* TfrmMarcDown_rk::buildOptions() {
  auto* box = Named(new QGroupBox(QStringLiteral("다운로드 옵션"), this), "GroupBox1");
  auto* v = new QVBoxLayout(box);
  CheckBox1 = Named(new QCheckBox(QStringLiteral("다운로드할때 040 Tag의 작성자 추가/수정"), box), "CheckBox1");
  Edit6 = Named(new QLineEdit(box), "Edit6");
  // The caption is wider than the group: it goes on two lines.
  CheckBox3 = Named(new QCheckBox(QStringLiteral("등록번호옵션(049Tag 체크할 경우엔 필수로\n기관코드와 제어번호가 있어야한다."), box),
                    "CheckBox3");
  // The registration list is held between 40 and 90 pixels high, so the options group keeps a
  // bounded height.
  Memo4 = Named(new QPlainTextEdit(box), "Memo4");
  Memo4->setMinimumHeight(40);
  Memo4->setMaximumHeight(90);
  del020Tag = Named(new QCheckBox(QStringLiteral("020 Tag isbn 을 빼고 다운로드하기"), box), "del020Tag");
  BtnMarcDown = Named(new QPushButton(QStringLiteral("다운로드"), box), "BtnMarcDown");
  auto* agency = new QHBoxLayout;
  agency->addWidget(CheckBox1);
  agency->addWidget(Edit6, 1);
  v->addLayout(agency);
  v->addWidget(CheckBox3);
  v->addWidget(Caption(QStringLiteral("기관코드 | 등록번호 | ISBN   (값이 없으면 \"-\"로 표기)"), box));
  auto* codeNote = Caption(QStringLiteral("(기관코드는 기본2자리 이상이다. 예) 7 일 경우 '07'로 표기)"), box);
  codeNote->setWordWrap(true);
  v->addWidget(codeNote);
  v->addWidget(Memo4);
  v->addWidget(del020Tag);
  v->addWidget(BtnMarcDown, 0, Qt::AlignRight);
  return box;
}

// The grid's click shows the row's record in Memo2, and a double click opens the editor. The
// lambdas drop the signal arguments that the handlers do not take.
void TfrmMarcDown_rk::wire() {
  connect(Button2, &QPushButton::clicked, this, &TfrmMarcDown_rk::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TfrmMarcDown_rk::Button1Click);
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TfrmMarcDown_rk::Memo1Change);
  connect(Memo3, &QPlainTextEdit::textChanged, this, &TfrmMarcDown_rk::Memo3Change);
  connect(AllCheck, &QPushButton::clicked, this, &TfrmMarcDown_rk::AllCheckClick);
  connect(AllUnCheck, &QPushButton::clicked, this, &TfrmMarcDown_rk::AllUnCheckClick);
  connect(StringGrid1, &Grid::cellClicked, this, [this](int row, int) { StringGrid1Click(row); });
  connect(StringGrid1, &Grid::cellDoubleClicked, this, [this](int, int) { StringGrid1DblClick(); });
  connect(btnDelMarc, &QPushButton::clicked, this, &TfrmMarcDown_rk::btnDelMarcClick);
  connect(CheckBox1, &QCheckBox::clicked, this, &TfrmMarcDown_rk::CheckBox1Click);
  connect(BtnMarcDown, &QPushButton::clicked, this, &TfrmMarcDown_rk::BtnMarcDownClick);
  connect(Button3, &QPushButton::clicked, this, &TfrmMarcDown_rk::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TfrmMarcDown_rk::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TfrmMarcDown_rk::Button5Click);
  // The agency name is written in capitals, as it is typed.
  UpperCaseInput(Edit6);
}

// The column order here must match the Col enumeration that all cell reads use.
void TfrmMarcDown_rk::FormCreate() {
  StringGrid1->setColumns({QStringLiteral("No"), QStringLiteral("chk"), QStringLiteral("Sno"), QStringLiteral("ISBN"),
                           QStringLiteral("SRH_ISBN"), QStringLiteral("marcStr")});
  StringGrid1->resetRows();
  StringGrid1->setColumnWidth(kNo, 40);
  StringGrid1->setColumnWidth(kChk, 40);
  StringGrid1->setColumnWidth(kSno, 70);
  StringGrid1->setColumnWidth(kIsbn, 120);
  StringGrid1->setColumnWidth(kSrhIsbn, 120);
  StringGrid1->setColumnWidth(kMarcStr, 420);
  Edit7->setText(QStringLiteral("20141110"));
  ComboBox2->setCurrentIndex(0);
  // Only one of the pair is visible at a time; with nothing marked yet, "select all" is the one
  // shown.
  AllUnCheck->hide();
  // Called directly to bring Edit6's enabled state and both count labels into line with the
  // initial widget state.
  CheckBox1Click();
  Memo1Change();
  Memo3Change();
}

// Filters are separated by ";;", as Qt file dialogs expect.
QString TfrmMarcDown_rk::SaveFilter() {
  return QStringLiteral("MRC(*.mrc);;MAC(*.mac);;TEXT(*.txt);;All Files(*.*)");
}

// ---- the list ----

bool TfrmMarcDown_rk::isMarked(int row) const { return StringGrid1->cell(row, kChk) == QLatin1String("1"); }

// Rows come back in ascending order, which the download keeps and numbers from.
QList<int> TfrmMarcDown_rk::markedRows() const {
  QList<int> out;
  for (int r = 0; r < StringGrid1->rowCount(); ++r)
    if (isMarked(r)) out << r;
  return out;
}

// An unmark writes an empty string rather than "0", matching what isMarked and the delegate test.
// The repaint draws the new boxes at once.
void TfrmMarcDown_rk::setAllMarks(bool marked) {
  for (int r = 0; r < StringGrid1->rowCount(); ++r)
    StringGrid1->setCell(r, kChk, marked ? QStringLiteral("1") : QString());
  StringGrid1->viewport()->repaint();
}

// The buttons swap after each use, so the visible one always does the opposite of the last action.
void TfrmMarcDown_rk::AllCheckClick() {
  setAllMarks(true);
  AllCheck->hide();
  AllUnCheck->show();
}

void TfrmMarcDown_rk::AllUnCheckClick() {
  setAllMarks(false);
  AllUnCheck->hide();
  AllCheck->show();
}

// Any row outside the grid, or any other column, is ignored.
void TfrmMarcDown_rk::StringGridClick2(int row, int col) {
  if (col != kChk || row < 0 || row >= StringGrid1->rowCount()) return;
  StringGrid1->setCell(row, kChk, isMarked(row) ? QString() : QStringLiteral("1"));
  StringGrid1->viewport()->repaint();
}

// The new row goes in after the current one; if currentRowIndex gives -1, 0 results and the row
// goes first. The column is clamped to at least 0 for the same case.
void TfrmMarcDown_rk::AddRow() {
  const int at = StringGrid1->currentRowIndex() + 1;
  StringGrid1->insertRow(at);
  StringGrid1->setCurrentCell(at, std::max(0, StringGrid1->currentCol()));
}

// A negative index means no current row, and nothing is removed.
void TfrmMarcDown_rk::DelRow() {
  const int r = StringGrid1->currentRowIndex();
  if (r >= 0) StringGrid1->removeRow(r);
}

// A new search drops both maps, so state read and own deletions never carry over to a different
// listing.
void TfrmMarcDown_rk::beginList() {
  StringGrid1->beginListing();
  listed_.clear();
  deletedHere_.clear();
}

// Columns are filled in Col order: a 1-based No, an empty mark, number, ISBN, searched ISBN and
// the record.
void TfrmMarcDown_rk::listRow(const FoundRow& found) {
  // The state read is kept, not the record a second time.
  if (!listed_.contains(found.no)) listed_.insert(found.no, FoundRow{found.no, {}, {}, {}, found.read, found.searchRead});
  const int r = StringGrid1->listingRow();
  StringGrid1->setCells(r, 0, {QString::number(r + 1), QString(), found.no, found.isbn, found.searched, found.record});
}

// Memo2 always shows the record text of the row last clicked.
void TfrmMarcDown_rk::StringGrid1Click(int row) { SetMemoText(Memo2, StringGrid1->cell(row, kMarcStr)); }

void TfrmMarcDown_rk::StringGrid1DblClick() {
  // The editor takes its record from the work bench's current row, as it does wherever it is opened.
  TfrmMakeMarc::CreateForRow(frmMarcDown.data(), QSize(899, 640));
}

// ---- searches ----

void TfrmMarcDown_rk::Button2Click() {
  // The second argument is true only for the second combo entry (해외).
  const DetailQuery q = DetailQuery::trimmed(
      {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(), Edit7->text()},
      ComboBox2->currentIndex() == 1);
  if (q.empty()) {
    Dialogs::message(QStringLiteral("검색할 검색어를 최소 1개이상  입력하세요."));
    return;
  }
  // The list is opened before the query; the scope guard closes it even when the query throws
  // inside actReported.
  beginList();
  actReported([&] {
    const auto end = qScopeGuard([this] { StringGrid1->endListing(-1, false); });
    const QList<FoundRow> rows = SQLConnection1.run([&](SqlConnection& c) {
      // The statement is appended before it runs, so the log keeps one entry per search, including
      // those that fail.
      Memo5->appendPlainText(DetailStatement(q).logText());
      return DetailRows(c, q);
    });
    for (const FoundRow& r : rows) listRow(r);
  });
}

// Blank input stops here, before the grid is emptied.
void TfrmMarcDown_rk::Button1Click() {
  const QStringList lines = SplitLines(MemoText(Memo1));
  if (lines.isEmpty()) {
    Dialogs::message(QStringLiteral("검색할 Isbn을 입력하세요."));
    return;
  }
  beginList();
  // The marc count restarts with each list search.
  Label4->setText(QStringLiteral("0"));
  // The connection first: a server that is not there is told before the list is worked through.
  if (!actReported([&] { SQLConnection1.open(); })) {
    // beginList has already opened the listing, so it must be closed on this early exit too.
    StringGrid1->endListing(-1, false);
    return;
  }
  BatchRun batch(this);
  batch.run(
      static_cast<int>(lines.size()),
      [&](BatchRun& b) {
        // The guard closes the listing when the batch body ends, whether it runs to the end or
        // leaves by an exception.
        const auto end = qScopeGuard([this] { StringGrid1->endListing(-1, false); });
        for (int i = 0; i < lines.size(); ++i) {
          b.row(i);
          const QString isbn = Trim(lines[i]);
          // A blank line is no ISBN: nothing to look for, nothing missing.
          if (isbn.isEmpty()) continue;
          const QList<FoundRow> rows = SQLConnection1.run([&](SqlConnection& c) { return IsbnRows(c, isbn); });
          // An ISBN that finds nothing is appended to what Memo3 already holds; its textChanged
          // signal runs Memo3Change, which updates Label18.
          if (rows.isEmpty()) Memo3->appendPlainText(isbn);
          for (const FoundRow& r : rows) {
            listRow(r);
            // The label follows the grid after each listed row. The repaint shows it while the
            // loop still runs.
            Label4->setText(QString::number(StringGrid1->listedCount()));
            Label4->repaint();
          }
          b.done();
        }
      },
      [](const BatchTally& t) { return t.error; });
}

void TfrmMarcDown_rk::Memo1Change() { Label2->setText(QString::number(SplitLines(MemoText(Memo1)).size())); }

void TfrmMarcDown_rk::Memo3Change() {
  Label18->setText(QString::number(SplitLines(MemoText(Memo3)).size()));
  // Repainted at once, since this also runs from inside the list search's loop.
  Label18->repaint();
}

// ---- deleting ----

void TfrmMarcDown_rk::btnDelMarcClick() {
  // The confirmation defaults to No, so Enter alone deletes nothing.
  if (!Dialogs::questionDefaultNo(QStringLiteral("삭제할까요?."))) return;
  const QList<int> rows = markedRows();
  QStringList numbers;
  for (int r : rows)
    if (!Trim(StringGrid1->cell(r, kSno)).isEmpty()) numbers << StringGrid1->cell(r, kSno);
  if (numbers.isEmpty()) {
    Dialogs::message(QStringLiteral("선택한 아이템이 없습니다."));
    return;
  }
  const QString failed = QStringLiteral("삭제중 에러발생. Data확인요망-");
  // The connection is opened on its own first, so a failure is shown with the same error prefix
  // and nothing is attempted.
  if (!act([&] { SQLConnection1.open(); }, {}, failed + QStringLiteral("%1"))) return;
  QList<FoundRow> marked;
  for (const QString& no : numbers) {
    // Gone by this window's own deletion: nothing to delete, and no other station to name.
    if (deletedHere_.contains(Trim(no))) continue;
    // A row no search filled (AddRow's) holds no state read: its record, if stored, is asked about.
    FoundRow row = listed_.value(Trim(no));
    // A missing key gives an empty FoundRow, so the number is set explicitly in every case.
    row.no = Trim(no);
    marked << row;
  }
  FormEdit::RowsOutcome out;
  if (!act([&] { out = SQLConnection1.run([&](SqlConnection& c) { return DeleteRecords(c, marked, FormEdit::AskTheClerk()); }); },
           {}, failed + QStringLiteral("%1")))
    return;
  // out.stored holds indices into marked, so each deleted number is recorded and skipped by later
  // deletions from this list.
  for (int i : out.stored) deletedHere_.insert(marked[i].no);
  const int deleted = static_cast<int>(out.stored.size());
  // The total counts each number once; marking numbers A, A and B gives 3 numbers but a total of
  // 2.
  QStringList meant = numbers;
  meant.removeDuplicates();
  QString done;
  // A count message appears when anything was deleted or declined. The "not in the DB" message
  // appears only when nothing was deleted or declined and no other station is named.
  if (deleted > 0 || !out.declined.isEmpty())
    done = StoredRows::DoneText(QStringLiteral("삭제완료"), deleted, meant.size(), QStringLiteral("삭제"));
  else if (out.goneText.isEmpty())
    done = QStringLiteral("선택한 마크가 DB에 없습니다. 이미 삭제되었는지 확인하세요.");
  // Records another station deleted meanwhile are named, not counted as deleted here.
  if (!out.goneText.isEmpty()) done += (done.isEmpty() ? QString() : QStringLiteral("\r\n")) + out.goneText;
  Dialogs::message(done);
}

// ---- the download ----

void TfrmMarcDown_rk::CheckBox1Click() { EnableByTick(Edit6, CheckBox1->isChecked()); }

// The options are read from the widgets once, and that one snapshot is used for the whole
// download.
void TfrmMarcDown_rk::BtnMarcDownClick() {
  DownloadOptions o;
  o.agency = CheckBox1->isChecked();
  o.agencyName = Trim(Edit6->text());
  o.regNo = CheckBox3->isChecked();
  o.regLines = SplitLines(MemoText(Memo4));
  o.drop020 = del020Tag->isChecked();
  // With the 040 box unticked the message only informs, and the download goes on; ticked with an
  // empty name, it stops and focuses Edit6.
  if (!o.agency) {
    Dialogs::message(QStringLiteral("마크작성기관 수정하시고 싶으시면 040 Tag에 입력해주세요."));
  } else if (o.agencyName.isEmpty()) {
    Dialogs::message(QStringLiteral("040 Tag에 체크할 경우 반드시 작성자이름을 넣어주세요."));
    Edit6->setFocus();
    return;
  }
  const QList<int> rows = markedRows();
  // The registration-list check applies only when rows are marked; with no marks the "No items
  // selected" message below is reached instead.
  if (o.regNo && o.regLines.isEmpty() && !rows.isEmpty()) {
    Dialogs::message(QStringLiteral("등록번호에는 반드시 기관코드와 등록번호가 있어야 합니다."));
    return;
  }
  QList<DownloadRow> marked;
  for (int r : rows) {
    // A row without a record has nothing to write.
    if (StringGrid1->cell(r, kMarcStr).isEmpty()) continue;
    // r + 1 is the No shown in the grid, so reports can name rows as the user sees them.
    marked << DownloadRow{r + 1, StringGrid1->cell(r, kSno), StringGrid1->cell(r, kMarcStr),
                          StringGrid1->cell(r, kSrhIsbn)};
  }
  if (marked.isEmpty()) {
    Dialogs::message(QStringLiteral("No items selected"));
    return;
  }
  DownloadFile file;
  // If BuildDownload throws, the error is reported and nothing further is asked.
  if (!actReported([&] { file = BuildDownload(marked, o); })) return;
  // Records that cannot be read are not written; with none left there is no file to offer.
  if (file.written == 0) {
    Dialogs::message(DownloadReport(file));
    return;
  }
  // The suggested name is built from the current time; the extension is added when the chosen path
  // has none.
  QString path = Dialogs::saveFileName(QString(), DefaultFileName(Clock::now()), SaveFilter());
  if (path.isEmpty()) return;
  path = WithDefaultExtension(path);
  // An existing file is replaced only after a confirmation that defaults to No.
  if (QFileInfo::exists(path) && !Dialogs::questionDefaultNo(QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?"))) return;
  // The report comes after the write, so it is shown only when writing did not throw.
  actReported([&] {
    WholeFile::write(path, file.bytes);
    Dialogs::message(DownloadReport(file));
  });
}

// ---- the batch forms ----

// The batch forms act on the work bench's rows, not on this list: they open as the work bench opens
// them, while it is open.
void TfrmMarcDown_rk::Button3Click() {
  if (frmMarcDown) frmMarcDown->AdvGlassButton1Click();
}

void TfrmMarcDown_rk::Button4Click() {
  if (frmMarcDown) frmMarcDown->AdvGlassButton2Click();
}

void TfrmMarcDown_rk::Button5Click() {
  if (frmMarcDown) frmMarcDown->AdvGlassButton3Click();
}

// This window's digit filter is the work bench's; the Edit7 and Edit8 filters in the class come
// here as well.
bool TfrmMarcDown_rk::Edit5KeyPress(QChar key) { return TfrmMarcDown::Edit5KeyPress(key); }
