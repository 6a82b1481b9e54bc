#include "stock/EditBookInfo.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <optional>

#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/GlobalVar.h"
#include "common/Unit4.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/EditBookInfoLogic.h"

QPointer<TfrmEditBookInfo> frmEditBookInfo;

using namespace EditBookInfo;

TfrmEditBookInfo::TfrmEditBookInfo(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("도서정보 수정"));
  build();
  resize(578, 286);
  connect(Button1, &QPushButton::clicked, this, &TfrmEditBookInfo::Button1Click);
  // No other write of the station changes the columns it edits: it follows no work of the station's own.
  shown_ = boxTexts();
}

namespace {
// The boxes' captions, in the order of boxTexts().
const QStringList& BoxCaptions() {
  static const QStringList c{QStringLiteral("도서명"), QStringLiteral("저자"), QStringLiteral("출판사"),
                             QStringLiteral("출판일"), QStringLiteral("가격"), QStringLiteral("ISBN")};
  return c;
}
}  // namespace

QStringList TfrmEditBookInfo::boxTexts() const {
  return {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text()};
}

bool TfrmEditBookInfo::unsaved() const { return boxTexts() != shown_; }

QString TfrmEditBookInfo::typedText() const {
  const QStringList now = boxTexts();
  QStringList changed;
  for (int i = 0; i < now.size(); ++i)
    if (now[i] != shown_.value(i)) changed << QStringLiteral("%1 「%2」").arg(BoxCaptions()[i], Trim(now[i]));
  return changed.join(QStringLiteral(", "));
}

QString TfrmEditBookInfo::leaveQuestion() const {
  return QStringLiteral("도서정보 수정에 저장하지 않은 입력이 있습니다: idx %1 「%2」\r\n고친 칸: %3\r\n"
                        "저장한 뒤 다른 주문건을 여시겠습니까?\r\n"
                        "[예] 저장한 뒤 열기,  [아니오] 입력을 버리고 열기,  [취소] 그대로 두기")
      .arg(Trim(Label7->text()), Trim(shown_.value(0)), typedText());
}

QString TfrmEditBookInfo::unsavedEntries() const {
  if (!unsaved()) return {};
  return QStringLiteral("도서정보 수정 idx %1 「%2」: %3").arg(Trim(Label7->text()), Trim(shown_.value(0)), typedText());
}

void TfrmEditBookInfo::build() {
  auto edit = [this] { return new QLineEdit(this); };
  Edit1 = edit();
  Edit2 = edit();
  Edit3 = edit();
  Edit4 = edit();
  Edit5 = edit();
  Edit6 = edit();
  // White on white: they carry the line from the filling to the save.
  Label7 = new QLabel(this);
  Label8 = new QLabel(this);
  for (QLabel* l : {Label7, Label8}) l->setStyleSheet(QStringLiteral("color: white;"));
  Button1 = new QPushButton(QStringLiteral("저장"), this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label7, 0, 0);
  grid->addWidget(Label8, 0, 1);
  const std::pair<const char*, QLineEdit*> boxes[] = {{"도서명", Edit1}, {"저자", Edit2}, {"출판사", Edit3},
                                                      {"출판일", Edit4}, {"가격", Edit5},  {"ISBN", Edit6}};
  int row = 1;
  for (const auto& [caption, box] : boxes) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
    grid->addWidget(box, row, 1, 1, 2);
    ++row;
  }
  grid->addWidget(Button1, row, 2, Qt::AlignRight);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(row + 1, 1);
}

void TfrmEditBookInfo::setSourceGrid(Grid* lines) { source_ = lines; }

void TfrmEditBookInfo::FormActivate() {
  // Boxes the clerk has changed stay as typed, on their own line, until saved or the editor closes.
  if (!source_ || unsaved()) return;
  fillRow(source_->currentRowIndex());
}

void TfrmEditBookInfo::fillRow(int r) {
  if (!source_ || r < 0 || r >= source_->rowCount()) return;
  Label7->setText(source_->cell(r, kIdx));
  Label8->setText(QString::number(r + 1));
  Edit1->setText(source_->cell(r, kTitle));
  Edit2->setText(source_->cell(r, kAuthor));
  Edit3->setText(source_->cell(r, kPub));
  Edit4->setText(source_->cell(r, kPubdate));
  Edit5->setText(source_->cell(r, kPrice));
  Edit6->setText(source_->cell(r, kIsbn));
  // The line as stored, which the save writes over: the grid shows it as it was listed, and another
  // station may have corrected it since. Where it cannot be read now, the grid's values stand and the save
  // says why it cannot store them.
  loaded_ = {};
  std::optional<BookInfo> stored;
  try {
    stored = StoredBook(Db(), LoginContext, Label7->text(), &loaded_);
  } catch (const std::exception&) {
  }
  if (stored) {
    Edit1->setText(stored->title);
    Edit2->setText(stored->author);
    Edit3->setText(stored->pub);
    Edit4->setText(stored->pubdate);
    Edit5->setText(stored->price);
    Edit6->setText(stored->isbn);
  }
  shown_ = boxTexts();
}

int TfrmEditBookInfo::targetRow() const {
  // The row the editor was filled from, unless the list changed meanwhile: then the row of that line.
  if (!source_) return -1;
  const int r = Label8->text().toInt() - 1;
  if (source_->cell(r, kIdx) == Label7->text()) return r;
  return source_->findRow(kIdx, Label7->text());
}

void TfrmEditBookInfo::Button1Click() {
  if (store()) close();
}

bool TfrmEditBookInfo::store() {
  const BookInfo b{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text()};
  if (const auto problem = Check(b)) {
    Dialogs::message(problem->message);
    QLineEdit* boxes[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6};
    boxes[static_cast<int>(problem->field)]->setFocus();
    return false;
  }
  // A new ISBN that makes the line another line of the customer's for that book is asked first, as the
  // order registration's save asks.
  int same = 0;
  if (!act([&] { same = SameLines(Db(), LoginContext, Label7->text(), b); }, {}, QStringLiteral("저장실패.\r\r%1")))
    return false;
  if (same > 0 && !Dialogs::questionDefaultNo(SameLinesQuestion(b, same))) return false;
  // Over the line as the boxes were filled: another station's change since is asked about first, and the
  // boxes keep what the clerk typed when the answer is 아니오.
  FormEdit::Written written = FormEdit::Written::Declined;
  if (!act(
          [&] { written = Save(Db(), LoginContext, Label7->text(), b, loaded_, FormEdit::AskTheClerk(), same > 0); },
          {}, QStringLiteral("저장실패.\r\r%1")) ||
      written == FormEdit::Written::Declined)
    return false;
  if (const int r = targetRow(); r >= 0 && !Label7->text().isEmpty()) {
    source_->setCell(r, kTitle, b.title);
    source_->setCell(r, kAuthor, b.author);
    source_->setCell(r, kPub, b.pub);
    source_->setCell(r, kPubdate, b.pubdate);
    source_->setCell(r, kPrice, b.price);
    source_->setCell(r, kIsbn, IsbnKey(b.isbn));  // as stored: the scan and the stock match by it
  }
  // Saved: the boxes hold nothing unsaved.
  shown_ = boxTexts();
  Dialogs::message(QStringLiteral("저장완료"));
  return true;
}

TfrmEditBookInfo* ShowEditBookInfo(Grid* receiptLines) {
  TfrmEditBookInfo* open = frmEditBookInfo;
  const int r = receiptLines ? receiptLines->currentRowIndex() : -1;
  if (open && !open->closing() && open->unsaved() && r >= 0 &&
      Trim(receiptLines->cell(r, kIdx)) != Trim(open->Label7->text())) {
    if (!EditorMayLeave(open)) return open;
    open->setSourceGrid(receiptLines);
    open->fillRow(r);
  }
  const auto source = [receiptLines](TfrmEditBookInfo* f) { f->setSourceGrid(receiptLines); };
  TfrmEditBookInfo* f = ShowOrCreate<TfrmEditBookInfo>(frmEditBookInfo, {}, source);
  source(f);
  return f;
}
