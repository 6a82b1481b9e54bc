#include "stock/RegBook.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/GlobalVar.h"
#include "app/BatchRun.h"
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
  buildGrid();
  buildLayout();
  wire();
}

void TfrmRegBook::buildGrid() {
  Grid* g = AdvColumnGrid1 = new Grid(this);
  g->setColumns(Titles());
  g->setCheckColumn(true, true);
  g->setEditable(true);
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
  AdvProgressBar1->setRange(0, 1);
  AdvProgressBar1->setValue(0);
  AdvProgressBar1->show();
  BatchRun batch(this);
  batch.onProgress([&](int read) { AdvProgressBar1->setValue(read + 1); });
  batch.run(
      0,
      [&](BatchRun& b) {
        ReadBookSheet(
            fileName,
            [&](int rows) {
              g->clearRows();
              g->setRowCount(std::max(rows, 1));
              AdvProgressBar1->setRange(0, rows + 1);
            },
            [&](int i, const QStringList& texts) {
              g->setCells(i, kNo, texts);
              b.progress(i + 1);
            });
      },
      BatchRun::Texts({}, SheetCancelMessage(QStringLiteral("%1"))));
  AdvProgressBar1->hide();
}

void TfrmRegBook::btnElxupupdateClick() {
  const Rows rows = Stock::TickedTexts(AdvColumnGrid1);
  if (rows.isEmpty()) {
    Dialogs::message(QStringLiteral("업로드 할 데이타를 체크해주세요!"));
    return;
  }
  // Books the office's catalogue holds already would be stored twice: only when the clerk says so. The
  // catalogue tells, whichever window or station stored them.
  int again = 0;
  if (!act([&] { again = StoredBefore(Db(), LoginContext, rows); }, {}, QStringLiteral("입력실패.\r\r%1"))) return;
  if (again > 0 &&
      !Dialogs::questionDefaultNo(
          QStringLiteral("체크한 도서 중 %1건은 이미 저장했습니다. 다시 저장할까요?").arg(again)))
    return;
  BatchRun batch(this);
  batch.progressBar(AdvProgressBar1);
  // One transaction: a stopped upload stores nothing.
  const bool ok = batch.run(
      static_cast<int>(rows.size()),
      [&](BatchRun& b) { Upload(Db(), LoginContext, rows, Clock::now(), [&](int i) { b.progress(i + 1); }, again); },
      BatchRun::Texts(QStringLiteral("저장완료!"), QStringLiteral("입력실패.\r\r%1"), Stock::StoppedUploadText()));
  if (!ok) return;
  AdvProgressBar1->hide();
}
