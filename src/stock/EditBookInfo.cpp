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
#include "stock/EditBookInfoLogic.h"

QPointer<TfrmEditBookInfo> frmEditBookInfo;

using namespace EditBookInfo;

TfrmEditBookInfo::TfrmEditBookInfo(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("도서정보 수정"));
  build();
  resize(578, 286);
  connect(Button1, &QPushButton::clicked, this, &TfrmEditBookInfo::Button1Click);
  shown_ = boxTexts();
}

QStringList TfrmEditBookInfo::boxTexts() const {
  return {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text()};
}

bool TfrmEditBookInfo::unsaved() const { return boxTexts() != shown_; }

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
  const int r = source_->currentRowIndex();
  if (r < 0) return;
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
  const BookInfo b{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text()};
  if (const auto problem = Check(b)) {
    Dialogs::message(problem->message);
    QLineEdit* boxes[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6};
    boxes[static_cast<int>(problem->field)]->setFocus();
    return;
  }
  // A new ISBN that makes the line another line of the customer's for that book is asked first, as the
  // order registration's save asks.
  int same = 0;
  if (!act([&] { same = SameLines(Db(), LoginContext, Label7->text(), b); }, {}, QStringLiteral("저장실패.\r\r%1")))
    return;
  if (same > 0 && !Dialogs::questionDefaultNo(SameLinesQuestion(b, same))) return;
  // Over the line as the boxes were filled: another station's change since is asked about first, and the
  // boxes keep what the clerk typed when the answer is 아니오.
  FormEdit::Written written = FormEdit::Written::Declined;
  if (!act([&] { written = Save(Db(), LoginContext, Label7->text(), b, loaded_, FormEdit::AskTheClerk(), same > 0); },
           {}, QStringLiteral("저장실패.\r\r%1")) ||
      written == FormEdit::Written::Declined)
    return;
  if (const int r = targetRow(); r >= 0 && !Label7->text().isEmpty()) {
    source_->setCell(r, kTitle, b.title);
    source_->setCell(r, kAuthor, b.author);
    source_->setCell(r, kPub, b.pub);
    source_->setCell(r, kPubdate, b.pubdate);
    source_->setCell(r, kPrice, b.price);
    source_->setCell(r, kIsbn, IsbnKey(b.isbn));  // as stored: the scan and the stock match by it
  }
  Dialogs::message(QStringLiteral("저장완료"));
  close();
}

TfrmEditBookInfo* ShowEditBookInfo(Grid* receiptLines) {
  const auto source = [receiptLines](TfrmEditBookInfo* f) { f->setSourceGrid(receiptLines); };
  TfrmEditBookInfo* f = ShowOrCreate<TfrmEditBookInfo>(frmEditBookInfo, {}, source);
  source(f);
  return f;
}
