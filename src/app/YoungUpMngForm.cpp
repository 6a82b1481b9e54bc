#include "app/YoungUpMngForm.h"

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

#include "app/AdminMngForm.h"
#include "app/AdminShared.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "app/SalesNoteStore.h"
#include "platform/TextUtil.h"

using namespace AdminShared;

QPointer<TfrmYoungUpMng> frmYoungUpMng;

TfrmYoungUpMng::TfrmYoungUpMng(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("영업관리"));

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

  AdvColumnGrid1 = NewListGrid(this, {QStringLiteral("번호"), QStringLiteral("업체명"), QStringLiteral("등록일"),
                                      QStringLiteral("내용"), QStringLiteral("수정일"), QStringLiteral("업체코드")});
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

  connect(Button2, &QPushButton::clicked, this, &TfrmYoungUpMng::Button2Click);
  connect(AdvColumnGrid1, &Grid::cellClicked, this, &TfrmYoungUpMng::AdvColumnGrid1Click);
  connect(Button1, &QPushButton::clicked, this, &TfrmYoungUpMng::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmYoungUpMng::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TfrmYoungUpMng::Button4Click);
  resize(949, 674);
}

bool TfrmYoungUpMng::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate) {
    QWidget* to = QApplication::activeWindow();
    lostToForm_ = to && to != this && !qobject_cast<QDialog*>(to);
  }
  const bool handled = QWidget::event(e);
  if (e->type() == QEvent::WindowActivate) {
    const bool fromForm = lostToForm_;
    lostToForm_ = false;
    if (!activatedOnce_ || fromForm) {
      activatedOnce_ = true;
      FormActivate();
    }
  }
  return handled;
}

void TfrmYoungUpMng::showNotes(const QList<QStringList>& rows) {
  ShowRows(AdvColumnGrid1, rows);
  if (rows.isEmpty()) Dialogs::message(Grid::emptyResultText());
}

void TfrmYoungUpMng::FormActivate() {
  // The office console's office when it shows one, else the office shown last, else all offices.
  if (frmAdminMng && !Trim(frmAdminMng->Edit6->text()).isEmpty()) {
    Label1->setText(Trim(frmAdminMng->Edit5->text()));
    Label2->setText(Trim(frmAdminMng->Edit6->text()));
  }
  if (Trim(Label2->text()).isEmpty()) {
    Label1->setText(QStringLiteral("전체"));
    Label2->clear();
  }
  AdvColumnGrid1->resetRows();
  showNotes(SalesNoteStore::NotesOf(Label2->text()));
}

void TfrmYoungUpMng::Button2Click() {
  if (ComboBox1->currentIndex() < 0) {
    Dialogs::message(QStringLiteral("검색항목을 선택"));
    return;
  }
  AdvColumnGrid1->resetRows();
  showNotes(SalesNoteStore::Search(ComboBox1->currentIndex(), Edit1->text(), ComboBox2->currentIndex()));
}

void TfrmYoungUpMng::AdvColumnGrid1Click() {
  const int row = AdvColumnGrid1->currentRowIndex();
  if (row < 0 || AdvColumnGrid1->cell(row, 1).isEmpty()) return;
  SetMemoText(Memo1, AdvColumnGrid1->cell(row, 3));
  Label1->setText(AdvColumnGrid1->cell(row, 1));
  Label2->setText(AdvColumnGrid1->cell(row, 5));
}

void TfrmYoungUpMng::Button1Click() {
  if (Trim(Label1->text()).isEmpty() || Trim(Label2->text()).isEmpty()) {
    Dialogs::message(QStringLiteral("업체코드 또는 업체명이 없어서 내용을 등록할 수 없습니다."));
    return;
  }
  try {
    SalesNoteStore::Add(Label1->text(), Label2->text(), MemoText(Memo1));
    Dialogs::message(QStringLiteral("insert ok!"));
  } catch (const std::exception& e) {
    Dialogs::message(FailureText(ExceptionMessage(e)));
  }
}

void TfrmYoungUpMng::Button3Click() {
  try {
    SalesNoteStore::Edit(CurrentCell(AdvColumnGrid1, 0), MemoText(Memo1));
    Dialogs::message(QStringLiteral("update ok!"));
  } catch (const std::exception& e) {
    Dialogs::message(FailureText(ExceptionMessage(e)));
  }
}

void TfrmYoungUpMng::Button4Click() {
  try {
    SalesNoteStore::Remove(CurrentCell(AdvColumnGrid1, 0));
    Dialogs::message(QStringLiteral("Delete ok!"));
  } catch (const std::exception& e) {
    Dialogs::message(FailureText(ExceptionMessage(e)));
  }
}
