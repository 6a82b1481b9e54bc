#include "app/VersionForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/AdminShared.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"
#include "app/VersionStore.h"

QPointer<TfrmVersion> frmVersion;

TfrmVersion::TfrmVersion(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("프로그램 버전관리"));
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
  connect(Button1, &QPushButton::clicked, this, &TfrmVersion::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmVersion::Button2Click);
  resize(344, 152);
  FormCreate();
}

void TfrmVersion::FormCreate() {
  // The console opens even when the rows cannot be read, with both boxes empty.
  try {
    const QString marc = VersionStore::Read(VersionStore::kMarc);
    const QString dupchk = VersionStore::Read(VersionStore::kDupChk);
    Edit1->setText(marc);
    Edit2->setText(dupchk);
  } catch (const std::exception& e) {
    Dialogs::error(ExceptionMessage(e));
  }
}

void TfrmVersion::save(const QString& target, QLineEdit* edit, const QString& emptyMessage) {
  if (Trim(edit->text()).isEmpty()) {
    Dialogs::message(emptyMessage);
    return;
  }
  try {
    VersionStore::Write(target, edit->text());
    Dialogs::message(QStringLiteral("update ok!"));
  } catch (const std::exception& e) {
    Dialogs::message(AdminShared::FailureText(ExceptionMessage(e)));
  }
}

void TfrmVersion::Button1Click() {
  save(VersionStore::kMarc, Edit1, QStringLiteral("마크프로그램 버전 입력란이 비었습니다!"));
}

void TfrmVersion::Button2Click() {
  save(VersionStore::kDupChk, Edit2, QStringLiteral("복본검색프로그램 버전 입력란이 비었습니다!"));
}
