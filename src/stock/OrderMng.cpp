#include "stock/OrderMng.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/BatchRun.h"
#include "app/DM.h"
#include "app/StoredRows.h"
#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "app/FormUtil.h"
#include "platform/Grid.h"
#include "stock/OrderMngLogic.h"
#include "stock/RegBaljucom.h"
#include "platform/SheetReader.h"
#include "stock/StockCommon.h"
#include "platform/TextUtil.h"

QPointer<TfrmOrderMng> frmOrderMng;

using namespace OrderMng;

TfrmOrderMng::TfrmOrderMng(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("주문도서등록"));
  resize(1280, 760);
  buildButtons();
  buildGrid();
  buildLayout();
  wire();
}

void TfrmOrderMng::buildButtons() {
  auto button = [this](const char* caption) { return new QPushButton(QString::fromUtf8(caption), this); };
  auto nameEdit = [this] {
    auto* e = new QLineEdit(this);
    e->setMaxLength(60);
    return e;
  };
  btnOrderXlsRead = button("주문Excel가져오기");
  Button1 = button("재고확인");
  btnbatchbaljuedit = button("발주처일괄수정");
  AdvGlassButton3 = button("발주처(거래처)추가등록");
  btnElxupupdate = button("저장(업로드)");
  AdvGlassButton1 = button("주문목록검색");
  AdvGlassButton2 = button("선택_삭제");
  AdvGlassButton4 = button("주문목록별 일괄삭제");

  cbselectbaljulist = new QComboBox(this);
  cbselectbaljulist->setEditable(true);
  cbselectbaljulist->setEditText(QStringLiteral("인터파크"));
  cbselectbaljulist->setMinimumWidth(150);
  edOrderName = nameEdit();
  Edit1 = nameEdit();
  Edit2 = nameEdit();
  Label6 = new QLabel(this);
  Label6->setMinimumWidth(40);
  Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  AdvProgressBar1 = new QProgressBar(this);
  AdvProgressBar1->hide();
}

void TfrmOrderMng::buildGrid() {
  Grid* g = AdvColumnGrid1 = new Grid(this);
  g->setColumns(Titles());
  g->setCheckColumn(true, true);
  g->setEditable(true);
  g->setColumnEditable(kNo, false);
  g->setColumnEditable(kIdx, false);
  g->setColumnEditable(kOffice, false);
  for (int c : {kAmount, kPrice, kPriceWon, kMaeipRate, kMaeipPrice}) g->setColumnNumeric(c);
  g->hideColumn(kIdx);
  // The supplier is picked from the names, which its title cell also filters by.
  g->setColumnEditor(kBaljucom, Grid::Editor::List);
  g->setColumnFilter(kBaljucom);
  g->setSearchFooter(true);
  g->setTextColumns({kIsbn});
  g->resetRows();
  g->setColumnWidth(kCheck, 28);
  g->setColumnWidth(kNo, 36);
  g->setColumnWidth(kTitle, 220);
  g->setColumnWidth(kIsbn, 110);
}

void TfrmOrderMng::buildLayout() {
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  auto* top = new QHBoxLayout;
  top->addWidget(btnOrderXlsRead);
  top->addWidget(Button1);
  top->addSpacing(16);
  top->addWidget(cbselectbaljulist);
  top->addWidget(btnbatchbaljuedit);
  top->addWidget(AdvGlassButton3);
  top->addSpacing(16);
  top->addWidget(label(QStringLiteral("업로드 주문목록명")));
  top->addWidget(Edit1);
  top->addWidget(btnElxupupdate);
  top->addStretch();

  auto* second = new QHBoxLayout;
  second->addWidget(label(QStringLiteral("검색 주문목록명")));
  second->addWidget(edOrderName);
  second->addWidget(AdvGlassButton1);
  second->addWidget(Label6);
  second->addWidget(label(QStringLiteral("건")));
  second->addSpacing(16);
  second->addWidget(AdvGlassButton2);
  second->addSpacing(16);
  second->addWidget(label(QStringLiteral("일괄삭제 \r\n주문목록명")));
  second->addWidget(Edit2);
  second->addWidget(AdvGlassButton4);
  second->addStretch();

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(second);
  root->addWidget(label(QStringLiteral(
      "업로드할 엑셀파일은 아래 Grid의\"간지(관리)번호\" 부터 \"매입가\" 항목까지 순서를 맞춰주세요.")));
  root->addWidget(AdvColumnGrid1, 1);
  root->addWidget(AdvProgressBar1);
}

void TfrmOrderMng::wire() {
  connect(btnOrderXlsRead, &QPushButton::clicked, this, &TfrmOrderMng::btnOrderXlsReadClick);
  connect(Button1, &QPushButton::clicked, this, &TfrmOrderMng::Button1Click);
  connect(btnbatchbaljuedit, &QPushButton::clicked, this, &TfrmOrderMng::btnbatchbaljueditClick);
  connect(AdvGlassButton3, &QPushButton::clicked, this, &TfrmOrderMng::AdvGlassButton3Click);
  connect(btnElxupupdate, &QPushButton::clicked, this, &TfrmOrderMng::btnElxupupdateClick);
  connect(AdvGlassButton1, &QPushButton::clicked, this, &TfrmOrderMng::AdvGlassButton1Click);
  EnterSearches(this, {edOrderName}, [this] { AdvGlassButton1Click(); });
  connect(AdvGlassButton2, &QPushButton::clicked, this, &TfrmOrderMng::AdvGlassButton2Click);
  connect(AdvGlassButton4, &QPushButton::clicked, this, &TfrmOrderMng::AdvGlassButton4Click);
}

void TfrmOrderMng::FormActivate() {
  AdvProgressBar1->hide();
  QStringList names;
  try {
    names = SupplierNames(Db());
  } catch (const std::exception&) {
    // Shown here, the message box would take the activation and bring it straight back; the lists
    // stay as they are and the next action reports the connection.
    return;
  }
  if (names.isEmpty()) return;
  const QString shown = cbselectbaljulist->currentText();
  cbselectbaljulist->clear();
  cbselectbaljulist->addItems(names);
  cbselectbaljulist->setCurrentIndex(-1);
  cbselectbaljulist->setEditText(shown);
  AdvColumnGrid1->setColumnItems(kBaljucom, names);
}

void TfrmOrderMng::btnOrderXlsReadClick() {
  const QString file = Dialogs::openFileName(QString(), QString(), QStringLiteral("XLS;XLSX (*.xls *.xlsx)"));
  if (file.isEmpty()) return;
  ReadSheet(file);
}

void TfrmOrderMng::ReadSheet(const QString& fileName) {
  // Whatever the grid held goes first: a sheet that stops or is refused leaves no earlier list to save.
  AdvColumnGrid1->resetRows();
  listed_.clear();
  Label6->setText(QStringLiteral("0"));
  AdvProgressBar1->show();
  Rows rows;
  const bool read = act(
      [&] {
        SheetReader sheet(fileName);
        // Data rows run from row 2 to the last holding a title or an ISBN, also when row 1 is blank.
        const int n = sheet.lastLineRow({kTitle - 1, kIsbn - 1}, kSuseonum - 1, kMaeipPrice - 1) - 1;
        AdvProgressBar1->setRange(0, std::max(n, 1));
        for (int r = 1; r <= n; ++r) {
          QStringList cells;
          for (int c = kSuseonum; c <= kMaeipPrice; ++c) cells << sheet.cell(r + 1, c - 1);
          rows << SheetRowToGridRow(cells, r);
          AdvProgressBar1->setValue(r);
          AdvProgressBar1->repaint();
        }
      },
      {}, SheetCancelMessage(QStringLiteral("%1")));
  AdvProgressBar1->hide();
  // A sheet read only in part is no order list: neither its first lines nor what the grid held before
  // stay to be saved as if they were the sheet.
  if (!read) rows.clear();
  AdvColumnGrid1->fill(rows, 0, -1, Grid::WhenEmpty::KeepEmptyRow);
  // The count beside the list tells what the list shows now.
  Label6->setText(QString::number(rows.size()));
}

void TfrmOrderMng::Button1Click() {
  Grid* g = AdvColumnGrid1;
  try {
    for (int r = 0; r < g->rowCount(); ++r) {
      const StockCheck s = CheckStock(Db(), LoginContext, g->cell(r, kIsbn));
      g->setCell(r, kStockMark, s.mark);
      g->setCell(r, kStockAmount, s.amount);
    }
  } catch (const std::exception&) {
    return;  // the rows checked so far keep their results
  }
  Dialogs::message(QStringLiteral("재고확인완료!"));
}

void TfrmOrderMng::btnbatchbaljueditClick() {
  if (!Stock::AnyTicked(AdvColumnGrid1->checkedRows())) return;
  if (!Dialogs::questionDefaultNo(QStringLiteral("발주처를 일괄수정합니다. ok?"))) return;
  // The supplier the box shows: a chosen entry, or the text shown when none has been chosen.
  const QString supplier = cbselectbaljulist->currentText();
  for (int r : AdvColumnGrid1->checkedRows()) AdvColumnGrid1->setCell(r, kBaljucom, supplier);
}

void TfrmOrderMng::AdvGlassButton3Click() { ShowOrCreate(frmRegBaljucom); }

void TfrmOrderMng::btnElxupupdateClick() {
  if (Edit1->text().isEmpty()) {
    Dialogs::message(QStringLiteral("저장할 주문목록이름을 입력해주세요"));
    Edit1->setFocus();
    return;
  }
  Grid* g = AdvColumnGrid1;
  const QList<int> ticked = g->checkedRows();
  if (ticked.isEmpty()) {
    Dialogs::message(QStringLiteral("업로드 할 데이타를 체크해주세요!"));
    return;
  }
  auto texts = [g](const QList<int>& gridRows) {
    std::vector<QStringList> out;
    for (int r : gridRows) out.push_back(g->rowTexts(r));
    return out;
  };
  auto gridRowsOf = [](const QList<int>& among, const QList<int>& indexes) {
    QList<int> out;
    for (int i : indexes) out << among[i];
    return out;
  };
  // What the office's lines already hold of the ticked rows, whichever window or station saved them; rows
  // the lines could not be searched for are asked about apart.
  SameRow::Found found;
  if (!act([&] { found = StoredBefore(Db(), LoginContext, texts(ticked)); }, {}, QStringLiteral("입력실패.\r\r%1")))
    return;
  const QList<int> stored = gridRowsOf(ticked, found.stored());
  const QList<int> chosen = StoredRows::AskAgainByRule(ticked, found, SameRow::Of(SameRow::Table::OrderLines));
  if (chosen.isEmpty()) return;
  // The lines the clerk chose to save again; any more found at the save were stored meanwhile elsewhere.
  const int seen = static_cast<int>(chosen.size() - StoredRows::Rest(chosen, stored).size());
  const std::vector<QStringList> rows = texts(chosen);
  const QString listName = Edit1->text();
  // The bar counts the rows stored, so that a failure shows how far the save went (and the save stores
  // none of them: one transaction).
  BatchRun batch(this);
  batch.progressBar(AdvProgressBar1);
  batch.run(
      static_cast<int>(rows.size()),
      [&](BatchRun& b) {
        const SavedList saved = SaveOrderList(Db(), LoginContext, rows, listName, [&](int done) { b.progress(done); }, seen);
        // The rows saved carry their lines' keys, so that a delete reaches them.
        for (qsizetype i = 0; i < chosen.size() && i < saved.idx.size(); ++i) {
          g->setCell(chosen[i], kIdx, saved.idx[i]);
          g->setCell(chosen[i], kListName, listName);
        }
        listed_.insert(saved.loaded);
      },
      BatchRun::Texts(QStringLiteral("저장완료!"), QStringLiteral("입력실패.\r\r%1"), Stock::StoppedUploadText()));
  AdvProgressBar1->hide();
}

void TfrmOrderMng::AdvGlassButton1Click() {
  if (edOrderName->text().isEmpty()) {
    Dialogs::message(QStringLiteral("검색할 주문목록이름을 입력해주세요"));
    return;
  }
  Rows rows;
  FormEdit::LoadedRows listed;
  if (!act([&] { rows = SearchByListName(Db(), LoginContext, edOrderName->text(), &listed); })) return;
  listed_ = listed;
  Label6->setText(QString::number(AdvColumnGrid1->fill(rows, 0, kNo)));
}

namespace {
// What a delete adds to its message: the lines deleted elsewhere meanwhile, and those refused for the
// stock copies they hold.
QString DeleteNotes(const Deleted& d) {
  QString notes;
  for (const QString& note : {d.goneText, d.refused})
    if (!note.isEmpty()) notes += QStringLiteral("\r\r") + note;
  return notes;
}
}  // namespace

void TfrmOrderMng::AdvGlassButton2Click() {
  Grid* g = AdvColumnGrid1;
  // A row never saved (read from a sheet) names no line: refused by its row before anything is deleted.
  QList<int> unsaved;
  for (int r : g->checkedRows())
    if (Trim(g->cell(r, kIdx)).isEmpty()) unsaved << r;
  if (!unsaved.isEmpty()) {
    Dialogs::message(QStringLiteral("삭제처리실패.\r\r저장되지 않은 행은 삭제할 수 없습니다: ") +
                     StoredRows::RangesText(unsaved));
    return;
  }
  // Lines of another office are refused by their rows before any line is deleted.
  if (!act([&] { OfficeTables::RefuseOthersTicked(Db(), LoginContext, QStringLiteral("OrderDetailMng_2"), *g, kIdx,
                                                   QStringLiteral("삭제")); },
           {}, QStringLiteral("삭제처리실패.\r\r%1")))
    return;
  // Each line over what the grid showed of it: a line another station purchase-ordered, received or
  // otherwise changed since is asked about before it goes.
  const QList<int> rows = g->checkedRows();
  QList<FormEdit::RowWrite> lines;
  for (int r : rows) lines << FormEdit::RowWrite{listed_.value(Trim(g->cell(r, kIdx))), {}, true};
  Deleted deleted;
  if (!act([&] { deleted = DeleteLines(Db(), LoginContext, lines, FormEdit::AskTheClerk()); }, {},
           QStringLiteral("삭제처리실패.\r\r%1")))
    return;
  // From the last row up, so that the rows still to go keep their places.
  QList<int> gone;
  for (int i : deleted.deleted) gone << rows[i];
  std::sort(gone.begin(), gone.end(), std::greater<int>());
  for (int r : gone) g->removeRow(r);
  for (int i : deleted.deleted) listed_.remove(lines[i].over.key);
  if (g->allRowCount() == 0) g->resetRows();  // lines a filter hides stay
  Dialogs::message(QString::number(deleted.deleted.size()) + QStringLiteral(" 건 삭제.") + DeleteNotes(deleted));
}

void TfrmOrderMng::AdvGlassButton4Click() {
  if (!Dialogs::questionOkCancel(QStringLiteral("주문목록명이 같은 주문건은 모두 삭제됩니다.\r\n삭제할까요?"), {},
                                 Dialogs::Default::No)) return;
  if (Trim(Edit2->text()).isEmpty()) {
    Dialogs::message(QStringLiteral("주문목록명입력창에 삭제할 주문목록명을 입력해 주세요."));
    Edit2->setFocus();
    return;
  }
  // The lines the grid shows go over what it showed of them; the list's other lines as they are now.
  Deleted deleted;
  if (!act([&] { deleted = DeleteList(Db(), LoginContext, Edit2->text(), listed_, FormEdit::AskTheClerk()); }, {},
           QStringLiteral("삭제실패.\r\r%1")))
    return;
  if (deleted.lines == 0) {
    Dialogs::message(QStringLiteral("입력한 주문목록명과 일치하는 주문건이 없어서 삭제하지 못했습니다.\r\n확인바랍니다."));
    return;
  }
  if (!deleted.deleted.isEmpty()) {
    AdvColumnGrid1->resetRows();
    listed_.clear();
  }
  if (const QString notes = DeleteNotes(deleted); !notes.isEmpty()) Dialogs::message(notes.mid(2));
}
