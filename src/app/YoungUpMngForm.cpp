#include "app/YoungUpMngForm.h"

#include "app/StoredRows.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ConsoleLinks.h"
#include "app/DM.h"
#include "app/FormUtil.h"
#include "app/AdminShared.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "app/SalesNoteStore.h"
#include "platform/TextUtil.h"

using namespace AdminShared;

QPointer<TfrmYoungUpMng> frmYoungUpMng;

TfrmYoungUpMng::TfrmYoungUpMng(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("영업관리"));
  buildLayout(buildSearch());
  wire();
  resize(949, 674);
}

QHBoxLayout* TfrmYoungUpMng::buildSearch() {
  ComboBox1 = new QComboBox(this);
  ComboBox1->addItems(SalesNoteStore::SearchFields());
  ComboBox1->setCurrentIndex(0);
  Edit1 = new QLineEdit(this);
  ComboBox2 = new QComboBox(this);
  ComboBox2->addItems(SalesNoteStore::Orders());
  ComboBox2->setCurrentIndex(-1);
  ComboBox2->setMinimumWidth(120);
  Button2 = new QPushButton(QStringLiteral("검색"), this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(ComboBox1);
  bar->addWidget(Edit1, 1);
  bar->addWidget(ComboBox2);
  bar->addWidget(Button2);
  return bar;
}

void TfrmYoungUpMng::buildLayout(QHBoxLayout* bar) {
  Label1 = new QLabel(this);
  QFont big = Label1->font();
  big.setPointSizeF(big.pointSizeF() * 1.8);
  big.setBold(true);
  Label1->setFont(big);
  Label1->setMinimumHeight(QFontMetrics(big).height() + 8);
  Label2 = new QLabel(this);
  auto* office = new QHBoxLayout;
  office->addWidget(Label1);
  office->addSpacing(16);
  office->addWidget(Label2);
  office->addStretch(1);

  AdvColumnGrid1 = NewListGrid(this, SalesNoteStore::Titles());
  AdvColumnGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setFixedHeight(170);
  Button1 = new QPushButton(QStringLiteral("등록"), this);
  Button3 = new QPushButton(QStringLiteral("수정"), this);
  Button4 = new QPushButton(QStringLiteral("삭제"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button3);
  buttons->addWidget(Button4);

  auto* main = new QVBoxLayout(this);
  main->addLayout(bar);
  main->addLayout(office);
  main->addWidget(AdvColumnGrid1, 1);
  main->addWidget(Memo1);
  main->addLayout(buttons);
}

void TfrmYoungUpMng::wire() {
  connect(Button2, &QPushButton::clicked, this, &TfrmYoungUpMng::Button2Click);
  EnterSearches(this, {Edit1}, [this] { Button2Click(); });
  connect(AdvColumnGrid1, &Grid::cellClicked, this, &TfrmYoungUpMng::AdvColumnGrid1Click);
  connect(Button1, &QPushButton::clicked, this, &TfrmYoungUpMng::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmYoungUpMng::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TfrmYoungUpMng::Button4Click);
}

void TfrmYoungUpMng::showNotes(const std::function<Rows(FormEdit::LoadedRows*)>& fetch) {
  Rows rows;
  FormEdit::LoadedRows listed;
  if (!act([&] { rows = fetch(&listed); })) return;
  listed_ = listed;
  AdvColumnGrid1->fill(rows);
}

void TfrmYoungUpMng::FormActivate() {
  // The office console's office when it shows one, else the office shown last, else all offices.
  const ConsoleLinks::Office office = ConsoleLinks::OfficeInPanel();
  if (!Trim(office.code).isEmpty()) {
    Label1->setText(Trim(office.dept));
    Label2->setText(Trim(office.code));
  }
  if (Trim(Label2->text()).isEmpty()) {
    Label1->setText(QStringLiteral("전체"));
    Label2->clear();
  }
  showNotes([&](FormEdit::LoadedRows* listed) { return SalesNoteStore::NotesOf(Db(), Label2->text(), listed); });
}

void TfrmYoungUpMng::Button2Click() {
  if (ComboBox1->currentIndex() < 0) {
    Dialogs::message(QStringLiteral("검색항목을 선택"));
    return;
  }
  showNotes([&](FormEdit::LoadedRows* listed) {
    return SalesNoteStore::Search(Db(), ComboBox1->currentIndex(), Edit1->text(), ComboBox2->currentIndex(), listed);
  });
}

void TfrmYoungUpMng::AdvColumnGrid1Click() {
  using namespace SalesNoteStore;
  const int row = AdvColumnGrid1->currentRowIndex();
  if (row < 0 || AdvColumnGrid1->cell(row, kOfficeDept).isEmpty()) return;
  SetMemoText(Memo1, AdvColumnGrid1->cell(row, kHistory));
  memoIs(listed_.value(Trim(AdvColumnGrid1->cell(row, kNo))), AdvColumnGrid1->cell(row, kOfficeCode),
         AdvColumnGrid1->cell(row, kHistory));
  Label1->setText(AdvColumnGrid1->cell(row, kOfficeDept));
  Label2->setText(AdvColumnGrid1->cell(row, kOfficeCode));
}

void TfrmYoungUpMng::memoIs(const FormEdit::Loaded& note, const QString& officeCode, const QString& text) {
  deleted_ = {};
  loaded_ = note;
  loadedOffice_ = note.isEmpty() ? QString() : officeCode;
  loadedText_ = note.isEmpty() ? QString() : text;
}

void TfrmYoungUpMng::showStored(const QString& no) {
  std::optional<Row> row;
  FormEdit::Loaded listed;
  if (!act([&] { row = SalesNoteStore::NoteRow(Db(), no, &listed); }) || !row) return;
  for (int r = 0; r < AdvColumnGrid1->rowCount(); ++r) {
    if (Trim(AdvColumnGrid1->cell(r, SalesNoteStore::kNo)) != Trim(no)) continue;
    AdvColumnGrid1->setCells(r, 0, *row);
    listed_.insert(Trim(no), listed);
  }
}

void TfrmYoungUpMng::Button1Click() {
  if (Trim(Label1->text()).isEmpty() || Trim(Label2->text()).isEmpty()) {
    Dialogs::message(QStringLiteral("업체코드 또는 업체명이 없어서 내용을 등록할 수 없습니다."));
    return;
  }
  const QString text = MemoText(Memo1);
  bool seen = false;
  if (!askSameNote(Label2->text(), text, {}, QStringLiteral("같은 내용의 기록을 한 번 더 등록하시겠습니까?"), &seen))
    return;
  qint64 no = 0;
  if (!act([&] { no = SalesNoteStore::Add(Db(), Label1->text(), Label2->text(), text, seen); }, {},
           FailureText(QStringLiteral("%1"))))
    return;
  // The new note becomes the list's current row, so that "수정" and "삭제" reach it and not the note
  // clicked before.
  showNotes([&](FormEdit::LoadedRows* listed) { return SalesNoteStore::NotesOf(Db(), Label2->text(), listed); });
  for (int r = 0; r < AdvColumnGrid1->rowCount(); ++r)
    if (AdvColumnGrid1->cell(r, SalesNoteStore::kNo) == QString::number(no)) AdvColumnGrid1->setCurrentCell(r, 0);
  // The memo now holds the note filed: a correction goes to it.
  memoIs(listed_.value(QString::number(no)), Label2->text(), text);
  Dialogs::message(QStringLiteral("insert ok!"));
}

bool TfrmYoungUpMng::askSameNote(const QString& officeCode, const QString& text, const QString& self,
                                 const QString& again, bool* seen) {
  SameRow::Found found;
  if (!act([&] { found = SalesNoteStore::SameNotes(Db(), officeCode, text, self); }, {}, FailureText(QStringLiteral("%1"))))
    return false;
  *seen = !found.stored().isEmpty();
  StoredRows::TableCheck check;
  check.again = again;
  return !StoredRows::AskAgainByRule({0}, found, SameRow::Of(SameRow::Table::SalesNotes), check).isEmpty();
}

void TfrmYoungUpMng::Button3Click() {
  // The memo's text is written into the note it belongs to, not into the list's current row: that row moves
  // with the arrow keys and is lost by a new listing, while the memo loads on a click only.
  const QString no = loaded_.key;
  const QString text = MemoText(Memo1);
  // An edit that makes the note the same as another of its office is asked about as filing it again is.
  std::optional<bool> seen;
  if (!no.isEmpty()) {
    bool found = false;
    if (!askSameNote(loadedOffice_, text, no, QStringLiteral("같은 내용의 기록이 둘이 되도록 수정하시겠습니까?"), &found))
      return;
    seen = found;
  }
  // Over the note as the memo loaded it: another station's change since is asked about first.
  FormEdit::Written written = FormEdit::Written::Declined;
  if (!act(
          [&] {
            if (no.isEmpty())
              throw AppError(deleted_.isEmpty() ? FormEdit::NotLoadedText(FormEdit::Table::SalesNotes)
                                                : SalesNoteStore::DeletedHereText(deleted_, false));
            written = SalesNoteStore::Edit(Db(), no, text, loaded_, FormEdit::AskTheClerk(), loadedOffice_, seen);
          },
          {}, FailureText(QStringLiteral("%1"))) ||
      written == FormEdit::Written::Declined)
    return;
  loadedText_ = text;
  showStored(no);
  Dialogs::message(QStringLiteral("update ok!"));
}

void TfrmYoungUpMng::Button4Click() {
  // The note the memo shows goes, as "수정" writes it, not the list's current row: that row moves with the
  // arrow keys and is lost by a new listing. When the current row is not that note, the clerk is asked,
  // naming it, 아니오 ready.
  if (loaded_.isEmpty()) {
    Dialogs::message(FailureText(deleted_.isEmpty() ? FormEdit::NotLoadedBeforeDeleteText(FormEdit::Table::SalesNotes)
                                                    : SalesNoteStore::DeletedHereText(deleted_, true)));
    return;
  }
  if (Trim(CurrentCell(AdvColumnGrid1, SalesNoteStore::kNo)) != loaded_.key &&
      !Dialogs::questionDefaultNo(SalesNoteStore::DeleteShownNoteQuestion(loaded_, loadedText_)))
    return;
  // Over the note as the memo loaded it: another station's change since is asked about first.
  FormEdit::Loaded over = loaded_;
  FormEdit::Written written = FormEdit::Written::Declined;
  if (!act([&] { written = SalesNoteStore::Remove(Db(), loaded_.key, over, FormEdit::AskTheClerk()); }, {},
           FailureText(QStringLiteral("%1"))) ||
      written != FormEdit::Written::Stored)
    return;
  showDeleted(loaded_);
  Dialogs::message(QStringLiteral("Delete ok!"));
}

void TfrmYoungUpMng::showDeleted(FormEdit::Loaded note) {
  for (int r = AdvColumnGrid1->rowCount() - 1; r >= 0; --r)
    if (Trim(AdvColumnGrid1->cell(r, SalesNoteStore::kNo)) == note.key) AdvColumnGrid1->removeRow(r);
  // An empty list keeps its one empty row, as a listing leaves it.
  if (AdvColumnGrid1->rowCount() == 0) AdvColumnGrid1->resetRows();
  listed_.remove(note.key);
  // Its text is no note's any more: a 등록 would file it again, a 수정 write it nowhere.
  SetMemoText(Memo1, QString());
  memoIs({}, {}, {});
  deleted_ = note;
}

void ConsoleLinks::ShowSalesNotes() { ShowOrCreate<TfrmYoungUpMng>(frmYoungUpMng); }
