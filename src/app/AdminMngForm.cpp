#include "app/AdminMngForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AdminShared.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "app/FormUtil.h"
#include "platform/Grid.h"
#include "app/OfficeStore.h"
#include "platform/TextUtil.h"
#include "app/YoungUpMngForm.h"

using namespace AdminShared;

QPointer<TfrmAdminMng> frmAdminMng;

namespace {
QComboBox* newCombo(QWidget* parent, const QStringList& items, int chosen) {
  auto* c = new QComboBox(parent);
  c->addItems(items);
  c->setCurrentIndex(chosen);
  return c;
}

QLineEdit* readOnlyEdit(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setReadOnly(true);
  return e;
}

// Office list column of each value, by name.
int officeColumn(const char* name) { return static_cast<int>(OfficeStore::OfficeColumns().indexOf(QLatin1String(name))); }
int userColumn(const char* name) { return static_cast<int>(OfficeStore::UserColumns().indexOf(QLatin1String(name))); }
}  // namespace

TfrmAdminMng::TfrmAdminMng(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("관리자모드"));

  // Search panel.
  Com_Select = newCombo(this, SearchFields(), 0);
  Ed_Keyword = new QLineEdit(this);
  ComboBox6 = newCombo(this, {QStringLiteral("프로그램등록일")}, 0);
  Edit21 = new QLineEdit(this);
  Edit22 = new QLineEdit(this);
  Edit21->setMaximumWidth(90);
  Edit22->setMaximumWidth(90);
  Btn_Srh = new QPushButton(QStringLiteral("검색"), this);
  Label1 = new QLabel(this);
  Label1->setMinimumWidth(30);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ComboBox8 = newCombo(this, ContractStates(), 0);
  Label35 = new QLabel(this);
  Label35->setMinimumWidth(120);
  auto* totalBox = new QGroupBox(QStringLiteral("월관리비 합계"), this);
  (new QHBoxLayout(totalBox))->addWidget(Label35);
  auto* bar = new QHBoxLayout;
  bar->addWidget(Com_Select);
  bar->addWidget(Ed_Keyword, 1);
  bar->addWidget(ComboBox6);
  bar->addWidget(Edit21);
  bar->addWidget(new QLabel(QStringLiteral("~"), this));
  bar->addWidget(Edit22);
  bar->addWidget(Btn_Srh);
  bar->addWidget(Label1);
  bar->addWidget(new QLabel(QStringLiteral("건 검색"), this));
  bar->addSpacing(24);
  bar->addWidget(ComboBox8);
  bar->addWidget(totalBox);

  // Lists.
  AdvColumnGrid1 = NewListGrid(this, {"NO", QStringLiteral("업체코드"), QStringLiteral("업체명"), QStringLiteral("우편번호"),
                                      QStringLiteral("주소1"), QStringLiteral("주소2"), QStringLiteral("전화번호"),
                                      QStringLiteral("업체구분"), QStringLiteral("레벨"), QStringLiteral("등록일"),
                                      QStringLiteral("월관리비"), "MENU1", "MENU2", "MENU3", "MENU4", "MENU5", "MENU6",
                                      "MENU7", "MENU8", "MENU9", QStringLiteral("메모"), QStringLiteral("계약상태"), ""});
  AdvColumnGrid1->setEditable(true);  // edits only feed the panel on the next click
  AdvColumnGrid2 = NewListGrid(this, {"NO", QStringLiteral("아이디"), QStringLiteral("사용자명"), QStringLiteral("패스"),
                                      QStringLiteral("업체코드"), QStringLiteral("업체명"), QStringLiteral("메일"),
                                      QStringLiteral("핸드폰"), QStringLiteral("프로그램"), QStringLiteral("프로그램등록일"),
                                      QStringLiteral("마지막접속일"), QStringLiteral("메모")});
  AdvColumnGrid3 = NewListGrid(this, {QStringLiteral("번호"), QStringLiteral("등록일"), QStringLiteral("내용")});
  AdvColumnGrid3->horizontalHeader()->setStretchLastSection(true);
  AdvColumnGrid3->setColumnWidth(0, 60);
  AdvColumnGrid3->setColumnWidth(1, 150);
  AdvColumnGrid4 = NewListGrid(this, {"no", QStringLiteral("요청사항"), QStringLiteral("등록일자"), QStringLiteral("등록여부")});
  AdvColumnGrid4->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  ComboBox10 = newCombo(this, {"Y", "N"}, 0);
  PopupMenu1 = new QMenu(this);
  QAction* N1 = PopupMenu1->addAction(QStringLiteral("내용수정"));
  AdvColumnGrid3->setPopupMenu(PopupMenu1);

  // Office panel.
  Edit5 = new QLineEdit(this);
  Edit6 = new QLineEdit(this);
  Edit11 = new QLineEdit(this);
  ComboBox1 = newCombo(this, Grades(), 0);
  ComboBox2 = newCombo(this, AdminLevels(), 0);
  Edit25 = readOnlyEdit(this);
  Edit14 = new QLineEdit(this);
  Edit16 = new QLineEdit(this);
  Edit17 = new QLineEdit(this);
  Edit18 = new QLineEdit(this);
  ComboBox7 = newCombo(this, ContractStates(), -1);
  ComboBox7->setPlaceholderText(ContractStates().first());
  ComboBox9 = newCombo(this, ContractUnits(), 0);
  Memo2 = new QPlainTextEdit(this);
  Memo2->setFixedHeight(50);
  Label28 = new QLabel(this);
  Button5 = new QPushButton(QStringLiteral("history edit"), this);
  Button7 = new QPushButton(QStringLiteral("삭제"), this);
  Button1 = new QPushButton(QStringLiteral("수정"), this);
  Button2 = new QPushButton(QStringLiteral("신규저장"), this);
  cbSelectServiceMng = NewServiceList(this, 3);
  cbSelectServiceMng->setFixedHeight(76);

  auto* officeBox = new QGroupBox(QStringLiteral("상세정보"), this);
  auto* og = new QGridLayout(officeBox);
  auto* pay = new QHBoxLayout;
  pay->addWidget(Edit11);
  pay->addWidget(new QLabel(QStringLiteral("만원"), this));
  AddField(og, 0, 0, QStringLiteral("업체명"), Edit5);
  AddField(og, 0, 1, QStringLiteral("업체코드"), Edit6);
  og->addWidget(new QLabel(QStringLiteral("월과금"), this), 1, 0);
  og->addLayout(pay, 1, 1);
  AddField(og, 1, 1, QStringLiteral("Grade"), ComboBox1);
  AddField(og, 2, 0, QStringLiteral("Admin_Lebel"), ComboBox2);
  AddField(og, 2, 1, QStringLiteral("등록일"), Edit25);
  AddField(og, 3, 0, QStringLiteral("전화"), Edit14);
  AddField(og, 3, 1, QStringLiteral("ZIP"), Edit16);
  AddField(og, 4, 0, QStringLiteral("주소1"), Edit17, 2);
  AddField(og, 5, 0, QStringLiteral("주소2"), Edit18, 2);
  AddField(og, 6, 0, QStringLiteral("현재상태"), ComboBox7);
  AddField(og, 6, 1, QStringLiteral("계약단위"), ComboBox9);
  AddField(og, 7, 0, QStringLiteral("비고"), Memo2, 2);
  auto* services = new QGroupBox(QStringLiteral("서비스선택"), this);
  (new QVBoxLayout(services))->addWidget(cbSelectServiceMng);
  og->addWidget(services, 8, 0, 1, 4);
  auto* officeButtons = new QHBoxLayout;
  officeButtons->addWidget(new QLabel(QStringLiteral("NO"), this));
  officeButtons->addWidget(Label28);
  officeButtons->addStretch(1);
  officeButtons->addWidget(Button5);
  officeButtons->addWidget(Button7);
  officeButtons->addWidget(Button1);
  officeButtons->addWidget(Button2);
  og->addLayout(officeButtons, 9, 0, 1, 4);
  og->addWidget(AdvColumnGrid3, 10, 0, 1, 4);
  og->setRowStretch(10, 1);

  // Program-user panel.
  Edit19 = new QLineEdit(this);
  Edit20 = new QLineEdit(this);
  Edit1 = new QLineEdit(this);
  Edit3 = NewPasswordEdit(this);
  Edit2 = new QLineEdit(this);
  Edit15 = new QLineEdit(this);
  Edit4 = new QLineEdit(this);
  Edit7 = readOnlyEdit(this);
  ComboBox4 = newCombo(this, {"M", "D"}, 0);
  Edit8 = readOnlyEdit(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setFixedHeight(44);
  Label31 = new QLabel(this);
  Button6 = new QPushButton(QStringLiteral("삭제"), this);
  Button3 = new QPushButton(QStringLiteral("수정"), this);
  Button4 = new QPushButton(QStringLiteral("신규저장"), this);
  auto* userBox = new QGroupBox(QStringLiteral("프로그램정보"), this);
  auto* ug = new QGridLayout(userBox);
  AddField(ug, 0, 0, QStringLiteral("업체명"), Edit19);
  AddField(ug, 0, 1, QStringLiteral("업체코드"), Edit20);
  AddField(ug, 1, 0, QStringLiteral("아이디"), Edit1);
  AddField(ug, 1, 1, QStringLiteral("비밀번호"), Edit3);
  AddField(ug, 2, 0, QStringLiteral("담당자이름"), Edit2);
  AddField(ug, 2, 1, QStringLiteral("휴대폰"), Edit15);
  AddField(ug, 3, 0, QStringLiteral("E-Mail"), Edit4);
  AddField(ug, 3, 1, QStringLiteral("최초등록일"), Edit7);
  AddField(ug, 4, 0, QStringLiteral("프로그램종류"), ComboBox4);
  AddField(ug, 4, 1, QStringLiteral("최종방문일"), Edit8);
  AddField(ug, 5, 0, QStringLiteral("비고"), Memo1, 2);
  auto* userButtons = new QHBoxLayout;
  userButtons->addWidget(new QLabel(QStringLiteral("NO"), this));
  userButtons->addWidget(Label31);
  userButtons->addStretch(1);
  userButtons->addWidget(Button6);
  userButtons->addWidget(Button3);
  userButtons->addWidget(Button4);
  ug->addLayout(userButtons, 6, 0, 1, 4);

  auto* requests = new QHBoxLayout;
  requests->addWidget(AdvColumnGrid4, 1);
  auto* reqSide = new QVBoxLayout;
  reqSide->addWidget(ComboBox10);
  reqSide->addStretch(1);
  requests->addLayout(reqSide);

  auto* left = new QVBoxLayout;
  left->addWidget(AdvColumnGrid1, 5);
  left->addWidget(AdvColumnGrid2, 3);
  left->addLayout(requests, 2);
  auto* right = new QVBoxLayout;
  right->addWidget(officeBox, 1);
  right->addWidget(userBox);
  auto* rightWidget = new QWidget(this);
  rightWidget->setLayout(right);
  rightWidget->setFixedWidth(560);
  right->setContentsMargins(0, 0, 0, 0);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addWidget(rightWidget);
  auto* main = new QVBoxLayout(this);
  main->addLayout(bar);
  main->addLayout(body, 1);

  connect(Btn_Srh, &QPushButton::clicked, this, &TfrmAdminMng::Btn_SrhClick);
  for (QLineEdit* e : {Ed_Keyword, Edit21, Edit22}) connect(e, &QLineEdit::returnPressed, this, &TfrmAdminMng::Btn_SrhClick);
  connect(ComboBox8, &QComboBox::activated, this, &TfrmAdminMng::ComboBox8Change);
  connect(AdvColumnGrid1, &Grid::cellClicked, this, &TfrmAdminMng::AdvColumnGrid1Click);
  connect(AdvColumnGrid2, &Grid::cellClicked, this, &TfrmAdminMng::AdvColumnGrid2Click);
  connect(Button1, &QPushButton::clicked, this, &TfrmAdminMng::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmAdminMng::Button2Click);
  connect(Button7, &QPushButton::clicked, this, &TfrmAdminMng::Button7Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmAdminMng::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TfrmAdminMng::Button4Click);
  connect(Button6, &QPushButton::clicked, this, &TfrmAdminMng::Button6Click);
  connect(Button5, &QPushButton::clicked, this, &TfrmAdminMng::N1Click);
  connect(N1, &QAction::triggered, this, &TfrmAdminMng::N1Click);
  connect(AdvColumnGrid4, &Grid::cellClicked, this, &TfrmAdminMng::AdvColumnGrid4Click);
  connect(ComboBox10, &QComboBox::activated, this, &TfrmAdminMng::ComboBox10Change);
  resize(1490, 907);
}

void TfrmAdminMng::closeEvent(QCloseEvent* e) {
  // Closing only hides the console, whoever opened it, so its lists are there next time.
  e->ignore();
  hide();
}

void TfrmAdminMng::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TfrmAdminMng::FormShow() {
  Com_Select->setCurrentIndex(0);
  ComboBox1->setCurrentIndex(0);
  ComboBox2->setCurrentIndex(0);
  ComboBox4->setCurrentIndex(0);
  RequestTableRefresh();
}

template <typename Fetch>
void TfrmAdminMng::listOffices(Fetch fetch) {
  AdvColumnGrid1->resetRows();
  loadOffice(0);
  AdvColumnGrid2->resetRows();
  loadUser(0);
  OfficeStore::OfficeList list;
  try {
    list = fetch();
  } catch (...) {
    Label35->setText(QStringLiteral("0 만원"));
    throw;
  }
  if (list.rows.isEmpty()) {
    AdvColumnGrid1->resetRows();
    Dialogs::message(Grid::emptyResultText());
  } else {
    ShowRows(AdvColumnGrid1, list.rows);
    Label1->setText(QString::number(list.rows.size()));
  }
  Label35->setText(QString::number(list.totalPay) + QStringLiteral(" 만원"));
}

void TfrmAdminMng::Btn_SrhClick() {
  const QString problem =
      OfficeStore::SearchCheck(Com_Select->currentIndex(), Ed_Keyword->text(), Edit21->text(), Edit22->text());
  if (!problem.isEmpty()) {
    Dialogs::message(problem);
    return;
  }
  listOffices([&] {
    return OfficeStore::Search(Com_Select->currentIndex(), Ed_Keyword->text(), Edit21->text(), Edit22->text());
  });
}

void TfrmAdminMng::ComboBox8Change() {
  listOffices([&] { return OfficeStore::InState(ComboBox8->currentText()); });
}

void TfrmAdminMng::AdvColumnGrid1Click() { loadOffice(qMax(0, AdvColumnGrid1->currentRowIndex())); }

void TfrmAdminMng::loadOffice(int row) {
  auto cell = [&](const char* name) { return AdvColumnGrid1->cell(row, officeColumn(name)); };
  Label28->setText(cell("NO"));
  Edit6->setText(cell("OFFICECODE"));
  Edit5->setText(cell("OFFICEDEPT"));
  Edit16->setText(cell("ZIP"));
  Edit17->setText(cell("ADDRESS1"));
  Edit18->setText(cell("ADDRESS2"));
  Edit14->setText(cell("PHONE"));
  Edit25->setText(cell("REGDATE"));
  Edit11->setText(cell("MONTHLY_PAY"));
  SetMemoText(Memo2, cell("MEMO"));
  SetComboValue(ComboBox1, cell("GRADE"));
  SetComboValue(ComboBox2, cell("ADMIN_LEVEL"));
  SetComboValue(ComboBox7, cell("STATE"));
  SetComboValue(ComboBox9, cell("CONTRACT_UNIT"));
  ColumnValues flags;
  for (int i = 1; i <= 9; ++i) {
    const QString name = QStringLiteral("MENU%1").arg(i);
    flags[name] = cell(name.toLatin1().constData());
  }
  SetServiceFlags(cbSelectServiceMng, flags);

  Label31->clear();
  for (QLineEdit* e : {Edit1, Edit2, Edit4, Edit19, Edit20, Edit7, Edit8, Edit15}) e->clear();
  ShowStoredPassword(Edit3, {});
  Memo1->clear();
  SetComboValue(ComboBox4, {});

  const QString code = cell("OFFICECODE");
  if (!Trim(code).isEmpty()) listUsers(code);
  // The notes follow the office clicked, also when it has no program user left.
  AdvColumnGrid3->resetRows();
  ShowRows(AdvColumnGrid3, OfficeStore::Notes(code));
}

void TfrmAdminMng::listUsers(const QString& officeCode) {
  const QList<QStringList> rows = OfficeStore::Users(officeCode);
  if (rows.isEmpty()) {
    AdvColumnGrid2->resetRows();
    loadUser(0);
    Dialogs::message(Grid::emptyResultText());
    return;
  }
  ShowRows(AdvColumnGrid2, rows);
  Label1->setText(QString::number(rows.size()));
}

void TfrmAdminMng::AdvColumnGrid2Click() { loadUser(qMax(0, AdvColumnGrid2->currentRowIndex())); }

void TfrmAdminMng::loadUser(int row) {
  auto cell = [&](const char* name) { return AdvColumnGrid2->cell(row, userColumn(name)); };
  Label31->setText(cell("NO"));
  Edit1->setText(cell("ID"));
  Edit2->setText(cell("NAME"));
  ShowStoredPassword(Edit3, cell("PASSWORD"));
  Edit4->setText(cell("EMAIL"));
  Edit19->setText(cell("OFFICEDEPT"));
  Edit20->setText(cell("OFFICECODE"));
  Edit7->setText(cell("PRG_REGDATE"));
  Edit8->setText(cell("LASTLOGIN"));
  Edit15->setText(cell("HANDPHONE"));
  SetMemoText(Memo1, cell("REMARK"));
  SetComboValue(ComboBox4, cell("TOOLNAME"));
}

namespace {
ColumnValues officePanel(const TfrmAdminMng* f) {
  ColumnValues v{{"OFFICEDEPT", f->Edit5->text()},     {"OFFICECODE", f->Edit6->text()},
                 {"GRADE", ComboValue(f->ComboBox1)}, {"ADMIN_LEVEL", ComboValue(f->ComboBox2)},
                 {"MONTHLY_PAY", f->Edit11->text()},  {"PHONE", f->Edit14->text()},
                 {"ZIP", f->Edit16->text()},          {"ADDRESS1", f->Edit17->text()},
                 {"ADDRESS2", f->Edit18->text()},     {"MEMO", MemoText(f->Memo2)},
                 {"STATE", ComboValue(f->ComboBox7)}, {"CONTRACT_UNIT", ComboValue(f->ComboBox9)}};
  PutServiceFlags(f->cbSelectServiceMng, v);
  return v;
}

ColumnValues userPanel(const TfrmAdminMng* f) {
  return {{"ID", f->Edit1->text()},          {"NAME", f->Edit2->text()},         {"PASSWORD", f->Edit3->text()},
          {"EMAIL", f->Edit4->text()},       {"OFFICEDEPT", f->Edit19->text()},  {"OFFICECODE", f->Edit20->text()},
          {"HANDPHONE", f->Edit15->text()},  {"REMARK", MemoText(f->Memo1)},     {"TOOLNAME", ComboValue(f->ComboBox4)}};
}

// After a save the typed password leaves the box; only the mask says one is stored.
void passwordSaved(QLineEdit* edit) {
  if (!edit->text().isEmpty()) ShowStoredPassword(edit, kPasswordMask);
}
}  // namespace

void TfrmAdminMng::Button1Click() {
  if (Trim(Label28->text()).isEmpty()) {
    Dialogs::message(kNothingToUpdate);
    return;
  }
  const ColumnValues values = officePanel(this);
  if (const QString problem = OfficeStore::CheckOffice(values); !problem.isEmpty()) {
    Dialogs::message(problem);
    return;
  }
  try {
    OfficeStore::UpdateOffice(StrToInt64(Label28->text()), values);
    Dialogs::message(QStringLiteral("update ok!"));
  } catch (const std::exception& e) {
    Dialogs::message(FailureText(ExceptionMessage(e)));
  }
}

void TfrmAdminMng::Button2Click() {
  const ColumnValues values = officePanel(this);
  if (const QString problem = OfficeStore::CheckOffice(values); !problem.isEmpty()) {
    Dialogs::message(problem);
    return;
  }
  try {
    OfficeStore::InsertOffice(values);
    Dialogs::message(QStringLiteral("insert ok!"));
  } catch (const std::exception& e) {
    Dialogs::message(FailureText(ExceptionMessage(e)));
  }
}

void TfrmAdminMng::Button7Click() {
  // Without a loaded office there is nothing to delete, least of all program users with a blank code.
  if (Trim(Label28->text()).isEmpty()) {
    Dialogs::message(kNothingToDelete);
    return;
  }
  if (!Dialogs::question(QStringLiteral("선택한 아이디를 삭제할까요?."))) return;
  try {
    OfficeStore::DeleteOffice(StrToInt64(Label28->text()), Edit6->text());
    Dialogs::message(QStringLiteral("delete ok!"));
  } catch (const std::exception& e) {
    Dialogs::message(FailureText(ExceptionMessage(e)));
  }
}

void TfrmAdminMng::Button3Click() {
  if (Trim(Label31->text()).isEmpty()) {
    Dialogs::message(kNothingToUpdate);
    return;
  }
  const ColumnValues values = userPanel(this);
  if (const QString problem = OfficeStore::CheckUser(values, false); !problem.isEmpty()) {
    Dialogs::message(problem);
    return;
  }
  try {
    OfficeStore::UpdateUser(StrToInt64(Label31->text()), values);
    passwordSaved(Edit3);
    Dialogs::message(QStringLiteral("update ok!"));
  } catch (const std::exception& e) {
    Dialogs::message(FailureText(ExceptionMessage(e)));
  }
  listUsers(Trim(Edit6->text()));
}

void TfrmAdminMng::Button4Click() {
  const ColumnValues values = userPanel(this);
  if (const QString problem = OfficeStore::CheckUser(values, true); !problem.isEmpty()) {
    Dialogs::message(problem);
    return;
  }
  try {
    OfficeStore::InsertUser(values);
    passwordSaved(Edit3);
    Dialogs::message(QStringLiteral("insert ok!"));
  } catch (const std::exception& e) {
    Dialogs::message(FailureText(ExceptionMessage(e)));
  }
}

void TfrmAdminMng::Button6Click() {
  if (!Dialogs::question(QStringLiteral("선택한 프로그램을 삭제할까요?."))) return;
  try {
    OfficeStore::DeleteUser(StrToInt64(Label31->text()));
    Dialogs::message(QStringLiteral("delete ok!"));
  } catch (const std::exception& e) {
    Dialogs::message(FailureText(ExceptionMessage(e)));
  }
  listUsers(Trim(Edit6->text()));
}

void TfrmAdminMng::N1Click() { ShowOrCreate<TfrmYoungUpMng>(frmYoungUpMng); }

void TfrmAdminMng::AdvColumnGrid4Click() {
  const int i = ComboBox10->findText(CurrentCell(AdvColumnGrid4, 3), Qt::MatchExactly | Qt::MatchCaseSensitive);
  ComboBox10->setCurrentIndex(i);
}

void TfrmAdminMng::ComboBox10Change() {
  // A failure (no request in the list, a request no longer stored) is shown, not confirmed.
  try {
    OfficeStore::SetRequestComplete(CurrentCell(AdvColumnGrid4, 0), ComboBox10->currentText());
  } catch (const std::exception& e) {
    Dialogs::error(ExceptionMessage(e));
    return;
  }
  Dialogs::message(QStringLiteral("update ok!"));
  RequestTableRefresh();
}

void TfrmAdminMng::RequestTableRefresh() {
  const QList<QStringList> rows = OfficeStore::Requests();
  AdvColumnGrid4->clearRows();
  for (const QStringList& row : rows) AdvColumnGrid4->addRow(row);
}
