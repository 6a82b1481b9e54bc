/*
 * The account console window: a search bar fills a ticked list from AccountStore::Search, and
 * clicking a row loads that account into the detail panel through panel_ and keeps the as-loaded
 * snapshot in loaded_. The 수정 and 신규저장 buttons both go to save, which checks the panel, writes
 * through AccountStore, then reloads the panel after an insert or refreshes the list row after an
 * update. loaded_ is the state shared by the click, save and showNew; it decides which version of
 * an account an update writes over.
 */
#include "app/AdminForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "app/AccountStore.h"
#include "app/DM.h"
#include "app/AdminShared.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

using namespace AdminShared;

// QPointer resets itself to null when the window is deleted.
QPointer<TfrmAdmin> frmAdmin;

// The order matters: bindPanel and wire use the widgets the build steps create, and FormCreate
// runs last to reset the combos.
TfrmAdmin::TfrmAdmin(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("관리자모드"));
  buildSearch();
  buildLayout(buildDetail());
  bindPanel();
  wire();
  resize(963, 823);
  FormCreate();
}

void TfrmAdmin::buildSearch() {
  Com_Select = new QComboBox(this);
  Com_Select->addItems(SearchFields());
  Ed_Keyword = new QLineEdit(this);
  Btn_Srh = new QPushButton(QStringLiteral("검색"), this);
  Label1 = new QLabel(this);
  Label1->setMinimumWidth(30);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // The list is cleared right after it is made, so it opens with no rows.
  SMDBGrid1 = NewListGrid(this, AccountStore::ListTitles());
  SMDBGrid1->clearRows();
  SMDBGrid1->verticalHeader()->setVisible(true);  // row numbers
  SMDBGrid1->setCheckColumn(true, false);        // rows are ticked to select them
  SMDBGrid1->setEditable(true);                   // edits stay in the list; only the panel writes
  SMDBGrid1->horizontalHeader()->setStretchLastSection(true);
}

QGroupBox* TfrmAdmin::buildDetail() {
  Edit5 = new QLineEdit(this);
  Edit6 = new QLineEdit(this);
  ComboBox1 = new QComboBox(this);
  ComboBox1->addItems(Grades());
  ComboBox2 = new QComboBox(this);
  ComboBox2->addItems(AdminLevels());
  Edit1 = new QLineEdit(this);
  Edit3 = NewPasswordEdit(this);
  Edit2 = new QLineEdit(this);
  Edit11 = new QLineEdit(this);
  Edit14 = new QLineEdit(this);
  Edit15 = new QLineEdit(this);
  Edit4 = new QLineEdit(this);
  Edit16 = new QLineEdit(this);
  Edit17 = new QLineEdit(this);
  Edit18 = new QLineEdit(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setFixedHeight(60);
  Label28 = new QLabel(this);
  Button1 = new QPushButton(QStringLiteral("수정"), this);
  Button2 = new QPushButton(QStringLiteral("신규저장"), this);

  auto* detail = new QGroupBox(QStringLiteral("상세정보"), this);
  auto* dg = new QGridLayout(detail);
  AddField(dg, 0, 0, QStringLiteral("업체명"), Edit5);
  AddField(dg, 0, 1, QStringLiteral("업체코드"), Edit6);
  AddField(dg, 1, 0, QStringLiteral("Grade"), ComboBox1);
  AddField(dg, 1, 1, QStringLiteral("Admin_Lebel"), ComboBox2);
  AddField(dg, 2, 0, QStringLiteral("아이디"), Edit1);
  AddField(dg, 2, 1, QStringLiteral("비밀번호"), Edit3);
  AddField(dg, 3, 0, QStringLiteral("담당자이름"), Edit2);
  auto* pay = new QHBoxLayout;
  pay->addWidget(Edit11);
  pay->addWidget(new QLabel(QStringLiteral("만원"), this));
  dg->addWidget(new QLabel(QStringLiteral("월과금"), this), 3, 2);
  dg->addLayout(pay, 3, 3);
  AddField(dg, 4, 0, QStringLiteral("전화"), Edit14);
  AddField(dg, 4, 1, QStringLiteral("휴대폰"), Edit15);
  AddField(dg, 5, 0, QStringLiteral("E-Mail"), Edit4);
  AddField(dg, 5, 1, QStringLiteral("ZIP"), Edit16);
  AddField(dg, 6, 0, QStringLiteral("주소1"), Edit17, 2);
  AddField(dg, 7, 0, QStringLiteral("주소2"), Edit18, 2);
  AddField(dg, 8, 0, QStringLiteral("비고"), Memo1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QLabel(QStringLiteral("NO"), this));
  buttons->addWidget(Label28);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  dg->addLayout(buttons, 9, 0, 1, 4);
  detail->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  return detail;
}

void TfrmAdmin::buildLayout(QGroupBox* detail) {
  auto* bar = new QHBoxLayout;
  bar->addWidget(Com_Select);
  bar->addWidget(Ed_Keyword, 1);
  bar->addWidget(Btn_Srh);
  bar->addWidget(Label1);
  bar->addWidget(new QLabel(QStringLiteral("건 검색"), this));
  bar->addStretch(1);

  Edit7 = new QLineEdit(this);
  Edit8 = new QLineEdit(this);
  Edit8->setReadOnly(true);
  Edit23 = new QLineEdit(this);
  Edit24 = new QLineEdit(this);
  Edit24->setReadOnly(true);
  auto* marc = new QGroupBox(QStringLiteral("마크프로그램정보"), this);
  auto* mg = new QGridLayout(marc);
  AddField(mg, 0, 0, QStringLiteral("최초설치일"), Edit7);
  AddField(mg, 1, 0, QStringLiteral("최종방문일"), Edit8);
  auto* dup = new QGroupBox(QStringLiteral("복본프로그램정보"), this);
  auto* pg = new QGridLayout(dup);
  AddField(pg, 0, 0, QStringLiteral("최초설치일"), Edit23);
  AddField(pg, 1, 0, QStringLiteral("최종방문일"), Edit24);
  auto* services = new QGroupBox(QStringLiteral("서비스선택"), this);
  cbSelectServiceMng = NewServiceList(this, 1);
  (new QVBoxLayout(services))->addWidget(cbSelectServiceMng);
  // The service list is sized to nine rows plus 8 pixels, the height of row 0 times nine.
  cbSelectServiceMng->setFixedHeight(cbSelectServiceMng->sizeHintForRow(0) * 9 + 8);
  Memo2 = new QPlainTextEdit(LevelLegend(), this);
  Memo2->setReadOnly(true);
  Memo2->setFixedHeight(150);

  auto* side = new QVBoxLayout;
  side->addWidget(marc);
  side->addWidget(dup);
  side->addWidget(services);
  side->addWidget(Memo2);
  side->addStretch(1);
  auto* lower = new QHBoxLayout;
  lower->addWidget(detail, 3, Qt::AlignTop);
  lower->addLayout(side, 2);
  auto* main = new QVBoxLayout(this);
  main->addLayout(bar);
  main->addWidget(SMDBGrid1, 1);
  main->addLayout(lower, 0);
}

void TfrmAdmin::bindPanel() {
  // Keys are uppercase column names, matching the names readRow uppercases. The two LASTLOGIN
  // fields are LoadOnly, so the panel's saved values do not include them.
  panel_.label("NO", Label28)
      .edit("OFFICEDEPT", Edit5)
      .edit("OFFICECODE", Edit6)
      .edit("ID", Edit1)
      .password("PASSWORD", Edit3, kPasswordMask)
      .edit("NAME", Edit2)
      .edit("MONTHLY_PAY", Edit11)
      .edit("PHONE", Edit14)
      .edit("HANDPHONE", Edit15)
      .edit("EMAIL", Edit4)
      .edit("ZIP", Edit16)
      .edit("ADDRESS1", Edit17)
      .edit("ADDRESS2", Edit18)
      .memo("REMARK", Memo1)
      .edit("REGDATE", Edit7)
      .edit("LASTLOGIN", Edit8, PanelBinding::LoadOnly)
      .edit("REGDATE_D", Edit23)
      .edit("LASTLOGIN_D", Edit24, PanelBinding::LoadOnly)
      .combo("GRADE", ComboBox1)
      .combo("ADMIN_LEVEL", ComboBox2);
  // The service check boxes join the same binding, so load and save cover them too.
  BindServiceFlags(panel_, cbSelectServiceMng);

}

void TfrmAdmin::wire() {
  connect(Btn_Srh, &QPushButton::clicked, this, &TfrmAdmin::Btn_SrhClick);
  connect(Ed_Keyword, &QLineEdit::returnPressed, this, &TfrmAdmin::Btn_SrhClick);
  connect(SMDBGrid1, &Grid::cellClicked, this, &TfrmAdmin::SMDBGrid1CellClick);
  connect(Button1, &QPushButton::clicked, this, &TfrmAdmin::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmAdmin::Button2Click);
}

void TfrmAdmin::FormCreate() {
  Com_Select->setCurrentIndex(0);
  ComboBox1->setCurrentIndex(0);
  ComboBox2->setCurrentIndex(0);
}

void TfrmAdmin::Btn_SrhClick() {
  // The index is below zero only when the combo has no current item.
  if (Com_Select->currentIndex() < 0) {
    Dialogs::message(QStringLiteral("검색항목을 선택"));
    return;
  }
  if (Trim(Ed_Keyword->text()).isEmpty()) {
    Dialogs::message(QStringLiteral("검색키워드를 입력"));
    return;
  }
  Rows rows;
  // When act reports failure, the list keeps its old rows.
  if (!act([&] { rows = AccountStore::Search(Db(), Com_Select->currentIndex(), Ed_Keyword->text()); })) return;
  SMDBGrid1->clearRows();
  for (const Row& row : rows) SMDBGrid1->addRow(row);
  // The label shows how many rows the search returned.
  Label1->setText(QString::number(rows.size()));
}

void TfrmAdmin::SMDBGrid1CellClick() {
  const int row = SMDBGrid1->currentRowIndex();
  // No current row means nothing is loaded and the panel stays as it is.
  if (row < 0) return;
  std::optional<ColumnValues> found;
  FormEdit::Loaded loaded;
  // The account key is read from the list's NO column of the clicked row.
  if (!act([&] { found = AccountStore::Load(Db(), SMDBGrid1->cell(row, AccountStore::kNo), &loaded); })) return;
  // An account gone since the list was made empties the panel, its key included, so that "수정"
  // cannot write over the account loaded before.
  if (found)
    panel_.load(*found);
  else
    panel_.clear();
  // The snapshot is kept only for an account that was found; otherwise it is emptied along with
  // the panel.
  loaded_ = found ? loaded : FormEdit::Loaded{};
}

// Both buttons come here; the check runs before any database call, and its message stops the save.
void TfrmAdmin::save(bool isNew) {
  const ColumnValues v = panel_.save();
  if (const QString problem = AccountStore::Check(v, isNew); !problem.isEmpty()) {
    Dialogs::message(problem);
    return;
  }
  // Over the account as the panel loaded it: another station's change since is asked about first.
  FormEdit::Written written = FormEdit::Written::Stored;
  qint64 added = 0;
  const bool saved = act(
      [&] {
        if (isNew) {
          added = AccountStore::Insert(Db(), v);
        } else {
          // Before the update, FormEdit::RefuseOtherRow gets the panel's key together with
          // loaded_, the snapshot from the last load.
          FormEdit::RefuseOtherRow(FormEdit::Table::Accounts, Label28->text(), loaded_);
          written = AccountStore::Update(Db(), StrToInt64(Label28->text()), v, loaded_, FormEdit::AskTheClerk());
        }
      },
      {}, FailureText(QStringLiteral("%1")));
  // A failed write, or a change the clerk declined, returns with the panel as typed and no success
  // message.
  if (!saved || written == FormEdit::Written::Declined) return;
  // The typed password leaves the box once stored; only the mask says one is stored.
  if (!Edit3->text().isEmpty()) ShowStoredPassword(Edit3, kPasswordMask);
  if (isNew)
    showNew(added);
  else
    showStored(Label28->text());
  Dialogs::message(isNew ? QStringLiteral("insert ok!") : QStringLiteral("update ok!"));
}

void TfrmAdmin::showNew(qint64 no) {
  // The panel names the account just stored, and loaded nothing until it is read: a 수정 never reaches
  // the account clicked before.
  Label28->setText(QString::number(no));
  loaded_ = {};
  std::optional<ColumnValues> found;
  FormEdit::Loaded stored;
  // When the read fails, the panel still shows the new key but loaded_ stays empty.
  if (!act([&] { found = AccountStore::Load(Db(), QString::number(no), &stored); }) || !found) return;
  panel_.load(*found);
  loaded_ = stored;
}

// 수정 saves the panel over the loaded account.
void TfrmAdmin::Button1Click() { save(false); }

// 신규저장 adds the panel as a new account.
void TfrmAdmin::Button2Click() { save(true); }

// Refreshes, from a fresh read, every list row whose trimmed NO equals the key; when the account
// is gone or not listed, nothing changes.
void TfrmAdmin::showStored(const QString& no) {
  std::optional<Row> row;
  if (!act([&] { row = AccountStore::ListRow(Db(), no); }) || !row) return;
  for (int r = 0; r < SMDBGrid1->rowCount(); ++r)
    if (Trim(SMDBGrid1->cell(r, AccountStore::kNo)) == Trim(no)) SMDBGrid1->setCells(r, 0, *row);
}
