#include "stock/NewArrivalbookOrder.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/GlobalVar.h"
#include "app/BatchRun.h"
#include "app/StoredRows.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "platform/TextUtil.h"
#include "stock/NewArrivalbookOrderLogic.h"
#include "stock/StockCommon.h"

QPointer<TfrmNewArrivalbookOrder> frmNewArrivalbookOrder;

using namespace NewArrivalbookOrder;

TfrmNewArrivalbookOrder::TfrmNewArrivalbookOrder(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("신간도서 주문"));
  resize(1334, 870);
  buildControls();
  buildLayout();
  wire();
}

void TfrmNewArrivalbookOrder::buildControls() {
  Grid* g = AdvColumnGrid1 = new Grid(this);
  g->setColumns(Titles());
  g->setTextColumns({kIsbn});
  g->resetRows();
  g->setColumnWidth(kLineNo, 50);
  g->setColumnWidth(kIsbn, 130);
  g->setColumnWidth(kTitle, 380);
  g->setColumnWidth(kAuthor, 160);
  g->setColumnWidth(kPub, 160);

  ComboBox1 = new QComboBox(this);
  QList<Office> offices;
  act([&] { offices = DeliveringOffices(Db()); });
  for (const Office& o : offices) ComboBox1->addItem(o.name, o.code);
  ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
  ComboBox1->setMinimumWidth(140);
  Label7 = new QLabel(this);
  Label9 = new QLabel(this);
  showCount(0);
  Label9->setText(QStringLiteral("합계금액 :   \\") + FormatTotal(0));
  AdvProgressBar1 = new QProgressBar(this);
  AdvProgressBar1->hide();
  Button1 = new QPushButton(QStringLiteral("주문목록 불러오기"), this);
  Button2 = new QPushButton(QStringLiteral("주문하기"), this);
}

void TfrmNewArrivalbookOrder::buildLayout() {
  auto* top = new QHBoxLayout;
  top->addWidget(Button1);
  top->addSpacing(24);
  top->addWidget(Label7);
  top->addSpacing(24);
  top->addWidget(Label9);
  top->addStretch();
  top->addWidget(new QLabel(QStringLiteral("주문처선택"), this));
  top->addWidget(ComboBox1);
  top->addWidget(Button2);

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addWidget(AdvColumnGrid1, 1);
  root->addWidget(AdvProgressBar1);
}

void TfrmNewArrivalbookOrder::wire() {
  connect(Button1, &QPushButton::clicked, this, &TfrmNewArrivalbookOrder::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmNewArrivalbookOrder::Button2Click);
}

void TfrmNewArrivalbookOrder::showCount(int lines) { Label7->setText(QStringLiteral("주문건수 : ") + QString::number(lines)); }

void TfrmNewArrivalbookOrder::Button1Click() {
  const QString file = Dialogs::openFileName(QString(), QString(), QStringLiteral("XLS;XLSX (*.xls *.xlsx)"));
  if (file.isEmpty()) return;
  ReadSheet(file);
}

void TfrmNewArrivalbookOrder::showLines(const Rows& lines, qint64 total) {
  AdvColumnGrid1->fill(lines, 0, -1, Grid::WhenEmpty::KeepEmptyRow);
  showCount(lines.size());
  Label9->setText(QStringLiteral("합계금액 :   \\") + FormatTotal(total));
}

void TfrmNewArrivalbookOrder::ReadSheet(const QString& fileName) {
  // Whatever the grid held goes first: a workbook that stops or is refused leaves no earlier list to send.
  showLines({}, 0);
  AdvProgressBar1->setRange(0, 1);
  AdvProgressBar1->setValue(0);
  AdvProgressBar1->show();
  Rows lines;
  qint64 total = 0;
  BatchRun batch(this);
  batch.onProgress([&](int done) {
    AdvProgressBar1->setValue(done);
    showCount(done);
  });
  const auto cancelled = BatchRun::Texts({}, SheetCancelMessage(QStringLiteral("%1")));
  const bool read = batch.run(
      0,
      [&](BatchRun& b) {
        ReadOrderSheet(
            fileName, lines, total, [&](int done, int, qint64) { b.progress(done); },
            [&](int last) { AdvProgressBar1->setRange(0, std::max(last, 1)); });
      },
      [&](const BatchTally& t) {
        // What was read shows before the message: the grid, the count, the total and the bar as far as
        // the reading went.
        if (t.complete() || !lines.isEmpty()) {
          showLines(lines, total);
          AdvProgressBar1->setValue(static_cast<int>(lines.size()));
        }
        return cancelled(t);
      });
  AdvProgressBar1->hide();
  // A list read only in part is no order list: it goes once the message was read, so that what is left
  // of the sheet is never sent as if it were all.
  if (!read && !lines.isEmpty()) showLines({}, 0);
}

Rows TfrmNewArrivalbookOrder::gridLines() const {
  Rows lines;
  const Grid* g = AdvColumnGrid1;
  for (int r = 0; r < g->rowCount(); ++r) {
    const QStringList line = g->rowTexts(r);
    // The spare empty row of an empty grid is no order line.
    if (g->rowCount() == 1 && Trim(line.join(QString())).isEmpty()) continue;
    lines << line;
  }
  return lines;
}

void TfrmNewArrivalbookOrder::Button2Click() {
  if (!isEnabled()) return;  // a sending is running
  const Rows lines = gridLines();
  if (lines.isEmpty()) {
    Dialogs::message(QStringLiteral("주문할 목록이 없습니다. 주문목록을 먼저 불러오세요."));
    return;
  }
  const QString office = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentData().toString() : QString();
  if (office.isEmpty()) {
    Dialogs::message(QStringLiteral("주문처를 선택해 주세요."));
    return;
  }
  // A book ordered before from the same office would be ordered twice: only when the clerk says so, line
  // by line. The stored orders tell, whichever window or station sent them.
  SameRow::Found sent;
  if (!act([&] { sent = SentBefore(Db(), LoginContext, lines, office); }, {}, QStringLiteral("입력실패.\r\r%1"))) return;
  QList<int> all;
  for (int i = 0; i < lines.size(); ++i) all << i;
  StoredRows::TableCheck check;
  check.verb = QStringLiteral("주문");
  const QList<int> chosen = StoredRows::AskAgainByRule(all, sent, SameRow::Of(SameRow::Table::NewBookOrders), check);
  if (chosen.isEmpty()) return;
  const int seen = static_cast<int>(chosen.size() - StoredRows::Rest(chosen, sent.stored()).size());
  BatchRun batch(this);
  batch.progressBar(AdvProgressBar1);
  // One transaction: a stopped order stores nothing.
  batch.run(
      static_cast<int>(chosen.size()),
      [&](BatchRun& b) {
        SendOrder(Db(), LoginContext, lines, office, Clock::now(), [&](int done) { b.progress(done); }, seen, chosen);
      },
      BatchRun::Texts(QStringLiteral("주문완료!"), QStringLiteral("입력실패.\r\r%1"), Stock::StoppedUploadText()));
  AdvProgressBar1->hide();
}
