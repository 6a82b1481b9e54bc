/*
 * A window that loads a KORMARC or USMARC book sheet into StringGrid1, with its columns chosen by
 * RadioGroup1. It can fill author marks into the rows, write the grid to a workbook, and save the
 * book rows to the bookdata table. A hidden button uploads a sheet straight to INFO_BOOK. stored_
 * remembers which grid rows this window has saved, so a later save asks before saving them again.
 * Saving runs in this order: pick the book rows, ask about earlier saves, look for the rows in the
 * table, take a named lock, look again, then store. When a save fails, the rows stored so far are
 * recorded.
 */
#include "bookimport/TALVERNBook.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "app/DM.h"
#include "app/RadioGroup.h"
#include "bookimport/BookImportShared.h"
#include "bookimport/TALVERNBookLogic.h"
#include "common/AuthorMark.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "platform/TextUtil.h"

// QPointer turns null once the window is destroyed.
QPointer<TfrmTALVERNBook> frmTALVERNBook;

using namespace TALVERNBook;

namespace {
// The note shown in Memo1 on opening, telling how the sheet must be prepared.
const QStringList kNote = {
    QStringLiteral("주1) 국가구분은 한국 1, 영미 2, 중국3, 일본 4 ,비도서 5, 독일 6,"),
    QStringLiteral("필리핀 7, 몽골 8, 인도네시아 9, 캄보디아 10,  태국 11, 베트남 12 "),
    QStringLiteral("을 참고하여 엑셀에 미리 변환해야 한다."),
    QStringLiteral("주2) ISBN 자리는 있으면 넣고 없으면 공백으로 만든다."),
    QStringLiteral("주3) 화폐단위는 해당 국가의 화폐단위를 넣어주면 된다. "),
    QStringLiteral("  한국 \\ "),
    QStringLiteral("주4) 주제어(653) => 동화,어린이,만화  형식으로 '|'로 키워드를 구분하여 입력하세요."),
};
}  // namespace

TfrmTALVERNBook::TfrmTALVERNBook(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("도서데이타(엑셀) To DB 업로드 폼"));
  resize(900, 600);
  buildControls();
  buildGrid();
  // stored_ is built on StringGrid1, so the grid must exist first.
  stored_ = std::make_unique<StoredRows>(StringGrid1);
  buildLayout();
  wire();
  RadioGroup1->setItemIndex(kKormarc);
  // RadioGroup1Click is called directly, because the grid gets its columns and the banner its text
  // only from it, and wire connects it only to clicks.
  RadioGroup1Click();
  Author_code_combo->setCurrentIndex(kLeejaeshul6);
}

void TfrmTALVERNBook::buildControls() {
  auto button = [this](const QString& caption) { return new QPushButton(caption, this); };
  RadioGroup1 = new RadioGroup(QStringLiteral("1) 입력자료 타입선택"), {QStringLiteral("KORMARC"), QStringLiteral("USMARC")}, this);
  Btn_UploadExcel = button(QStringLiteral("2) 업로드 엑셀파일찾기"));
  Btn_MakeAuthorcode = button(QStringLiteral("3) 저자기호 채워넣기"));
  Btn_DBinsert = button(QStringLiteral("3) 데이타 DB저장 실행"));
  Btn_Listdown = button(QStringLiteral("목록을 엑셀로 받기"));
  Btn_getHTMLText = button(QStringLiteral("서지정보추출"));
  // The extraction window this button was meant to open was never built.
  Btn_getHTMLText->setEnabled(false);
  Button3 = button(QStringLiteral("엑셀에서 직접 업로드"));
  // The button that reaches UploadInfoBook is hidden, so that upload is not offered on screen.
  Button3->hide();

  Author_code_combo = new QComboBox(this);
  Author_code_combo->addItems(AuthorMarkTableNames());

  Ed_Exclefile = new QLineEdit(this);
  Ed_Exclefile->setReadOnly(true);

  auto counter = [this] {
    auto* l = new QLabel(this);
    l->setMinimumWidth(40);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  Label1 = counter();
  Label2 = counter();
  Lb_ExcelLoadcount = counter();
  Lb_ExcelTotalcount = counter();
  Label4 = new QLabel(QStringLiteral("엑셀레코드"), this);

  Label3 = new QLabel(this);
  QFont big = Label3->font();
  big.setPointSize(16);
  big.setBold(true);
  Label3->setFont(big);
  Label3->setAutoFillBackground(true);
  Label3->setStyleSheet(QStringLiteral("QLabel { color: white; background: #1f3a68; padding: 4px 10px; }"));

  Gauge1 = NewGauge(this, QStringLiteral("#d01010"));

  Memo1 = new QPlainTextEdit(this);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setPlainText(kNote.join(u'\n'));
}

void TfrmTALVERNBook::buildGrid() {
  Grid* g = StringGrid1 = new Grid(this);
  g->setEditable(true);
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);
  g->setSelectionBehavior(QAbstractItemView::SelectItems);
  g->horizontalHeader()->setDefaultSectionSize(80);
  g->verticalHeader()->setDefaultSectionSize(18);
  g->resetRows();
}

void TfrmTALVERNBook::buildLayout() {
  auto* counts = new QHBoxLayout;
  counts->addWidget(Label4);
  counts->addWidget(Lb_ExcelLoadcount);
  counts->addWidget(new QLabel(QStringLiteral("/"), this));
  counts->addWidget(Lb_ExcelTotalcount);
  counts->addSpacing(16);
  counts->addWidget(new QLabel(QStringLiteral("DB저장"), this));
  counts->addWidget(Label1);
  counts->addWidget(new QLabel(QStringLiteral("/"), this));
  counts->addWidget(Label2);
  counts->addStretch();

  auto* load = new QHBoxLayout;
  load->addWidget(Btn_UploadExcel);
  load->addWidget(Ed_Exclefile, 1);

  auto* work = new QHBoxLayout;
  work->addWidget(Author_code_combo);
  work->addWidget(Btn_MakeAuthorcode);
  work->addWidget(Btn_DBinsert);
  work->addWidget(Btn_Listdown);
  work->addWidget(Btn_getHTMLText);
  work->addWidget(Button3);
  work->addStretch();

  auto* left = new QVBoxLayout;
  left->addWidget(RadioGroup1);
  left->addLayout(load);
  left->addLayout(work);
  left->addLayout(counts);

  auto* top = new QHBoxLayout;
  top->addLayout(left, 3);
  top->addWidget(Memo1, 2);
  Memo1->setFixedHeight(150);

  auto* root = new QVBoxLayout(this);
  root->addWidget(Label3);
  root->addLayout(top);
  root->addWidget(Gauge1);
  root->addWidget(StringGrid1, 1);
}

void TfrmTALVERNBook::wire() {
  // The clicked id is ignored; RadioGroup1Click reads the current index itself.
  connect(RadioGroup1->buttons(), &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
  connect(Btn_UploadExcel, &QPushButton::clicked, this, &TfrmTALVERNBook::Btn_UploadExcelClick);
  connect(Btn_MakeAuthorcode, &QPushButton::clicked, this, &TfrmTALVERNBook::Btn_MakeAuthorcodeClick);
  connect(Btn_DBinsert, &QPushButton::clicked, this, &TfrmTALVERNBook::Btn_DBinsertClick);
  connect(Btn_Listdown, &QPushButton::clicked, this, &TfrmTALVERNBook::Btn_ListdownClick);
  connect(Btn_getHTMLText, &QPushButton::clicked, this, &TfrmTALVERNBook::Btn_getHTMLTextClick);
  connect(Button3, &QPushButton::clicked, this, &TfrmTALVERNBook::Button3Click);
}

void TfrmTALVERNBook::RadioGroup1Click() {
  // Any index other than kKormarc, including none, gives the USMARC columns.
  const int layout = RadioGroup1->itemIndex() == kKormarc ? kKormarc : kUsmarc;
  StringGrid1->setColumns(Captions(layout));
  FitColumnsToTitles(StringGrid1, 80);
  Label3->setText(layout == kKormarc ? QStringLiteral("KORMARC 서지입력") : QStringLiteral("USMARC 서지입력"));
}

void TfrmTALVERNBook::Btn_UploadExcelClick() {
  const QString file = Dialogs::openFileName(QString(), QString(), kUploadFilter);
  if (file.isEmpty()) return;
  Ed_Exclefile->setText(file);
  Dialogs::message(QFileInfo(file).fileName());
  LoadSheet(file);
}

void TfrmTALVERNBook::LoadSheet(const QString& fileName) {
  // The layout chosen now decides which sheet columns are read. The saves read it again later, so
  // it should not be changed between loading and saving.
  const int layout = RadioGroup1->itemIndex();
  const QString name = QFileInfo(fileName).fileName();
  // The rows a load brings are new: none of them was stored. Nothing of the list shown before stays to be
  // stored or counted, whether this one loads or not.
  stored_->clear();
  StringGrid1->resetRows();
  for (QLabel* count : {Lb_ExcelLoadcount, Lb_ExcelTotalcount, Label1, Label2}) count->clear();
  const bool loaded = act(
      [&] {
        SheetReader sheet(fileName);
        // The used rows, but none past the last holding an ISBN (sheet column 3 in both layouts) or a
        // title.
        const int n = sheet.lineRowCount({3, MarkColumnsOf(layout).title + 1}, 1, FileNameColumn(layout));
        // n counts the title row too, so n - 1 books fill grid rows 0 to n - 2.
        StringGrid1->setRowCount(std::max(n - 1, 0));
        Lb_ExcelTotalcount->setText(QString::number(std::max(n - 1, 0)));
        StringGrid1->setColCount(ColumnCount(layout));
        // Row r sets the gauge to r - 1, so the last sheet row n reaches n - 1, the maximum. With
        // no books the range is 0 to 1.
        Gauge1->setRange(0, std::max(n - 1, 1));
        Gauge1->setValue(0);
        const int fileColumn = FileNameColumn(layout);
        for (int r = 2; r <= n; ++r) {
          QStringList cells;
          cells.reserve(fileColumn + 1);
          // Sheet columns 1 to fileColumn fill grid columns 0 to fileColumn - 1, and the file name
          // goes into grid column fileColumn. isBook relies on that column.
          for (int c = 0; c < fileColumn; ++c) cells << sheet.cell(r, c + 1);
          cells << name;
          StringGrid1->setCells(r - 2, 0, cells);
          SetGauge(Gauge1, r - 1);
          // During the loop the label shows the rows done before this one. The total is set once
          // after the loop.
          Lb_ExcelLoadcount->setText(QString::number(r - 2));
        }
        Lb_ExcelLoadcount->setText(QString::number(std::max(n - 1, 0)));
      },
      {}, SheetCancelMessage(QStringLiteral("%1")));
  // A sheet that did not load leaves nothing behind to be saved as if it had.
  if (!loaded) {
    StringGrid1->resetRows();
    for (QLabel* count : {Lb_ExcelLoadcount, Lb_ExcelTotalcount}) count->clear();
    Ed_Exclefile->clear();
  }
}

void TfrmTALVERNBook::Btn_MakeAuthorcodeClick() {
  const int table = Author_code_combo->currentIndex();
  // The index is negative when the combo has no current item.
  if (table < 0) {
    Dialogs::message(QStringLiteral("삽입할 저자기호를 선택하세요!"));
    return;
  }
  const int layout = RadioGroup1->itemIndex();
  const int markColumn = MarkColumnsOf(layout).mark;
  const int rows = StringGrid1->rowCount();
  Gauge1->setRange(0, std::max(rows, 1));
  Gauge1->setValue(0);
  QStringList skipped;
  const auto note = [this](const QString& line) { Memo1->appendPlainText(line); };
  act([&] {
    for (int r = 0; r < rows; ++r) {
      const auto cell = [this, r](int c) { return StringGrid1->cell(r, c); };
      // RowAuthorMark reads the row through the cell lambda and writes its remarks to Memo1. A row
      // that gets no mark keeps its mark cell unchanged and is listed by its grid row number,
      // counting from 1.
      if (const std::optional<QString> mark = RowAuthorMark(Db(), layout, table, cell, note))
        StringGrid1->setCell(r, markColumn, *mark);
      else
        skipped << QString::number(r + 1);
      SetGauge(Gauge1, r + 1);
    }
  });
  // Nothing is reported when every row got a mark, and also when act stopped before any row was
  // skipped.
  if (skipped.isEmpty()) return;
  // The first rows are named; a long list would not fit the message.
  constexpr int kNamed = 20;
  QString rowsText = QStringList(skipped.mid(0, kNamed)).join(QStringLiteral(", "));
  if (skipped.size() > kNamed) rowsText += QStringLiteral(" ...");
  Dialogs::message(
      QStringLiteral("저자가 없어 저자기호를 넣지 못한 자료: %1건\r\n(%2번째 행)").arg(skipped.size()).arg(rowsText));
}

void TfrmTALVERNBook::Btn_ListdownClick() {
  const QString file = WorkbookFileToWrite(Dialogs::saveFileName(QString(), QString(), kWorkbookFilter));
  if (file.isEmpty()) return;
  WriteList(file);
}

void TfrmTALVERNBook::WriteList(const QString& fileName) {
  // Row r sets the gauge to r + 2, so the last row fills a range of rowCount + 1.
  Gauge1->setRange(0, StringGrid1->rowCount() + 1);
  act([&] { WriteGridWorkbook(fileName, StringGrid1, [this](int row) { SetGauge(Gauge1, row + 2); }); },
      QStringLiteral("엑셀다운로드 완료"));
}

void TfrmTALVERNBook::Btn_getHTMLTextClick() {}

bool TfrmTALVERNBook::isBook(int row) const {
  // The loader writes the file name into every row: a row that holds nothing else is no book.
  const int fileColumn = FileNameColumn(RadioGroup1->itemIndex());
  for (int c = 0; c < StringGrid1->colCount(); ++c)
    if (c != fileColumn && !Trim(StringGrid1->cell(row, c)).isEmpty()) return true;
  return false;
}

void TfrmTALVERNBook::Btn_DBinsertClick() {
  QList<int> books;
  for (int r = 0; r < StringGrid1->rowCount(); ++r)
    if (isBook(r)) books << r;
  // Nothing loaded and nothing typed: an empty row is never a book.
  if (books.isEmpty() && Trim(Ed_Exclefile->text()).isEmpty()) {
    Dialogs::message(QStringLiteral("저장할 자료가 없습니다. 먼저 엑셀 파일을 불러오세요."));
    return;
  }
  // Rows this grid saved before are saved again only when the user says so.
  QList<int> rows = stored_->choose(books);
  // An empty choice from a non-empty list means the clerk declined every row, so nothing is saved.
  if (rows.isEmpty() && !books.isEmpty()) return;
  const int layout = RadioGroup1->itemIndex();
  // The others may be in the table all the same: saved from a window opened before, or at another station.
  const QList<int> again = stored_->among(rows);
  const QList<int> fresh = StoredRows::Rest(rows, again);
  // What each row is looked for by: three of its cells, not the whole row.
  const auto storedOf = [this, layout](const QList<int>& of) {
    QList<SameRow::Probe> probes;
    probes.reserve(of.size());
    for (int r : of) probes << BookdataProbe(layout, [&](int c) { return StringGrid1->cell(r, c); });
    return SameRow::Look(Db(), SameRow::Of(SameRow::Table::Bookdata), {}, probes);
  };
  // Maps positions in of back to grid rows. Example: of = {4, 7, 9} and indexes {0, 2} give {4,
  // 9}.
  const auto gridRows = [](const QList<int>& of, const QList<int>& indexes) {
    QList<int> out;
    for (int i : indexes) out << of.at(i);
    return out;
  };
  const SameRow::Rule& rule = SameRow::Of(SameRow::Table::Bookdata);
  SameRow::Found found;
  // A failed lookup stops the save before any question is asked.
  if (!act([&] { found = storedOf(fresh); })) return;
  // seen holds the fresh rows already found in the table; the clerk is asked about them now and
  // need not be checked again under the lock.
  const QList<int> seen = gridRows(fresh, found.stored());
  const QList<int> chosen = StoredRows::AskAgainByRule(fresh, found, rule);
  // Nothing is saved when every fresh row was declined and no row is saved again.
  if (chosen.isEmpty() && !fresh.isEmpty() && again.isEmpty()) return;
  rows.clear();
  QSet<int> take(again.cbegin(), again.cend());
  for (int r : chosen) take.insert(r);
  // rows is rebuilt in grid order, keeping only the rows saved again plus the fresh ones chosen,
  // so the save goes top to bottom.
  for (int r : books)
    if (take.contains(r)) rows << r;

  Label1->setText(QStringLiteral("0"));
  Label2->setText(QString::number(rows.size()));
  Label2->repaint();
  // unknownTo stays -1 unless SaveToBookdata sets it, and saved counts the rows reported stored.
  int saved = 0, unknownTo = -1;
  try {
    // Two stations take turns from a last look at the table to the last row stored: a row another
    // station stored since the clerk was asked is not stored a second time unasked.
    NamedLock lock(Db(), BookdataLock());
    lock.take(30, QStringLiteral("다른 자리에서 서지데이타를 저장하는 중입니다. 잠시 뒤 다시 저장해 주십시오."));
    // Only the chosen rows not found at the first look need checking again under the lock.
    const QList<int> toCheck = StoredRows::Rest(chosen, seen);
    const QList<int> meanwhile = gridRows(toCheck, storedOf(toCheck).stored());
    if (!meanwhile.isEmpty()) {
      Dialogs::error(QStringLiteral("그 사이에 다른 자리에서 같은 자료를 저장했습니다: %1\r\n저장하지 않았습니다. 다시 저장하면 "
                                    "저장된 자료를 확인합니다.")
                         .arg(StoredRows::RangesText(meanwhile)));
      // Nothing has been stored at this point, so stored_ is left as it was.
      return;
    }
    // The row count, each row's texts, today's date, and a progress callback that records saved.
    // Then a callback that returns false for every row, the grid row number (counting from 1) of
    // each saved row, and where to report unknownTo.
    SaveToBookdata(
        Db(), layout, static_cast<int>(rows.size()), [&](int i) { return StringGrid1->rowTexts(rows[i]); },
        Clock::now().date(),
        [&](int n) {
          saved = n;
          ShowCount(Label1, n);
        },
        [](int) { return false; }, [&](int i) { return rows[i] + 1; }, &unknownTo);
    lock.release();
  } catch (const std::exception& e) {
    // Which rows went in (or may have), and where a new save goes on.
    QList<int> stored, unknown, left;
    // Example: rows = {2, 5, 8, 11}, saved = 1, unknownTo = 3 give stored {2}, unknown {5, 8} and
    // left {11}. With unknownTo at -1, every row after the saved ones goes to left.
    for (qsizetype i = 0; i < rows.size(); ++i) (i < saved ? stored : i < unknownTo ? unknown : left) << rows[i];
    stored_->add(stored);
    // Rows that may have gone in are recorded as stored, so a new save asks before saving them
    // again.
    stored_->add(unknown);
    Dialogs::error(FailureMessage({}, e) + QStringLiteral("\r\n\r\n") + StoredRows::StopText(stored, unknown, left, true));
    return;
  }
  // After a full save, every row saved is recorded, including those saved again.
  stored_->add(rows);
  Dialogs::message(StoredRows::DoneText(QStringLiteral("end"), saved, rows.size()));
}

void TfrmTALVERNBook::Button3Click() {
  const QString file = Dialogs::openFileName(QString(), QString(), kUploadFilter);
  if (file.isEmpty()) return;
  UploadInfoBook(file);
}

void TfrmTALVERNBook::UploadInfoBook(const QString& fileName) {
  Ed_Exclefile->setText(fileName);
  Label1->setText(QStringLiteral("0"));
  // meant stays -1 when the upload fails or the clerk declines every book, so no closing message
  // is shown. An empty sheet goes through with meant = 0.
  int meant = -1, stored = 0;
  act(
      [&] {
        SheetReader sheet(fileName);
        // A sheet read only in part stores nothing.
        CheckInfoBookSheet(sheet);
        // A wholly blank row between books is no book: neither stored nor counted.
        const QList<int> all = InfoBookBooks(sheet);
        ShowCount(Label2, static_cast<int>(all.size()));
        // The same sheet chosen again, or stored by another station: what INFO_BOOK holds is asked first.
        const SameRow::Rule& rule = SameRow::Of(SameRow::Table::InfoBook);
        const SameRow::Found found = InfoBookStored(Db(), sheet, all);
        QList<int> held;
        // found gives positions in all, which are mapped back to sheet rows here.
        for (int i : found.stored()) held << all.at(i);
        const QList<int> chosen = StoredRows::AskAgainByRule(all, found, rule);
        if (chosen.isEmpty() && !all.isEmpty()) return;
        NamedLock lock(Db(), InfoBookLock());
        lock.take(30, QStringLiteral("다른 자리에서 소장자료를 올리는 중입니다. 잠시 뒤 다시 올려 주십시오."));
        // Only the chosen books not found at the first look are looked for again under the lock.
        const QList<int> toCheck = StoredRows::Rest(chosen, held);
        QList<int> meanwhile;
        for (int i : InfoBookStored(Db(), sheet, toCheck).stored()) meanwhile << toCheck.at(i);
        // Throwing here stops the upload inside act before anything is stored.
        if (!meanwhile.isEmpty())
          throw AppError(QStringLiteral("그 사이에 다른 자리에서 같은 자료를 올렸습니다: %1\r\n올리지 않았습니다. 다시 올리면 "
                                        "저장된 자료를 확인합니다.")
                             .arg(StoredRows::RangesText(meanwhile)));
        // stored follows each count the upload reports, so the closing message gives how many
        // books went in.
        UploadToInfoBook(Db(), sheet, Clock::now().date(), [&](int n) { ShowCount(Label1, stored = n); }, &chosen);
        lock.release();
        meant = static_cast<int>(chosen.size());
      },
      {}, SheetCancelMessage(QStringLiteral("%1")));
  if (meant >= 0) Dialogs::message(StoredRows::DoneText(QStringLiteral("end"), stored, meant));
}
