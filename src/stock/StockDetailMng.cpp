#include "stock/StockDetailMng.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "app/DM.h"
#include "app/GlobalVar.h"
#include "common/Unit4.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/VorevAro.h"
#include "stock/VorevAroLogic.h"

QPointer<TfrmStockDetailMng> frmStockDetailMng;

using namespace StockBook;

namespace {
struct FieldSpec {
  const char* label;
  const char* hint;
  int gridCol;
};
// In the editor's order; each field shows and stores its grid column's stored column.
const FieldSpec kFields[] = {
    {"ISBN", "", kIsbn},
    {"서명", "", kTitle},
    {"저자", "", kAuthor},
    {"출판사", "", kPublisher},
    {"출판일", "(20160520 또는 201605 또는 2016)", kPubdate},
    {"원화가격", "원", kPriceKrw},
    {"재고수량", "", kStock},
    {"원화환률", "", kKrwRatio},
    {"화폐단위", "USD, CNY,,,", kPriceUnit},
    {"외화가격", "12.34 (소수 2자리까지 표시)", kPrice},
    {"등급", "(아동, 유아...)", kGrade},
    {"분야", "(동화,건축,요리...)", kCategory},
    {"재고(관리)번호", "", kMngcode},
    {"연령층", "(7~8)", kAge},
    {"표지", "(HC, SC 등)", kCover},
    {"비고", "(ALA수상작 등)", kMemo},
    {"매입률", "%", kMaeipRate},
    {"매입가", "원", kMaeipPrice},
};
}  // namespace

TfrmStockDetailMng::TfrmStockDetailMng(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("상품상세정보"));
  resize(792, 610);
  buildFields();
  wire();
  shown_ = binding_.save();
}

void TfrmStockDetailMng::buildFields() {
  auto* grid = new QGridLayout;
  int row = 0;
  for (const FieldSpec& f : kFields) {
    auto* edit = new QLineEdit(this);
    const QString column = ColumnName(f.gridCol);
    fields_.insert(column, edit);
    binding_.edit(column, edit);
    grid->addWidget(new QLabel(QString::fromUtf8(f.label), this), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(f.hint), this), row, 2);
    ++row;
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(2, 220);

  lbIdx = new QLabel(this);
  lbRow = new QLabel(this);
  Button2 = new QPushButton(QStringLiteral("업데이트"), this);
  Button1 = new QPushButton(QStringLiteral("닫기"), this);
  for (QPushButton* b : {Button2, Button1}) b->setMinimumSize(100, 34);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("idx"), this));
  bottom->addWidget(lbIdx);
  bottom->addSpacing(20);
  bottom->addWidget(new QLabel(QStringLiteral("로우번호"), this));
  bottom->addWidget(lbRow);
  bottom->addStretch();
  bottom->addWidget(Button2);
  bottom->addWidget(Button1);

  auto* root = new QVBoxLayout(this);
  root->addLayout(grid);
  root->addStretch();
  root->addLayout(bottom);
}

void TfrmStockDetailMng::wire() {
  connect(Button2, &QPushButton::clicked, this, &TfrmStockDetailMng::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &QWidget::close);
}

QLineEdit* TfrmStockDetailMng::field(const QString& column) const { return fields_.value(column); }

bool TfrmStockDetailMng::unsaved() const { return binding_.save() != shown_; }

void TfrmStockDetailMng::FormActivate() {
  // Fields the clerk has changed stay as typed, on their own row, until stored or the editor closes.
  if (!frmVorevAro || unsaved()) return;
  const Grid* g = frmVorevAro->AdvColumnGrid2;
  const int r = g->currentRowIndex();
  if (r < 0) return;
  lbRow->setText(QString::number(r + 1));
  lbIdx->setText(Trim(g->cell(r, kIdx)));
  ColumnValues v;
  for (const QString& column : EditedColumns())
    for (int c = kMngcode; c < kIdx; ++c)
      if (ColumnName(c) == column) v.insert(column, g->cell(r, c));
  // The row as stored, which the update replaces: a row uploaded from a sheet shows the sheet's values in
  // the grid, not the stock they made. Where it cannot be read now, the grid's values stand, and the save
  // says what the server said.
  stored_ = {};
  try {
    if (const auto stored = StoredRow(Db(), LoginContext, lbIdx->text(), &stored_)) v = *stored;
  } catch (const std::exception&) {
  }
  binding_.load(v);
  loaded_ = v;
  shown_ = binding_.save();
}

void TfrmStockDetailMng::showInGrid(const ColumnValues& values) {
  if (!frmVorevAro) return;  // nothing to show it in
  Grid* g = frmVorevAro->AdvColumnGrid2;
  const int r = g->findRow(kIdx, lbIdx->text());
  if (r < 0) return;
  for (int c = kMngcode; c < kIdx; ++c)
    if (values.contains(ColumnName(c))) g->setCell(r, c, values.value(ColumnName(c)));
}

void TfrmStockDetailMng::Button2Click() {
  const QString idx = lbIdx->text();
  const ColumnValues values = binding_.save();
  // Given the ISBN of a book another row of the office holds, the row would be a second one of that book:
  // asked as an upload's add is.
  std::optional<bool> same;
  const QString isbn = values.value(QStringLiteral("isbn"));
  if (!StockIsbn(isbn).isEmpty() && !SameIsbn(isbn, loaded_.value(QStringLiteral("isbn")))) {
    bool found = false;
    if (!act([&] { found = OtherRowHoldsIsbn(Db(), LoginContext, idx, isbn); }, {}, QStringLiteral("입력실패.\r\r%1")))
      return;
    if (found && !Dialogs::questionDefaultNo(SameIsbnQuestion(isbn))) return;
    same = found;
  }
  // Over the row as the editor loaded it: another station's change since is asked about first, and the
  // fields keep what the clerk typed when the answer is 아니오.
  FormEdit::Written written = FormEdit::Written::Declined;
  std::optional<ColumnValues> stored;
  FormEdit::Loaded shown;
  const bool ok = act(
      [&] {
        written = SaveRow(Db(), LoginContext, idx, stored_, values, lbRow->text().toInt(), same, FormEdit::AskTheClerk());
        if (written == FormEdit::Written::Stored) stored = StoredRow(Db(), LoginContext, idx, &shown);
      },
      {}, QStringLiteral("입력실패.\r\r%1"));
  if (!ok || written == FormEdit::Written::Declined) return;
  // The grid shows the row as stored, so that a later edit compares like with like, and the stock window
  // writes the row over that from now on.
  if (stored) {
    showInGrid(*stored);
    loaded_ = *stored;
    if (frmVorevAro) frmVorevAro->rowStored(idx, shown);
  }
  Dialogs::message(QStringLiteral("업데이트 완료"));
  close();
}
