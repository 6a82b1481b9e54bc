/*
 * Reads a sheet of newly published books into a checkable grid and uploads the ticked rows to the
 * office's catalogue. A read that stops part-way keeps the rows it read for viewing, but records
 * the first unread sheet row in firstUnread_, which blocks any upload until a whole sheet is read.
 * An upload refuses ticked rows without an ISBN and asks about books the catalogue already holds.
 * It then stores the chosen rows in one transaction, with a progress bar.
 */
#include "stock/RegBook.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/GlobalVar.h"
#include "app/BatchRun.h"
#include "app/StoredRows.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "platform/TextUtil.h"
#include "stock/OrderWindowParts.h"
#include "stock/RegBookLogic.h"
#include "stock/StockCommon.h"

QPointer<TfrmRegBook> frmRegBook;

using namespace RegBook;

namespace {
// The price is typed as a whole number, the quantity picked with a spin box.
class NumberDelegate : public QStyledItemDelegate {
 public:
  NumberDelegate(bool spin, QObject* parent) : QStyledItemDelegate(parent), spin_(spin) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    if (spin_) {
      auto* box = new QSpinBox(parent);
      box->setRange(0, 999999);
      return box;
    }
    auto* edit = new QLineEdit(parent);
    // The validator is parented to the edit, so it goes away with the editor.
    edit->setValidator(new QIntValidator(0, 999999999, edit));
    edit->setAlignment(Qt::AlignRight);
    return edit;
  }

 private:
  bool spin_;
};
}  // namespace

TfrmRegBook::TfrmRegBook(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("신규(출간)도서등록"));
  resize(1515, 772);
  // The grid is built before the layout that places it, and the buttons exist before they are
  // connected.
  buildGrid();
  buildLayout();
  wire();
}

void TfrmRegBook::buildGrid() {
  Grid* g = AdvColumnGrid1 = new Grid(this);
  g->setColumns(Titles());
  g->setCheckColumn(true, true);
  g->setEditable(true);
  // The tick column is changed only by ticking, never by typing.
  g->setColumnEditable(kCheck, false);
  for (int c : {kPrice, kAmount}) g->setColumnNumeric(c);
  g->setTextColumns({kIsbn});
  g->setItemDelegateForColumn(kPrice, new NumberDelegate(false, g));
  g->setItemDelegateForColumn(kAmount, new NumberDelegate(true, g));
  for (int c : {kPrice, kAmount}) g->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  g->resetRows();
  const QList<std::pair<int, int>> widths = {{kCheck, 28},   {kNo, 44},      {kIsbn, 120},  {kTitle, 280},
                                             {kAuthor, 160}, {kPub, 120},    {kPubdate, 90}, {kPrice, 70},
                                             {kAmount, 50},  {kStatus, 90},  {kIntro, 180}, {kIndex, 150},
                                             {kAuthorIntro, 150}};
  for (const auto& [c, w] : widths) g->setColumnWidth(c, w);
}

void TfrmRegBook::buildLayout() {
  btnOrderXlsRead = new QPushButton(QStringLiteral("도서목록가져오기"), this);
  btnElxupupdate = new QPushButton(QStringLiteral("저장(업로드)"), this);
  for (QPushButton* b : {btnOrderXlsRead, btnElxupupdate}) b->setMinimumSize(140, 40);
  AdvProgressBar1 = new QProgressBar(this);
  AdvProgressBar1->hide();

  auto* top = new QHBoxLayout;
  top->addWidget(btnOrderXlsRead);
  top->addWidget(btnElxupupdate);
  top->addSpacing(16);
  top->addWidget(AdvProgressBar1, 1);
  top->addStretch();

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addWidget(AdvColumnGrid1, 1);
}

void TfrmRegBook::wire() {
  connect(btnOrderXlsRead, &QPushButton::clicked, this, &TfrmRegBook::btnOrderXlsReadClick);
  connect(btnElxupupdate, &QPushButton::clicked, this, &TfrmRegBook::btnElxupupdateClick);
}

bool TfrmRegBook::FormClose() {
  return isEnabled();  // a read or an upload is running
}

void TfrmRegBook::btnOrderXlsReadClick() {
  const QString file = Dialogs::openFileName(QString(), QString(), QStringLiteral("XLS;XLSX (*.xls *.xlsx)"));
  if (file.isEmpty()) return;
  ReadSheet(file);
}

void TfrmRegBook::ReadSheet(const QString& fileName) {
  Grid* g = AdvColumnGrid1;
  // Whatever the grid held goes first: a workbook that stops or is refused leaves no earlier list to store.
  g->resetRows();
  // Cleared first, so an earlier half read no longer blocks the upload once a new read starts.
  firstUnread_ = 0;
  AdvProgressBar1->setRange(0, 1);
  AdvProgressBar1->setValue(0);
  AdvProgressBar1->show();
  bool begun = false;
  int read = 0;
  BatchRun batch(this);
  // The bar has one step more than the sheet has rows. With 3 rows the range is 0..4 and the rows
  // set 2, 3 and 4, so the last row fills it.
  batch.onProgress([&](int done) { AdvProgressBar1->setValue(done + 1); });
  const bool whole = batch.run(
      0,
      [&](BatchRun& b) {
        ReadBookSheet(
            fileName,
            [&](int rows) {
              begun = true;
              g->clearRows();
              // At least one row, even for a sheet with no data rows.
              g->setRowCount(std::max(rows, 1));
              AdvProgressBar1->setRange(0, rows + 1);
            },
            [&](int i, const QStringList& texts) {
              // Each sheet row fills the grid row from the kNo column onward.
              g->setCells(i, kNo, texts);
              read = i + 1;
              b.progress(i + 1);
            });
      },
      BatchRun::Texts({}, SheetCancelMessage(QStringLiteral("%1"))));
  AdvProgressBar1->hide();
  // The row-count callback never came, so nothing was read.
  if (!begun) return;  // a file that could not be opened: the grid stays empty
  // With 5 rows read before a failure, the data sat in sheet rows 2 to 6, and 7 is the first row
  // not read.
  firstUnread_ = whole ? 0 : read + 2;  // sheet row 1 holds the titles
  if (!whole) {
    // The rows never read are not shown as empty books.
    if (read == 0)
      g->resetRows();
    else
      g->setRowCount(read);
  }
}

void TfrmRegBook::btnElxupupdateClick() {
  // A half-read sheet is never stored; the message names the sheet row where reading stopped.
  if (firstUnread_ > 0) {
    Dialogs::message(StoredRows::HalfReadText(firstUnread_));
    return;
  }
  const QList<int> ticked = AdvColumnGrid1->checkedRows();
  const Rows all = Stock::TickedTexts(AdvColumnGrid1);
  if (all.isEmpty()) {
    Dialogs::message(QStringLiteral("업로드 할 데이타를 체크해주세요!"));
    return;
  }
  // A book without ISBN could never be found again by the catalogue's searches: named, nothing stored.
  const QList<int> noIsbn = WithoutIsbn(all);
  if (!noIsbn.isEmpty()) {
    QList<int> gridRows;
    // Each index into all is mapped to the grid row through ticked, which relies on both lists
    // following the same order.
    for (int i : noIsbn) gridRows << ticked[i];
    Dialogs::message(NoIsbnText(QStringLiteral("%1 (%2건)").arg(StoredRows::RangesText(gridRows)).arg(gridRows.size())));
    return;
  }
  // Books the office's catalogue holds already would be stored twice: only when the clerk says so. The
  // catalogue tells, whichever window or station stored them.
  SameRow::Found held;
  // A failed catalogue lookup shows the input failure text and stores nothing.
  if (!act([&] { held = HeldRows(Db(), LoginContext, all); }, {}, QStringLiteral("입력실패.\r\r%1"))) return;
  QList<int> indices;
  for (int i = 0; i < all.size(); ++i) indices << i;
  // The clerk decides about the rows already held; an empty answer stores nothing.
  const QList<int> chosen = StoredRows::AskAgainByRule(indices, held, SameRow::Of(SameRow::Table::Catalogue));
  if (chosen.isEmpty()) return;
  const QList<int> stored = held.stored();
  const QSet<int> found(stored.begin(), stored.end());
  Rows rows;
  // Counts how many of the chosen rows the catalogue already held, and Upload receives that count.
  int seen = 0;
  for (int i : chosen) {
    rows << all[i];
    if (found.contains(i)) ++seen;
  }
  int inserted = 0;
  BatchRun batch(this);
  batch.progressBar(AdvProgressBar1);
  // One transaction: a stopped upload stores nothing.
  const bool ok = batch.run(
      static_cast<int>(rows.size()),
      [&](BatchRun& b) {
        // All rows get one upload time; progress is reported after each row.
        inserted = Upload(Db(), LoginContext, rows, Clock::now(), [&](int i) { b.progress(i + 1); }, seen);
      },
      [&](const BatchTally& t) {
        // The done text puts the rows inserted against the rows chosen.
        return BatchRun::Texts(StoredRows::DoneText(QStringLiteral("저장완료!"), inserted, rows.size()),
                               QStringLiteral("입력실패.\r\r%1"), Stock::StoppedUploadText())(t);
      });
  if (!ok) return;
  AdvProgressBar1->hide();
}
