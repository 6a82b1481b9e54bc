/*
 * A window that loads an Excel list of books into StringGrid1, checks each row's ISBN cell against
 * INFO_BOOK, and splits the rows into StringGrid2 (held) and StringGrid3 (not held). LoadSheet
 * sets Edit1 and sheetTitles. The check and the text export both refuse to run while Edit1 is
 * empty. The check reads the grid rather than the sheet, so cells edited after loading are what it
 * searches by. Either result grid can be written to a workbook. The not-held rows can also go to a
 * CP949 text file in a folder beside the workbook.
 */
#include "bookimport/ExcelSearch.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DM.h"
#include "bookimport/BookImportShared.h"
#include "bookimport/ExcelSearchLogic.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SheetFormat.h"
#include "platform/SheetReader.h"
#include "platform/TextUtil.h"
#include "platform/WholeFile.h"

// QPointer turns null once the window is destroyed, so holders can test it before use.
QPointer<TfrmExcelSearch> frmExcelSearch;

using namespace ExcelSearch;

namespace {
// A zero-based grid column. The sheet numbers its columns from 1, so the ISBN is sheet column 2
// (kIsbnColumn + 1).
constexpr int kIsbnColumn = 1;

// Column titles: the sheet's own where it has one, else the sheet's column letter ("ISBN" for the
// column the check reads), so that no grid shows a blank title row.
QStringList titlesOr(const QStringList& sheetTitles, int count) {
  // Example: sheetTitles {"Title", " "} with count 3 gives "Title", "ISBN", then the letter for
  // column 2. The blank title counts as empty only after trimming, and value() gives empty past
  // the list's end.
  QStringList t;
  for (int c = 0; c < count; ++c) {
    const QString own = Trim(sheetTitles.value(c));
    // A title that is not blank is kept as the sheet wrote it, untrimmed.
    t << (!own.isEmpty() ? sheetTitles.value(c) : c == kIsbnColumn ? QStringLiteral("ISBN") : SheetFormat::columnName(c));
  }
  return t;
}
}  // namespace

TfrmExcelSearch::TfrmExcelSearch(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("엑셀을 이용한 DB복본검색"));
  resize(925, 691);
  buildControls();
  buildGrids();
  buildLayout();
  wire();
}

void TfrmExcelSearch::buildControls() {
  auto button = [this](const QString& caption) { return new QPushButton(caption, this); };
  GroupBox1 = new QGroupBox(this);
  Edit1 = new QLineEdit(GroupBox1);
  Edit1->setReadOnly(true);
  Button1 = new QPushButton(QStringLiteral("..."), GroupBox1);
  Button6 = button(QStringLiteral("복본검색"));
  Button3 = button(QStringLiteral("검색도서엑셀저장"));
  Button4 = button(QStringLiteral("미검색도서액셀저장"));
  Button2 = button(QStringLiteral("Save TEXT"));
  Button5 = button(QStringLiteral("닫기"));

  Gauge1 = NewGauge(this, QStringLiteral("#f0d000"));

  Panel1 = new QLabel(this);
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setStyleSheet(QStringLiteral("QLabel { background: #ffff60; font-weight: bold; font-size: 16px; "
                                       "border: 1px solid #a0a000; padding: 6px; }"));
  Panel1->hide();

  Label2 = new QLabel(this);
  Label3 = new QLabel(this);
}

void TfrmExcelSearch::buildGrids() {
  auto make = [this](int columns) {
    auto* g = new Grid(this);
    // With no sheet titles, every column shows its letter, except column 1, which shows "ISBN".
    g->setColumns(titlesOr({}, columns));
    g->verticalHeader()->setDefaultSectionSize(20);
    g->resetRows();
    return g;
  };
  StringGrid1 = make(8);
  // Only the loaded list is editable, so a wrong ISBN can be corrected before the check reads it.
  StringGrid1->setEditable(true);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The result grids' titles are replaced by StringGrid1's at each check, so these seven columns
  // only fill the empty window.
  StringGrid2 = make(7);
  StringGrid3 = make(7);
}

void TfrmExcelSearch::buildLayout() {
  auto* file = new QHBoxLayout(GroupBox1);
  file->addWidget(new QLabel(QStringLiteral("파일명"), GroupBox1));
  file->addWidget(Edit1, 1);
  file->addWidget(Button1);

  auto* top = new QHBoxLayout;
  top->addWidget(GroupBox1, 1);
  top->addWidget(Button6);
  top->addWidget(Button5);

  auto result = [this](const QString& caption, Grid* grid, QLabel* count, const QList<QPushButton*>& buttons) {
    auto* box = new QGroupBox(caption, this);
    auto* v = new QVBoxLayout(box);
    v->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(count);
    row->addWidget(new QLabel(QStringLiteral("건"), box));
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    v->addLayout(row);
    return box;
  };
  auto* results = new QHBoxLayout;
  results->addWidget(result(QStringLiteral("검색도서"), StringGrid2, Label2, {Button3}));
  results->addWidget(result(QStringLiteral("미검색도서"), StringGrid3, Label3, {Button4, Button2}));

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addWidget(Panel1);
  root->addWidget(Gauge1);
  root->addWidget(StringGrid1, 1);
  root->addLayout(results, 1);
}

void TfrmExcelSearch::wire() {
  connect(Button1, &QPushButton::clicked, this, &TfrmExcelSearch::Button1Click);
  connect(Button6, &QPushButton::clicked, this, &TfrmExcelSearch::Button6Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmExcelSearch::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TfrmExcelSearch::Button4Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmExcelSearch::Button2Click);
  connect(Button5, &QPushButton::clicked, this, &TfrmExcelSearch::Button5Click);
}

void TfrmExcelSearch::showPanel(const QString& text) {
  Panel1->setText(text);
  Panel1->show();
  // repaint paints at once rather than at the next event-loop turn, so the text shows while the
  // synchronous work that follows runs.
  Panel1->repaint();
}

void TfrmExcelSearch::hidePanel() { Panel1->hide(); }

void TfrmExcelSearch::Button1Click() {
  // An empty name means the dialog was cancelled.
  const QString file = Dialogs::openFileName(QString(), QString(), QStringLiteral("Excle[*.xls] (*.xls);;All File[*.*] (*)"));
  if (file.isEmpty()) return;
  LoadSheet(file);
}

void TfrmExcelSearch::LoadSheet(const QString& fileName) {
  // Nothing of the list checked before stays to be listed or saved, whether this one loads or not.
  for (Grid* g : {StringGrid1, StringGrid2, StringGrid3}) g->clearRows();
  Label2->clear();
  Label3->clear();
  Edit1->setText(fileName);
  const bool loaded = act(
      [&] {
        SheetReader sheet(fileName);
        // The sheet is read from A1 over as many rows and columns as its used range holds, but none past
        // the last holding a value, and no row past the last holding an ISBN.
        const int cols = std::min(sheet.colCount(), sheet.lastValueCol());
        // The count includes the title row, so a sheet holding only titles yields rows = 1 and no
        // book rows.
        const int rows = sheet.lineRowCount({kIsbnColumn + 1}, 1, cols);
        showPanel(QStringLiteral("엑셀데이타 불러오는중......"));
        QStringList titles;
        for (int c = 1; c <= cols; ++c) titles << sheet.cell(1, c);
        sheetTitles = titles;
        StringGrid1->setColumns(titlesOr(titles, cols));
        StringGrid1->clearRows();
        // Sheet row r goes to grid row r - 2. With rows = 5, sheet rows 2 to 5 fill grid rows 0 to
        // 3.
        StringGrid1->setRowCount(std::max(rows - 1, 0));
        for (int r = 2; r <= rows; ++r)
          for (int c = 1; c <= cols; ++c) StringGrid1->setCell(r - 2, c - 1, sheet.cell(r, c));
        FitColumns(StringGrid1, 60, 300);
      },
      {}, SheetCancelMessage(QStringLiteral("%1")));
  hidePanel();
  // The rows read before a failure are no whole list: none is left to be checked and listed as if it were.
  if (!loaded) {
    StringGrid1->clearRows();
    Edit1->clear();
  }
}

void TfrmExcelSearch::Button6Click() {
  if (Edit1->text().isEmpty()) {
    Dialogs::message(QStringLiteral("선택한 엑셀 자료가 없습니다."));
    return;
  }
  // The check works through the rows loaded when it starts.
  const int rows = StringGrid1->rowCount();
  // Row r sets the gauge to r + 2, so the last row (rows - 1) reaches rows + 1, the maximum. With
  // no rows the range is 0 to 1.
  Gauge1->setRange(0, std::max(rows + 1, 1));
  Gauge1->setValue(0);
  showPanel(QStringLiteral("복본검색중......"));
  // Each check shows only its own result.
  for (Grid* g : {StringGrid2, StringGrid3}) {
    g->setColumns(StringGrid1->titles());
    g->clearRows();
  }
  Label2->clear();
  Label3->clear();
  int found = 0, missing = 0;
  QStringList noIsbn;  // sheet rows whose cell holds no ISBN
  const bool ok = act([&] {
    for (int r = 0; r < rows; ++r) {
      const QString cell = StringGrid1->cell(r, kIsbnColumn);
      // r + 2 is the row number Excel shows, because grid row 0 came from sheet row 2. These rows
      // still go through IsHeld, which finds no keys for them, so they land among the books not
      // held.
      if (SheetIsbn(cell).isEmpty()) noIsbn << QString::number(r + 2);
      const bool held = IsHeld(Db(), cell);
      Grid* to = held ? StringGrid2 : StringGrid3;
      to->addRow(StringGrid1->rowTexts(r));
      // The count label is updated on every row, so it tracks progress during the check.
      ShowCount(held ? Label2 : Label3, held ? ++found : ++missing);
      SetGauge(Gauge1, r + 2);
    }
  });
  // As the lists always stood: one empty row below the last book.
  StringGrid2->addRow();
  StringGrid3->addRow();
  FitColumns(StringGrid2, 60, 300);
  FitColumns(StringGrid3, 60, 300);
  hidePanel();
  // A failed check shows no summary, though the rows split before the failure stay listed.
  if (!ok) return;
  Dialogs::message(SearchSummary(found, missing, noIsbn));
}

void TfrmExcelSearch::exportGrid(Grid* grid) {
  // An empty name means the save was cancelled or refused.
  const QString file = WorkbookFileToWrite(Dialogs::saveFileName(QString(), QString(), kWorkbookFilter));
  if (file.isEmpty()) return;
  // Same range as the check: row r sets r + 2, so the last row fills the gauge.
  Gauge1->setRange(0, std::max(grid->rowCount() + 1, 1));
  act([&] {
        // The sheet's own first row goes along with the grid; the grid's column titles may be
        // letters where that row was blank.
        WriteGridWorkbook(file, grid, [this](int row) { SetGauge(Gauge1, row + 2); }, &sheetTitles);
      },
      QStringLiteral("엑셀다운로드 완료"));
}

void TfrmExcelSearch::Button3Click() { exportGrid(StringGrid2); }

void TfrmExcelSearch::Button4Click() { exportGrid(StringGrid3); }

void TfrmExcelSearch::Button2Click() {
  if (Edit1->text().isEmpty()) {
    Dialogs::message(QStringLiteral("선택한 엑셀 자료가 없습니다."));
    return;
  }
  // The titles and every book row; the empty row at the bottom is left out.
  Rows rows{sheetTitles};
  for (int r = 0; r + 1 < StringGrid3->rowCount(); ++r) rows << StringGrid3->rowTexts(r);
  // The gauge stays at 0 until the file is written, then jumps to its maximum.
  Gauge1->setRange(0, std::max(static_cast<int>(rows.size()), 1));
  Gauge1->setValue(0);
  showPanel(QStringLiteral("미검색된 목록 Text로 받는 중..."));
  const QString folder = NotHeldFolder(Edit1->text());
  // The file name is stamped with the moment of the click, before any question about overwriting
  // is asked.
  const QString path = folder + u'/' + NotHeldFileName(Clock::now());
  int unmappable = 0;
  bool written = false;
  act([&] {
    // Only one folder level is made. Its parent is the workbook's own folder, which is given as an
    // absolute path.
    if (!QDir(folder).exists() && !QDir().mkdir(folder))
      throw AppError(QStringLiteral("폴더를 만들 수 없습니다: ") + QDir::toNativeSeparators(folder));
    // Declining to overwrite leaves the lambda early with written still false, so no count message
    // follows.
    if (QFile::exists(path) && !Dialogs::questionDefaultNo(QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?"))) return;
    WholeFile::write(path, NotHeldText(rows, &unmappable));
    SetGauge(Gauge1, Gauge1->maximum());
    written = true;
  });
  hidePanel();
  // The unmappable count is reported only for a file that was actually written.
  if (written && unmappable > 0)
    Dialogs::message(QStringLiteral("CP949에 없는 문자 %1개는 '?'로 저장했습니다.").arg(unmappable));
}

void TfrmExcelSearch::Button5Click() { close(); }
