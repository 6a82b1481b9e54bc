/*
 * The Aladin search window: it builds the result grid, the command row and a hidden panel that
 * picks held books lacking details, then connects them to their handlers. A run starts in
 * Button2Click, which takes the ISBN or word list from the memo the base form's mode picks and
 * passes a source from AladinSearchLogic to startRun. Results reach AdvColumnGrid1 through
 * resultGrid, and itemSearched counts them. The grid can then be saved into the catalogue row by
 * row, filled from a workbook, or written out as XLS or as an xlsx in a temporary folder.
 */
#include "webextract/AladinSearch.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DM.h"
#include "app/FetchJob.h"
#include "app/GlobalVar.h"
#include "app/RadioGroup.h"
#include "app/StoredRows.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "platform/SheetWriter.h"
#include "platform/TextUtil.h"
#include "webextract/AladinSearchLogic.h"
#include "webextract/CoverPreview.h"

// A QPointer, so it becomes null by itself when the window is destroyed.
QPointer<TfrmAladinSearch> frmAladinSearch;

using namespace AladinSearch;

namespace {
// Memo contents as a list of lines, as SplitLines cuts them; both the search and the Label7
// counter use this split.
QStringList Lines(const QPlainTextEdit* memo) { return SplitLines(memo->toPlainText()); }
// The AdminLevel value that shows the save and workbook-load buttons.
constexpr int kAdminTag = 9;
}  // namespace

// The four captions go to the base form as the search fields: title, isbn, publisher and author.
TfrmAladinSearch::TfrmAladinSearch(QWidget* parent)
    : TBookSearchForm({QStringLiteral("서명"), QStringLiteral("isbn"), QStringLiteral("출판사"), QStringLiteral("저자")},
                      parent) {
  setWindowTitle(QStringLiteral("가격, 목차, ISBN 추출"));
  resize(1300, 868);
  // The order matters: buildLayout and wire use the pointers buildControls and buildSelection set,
  // and applyRights runs last, once the buttons it hides exist.
  buildControls();
  buildSelection();
  buildLayout();
  wire();
  FormCreate();
  applyRights();
}

void TfrmAladinSearch::buildControls() {
  // The two ISBN columns are set as text columns, and resetRows runs before the widths are set.
  Grid* g = AdvColumnGrid1 = new Grid(this);
  g->setColumns(GridTitles());
  g->setEditable(true);
  g->setTextColumns({kIsbn, kIsbn13});
  g->resetRows();
  g->setColumnWidth(kNo, 40);
  g->setColumnWidth(kIsbn, 95);
  g->setColumnWidth(kIsbn13, 110);
  g->setColumnWidth(kTitle, 200);
  g->setColumnWidth(kDescription, 160);
  g->setColumnWidth(kToc, 160);
  g->setColumnWidth(kCover, 160);
  g->setColumnWidth(kCategoryName, 200);

  // Each button gets the form as its parent, so Qt deletes it along with the window.
  auto button = [this](const QString& caption) { return new QPushButton(caption, this); };
  AdvGlassButton1 = button(QStringLiteral("가격,목차,isbn 추출실행"));
  AdvGlassButton2 = button(QStringLiteral("데이타 저장"));
  AdvGlassButton3 = button(QStringLiteral("엑셀자료 Load"));
  Button22 = button(QStringLiteral("엑셀다운"));
  Button21 = button(QStringLiteral("EXCEL다운"));
  Label2 = new QLabel(this);
  AdvProgressBar1 = new QProgressBar(this);
  // ReadWorkbook shows this bar while it reads and hides it again when it ends.
  AdvProgressBar1->hide();
  // Hidden from the start, and nothing here shows them.
  for (QWidget* w : {static_cast<QWidget*>(Button10), static_cast<QWidget*>(Button11), static_cast<QWidget*>(Button14),
                     static_cast<QWidget*>(Button15), static_cast<QWidget*>(Button21), static_cast<QWidget*>(Memo3)})
    w->hide();
}

void TfrmAladinSearch::buildSelection() {
  // The panel is built hidden; its Button20 query fills Memo1 with ISBNs.
  GroupBox1 = new QGroupBox(QStringLiteral("국내도서 상세정보 검색(Null 값)"), this);
  ComboBox2 = new QComboBox(GroupBox1);
  ComboBox2->addItems(KindItems());
  ComboBox2->setCurrentIndex(0);
  // Both pickers start at today's date. An untouched range therefore asks for date_in from today
  // to today, which means rows registered today only.
  auto picker = [this] {
    auto* d = new QDateEdit(Clock::now().date(), GroupBox1);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
  };
  DateTimePicker1 = picker();
  DateTimePicker2 = picker();
  auto box = [this](const QString& caption) { return new QCheckBox(caption, GroupBox1); };
  CheckBox1 = box(QStringLiteral("책소개"));
  CheckBox2 = box(QStringLiteral("저자소개"));
  CheckBox3 = box(QStringLiteral("역자소개"));
  CheckBox4 = box(QStringLiteral("서평"));
  CheckBox5 = box(QStringLiteral("본문발췌"));
  CheckBox6 = box(QStringLiteral("작가의말"));
  CheckBox7 = box(QStringLiteral("목차없는것만"));
  CheckBox8 = box(QStringLiteral("페이지"));
  Button20 = new QPushButton(QStringLiteral("검색"), GroupBox1);

  auto* grid = new QGridLayout(GroupBox1);
  grid->addWidget(ComboBox2, 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("데이타등록기간  설정"), GroupBox1), 1, 0, 1, 2);
  grid->addWidget(DateTimePicker1, 2, 0);
  grid->addWidget(DateTimePicker2, 2, 1);
  const QList<QCheckBox*> boxes{CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8};
  // The eight boxes go two per row from grid row 3: i=0 to (3,0), i=1 to (3,1), up to i=7 at
  // (6,1). That leaves row 7 for Button20.
  for (int i = 0; i < boxes.size(); ++i) grid->addWidget(boxes.at(i), 3 + i / 2, i % 2);
  grid->addWidget(Button20, 7, 0, 1, 2);
  GroupBox1->hide();
}

// From top to bottom: mode selector and status, the command row, the lists beside the selection
// panel, the counters, the gauge, the workbook bar, and last the grid, whose stretch of 1 takes
// the remaining height.
void TfrmAladinSearch::buildLayout() {
  auto* top = new QHBoxLayout;
  top->addWidget(RadioGroup1);
  top->addWidget(Label2, 1);

  auto* commands = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(AdvGlassButton1), static_cast<QWidget*>(AdvGlassButton2),
                     static_cast<QWidget*>(AdvGlassButton3), static_cast<QWidget*>(Button22),
                     static_cast<QWidget*>(Button13), static_cast<QWidget*>(Button18),
                     static_cast<QWidget*>(new QPushButton(QStringLiteral("검색목록 Clear"), this)),
                     static_cast<QWidget*>(Button10), static_cast<QWidget*>(Button11), static_cast<QWidget*>(Button14),
                     static_cast<QWidget*>(Button15), static_cast<QWidget*>(Button21)})
    commands->addWidget(w);
  commands->addStretch();

  auto* listsAndSelection = new QHBoxLayout;
  // The list column gets stretch 1, so it widens while GroupBox1 and Memo3 keep their own size.
  listsAndSelection->addLayout(buildLists(QStringLiteral("미검색목록"), nullptr, nullptr), 1);
  listsAndSelection->addWidget(GroupBox1);
  listsAndSelection->addWidget(Memo3);
  QHBoxLayout* counters = buildCounters(QStringLiteral("검색결과"), QStringLiteral("알라딘 미검색"));

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(commands);
  root->addLayout(listsAndSelection);
  root->addLayout(counters);
  root->addWidget(Gauge1);
  root->addWidget(AdvProgressBar1);
  root->addWidget(AdvColumnGrid1, 1);

}

void TfrmAladinSearch::wire() {
  // The extract button starts the search run through Button2Click.
  connect(AdvGlassButton1, &QPushButton::clicked, this, &TfrmAladinSearch::Button2Click);
  connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmAladinSearch::AdvGlassButton2Click);
  connect(AdvGlassButton3, &QPushButton::clicked, this, &TfrmAladinSearch::AdvGlassButton3Click);
  connect(Button22, &QPushButton::clicked, this, &TfrmAladinSearch::Button22Click);
  connect(Button21, &QPushButton::clicked, this, &TfrmAladinSearch::Button21Click);
  connect(Button20, &QPushButton::clicked, this, &TfrmAladinSearch::Button20Click);
  connect(CheckBox7, &QCheckBox::clicked, this, &TfrmAladinSearch::CheckBox7Click);
  // Any edit of the ISBN memo, typed or set by Button20, refreshes the count in Label7.
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TfrmAladinSearch::Memo1Change);
  connect(AdvColumnGrid1, &Grid::cellClicked, this, &TfrmAladinSearch::AdvColumnGrid1Click);
}

void TfrmAladinSearch::applyRights() {
  int level = 0;
  // The text must parse as an integer equal to 9. Empty or non-numeric text hides both buttons.
  const bool admin = TryStrToInt(LoginContext.AdminLevel, level) && level == kAdminTag;
  AdvGlassButton2->setVisible(admin);
  AdvGlassButton3->setVisible(admin);
}

Grid* TfrmAladinSearch::resultGrid() const { return AdvColumnGrid1; }

// Adds one to the number Label24 shows. A label that does not parse counts as 0 because toInt
// returns 0, so the count restarts at 1.
void TfrmAladinSearch::itemSearched(int) { Label24->setText(QString::number(Label24->text().toInt() + 1)); }

void TfrmAladinSearch::Memo1Change() { Label7->setText(QString::number(Lines(Memo1).size())); }

void TfrmAladinSearch::Button2Click() {
  // A click while a run is going does nothing; resetRun clears the previous run before the list is
  // read.
  if (isRunning()) return;
  resetRun();
  const bool isbn = isbnMode();
  const QStringList lines = Lines(isbn ? Memo1 : Memo4);
  if (lines.isEmpty()) {
    Dialogs::message(isbn ? QStringLiteral("검색할 isbn이 없슴") : QStringLiteral("검색할 검색어가 없습니다."));
    return;
  }
  Config config;
  // The settings are read inside act; when it reports failure, no run starts.
  if (!act([&] { config = ConfigFromSettings(); })) return;
  const int mode = RadioGroup1->itemIndex();
  // itemIndex can be -1 when no mode is picked. max turns that into 0, and queryType sends any
  // mode other than publisher or author as a title search.
  startRun(isbn ? IsbnSource(config, resultSink()) : WordSource(config, Mode(std::max(mode, 0)), resultSink()), lines);
}

void TfrmAladinSearch::AdvColumnGrid1Click(int row, int col) {
  // Only clicks on a cover cell open the preview; the header's negative row is ignored. The cell
  // holds the cover address that LookupCells took from the answer.
  if (col != kCover || row < 0) return;
  TCoverPreview::Show(AdvColumnGrid1->cell(row, kCover));
}

void TfrmAladinSearch::AdvGlassButton2Click() {
  if (!Dialogs::question(QStringLiteral("저장?"))) {
    Dialogs::message(QStringLiteral("사용자 취소를 했습니다."));
    return;
  }
  // Panel1 names the row being saved while the loop runs.
  Panel1->show();
  Grid* g = AdvColumnGrid1;
  // What the statements did, so that the end says it: a book found in the catalogue is never stored a
  // second time, and a row without an ISBN is named, not passed over unseen.
  int meant = 0, changed = 0;
  QList<int> noIsbn;
  {
    Loop loop(this);
    // Blank rows are passed over. Each saved row turns green while it is written and back to white
    // after. r+1 goes to the save as the 1-based row named in cell errors.
    for (int r = 0; r < g->rowCount(); ++r) {
      if (g->rowIsBlank(r)) continue;
      g->selectRow(r);
      g->setRowColor(r, QColor(0x00, 0xff, 0x00));
      Panel1->setText(QString::number(r + 1) + QStringLiteral(" 번째 저장..ISBN : ") + g->cell(r, kIsbn13));
      Panel1->repaint();
      try {
        switch (SaveCatalogueRow(Db(), LoginContext, g->rowTexts(r), Clock::now(), r + 1)) {
          case Saved::Skipped:
          // Rows with an empty ISBN13 cell and rows whose key is neither 10 nor 13 characters both
          // end up in the one no-ISBN list.
          case Saved::NoIsbn: noIsbn << r; break;
          case Saved::Inserted:
          case Saved::CategoriesFilled: ++changed, ++meant; break;
          case Saved::Present: ++meant; break;
        }
      } catch (const std::exception& e) {
        // A failed row counts as meant but not changed. Its error is shown and the loop goes on to
        // the next row. Example: one insert, one book already present and one failure give changed
        // 1 and meant 3.
        ++meant;
        Dialogs::error(QStringLiteral("처리실패.") + QStringLiteral("\r\r") + ExceptionMessage(e));
      }
      g->setRowColor(r, QColor(Qt::white));
      // When yield returns false, the method returns at once; rows already written stay in the
      // catalogue.
      if (!loop.yield()) return;
    }
  }
  Panel1->hide();
  // The status is one line.
  Label2->setText(
      StoredRows::DoneText(QStringLiteral("업데이트 완료"), changed, meant).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
  if (!noIsbn.isEmpty())
    Dialogs::message(
        QStringLiteral("ISBN13이 없어 저장하지 않은 행 %1건: %2").arg(noIsbn.size()).arg(StoredRows::RangesText(noIsbn)));
}

void TfrmAladinSearch::AdvGlassButton3Click() {
  const QString file = Dialogs::openFileName(QString(), QString(),
                                              QStringLiteral("Text Files[*.txt] (*.txt);;All Files[*.*] (*)"));
  // An empty name means the dialog was cancelled.
  if (file.isEmpty()) return;
  ReadWorkbook(file);
}

void TfrmAladinSearch::ReadWorkbook(const QString& fileName) {
  // The row counter in Label8 is set to "0" before the read. A failed or refused workbook
  // therefore leaves Button21 with nothing to export.
  AdvProgressBar1->setValue(0);
  AdvProgressBar1->show();
  Grid* g = AdvColumnGrid1;
  // Whatever the grid held goes first: a workbook that stops or is refused leaves no earlier list to save.
  g->resetRows();
  Label8->setText(QStringLiteral("0"));
  try {
    Loop loop(this);
    const SheetReader sheet(fileName);
    // The used rows, but none past the last holding an ISBN or a title.
    const int rows = sheet.lineRowCount({kIsbn, kTitle}, kIsbn, kPage);
    g->clearRows();
    g->setCheckColumn(true, false);
    // Sheet row 1 is the heading, so rows 2 to rows are copied and the bar runs from 0 to rows-1.
    // Example: rows 5 gives four grid rows and a range of 0..4. With only the heading, max keeps
    // the range at 0..1 rather than 0..0.
    AdvProgressBar1->setRange(0, std::max(rows - 1, 1));
    for (int r = 2; r <= rows; ++r) {
      const int row = g->addRow();
      g->setChecked(row, false);
      // Sheet column c goes into grid column c for every column from kIsbn to kPage, so the sheet
      // must follow the grid's layout.
      for (int c = kIsbn; c <= kPage; ++c) g->setCell(row, c, sheet.cell(r, c));
      AdvProgressBar1->setValue(r - 1);
      if (!loop.yield()) return;
    }
    // A sheet with no data rows puts back the grid's empty state.
    if (g->rowCount() == 0) g->resetRows();
  } catch (const std::exception& e) {
    AdvProgressBar1->hide();
    // The rows read before the failure are no whole list: none is left to be saved as if it were.
    g->resetRows();
    Dialogs::error(SheetCancelMessage(ExceptionMessage(e)));
    return;
  }
  // A grid that holds only its single blank row counts as 0 rows.
  Label8->setText(QString::number(g->rowIsBlank(0) && g->rowCount() == 1 ? 0 : g->rowCount()));
  AdvProgressBar1->hide();
}

void TfrmAladinSearch::Button22Click() {
  QString file = Dialogs::saveFileName(QString(), QString(), QStringLiteral("Xls (*.xls)"));
  if (file.isEmpty()) return;
  // A name with any suffix is kept as typed; only a bare name gets ".xls".
  if (QFileInfo(file).suffix().isEmpty()) {
    file += QStringLiteral(".xls");
    // The dialog asked about the name as typed, not about this one.
    if (QFileInfo::exists(file) && !Dialogs::questionDefaultNo(QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?")))
      return;
  }
  act([&] { AdvColumnGrid1->writeXls(file); }, QStringLiteral("저장완료"));
}

void TfrmAladinSearch::Button21Click() {
  // Nothing is exported while Label8 reads "0", which is the state before a workbook is loaded and
  // after a failed load.
  if (Label8->text() == QStringLiteral("0")) return;
  Panel1->setText(QStringLiteral("알라딘 목록을 Excel로 받는 중..."));
  Panel1->show();
  act([&] {
    // The heading row comes first, then every grid row. The two ISBN columns are written as text,
    // and the file opens in the desktop's handler for xlsx.
    QList<QStringList> rows{AdvColumnGrid1->titles()};
    for (int r = 0; r < AdvColumnGrid1->rowCount(); ++r) rows << AdvColumnGrid1->rowTexts(r);
    const QString file = PrivateListPath(Clock::now());
    SheetWriter::write(file, rows, {kIsbn, kIsbn13});
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  });
  Panel1->hide();
}

void TfrmAladinSearch::CheckBox7Click() {
  // "No TOC only" uses its own query in LackingDetailsQuery, which ignores the other flags. So
  // checking it clears and disables the other seven boxes. Unchecking it enables them again but
  // does not restore their earlier checks.
  const bool only = CheckBox7->isChecked();
  for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox8}) {
    if (only) b->setChecked(false);
    b->setEnabled(!only);
  }
}

void TfrmAladinSearch::Button20Click() {
  Lacking what;
  what.intro = CheckBox1->isChecked();
  what.authorIntro = CheckBox2->isChecked();
  what.translatorIntro = CheckBox3->isChecked();
  what.review = CheckBox4->isChecked();
  what.excerpt = CheckBox5->isChecked();
  what.authorWords = CheckBox6->isChecked();
  what.noToc = CheckBox7->isChecked();
  what.page = CheckBox8->isChecked();
  // At least one flag must be set; otherwise the query would select the whole date range.
  if (!what.any()) {
    Dialogs::message(QStringLiteral("1개 이상의 옵션을 선택해야 합니다."));
    return;
  }
  // Memo1 is cleared before the query, so a failed query leaves it empty rather than holding the
  // previous list.
  Memo1->clear();
  act([&] {
    const Statement s = LackingDetailsQuery(ComboBox2->currentIndex(), DateTimePicker1->date(), DateTimePicker2->date(), what);
    const Rows rows = Db().rows(s.sql, s.binds);
    // max keeps the gauge range at 0..1 when no row comes back; the value is then 0.
    Gauge1->setRange(0, std::max(int(rows.size()), 1));
    QStringList isbns;
    for (const Row& r : rows) isbns << r.value(0);
    Memo1->setPlainText(isbns.join(u'\n'));
    Gauge1->setValue(int(rows.size()));
    Label7->setText(QString::number(rows.size()));
  });
}
