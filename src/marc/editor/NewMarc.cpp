#include "marc/editor/NewMarc.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/GlobalVar.h"
#include "common/Unit4.h"
#include "marc/editor/MarcEditStore.h"
#include "marc/record/OwnRecordWork.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"

QPointer<TfrmNewMarc> frmNewMarc;

using namespace MarcEdit;

TfrmNewMarc::TfrmNewMarc(QWidget* parent) : TMarcEditorForm(Editor::NewForm, parent) {
  setWindowTitle(QStringLiteral("신규마크생성"));
  resize(916, 736);
  Memo1 = recordMemo();
  panelCaption_->setText(QStringLiteral("DDC / LC  매칭 변환"));
  formKeys_ = true;
  connect(Button1, &QPushButton::clicked, this, &TfrmNewMarc::Button1Click);
  FormCreate();
}

void TfrmNewMarc::FormCreate() {
  putTemplate(OpeningTemplate(Editor::NewForm));
  setOpeningState(true);
}

void TfrmNewMarc::Button1Click() {
  // Records it replaces are followed by the station's windows that read them.
  const MarcText::OwnRecordWork work(QStringLiteral("신규마크생성 창"));
  if (!memoHoldsField()) {
    // Stored, the record would hold its control fields alone.
    Dialogs::message(QStringLiteral("메모에 마크가 없어 저장하지 않았습니다."));
    return;
  }
  const QString record = composeRecord({.timeIn005 = true, .sortAgain = true});
  if (record.isEmpty() || !agreedToDataOutsideSubfields(record)) return;
  if (!act([&] { showRecord(record); })) return;

  const NewRecordRow row = NewRecordRowOf(record, recordKind());
  if (IsUnusableIsbn(row)) {
    Dialogs::message(QStringLiteral("020 ▼a의 isbn이 올바르지 않아 저장/업데이트를 하지 않습니다. 마크를 확인해보세요"));
    return;
  }
  QString told = QStringLiteral("저장할 isbn [ ") + row.isbn +
                 QStringLiteral(" ] \r\n[ ]에 isbn이 안보이면 \r\n 저장/업데이트가 않되므로 마크를 확인해보세요");
  // A number whose check character is wrong names no book: it is stored as written, and said so.
  if (!row.isbn.isEmpty() && !IsValidIsbnKey(row.isbn))
    told += QStringLiteral("\r\n\r\n검사 문자가 맞지 않아 ISBN이 아닌 값입니다. 다른 책의 ISBN으로 바꾸지 않고 적힌 그대로 "
                           "저장합니다.");
  Dialogs::message(told);
  // A text without a number is no ISBN: the record could never be found by it.
  if (IsbnLookupKeys(row.isbn).isEmpty()) return;

  // What the table holds of the ISBN when the save begins: a record changed or stored elsewhere before the
  // question is named as such in it.
  QList<RecordOfIsbn> seen;
  if (!act([&] { seen = RecordsOfIsbn(Db(), LoginContext, row.isbn); })) return;
  Dialogs::message(QString::number(seen.size()));
  if (seen.isEmpty()) {
    qint64 no = 0;
    if (!act([&] { no = InsertNewRecord(Db(), LoginContext, row, Clock::now()); })) return;
    if (no > 0) {
      Dialogs::message(QStringLiteral("저장완료"));
      return;
    }
    // Another station stored a record of this ISBN since it was counted.
  }
  QList<RecordOfIsbn> now;
  if (!act([&] { now = RecordsOfIsbn(Db(), LoginContext, row.isbn); })) return;
  QList<RecordOfIsbn> own;
  for (const RecordOfIsbn& r : now)
    if (r.own) own << r;
  if (own.isEmpty()) {
    // Nothing this office may replace: refused by name, nothing asked.
    Dialogs::message(OthersOnlyText(row.isbn, now));
    return;
  }
  // The question names every record it would replace; each is replaced only over the state it named.
  if (!Dialogs::questionDefaultNo(ReplaceQuestionText(now, seen))) return;
  Replaced replaced;
  if (!act([&] { replaced = ReplaceRecordsOfIsbn(Db(), LoginContext, row, own, Clock::now(), MarcText::AskTheClerk()); }))
    return;
  Dialogs::message(ReplacedText(replaced));
}

TfrmNewMarc* TfrmNewMarc::CreateNew(QSize size) {
  HourGlass wait;
  auto* form = new TfrmNewMarc;
  frmNewMarc = form;
  if (!size.isEmpty()) form->resize(size);
  form->show();
  return form;
}
