#include "stock/StockDetailMng.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <memory>
#include <optional>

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
  watch_ = FormEdit::WatchLoaded(FormEdit::Table::Stock, stored_,
                                 [this](const FormEdit::OwnWork& work) { ownWork(work); });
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

QStringList TfrmStockDetailMng::typed() const {
  QStringList columns;
  const ColumnValues now = binding_.save();
  for (auto it = now.begin(); it != now.end(); ++it)
    if (it.value() != shown_.value(it.key())) columns << it.key();
  return columns;
}

QString TfrmStockDetailMng::typedText() const {
  QStringList changed;
  const QStringList columns = typed();
  for (const FieldSpec& f : kFields) {
    const QString column = ColumnName(f.gridCol);
    if (columns.contains(column))
      changed << QStringLiteral("%1 「%2」").arg(QString::fromUtf8(f.label), Trim(fields_.value(column)->text()));
  }
  return changed.join(QStringLiteral(", "));
}

QString TfrmStockDetailMng::leaveQuestion() const {
  return QStringLiteral("상품상세정보에 저장하지 않은 입력이 있습니다: idx %1 「%2」\r\n고친 칸: %3\r\n"
                        "저장한 뒤 다른 도서를 여시겠습니까?\r\n"
                        "[예] 저장한 뒤 열기,  [아니오] 입력을 버리고 열기,  [취소] 그대로 두기")
      .arg(lbIdx->text(), Trim(loaded_.value(QStringLiteral("title"))), typedText());
}

QString TfrmStockDetailMng::unsavedEntries() const {
  if (!unsaved()) return {};
  return QStringLiteral("상품상세정보 idx %1 「%2」: %3")
      .arg(lbIdx->text(), Trim(loaded_.value(QStringLiteral("title"))), typedText());
}

void TfrmStockDetailMng::FormActivate() {
  // Fields the clerk has changed stay as typed, on their own row, until stored or the editor closes.
  if (!frmVorevAro || unsaved()) return;
  loadRow(frmVorevAro->AdvColumnGrid2->currentRowIndex());
}

void TfrmStockDetailMng::loadRow(int r) {
  if (!frmVorevAro) return;
  const Grid* g = frmVorevAro->AdvColumnGrid2;
  if (r < 0 || r >= g->rowCount()) return;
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

void TfrmStockDetailMng::ownWork(const FormEdit::OwnWork& work) {
  // As the editor shows a stored row; where it cannot be read now, as the work stored it.
  std::optional<ColumnValues> now;
  try {
    now = StoredRow(Db(), LoginContext, lbIdx->text());
  } catch (const std::exception&) {
  }
  FormEdit::Follower editor{typed(), [this](const QString& column) { return fields_.value(column)->text(); }};
  editor.stored = [&](const QString& column) { return now ? now->value(column) : work.change(column)->value; };
  editor.show = [this](const QString& column, const QString& value) {
    if (QLineEdit* f = fields_.value(column)) f->setText(value);
    loaded_[column] = value;
    shown_[column] = value;
  };
  FormEdit::FollowOwnWork(stored_, FormEdit::Table::Stock, work, editor);
}

void TfrmStockDetailMng::Button2Click() {
  if (store()) close();
}

bool TfrmStockDetailMng::store() {
  const QString idx = lbIdx->text();
  const ColumnValues values = binding_.save();
  // Given the ISBN of a book another row of the office holds, the row would be a second one of that book:
  // asked as an upload's add is.
  std::optional<bool> same;
  const QString isbn = values.value(QStringLiteral("isbn"));
  if (!StockIsbn(isbn).isEmpty() && !SameIsbn(isbn, loaded_.value(QStringLiteral("isbn")))) {
    bool found = false;
    if (!act([&] { found = OtherRowHoldsIsbn(Db(), LoginContext, idx, isbn); }, {}, QStringLiteral("입력실패.\r\r%1")))
      return false;
    if (found && !Dialogs::questionDefaultNo(SameIsbnQuestion(isbn))) return false;
    same = found;
  }
  // Over the row as the editor loaded it: another station's change since is asked about first, and the
  // fields keep what the clerk typed when the answer is 아니오.
  FormEdit::Written written = FormEdit::Written::Declined;
  std::optional<ColumnValues> stored;
  const bool ok = act(
      [&] {
        // The stock window shows what the save stored (it is told of it); this editor keeps it itself.
        const FormEdit::OwnWorkWatch::Mute saving(*watch_);
        written = SaveRow(Db(), LoginContext, idx, stored_, values, lbRow->text().toInt(), same, FormEdit::AskTheClerk());
        if (written == FormEdit::Written::Stored) stored = StoredRow(Db(), LoginContext, idx);
      },
      {}, QStringLiteral("입력실패.\r\r%1"));
  if (!ok || written == FormEdit::Written::Declined) return false;
  // The fields show the row as stored, and hold nothing unsaved.
  if (stored) {
    binding_.load(*stored);
    loaded_ = *stored;
    shown_ = binding_.save();
  }
  Dialogs::message(QStringLiteral("업데이트 완료"));
  return true;
}
