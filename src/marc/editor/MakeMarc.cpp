#include "marc/editor/MakeMarc.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/GlobalVar.h"
#include "app/Panel.h"
#include "marc/editor/MarcEditStore.h"
#include "marc/editor/MarcErrorCheck.h"
#include "marc/record/marcP.h"
#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"

QPointer<TfrmMakeMarc> frmMakeMarc;

using namespace MarcEdit;

TfrmMakeMarc::TfrmMakeMarc(TMarcRowHost* host, QWidget* parent)
    : TMarcEditorForm(Editor::EditForm, parent), host_(host) {
  setWindowTitle(QStringLiteral("마크수정"));
  resize(899, 780);
  Memo2 = recordMemo();
  Memo1 = new QPlainTextEdit(this);
  Memo1->setFixedHeight(110);
  Button10 = new QPushButton(QStringLiteral("오류체크"), this);
  buttonRow_->insertWidget(buttonRow_->count() - 1, Button10);
  root_->addWidget(new QLabel(QStringLiteral("Error Log"), this));
  root_->addWidget(Memo1);
  panelCaption_->setText(QStringLiteral("DDC/LC Subject Heading"));
  panelDraggable_ = true;

  connect(Button1, &QPushButton::clicked, this, &TfrmMakeMarc::Button1Click);
  connect(Button10, &QPushButton::clicked, this, &TfrmMakeMarc::Button10Click);
  if (host_) hostAlive_ = host_->rowHostObject();
  FormCreate();
  noteShown();
  origin_ = hostAlive_ ? hostAlive_.data() : this;
  qint64 no = 0;
  if (hasRow_ && !row_.foreign && TryStrToInt64(Trim(row_.no), no) && no > 0)
    ownWork_ = std::make_unique<MarcText::OwnRecordWatch>(
        Db(), origin_, [no](qint64 held) { return held == no; }, [] { return true; },
        [this](const MarcText::OwnRecordWrite& write) { followOwnWrite(write); });
}

void TfrmMakeMarc::noteShown() { shown_ = {boxTexts(), MemoText(Memo2), ComboBox1->currentIndex(), hiddenFields()}; }

bool TfrmMakeMarc::editedSinceShown() const {
  return !(Shown{boxTexts(), MemoText(Memo2), ComboBox1->currentIndex(), hiddenFields()} == shown_);
}

void TfrmMakeMarc::followOwnWrite(const MarcText::OwnRecordWrite& write) {
  if (write.before != row_.storedVersion || editedSinceShown()) return;
  const RecordView view = ReadRecord(write.text);
  setBoxTexts(view.boxes);
  setHiddenFields(view.memo.hidden);
  SetMemoText(Memo2, view.memo.lines.join(QStringLiteral("\r\n")));
  row_.record = write.text;
  row_.storedVersion = write.after;
  row_.copy = false;
  noteShown();
}

void TfrmMakeMarc::FormCreate() {
  hasRow_ = host_ && hostAlive_ && host_->currentMarcRow(row_);
  if (hasRow_) ComboBox1->setCurrentIndex(KindOfCode(row_.kind));
  if (!hasRow_ || Trim(row_.record).isEmpty()) {
    putTemplate(OpeningTemplate(Editor::EditForm));
  } else {
    const RecordView view = ReadRecord(row_.record);
    setBoxTexts(view.boxes);
    setHiddenFields(view.memo.hidden);
    SetMemoText(Memo2, view.memo.lines.join(QStringLiteral("\r\n")));
    if (!view.error.isEmpty()) Dialogs::error(view.error);
  }
  setOpeningState(hasRow_ && !Trim(row_.record).isEmpty());
}

void TfrmMakeMarc::Button1Click() {
  if (hasRow_ && !memoHoldsField()) {
    // Saved, the record would keep its control fields alone.
    Dialogs::message(
        QStringLiteral("NO %1: 메모에 마크가 없어 저장하지 않았습니다. 행의 마크와 DB의 마크는 그대로입니다.").arg(Trim(row_.no)));
    return;
  }
  const QString record = composeRecord({});
  if (record.isEmpty() || !agreedToDataOutsideSubfields(record)) return;
  if (!act([&] { showRecord(record); })) return;
  if (!hasRow_) {
    Dialogs::message(QStringLiteral("마크다운로드 창의 행에서 연 마크가 아니어서 DB에 저장할 곳이 없습니다."));
    return;
  }
  if (row_.foreign) {
    // Its number belongs to another table; MARCTEXT is not touched.
    if (writeBack(record))
      Dialogs::message(QStringLiteral("MARCTEXT에서 불러온 행이 아니어서 DB에는 저장하지 않고 행에만 적용했습니다."));
    return;
  }
  qint64 no = 0;
  // The row's "Sno" cell may have been typed over.
  if (!act([&] { no = CellInt64(Trim(row_.no), QStringLiteral("Sno")); })) return;
  const QString gubun = GubunToStore(row_.kind, recordKind());
  bool stored = false;
  QString version;
  QString isbn;
  // A change the work bench stored itself (a row's apply) is named by the row that stored it, and one the
  // station's other windows stored since the editor read the record by their work.
  const auto storedBy = [this, no, from = row_.storedVersion](const QString& v) {
    const QString here = hostAlive_ ? host_->storedHereBy(no, v) : QString();
    return here.isEmpty() ? MarcText::OwnWorkBy(Db(), no, from, v) : here;
  };
  const MarcText::OwnRecordWork work(QStringLiteral("마크수정 창"), origin_);
  if (!act([&] {
        stored = UpdateEditedRecord(Db(), LoginContext, no, record, gubun, Clock::now(), row_.storedVersion,
                                    MarcText::AskTheClerk(), row_.copy, storedBy, &version, &isbn);
      }))
    return;
  // The clerk kept the other station's change: nothing was stored.
  if (!stored) return;
  Dialogs::message(QStringLiteral("DB update Ok"));
  // The next save writes over what this one stored.
  row_.storedVersion = version;
  row_.copy = false;
  // The row shows the ISBN the record is kept under, which need not be its first 020.
  row_.storedIsbn = isbn;
  if (hostAlive_) host_->recordStored(row_, record);
  // The row gets the record only once it is stored, so that it never shows what the table lacks.
  writeBack(record);
  noteShown();
}

bool TfrmMakeMarc::writeBack(const QString& record) {
  // The work bench gets the record only while it and the row are still there.
  if (hostAlive_ && host_->writeMarcRow(row_, record)) return true;
  Dialogs::message(QStringLiteral("마크다운로드 창의 행이 없어져 저장한 마크를 행에 넣지 못했습니다."));
  return false;
}

void TfrmMakeMarc::Button10Click() {
  // The memo read as the save reads it: a "$" or "%" typed among the on-screen marks is data, a line copied
  // from the work bench's memo is read in its own notation.
  SetMemoText(Memo1, MarcErrorCheckOfText(DisplayTypedToRawMarc(MarcTypedPieceToText(MemoText(Memo2)))));
}

TfrmMakeMarc* TfrmMakeMarc::CreateForRow(TMarcRowHost* host, QSize size) {
  HourGlass wait;
  auto* form = new TfrmMakeMarc(host);
  frmMakeMarc = form;
  if (!size.isEmpty()) form->resize(size);
  form->show();
  return form;
}

TfrmMakeMarc* TfrmMakeMarc::ShowForRow(TMarcRowHost* host, QSize size) {
  if (TfrmMakeMarc* open = FindOpenForm<TfrmMakeMarc>()) {
    BringForward(open);
    return open;
  }
  return CreateForRow(host, size);
}
