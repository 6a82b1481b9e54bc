#include "stock/VorevAro.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/GlobalVar.h"
#include "app/BatchRun.h"
#include "app/OfficeTables.h"
#include "app/RadioGroup.h"
#include "app/StoredRows.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "platform/TextUtil.h"
#include "stock/Chulgo.h"
#include "stock/OrderWindowParts.h"
#include "stock/StockCommon.h"
#include "stock/StockDetailMng.h"
#include "stock/VorevAroLogic.h"

QPointer<TfrmVorevAro> frmVorevAro;

using namespace StockBook;

TfrmVorevAro::TfrmVorevAro(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("재고관리"));
  resize(1280, 780);
  buildSearch();
  buildActions();
  buildGrid();
  buildLayout();
  wire();
  watch_ = FormEdit::WatchHeld(FormEdit::Table::Stock, kept_, [this](const FormEdit::OwnWork& work) { ownWork(work); });
}

void TfrmVorevAro::buildSearch() {
  auto box = [this](const char* caption) { return new QCheckBox(QString::fromUtf8(caption), this); };
  CheckBox1 = box("ISBN");
  Edit1 = new QLineEdit(this);
  CheckBox2 = box("서명");
  Edit2 = new QLineEdit(this);
  CheckBox3 = box("출판사");
  Edit3 = new QLineEdit(this);
  CheckBox4 = box("출판일");
  AdvDateTimePicker1 = Stock::NewDatePicker(this, Clock::now().date());
  AdvDateTimePicker2 = Stock::NewDatePicker(this, Clock::now().date());
  Button1 = new QPushButton(QStringLiteral("검색"), this);
  Edit5 = new QLineEdit(this);
  Edit5->setToolTip(QStringLiteral("isbn입력창에 입력하고 키보드 Enter 또는 스캐너버튼 클릭하세요."));
  RadioGroup2 = new RadioGroup(QStringLiteral("간지인쇄방향"), {QStringLiteral("가로방향"), QStringLiteral("세로방향")}, this);
  RadioGroup2->setItemIndex(0);
  // The scanner field and its orientation are not part of this layout.
  Edit5->hide();
  RadioGroup2->hide();
}

void TfrmVorevAro::buildActions() {
  auto button = [this](const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setMinimumSize(90, 58);
    return b;
  };
  Button2 = button("모든\n데이타\n불러오기");
  btnOrderXlsRead = button("업로드재고목록\n(Excel)\n불러오기");
  btnElxupupdate = button("재고\n업로드");
  Button3 = button("선택\n삭제");
  Button4 = button("전체\n삭제");
  AdvGlassButton2 = new QPushButton(QStringLiteral("엑셀다운로드"), this);
  AdvGlassButton2->setMinimumHeight(34);
  RadioGroup1 = new RadioGroup(
      QStringLiteral("재고업로드 :  ISBN 중복시 재고수량 저장모드"),
      {QStringLiteral("업데이트 : 기존 재고수량에  신규 재고수량으로 덮어쓰기, 신규 재고번호 업데이트"),
       QStringLiteral("더하기 : 기존 재고수량에  신규 재고수량을 (+) 더하기, 신규 재고번호 업데이트"),
       QStringLiteral("재고번호만 업데이트 : 중복 ISBN에 대해 재고번호만 업데이트하기")},
      this, Qt::Vertical);
  RadioGroup1->setItemIndex(0);
  AdvProgressBar1 = new QProgressBar(this);
  AdvProgressBar1->hide();
  Label5 = new QLabel(this);
  Label10 = new QLabel(QStringLiteral("전체              건"), this);
  // Shown once a sheet is loaded: its blank caption beside the search count would read as garbage.
  Label10->hide();
}

void TfrmVorevAro::buildGrid() {
  Grid* g = AdvColumnGrid2 = new Grid(this);
  g->setColumns(Titles());
  g->setCheckColumn(true, true);
  g->setSortable(true);
  g->setEditable(true);
  for (int c : {kCheck, kNo, kIdx}) g->setColumnEditable(c, false);
  for (int c : {kStock, kPrice}) g->setColumnNumeric(c);
  // Columns move by their titles; the operations still read each by its number.
  g->setColumnsMovable(true);
  g->setSearchFooter(true);
  // A moved column keeps its number: every operation reads the same value wherever it is shown.
  g->horizontalHeader()->setSectionsMovable(true);
  g->setTextColumns({kMngcode});
  g->resetRows();
  g->setColumnWidth(kCheck, 28);
  g->setColumnWidth(kNo, 44);
  g->setColumnWidth(kTitle, 220);
  g->setColumnWidth(kIsbn, 110);
}

void TfrmVorevAro::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  // Search and the list buttons on the left, the upload mode and its buttons on the right, in one
  // grid, so that the window fits its smaller command size.
  auto* top = new QGridLayout;
  top->addWidget(CheckBox1, 0, 0);
  top->addWidget(Edit1, 0, 1, 1, 3);
  top->addWidget(CheckBox2, 1, 0);
  top->addWidget(Edit2, 1, 1, 1, 3);
  top->addWidget(CheckBox3, 2, 0);
  top->addWidget(Edit3, 2, 1, 1, 3);
  top->addWidget(CheckBox4, 3, 0);
  top->addWidget(AdvDateTimePicker1, 3, 1);
  top->addWidget(label(QStringLiteral("~")), 3, 2);
  top->addWidget(AdvDateTimePicker2, 3, 3);
  top->setColumnMinimumWidth(1, 110);
  top->setColumnMinimumWidth(3, 110);
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(Button2);
  listButtons->addWidget(Button3);
  listButtons->addWidget(Button4);
  listButtons->addStretch();
  listButtons->addWidget(Button1, 0, Qt::AlignBottom);
  top->addLayout(listButtons, 4, 0, 1, 4);
  top->setColumnMinimumWidth(4, 12);
  top->addWidget(RadioGroup1, 0, 5, 4, 1, Qt::AlignTop);
  auto* uploadButtons = new QHBoxLayout;
  uploadButtons->addWidget(btnOrderXlsRead);
  uploadButtons->addWidget(btnElxupupdate);
  uploadButtons->addWidget(label(QStringLiteral("ISBN이 없는 도서는 저장되지 않습니다.")));
  uploadButtons->addStretch();
  top->addLayout(uploadButtons, 4, 5);
  top->setColumnStretch(6, 1);

  auto* status = new QHBoxLayout;
  status->addWidget(Label10);
  status->addSpacing(12);
  status->addWidget(Label5);
  status->addWidget(AdvProgressBar1, 1);
  status->addStretch();
  status->addWidget(label(QStringLiteral("정렬 : 컬럼의 타이틀바를 클릭")));
  status->addSpacing(12);
  status->addWidget(label(QStringLiteral("컬럼이동 : 컬럼 타이틀바 잡고 이동")));
  status->addSpacing(12);
  status->addWidget(AdvGlassButton2);

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(status);
  root->addWidget(AdvColumnGrid2, 1);
}

void TfrmVorevAro::wire() {
  connect(Button1, &QPushButton::clicked, this, &TfrmVorevAro::Button1Click);
  EnterSearches(this, {Edit1, Edit2, Edit3}, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &TfrmVorevAro::Button2Click);
  connect(btnOrderXlsRead, &QPushButton::clicked, this, &TfrmVorevAro::btnOrderXlsReadClick);
  connect(btnElxupupdate, &QPushButton::clicked, this, &TfrmVorevAro::btnElxupupdateClick);
  connect(Button3, &QPushButton::clicked, this, &TfrmVorevAro::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TfrmVorevAro::Button4Click);
  connect(AdvColumnGrid2, &Grid::cellDoubleClicked, this, &TfrmVorevAro::AdvColumnGrid2DblClickCell);
  connect(Edit5, &QLineEdit::returnPressed, this, &TfrmVorevAro::Edit5KeyDown);
  connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmVorevAro::AdvGlassButton2Click);
}

bool TfrmVorevAro::FormClose() {
  if (!isEnabled()) return false;  // an upload or a delete is running
  // The editor and the popup work on this window's rows.
  if (frmStockDetailMng) frmStockDetailMng->close();
  if (frmChulgo) frmChulgo->close();
  return true;
}

void TfrmVorevAro::showRows(const Rows& rows, const FormEdit::LoadedRows& listed) {
  Label5->setText(QString::number(AdvColumnGrid2->fill(rows, kMngcode, kNo)) + QStringLiteral(" 건"));
  kept_.clear();
  for (const Row& r : rows) {
    const FormEdit::Loaded& l = listed.value(Trim(r.value(kIdx - kMngcode)));
    if (!l.isEmpty()) kept_.insert(l.key, Kept{l, true, Row{QString(), QString()} + r});
  }
  // The sheet's count goes with the sheet's rows.
  Label10->hide();
}

namespace {
// The grid column that shows a stored column; -1 for none.
int GridColumnOf(const QString& column) {
  for (int c = kMngcode; c < kIdx; ++c)
    if (ColumnName(c).compare(column, Qt::CaseInsensitive) == 0) return c;
  return -1;
}
}  // namespace

const FormEdit::Loaded& TfrmVorevAro::overOf(Kept& k, const QString& idx) {
  if (k.over.isEmpty() && !k.listed)
    k.over = UploadedState(k.shown, idx.toLongLong(), k.inserted, static_cast<UploadMode>(k.mode), LoginContext);
  return k.over;
}

void TfrmVorevAro::ownWork(const FormEdit::OwnWork& work) {
  const auto it = kept_.find(work.key);
  if (it == kept_.end()) return;
  Kept& k = *it;
  Grid* g = AdvColumnGrid2;
  const int r = g->findRow(kIdx, work.key);
  // As the lists show a stored row; where it cannot be read now, as the work stored it.
  std::optional<Row> now;
  try {
    now = ListedRow(Db(), LoginContext, work.key);
  } catch (const std::exception&) {
  }
  // A cell the clerk changed since keeps the entry and its state: the upload of it asks, naming this
  // station's work.
  FormEdit::Follower cells{{}, [g, r](const QString& column) { return Trim(g->cell(r, GridColumnOf(column))); }};
  for (const FormEdit::OwnChange& c : work.changes) {
    const int col = GridColumnOf(c.column);
    if (col >= 0 && r >= 0 && Trim(g->cell(r, col)) != Trim(k.shown.value(col))) cells.typed << c.column;
  }
  cells.stored = [&](const QString& column) {
    return now ? now->value(GridColumnOf(column) - kMngcode) : work.change(column)->value;
  };
  // The other cells show what the work stored. One another station had changed before stays changed in the
  // state kept: its upload still asks about that change.
  cells.showUnmoved = true;
  cells.show = [&k, g, r](const QString& column, const QString& value) {
    const int col = GridColumnOf(column);
    if (col < 0) return;
    if (k.shown.size() <= col) k.shown.resize(kColumnCount);
    k.shown[col] = value;
    if (r >= 0) g->setCell(r, col, value);
  };
  overOf(k, work.key);
  FormEdit::FollowOwnWork(k.over, FormEdit::Table::Stock, work, cells);
}

void TfrmVorevAro::Button1Click() {
  Criteria c;
  c.byIsbn = CheckBox1->isChecked();
  c.isbn = Edit1->text();
  c.byTitle = CheckBox2->isChecked();
  c.title = Edit2->text();
  c.byPublisher = CheckBox3->isChecked();
  c.publisher = Edit3->text();
  c.byPubdate = CheckBox4->isChecked();
  c.pubFrom = AdvDateTimePicker1->date();
  c.pubTo = AdvDateTimePicker2->date();
  if (const auto problem = CheckCriteria(c)) {
    Dialogs::message(problem->message);
    switch (problem->field) {
      case Field::None: break;
      case Field::Isbn: Edit1->setFocus(); break;
      case Field::Title: Edit2->setFocus(); break;
      case Field::Publisher: Edit3->setFocus(); break;
    }
    return;
  }
  AdvColumnGrid2->resetRows();
  kept_.clear();
  Rows rows;
  FormEdit::LoadedRows listed;
  if (!act([&] { rows = Search(Db(), LoginContext, c, &listed); })) return;
  showRows(rows, listed);
}

void TfrmVorevAro::Button2Click() {
  AdvColumnGrid2->resetRows();
  kept_.clear();
  Rows rows;
  FormEdit::LoadedRows listed;
  if (!act([&] { rows = ListAll(Db(), LoginContext, &listed); })) return;
  showRows(rows, listed);
}

void TfrmVorevAro::btnOrderXlsReadClick() {
  const QString file = Dialogs::openFileName(QString(), QString(), QStringLiteral("XLS;XLSX (*.xls *.xlsx)"));
  if (file.isEmpty()) return;
  ReadSheet(file);
}

void TfrmVorevAro::ReadSheet(const QString& fileName) {
  // Whatever the grid held goes first: a sheet that stops or is refused leaves no earlier list to upload.
  AdvColumnGrid2->resetRows();
  kept_.clear();
  Label5->setText(QStringLiteral("0"));
  Label10->hide();
  AdvProgressBar1->show();
  Rows rows;
  QList<int> unnumbered;
  int sheetRows = 1, loaded = 0;
  BatchRun batch(this);
  batch.onProgress([&](int sheetRow) {
    AdvProgressBar1->setRange(0, std::max(sheetRows, 1));
    AdvProgressBar1->setValue(sheetRow);
    Label5->setText(QString::number(loaded));
  });
  const bool read = batch.run(
      0,
      [&](BatchRun& b) {
        rows = ReadStockSheet(
            fileName,
            [&](int sheetRow, int rowsInSheet, int loadedRows) {
              sheetRows = rowsInSheet;
              loaded = loadedRows;
              b.progress(sheetRow);
            },
            &unnumbered);
      },
      BatchRun::Texts({}, SheetCancelMessage(QStringLiteral("%1"))));
  AdvProgressBar1->hide();
  if (!read) return;
  AdvColumnGrid2->fill(rows, 0, kNo, Grid::WhenEmpty::KeepEmptyRow);
  Label5->setText(QString::number(rows.size()));
  Label10->setText(QStringLiteral("전체 ") + QString::number(rows.size()) + QStringLiteral(" 건"));
  Label10->show();
  // A book of the sheet that was not taken in does not vanish unseen.
  if (!unnumbered.isEmpty()) Dialogs::message(UnnumberedText(unnumbered));
}

namespace {
// A grid row's corrected cells: their columns and the entries as typed.
using CellEntries = QList<std::pair<int, QString>>;
// The corrected cells an upload of listed rows did not store, a row a line, and where they are stored.
QString NotStoredCellsText(const Grid& g, const QMap<int, CellEntries>& cells, UploadMode mode) {
  constexpr int kRowsNamed = 10;
  QStringList lines;
  for (auto it = cells.begin(); it != cells.end() && lines.size() < kRowsNamed; ++it) {
    QStringList named;
    for (const auto& [c, entry] : *it) {
      QString v = Trim(entry);
      if (v.size() > 30) v = v.left(30) + QStringLiteral("…");
      named << QStringLiteral("%1 「%2」").arg(Titles()[c], v);
    }
    lines << QStringLiteral("%1번째 행 (idx %2): %3")
                 .arg(it.key() + 1)
                 .arg(Trim(g.cell(it.key(), kIdx)), named.join(QStringLiteral(", ")));
  }
  if (cells.size() > kRowsNamed) lines << QStringLiteral("외 %1행").arg(cells.size() - kRowsNamed);
  return QStringLiteral("목록에서 고친 다음 칸은 저장하지 않았습니다. 재고 업로드는 불러온 행의 %1 저장합니다. "
                        "행을 더블클릭하여 상품상세정보에서 고쳐 주세요.\r\n%2")
      .arg(mode == UploadMode::NumberOnly ? QStringLiteral("재고번호만") : QStringLiteral("재고번호와 재고수량만"),
           lines.join(QStringLiteral("\r\n")));
}
}  // namespace

void TfrmVorevAro::btnElxupupdateClick() {
  Grid* g = AdvColumnGrid2;
  const QList<int> ticked = g->checkedRows();
  if (ticked.isEmpty()) {
    Dialogs::message(QStringLiteral("업로드 할 데이타를 체크해주세요!"));
    return;
  }
  const auto mode = static_cast<UploadMode>(std::max(0, RadioGroup1->itemIndex()));
  Rows all;
  all.reserve(ticked.size());
  for (int r : ticked) all << g->rowTexts(r);
  QList<int> chosen = ticked;
  QSet<int> inStock;  // grid rows whose book the office keeps, as the clerk was told
  if (mode == UploadMode::Add) {
    // Adding copies of books the office keeps counts them again: whichever window or station stored them,
    // the table tells, and the clerk is asked. The other modes store the same values again. Rows without
    // an ISBN are never stored: they go along, to be named at the end, and are not asked about.
    QList<int> keyed, unkeyed;
    Rows keyedRows;
    for (int i = 0; i < all.size(); ++i) {
      if (StockIsbn(all[i].value(kIsbn)).isEmpty()) {
        unkeyed << i;
        continue;
      }
      keyed << i;
      keyedRows << all[i];
    }
    SameRow::Found found;
    if (!act([&] { found = InStock(Db(), LoginContext, keyedRows); }, {}, QStringLiteral("입력실패.\r\r%1"))) return;
    if (!found.stored().isEmpty()) {
      QSet<int> stocked;
      for (int i : found.stored()) stocked.insert(keyed[i]);
      StoredRows::TableCheck check;
      check.again = QStringLiteral("이미 재고에 있는 %1건은 그 재고수량에 이 목록의 재고수량을 한 번 더 더합니다.\r\n"
                                   "%2건을 모두 저장하시겠습니까?")
                        .arg(stocked.size())
                        .arg(keyed.size());
      QList<int> picked = StoredRows::AskAgainByRule(keyed, found, SameRow::Of(SameRow::Table::Stock), check);
      if (picked.isEmpty()) return;
      picked += unkeyed;
      std::sort(picked.begin(), picked.end());
      chosen.clear();
      for (int i : picked) chosen << ticked[i];
      for (int i : stocked) inStock.insert(ticked[i]);
    }
  }
  // Rows a list read from the table go back into their own stock rows, over what the list showed of them;
  // rows of a sheet keep the upload's meaning: found by ISBN, the sheet's count is the stock.
  QList<int> listedRows, sheetRows;
  for (int r : chosen) {
    const auto it = kept_.constFind(Trim(g->cell(r, kIdx)));
    (it != kept_.constEnd() && it->listed ? listedRows : sheetRows) << r;
  }
  QList<int> noIsbn, notIsbn;  // grid rows never stored for what their ISBN cell holds
  auto unstored = [&](int r) { (IsbnKey(g->cell(r, kIsbn)).isEmpty() ? noIsbn : notIsbn) << r; };
  UploadCounts listedCounts;
  QString gone;
  // Cells the clerk corrected in listed rows that their upload does not store, by grid row.
  QMap<int, CellEntries> notStoredCells;
  // This window keeps what it writes itself: it is not told of its own upload.
  const FormEdit::OwnWorkWatch::Mute writing(*watch_);
  if (!listedRows.isEmpty()) {
    QList<int> keyed;
    Rows rows;
    QList<Listed> listed;
    for (int r : listedRows) {
      if (StockIsbn(g->cell(r, kIsbn)).isEmpty()) {
        unstored(r);
        ++listedCounts.skipped;
        continue;
      }
      const Kept& k = kept_[Trim(g->cell(r, kIdx))];
      keyed << r;
      rows << g->rowTexts(r);
      listed << Listed{k.over, k.shown.value(kStock)};
    }
    FormEdit::RowsOutcome out;
    if (!act([&] { out = UploadListed(Db(), LoginContext, rows, listed, mode, FormEdit::AskTheClerk()); }, {},
             QStringLiteral("입력실패.\r\r%1")))
      return;
    // Each row written shows what it stored, and is written over that next time. What else the clerk
    // corrected in it is not stored, and is named.
    const QList<int> stores = StoredColumns(mode);
    for (int i : out.stored) {
      const int r = keyed[i];
      Kept& k = kept_[Trim(g->cell(r, kIdx))];
      for (int c = kMngcode; c < kIdx; ++c)
        if (!stores.contains(c) && Trim(g->cell(r, c)) != Trim(k.shown.value(c))) notStoredCells[r] << std::pair{c, g->cell(r, c)};
      k.over = listed[i].over;
      k.shown[kStock] = listed[i].stock;
      k.shown[kMngcode] = g->cell(r, kMngcode);
      g->setCell(r, kStock, listed[i].stock);
    }
    listedCounts.updated = static_cast<int>(out.stored.size());
    gone = out.goneText;
  }
  // What the upload stored and left, with the rows never stored named by their grid rows.
  auto doneText = [&](const UploadCounts& counts) {
    // A correction the grid still shows is no "완료": what was stored is said, and what was not.
    const QString ok = notStoredCells.isEmpty()             ? QStringLiteral("재고저장완료!")
                       : mode == UploadMode::NumberOnly ? QStringLiteral("재고번호를 저장했습니다.")
                                                        : QStringLiteral("재고번호와 재고수량을 저장했습니다.");
    QString text = StoredRows::DoneText(ok, counts.inserted + counts.updated, chosen.size());
    if (!notStoredCells.isEmpty()) text += QStringLiteral("\r\n") + NotStoredCellsText(*g, notStoredCells, mode);
    std::sort(noIsbn.begin(), noIsbn.end());
    std::sort(notIsbn.begin(), notIsbn.end());
    if (!noIsbn.isEmpty())
      text += QStringLiteral("\r\nISBN이 없어 저장하지 않은 행: %1 (%2건)").arg(StoredRows::RangesText(noIsbn)).arg(noIsbn.size());
    if (!notIsbn.isEmpty())
      text += QStringLiteral("\r\nISBN이 아닌 값(끝자리가 맞지 않는 ISBN-10)이어서 저장하지 않은 행: %1 (%2건)")
                  .arg(StoredRows::RangesText(notIsbn))
                  .arg(notIsbn.size());
    if (!gone.isEmpty()) text += QStringLiteral("\r\n") + gone;
    return text;
  };
  auto total = [&](const UploadCounts& sheet) {
    UploadCounts c = listedCounts;
    c.inserted += sheet.inserted;
    c.updated += sheet.updated;
    c.skipped += sheet.skipped;
    return c;
  };
  if (sheetRows.isEmpty()) {
    Label5->setText(CountsText(listedCounts));
    Dialogs::message(doneText(listedCounts));
    return;
  }
  Rows rows;
  rows.reserve(sheetRows.size());
  for (int r : sheetRows) rows << g->rowTexts(r);
  std::optional<int> inStockSeen;
  if (mode == UploadMode::Add)
    inStockSeen = static_cast<int>(std::count_if(sheetRows.begin(), sheetRows.end(), [&](int r) { return inStock.contains(r); }));
  UploadCounts shown, counts;
  bool waiting = false;  // behind another station's upload of the office
  BatchRun batch(this);
  batch.progressBar(AdvProgressBar1).onProgress([&](int) {
    Label5->setText(waiting ? OtherStationUploadingText() : CountsText(total(shown)));
  });
  // One transaction: a stopped upload stores nothing.
  const bool ok = batch.run(
      static_cast<int>(rows.size()),
      [&](BatchRun& b) {
        counts = Upload(
            Db(), LoginContext, rows, mode, Clock::now(),
            [&](int i, const UploadCounts& c) {
              waiting = false;
              shown = c;
              b.progress(i + 1);
            },
            [&] {
              // Repaints between the tries; a close of the window stops the wait here.
              waiting = true;
              b.progress(0);
            },
            inStockSeen);
        // Committed: the bar ends full, rows without ISBN at the end being work done too. Nothing after the
        // commit may take a stop, which would say that nothing was stored.
        AdvProgressBar1->setValue(AdvProgressBar1->maximum());
        Label5->setText(CountsText(total(counts)));
      },
      [&](const BatchTally& t) {
        if (!t.complete()) return BatchRun::Texts({}, QStringLiteral("입력실패.\r\r%1"), Stock::StoppedUploadText())(t);
        for (int i = 0; i < sheetRows.size(); ++i)
          if (counts.idx[i] == 0) unstored(sheetRows[i]);
        return doneText(total(counts));
      });
  if (!ok) return;  // after a failure the bar stays where the upload stopped
  AdvProgressBar1->hide();
  showStored(sheetRows, std::move(rows), counts.idx, counts.insertedRow, static_cast<int>(mode));
}

void TfrmVorevAro::showStored(const QList<int>& gridRows, Rows rows, const std::vector<qint64>& idx,
                              const std::vector<bool>& inserted, int mode) {
  // Each stored row carries the key of the stock row it went into, and the ISBN as stored, so that the
  // deletes and the editor reach it. The sheet's other values stay as they were read: an add pressed
  // again adds the sheet's copies, not the total.
  Grid* g = AdvColumnGrid2;
  for (int i = 0; i < gridRows.size(); ++i) {
    if (idx[i] <= 0) continue;
    const QString key = QString::number(idx[i]);
    const QString isbn = IsbnKey(g->cell(gridRows[i], kIsbn));
    g->setCell(gridRows[i], kIdx, key);
    g->setCell(gridRows[i], kIsbn, isbn);
    // What a delete of the row writes over, made from what the upload wrote when first needed; uploaded
    // again, it stays a sheet's row.
    Row& shown = rows[i];
    if (shown.size() < kColumnCount) shown.resize(kColumnCount);
    shown[kIdx] = key;
    shown[kIsbn] = isbn;
    kept_.insert(key, Kept{{}, false, std::move(shown), inserted[i], mode});
  }
}

void TfrmVorevAro::Button3Click() {
  Grid* g = AdvColumnGrid2;
  if (g->checkedCount() == 0) {
    Dialogs::message(QStringLiteral("삭제 할 데이타를 체크해주세요!"));
    return;
  }
  // Rows of another office (the maker's list shows every office's) are refused by their rows first.
  if (!act([&] { OfficeTables::RefuseOthersTicked(Db(), LoginContext, QStringLiteral("VorevAro"), *g, kIdx, QStringLiteral("삭제")); },
           {}, QStringLiteral("삭제실패.\r\r%1")))
    return;
  // Each stored row over what the grid showed of it: one another station changed since is asked about.
  QList<int> stored, listOnly;
  QList<FormEdit::RowWrite> rows;
  for (int r : g->checkedRows()) {
    const QString idx = Trim(g->cell(r, kIdx));
    // A row read from a sheet and never stored has nothing to delete but its grid row.
    if (idx.isEmpty()) {
      listOnly << r;
      continue;
    }
    stored << r;
    const auto k = kept_.find(idx);
    rows << FormEdit::RowWrite{k == kept_.end() ? FormEdit::Loaded{} : overOf(*k, idx), {}, true};
  }
  FormEdit::RowsOutcome out;
  if (!rows.isEmpty() &&
      !act([&] { out = DeleteRows(Db(), LoginContext, rows, FormEdit::AskTheClerk()); }, {}, QStringLiteral("삭제실패.\r\r%1")))
    return;
  QList<int> leaving = listOnly;
  for (int i : out.stored) {
    leaving << stored[i];
    kept_.remove(rows[i].over.key);
  }
  // From the last row up, so that the rows still to go keep their places.
  std::sort(leaving.begin(), leaving.end(), std::greater<int>());
  for (int r : leaving) {
    if (g->rowCount() == 1) {
      for (int c = kNo; c < kColumnCount; ++c) g->setCell(r, c, QString());
      g->setChecked(r, false);
    } else {
      g->removeRow(r);
    }
  }
  const int deleted = static_cast<int>(out.stored.size()), kept = static_cast<int>(out.gone.size());
  QString text = StoredRows::DoneText(QStringLiteral("삭제완료!"), deleted, stored.size() + listOnly.size(),
                                      QStringLiteral("삭제"));
  // Rows deleted meanwhile stay listed.
  if (kept > 0) text += QStringLiteral("\r\r%1 건은 이미 삭제되어 없는 재고여서 삭제되지 않았습니다.").arg(kept);
  if (!listOnly.isEmpty())
    text += QStringLiteral("\r\r%1 건은 저장되지 않은 행이어서 목록에서만 지웠습니다.").arg(listOnly.size());
  Dialogs::message(text);
}

void TfrmVorevAro::Button4Click() {
  int told = 0;
  if (!act([&] { told = OfficeRowCount(Db(), LoginContext); }, {}, QStringLiteral("삭제실패.\r\r%1"))) return;
  if (!Dialogs::questionDefaultNo(DeleteAllQuestion(told))) return;
  int deleted = 0;
  if (!act([&] { deleted = DeleteAll(Db(), LoginContext, told); }, {}, QStringLiteral("삭제실패.\r\r%1"))) return;
  AdvColumnGrid2->resetRows();
  kept_.clear();
  // An office without stock rows had nothing to delete: said so.
  Dialogs::message(StoredRows::DoneText(QStringLiteral("삭제완료!"), deleted, deleted, QStringLiteral("삭제")));
}

void TfrmVorevAro::AdvColumnGrid2DblClickCell(int row, int) {
  if (Trim(AdvColumnGrid2->cell(row, kIdx)).isEmpty()) {
    Dialogs::message(QStringLiteral("저장된 도서가 아니므로 상세정보를 보여줄 수 없습니다.\r\n먼저 목록을 업데이트 해주세요."));
    return;
  }
  if (!editorMayLeave(row)) return;
  ShowOrCreate(frmStockDetailMng);
}

bool TfrmVorevAro::editorMayLeave(int row) {
  TfrmStockDetailMng* editor = frmStockDetailMng;
  if (!editor || editor->closing() || !editor->unsaved() || editor->lbIdx->text() == Trim(AdvColumnGrid2->cell(row, kIdx)))
    return true;
  if (!EditorMayLeave(editor)) return false;
  editor->loadRow(row);
  return true;
}

void TfrmVorevAro::Edit5KeyDown() { ScanPopup::open(frmChulgo, QSize(1409, 335)); }

void TfrmVorevAro::AdvGlassButton2Click() {
  act([&] { AdvColumnGrid2->exportXls(); });
}
