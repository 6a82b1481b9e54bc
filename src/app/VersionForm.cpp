/*
 * A small console with one box and one save button per sibling program's version. FormCreate reads
 * both stored versions into the boxes and remembers them in shown_. A button's save checks the
 * typed text and writes it through VersionStore only over the remembered value. It asks the clerk
 * before going over a version another station stored meanwhile.
 */
#include "app/VersionForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "app/AdminShared.h"
#include "app/DM.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"
#include "app/VersionStore.h"

QPointer<TfrmVersion> frmVersion;

TfrmVersion::TfrmVersion(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("프로그램 버전관리"));
  build();
  wire();
  resize(344, 152);
  FormCreate();
}

void TfrmVersion::build() {
  auto* grid = new QGridLayout(this);
  Edit1 = new QLineEdit(this);
  Edit2 = new QLineEdit(this);
  Button1 = new QPushButton(QStringLiteral("Marc 수정"), this);
  Button2 = new QPushButton(QStringLiteral("Dupchek 수정"), this);
  grid->addWidget(new QLabel(QStringLiteral("Marc Ver"), this), 0, 0);
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(Button1, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("DupCheck Ver"), this), 1, 0);
  grid->addWidget(Edit2, 1, 1);
  grid->addWidget(Button2, 1, 2);
}

void TfrmVersion::wire() {
  connect(Button1, &QPushButton::clicked, this, &TfrmVersion::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmVersion::Button2Click);
}

void TfrmVersion::FormCreate() {
  // The console opens even when the rows cannot be read, with both boxes empty.
  QString marc, dupchk;
  // If a read throws, act reports it and returns false, and the boxes and shown_ stay empty. A
  // later save then goes only over a row whose version is null or empty, and asks about any other.
  if (!act([&] {
        marc = VersionStore::Read(Db(), VersionStore::kMarc);
        dupchk = VersionStore::Read(Db(), VersionStore::kDupChk);
      }))
    return;
  Edit1->setText(marc);
  Edit2->setText(dupchk);
  shown_.insert(VersionStore::kMarc, marc);
  shown_.insert(VersionStore::kDupChk, dupchk);
}

void TfrmVersion::save(const QString& target, const QString& program, QLineEdit* edit, const QString& emptyMessage) {
  // Text of blanks alone counts as empty.
  if (Trim(edit->text()).isEmpty()) {
    Dialogs::message(emptyMessage);
    return;
  }
  // The sibling programs' updaters compare versions as numbers: anything else would never update them.
  if (!VersionStore::IsComparable(edit->text())) {
    Dialogs::message(VersionStore::NotComparableText(edit->text()));
    edit->setFocus();
    return;
  }
  QString over = shown_.value(target);
  // Retries until the write lands or the clerk says no. Say the box showed "7.1" and another
  // station stored "7.2": Write returns "7.2", and a yes makes "7.2" the value to go over. If
  // "7.3" was stored in between, the clerk is asked again. A failed write has already been
  // reported by act.
  for (;;) {
    std::optional<QString> changed;
    if (!act([&] { changed = VersionStore::Write(Db(), target, edit->text(), over); }, {},
             AdminShared::FailureText(QStringLiteral("%1"))))
      return;
    if (!changed) break;
    // Over what the clerk was just told of; a change after that is asked about again.
    if (!Dialogs::questionDefaultNo(VersionStore::ChangedText(program, over, *changed))) return;
    over = *changed;
  }
  // The trimmed text is what Write stored, so the next save from this box goes over it.
  shown_.insert(target, Trim(edit->text()));
  Dialogs::message(QStringLiteral("update ok!"));
}

void TfrmVersion::Button1Click() {
  save(VersionStore::kMarc, QStringLiteral("마크프로그램"), Edit1, QStringLiteral("마크프로그램 버전 입력란이 비었습니다!"));
}

void TfrmVersion::Button2Click() {
  save(VersionStore::kDupChk, QStringLiteral("복본검색프로그램"), Edit2, QStringLiteral("복본검색프로그램 버전 입력란이 비었습니다!"));
}
