/*
 * Builds the administrator console: a search bar, a list of offices, the program users and notes
 * of the office clicked, a list of requests, and two detail panels, one for an office and one for
 * a program user. A search or a state choice fills the office list through listOffices; clicking
 * an office loads its panel and lists its users and notes, and clicking a user loads the user
 * panel. Saves and deletes go through OfficeStore over the snapshot the panel loaded
 * (officeLoaded_, userLoaded_), which is looked up by NO in listedOffices_, listedUsers_ or
 * listedRequests_. After a delete, deletedOffice_ and deletedUser_ keep what this console removed,
 * so a later 수정 or 삭제 on the empty panel can name it. The constructor must build every widget
 * before bindPanels and wire, because both use the member pointers.
 */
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
#include <limits>
#include <optional>

#include "app/AdminShared.h"
#include "app/ConsoleLinks.h"
#include "app/DM.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "app/FormUtil.h"
#include "platform/Grid.h"
#include "app/OfficeStore.h"
#include "platform/TextUtil.h"

using namespace AdminShared;

// A QPointer goes null when the window is destroyed, which is what ConsoleLinks::OfficeInPanel
// checks before reading the panel.
QPointer<TfrmAdminMng> frmAdminMng;

namespace {
// A chosen index of -1 leaves the combo with no current item, as ComboBox7 uses to show its
// placeholder.
QComboBox* newCombo(QWidget* parent, const QStringList& items, int chosen) {
  auto* c = new QComboBox(parent);
  c->addItems(items);
  c->setCurrentIndex(chosen);
  return c;
}

// Used for the fields bound LoadOnly in bindPanels, which the clerk only reads.
QLineEdit* readOnlyEdit(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setReadOnly(true);
  return e;
}
}  // namespace

// The build steps run in this order because buildLayout places what the earlier steps created, and
// bindPanels and wire use the member pointers they set.
TfrmAdminMng::TfrmAdminMng(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("관리자모드"));
  // Closing only hides the console, whoever opened it, so its lists are there next time.
  setHideOnClose(true);
  QHBoxLayout* bar = buildSearch();
  buildLists();
  QGroupBox* officeBox = buildOfficePanel();
  QGroupBox* userBox = buildUserPanel();
  buildLayout(bar, officeBox, userBox);
  bindPanels();
  wire();
  resize(1490, 907);
}

// Returns a layout not yet attached to anything; buildLayout puts it above the lists. Edit21 and
// Edit22 give the date range for the field chosen in ComboBox6.
QHBoxLayout* TfrmAdminMng::buildSearch() {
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
  // Label35 shows the total monthly pay that listOffices reports, in 만원.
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

  return bar;
}

// The grid and popup pointers set here are later read by buildLayout and wire.
void TfrmAdminMng::buildLists() {
  AdvColumnGrid1 = NewListGrid(this, OfficeStore::OfficeTitles());
  AdvColumnGrid1->setEditable(true);  // edits only feed the panel on the next click
  AdvColumnGrid2 = NewListGrid(this, OfficeStore::UserTitles());
  AdvColumnGrid3 = NewListGrid(this, {QStringLiteral("번호"), QStringLiteral("등록일"), QStringLiteral("내용")});
  AdvColumnGrid3->horizontalHeader()->setStretchLastSection(true);
  AdvColumnGrid3->setColumnWidth(0, 60);
  AdvColumnGrid3->setColumnWidth(1, 150);
  // Column 3 holds the Y or N that AdvColumnGrid4Click looks up in ComboBox10, and column 0 holds
  // the request NO that ComboBox10Change writes over.
  AdvColumnGrid4 = NewListGrid(this, {"no", QStringLiteral("요청사항"), QStringLiteral("등록일자"), QStringLiteral("등록여부")});
  AdvColumnGrid4->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  ComboBox10 = newCombo(this, {"Y", "N"}, 0);
  PopupMenu1 = new QMenu(this);
  N1 = PopupMenu1->addAction(QStringLiteral("내용수정"));
  // The menu's one action, N1, runs the same slot as Button5, so both open the sales notes.
  AdvColumnGrid3->setPopupMenu(PopupMenu1);

}

QGroupBox* TfrmAdminMng::buildOfficePanel() {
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
  // With no current item, the placeholder shows the first contract state until a loaded office
  // sets one.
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
  // The service list spans all four grid columns, that is both label and field pairs.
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
  // The notes grid takes the panel's spare height because only its row is stretched.
  og->addWidget(AdvColumnGrid3, 10, 0, 1, 4);
  og->setRowStretch(10, 1);

  return officeBox;
}

QGroupBox* TfrmAdminMng::buildUserPanel() {
  Edit19 = new QLineEdit(this);
  Edit20 = new QLineEdit(this);
  Edit1 = new QLineEdit(this);
  Edit3 = NewPasswordEdit(this);
  Edit2 = new QLineEdit(this);
  Edit15 = new QLineEdit(this);
  Edit4 = new QLineEdit(this);
  Edit7 = readOnlyEdit(this);
  // "S" is this program's own login; its password is stored as the login stores it.
  ComboBox4 = newCombo(this, {"M", "D", "S"}, 0);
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

  return userBox;
}

// In the left column, the office, user and request lists share the height 5:3:2. The detail column
// stays 560 pixels wide however wide the window is.
void TfrmAdminMng::buildLayout(QHBoxLayout* bar, QGroupBox* officeBox, QGroupBox* userBox) {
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

}

// Enter in the keyword or date boxes searches just as the button does.
void TfrmAdminMng::wire() {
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
}

// Each column name ties a table column to one widget, for load and save. Both panels bind
// OFFICEDEPT and OFFICECODE, each to its own pair of edits. Label28 and Label31 hold the NO that
// every 수정 and 삭제 reads.
void TfrmAdminMng::bindPanels() {
  office_.label("NO", Label28)
      .edit("OFFICECODE", Edit6)
      .edit("OFFICEDEPT", Edit5)
      .edit("ZIP", Edit16)
      .edit("ADDRESS1", Edit17)
      .edit("ADDRESS2", Edit18)
      .edit("PHONE", Edit14)
      .edit("REGDATE", Edit25, PanelBinding::LoadOnly)
      .edit("MONTHLY_PAY", Edit11)
      .memo("MEMO", Memo2)
      .combo("GRADE", ComboBox1)
      .combo("ADMIN_LEVEL", ComboBox2)
      .combo("STATE", ComboBox7)
      .combo("CONTRACT_UNIT", ComboBox9);
  BindServiceFlags(office_, cbSelectServiceMng);
  user_.label("NO", Label31)
      .edit("ID", Edit1)
      .edit("NAME", Edit2)
      .password("PASSWORD", Edit3, kPasswordMask)
      .edit("EMAIL", Edit4)
      .edit("OFFICEDEPT", Edit19)
      .edit("OFFICECODE", Edit20)
      .edit("PRG_REGDATE", Edit7, PanelBinding::LoadOnly)
      .edit("LASTLOGIN", Edit8, PanelBinding::LoadOnly)
      .edit("HANDPHONE", Edit15)
      .memo("REMARK", Memo1)
      .combo("TOOLNAME", ComboBox4);
}

// Only the search, grade, level and program combos go back to their first item here; the request
// list is reread each time.
void TfrmAdminMng::FormShow() {
  Com_Select->setCurrentIndex(0);
  ComboBox1->setCurrentIndex(0);
  ComboBox2->setCurrentIndex(0);
  ComboBox4->setCurrentIndex(0);
  RequestTableRefresh();
}

// These read the office panel as typed, for ConsoleLinks::OfficeInPanel.
QString TfrmAdminMng::PanelOfficeDept() const { return Edit5->text(); }
QString TfrmAdminMng::PanelOfficeCode() const { return Edit6->text(); }

// Gives an empty Office while the console has never been made or has been destroyed.
ConsoleLinks::Office ConsoleLinks::OfficeInPanel() {
  if (!frmAdminMng) return {};
  return {frmAdminMng->PanelOfficeDept(), frmAdminMng->PanelOfficeCode()};
}

// Both lists are reset and their empty first rows loaded first. This clears both panels and their
// loaded snapshots before the new listing, even when the fetch fails.
template <typename Fetch>
void TfrmAdminMng::listOffices(Fetch fetch) {
  AdvColumnGrid1->resetRows();
  loadOffice(0);
  AdvColumnGrid2->resetRows();
  loadUser(0);
  OfficeStore::OfficeList list;
  listedOffices_.clear();
  // On a failed fetch the office list stays empty and the total reads 0.
  if (!act([&] { list = fetch(); })) {
    Label35->setText(QStringLiteral("0 만원"));
    return;
  }
  listedOffices_ = list.loaded;
  // The count label changes only when at least one row is listed.
  if (const int n = AdvColumnGrid1->fill(list.rows); n > 0) Label1->setText(QString::number(n));
  // Each row keeps the key it was listed with: a key typed into its cell goes into the panel, but the
  // state the panel writes over stays that of the office listed there.
  for (int r = 0; r < AdvColumnGrid1->rowCount(); ++r) {
    qint64 no = 0;
    // The tag holds a quint32 and 0 means untagged, so only keys from 1 up to the quint32 maximum
    // are kept. For example, " 42" trims to 42 and is tagged 42, while "0" or "abc" leaves the row
    // untagged, and loadOffice then gives it no snapshot.
    const bool key = TryStrToInt64(Trim(AdvColumnGrid1->cell(r, OfficeStore::kOfficeNo)), no);
    if (key && no > 0 && no <= std::numeric_limits<quint32>::max()) AdvColumnGrid1->setRowTag(r, static_cast<quint32>(no));
  }
  Label35->setText(QString::number(list.totalPay) + QStringLiteral(" 만원"));
}

// SearchCheck returns an empty string when the search can run; any other text is shown and nothing
// is listed.
void TfrmAdminMng::Btn_SrhClick() {
  const QString problem =
      OfficeStore::SearchCheck(Com_Select->currentIndex(), Ed_Keyword->text(), Edit21->text(), Edit22->text());
  if (!problem.isEmpty()) {
    Dialogs::message(problem);
    return;
  }
  listOffices([&] {
    return OfficeStore::Search(Db(), Com_Select->currentIndex(), Ed_Keyword->text(), Edit21->text(), Edit22->text());
  });
}

// activated fires on each choice by the clerk, also of the item already shown, so choosing it
// again relists.
void TfrmAdminMng::ComboBox8Change() {
  listOffices([&] { return OfficeStore::InState(Db(), ComboBox8->currentText()); });
}

// currentRowIndex can be -1 when no row is current; row 0 is loaded then.
void TfrmAdminMng::AdvColumnGrid1Click() { loadOffice(qMax(0, AdvColumnGrid1->currentRowIndex())); }

// The panel takes the row's cell texts, edits included, while the snapshot comes from the row's
// tag. The user panel and both deletion memories are cleared because they belonged to the office
// clicked before.
void TfrmAdminMng::loadOffice(int row) {
  office_.load(ValuesOf(OfficeStore::OfficeColumns(), AdvColumnGrid1->rowTexts(row)));
  const quint32 listed = AdvColumnGrid1->rowTag(row);
  // A row tagged 42 takes listedOffices_["42"]; an untagged row, or one with no entry, gets an
  // empty Loaded.
  officeLoaded_ = listed > 0 ? listedOffices_.value(QString::number(listed)) : FormEdit::Loaded{};
  user_.clear();
  userLoaded_ = {};
  deletedOffice_ = {};
  deletedUser_ = {};

  const QString code = AdvColumnGrid1->cell(row, OfficeStore::kOfficeCode);
  if (!Trim(code).isEmpty()) listUsers(code);
  // The notes follow the office clicked, also when it has no program user left.
  Rows notes;
  if (act([&] { notes = OfficeStore::Notes(Db(), code); }))
    AdvColumnGrid3->fill(notes, 0, -1, Grid::WhenEmpty::KeepEmptyRow);
}

// If the read fails, the user list and listedUsers_ keep what they had. Label1 is shared, so a
// non-empty user listing replaces the office count with the user count.
void TfrmAdminMng::listUsers(const QString& officeCode) {
  Rows rows;
  FormEdit::LoadedRows listed;
  if (!act([&] { rows = OfficeStore::Users(Db(), officeCode, &listed); })) return;
  listedUsers_ = listed;
  if (const int n = AdvColumnGrid2->fill(rows); n > 0)
    Label1->setText(QString::number(n));
  else
    loadUser(0);
}

// As with the office list, row 0 is loaded when no row is current.
void TfrmAdminMng::AdvColumnGrid2Click() { loadUser(qMax(0, AdvColumnGrid2->currentRowIndex())); }

void TfrmAdminMng::loadUser(int row) {
  user_.load(ValuesOf(OfficeStore::UserColumns(), AdvColumnGrid2->rowTexts(row)));
  // The snapshot is found by the trimmed NO cell; a row with no entry gets an empty Loaded.
  userLoaded_ = listedUsers_.value(Trim(AdvColumnGrid2->cell(row, OfficeStore::kUserNo)));
  // The empty row of a list left empty (by the console's own delete, say) names no other user.
  if (!Trim(Label31->text()).isEmpty()) deletedUser_ = {};
}

namespace {
// After a save the typed password leaves the box; only the mask says one is stored.
void passwordSaved(QLineEdit* edit) {
  // An empty box means no password was typed, so the box stays empty.
  if (!edit->text().isEmpty()) ShowStoredPassword(edit, kPasswordMask);
}
}  // namespace

// A blank NO means no office is loaded; SayNoRowLoaded is passed deletedOffice_ so it can name an
// office this console just deleted.
void TfrmAdminMng::Button1Click() {
  if (Trim(Label28->text()).isEmpty()) {
    SayNoRowLoaded(FormEdit::Table::Offices, deletedOffice_, false);
    return;
  }
  // CheckOffice returns an empty string when the values may be written.
  const ColumnValues values = office_.save();
  if (const QString problem = OfficeStore::CheckOffice(values); !problem.isEmpty()) {
    Dialogs::message(problem);
    return;
  }
  // Over the office as the panel loaded it: another station's change since is asked about first.
  FormEdit::Written written = FormEdit::Written::Declined;
  // The check and the update share one act. written stays Declined unless UpdateOffice returns
  // Stored, and only then are the row and message shown.
  if (act([&] {
        FormEdit::RefuseOtherRow(FormEdit::Table::Offices, Label28->text(), officeLoaded_);
        written = OfficeStore::UpdateOffice(Db(), StrToInt64(Label28->text()), values, officeLoaded_,
                                            FormEdit::AskTheClerk());
      },
      {}, FailureText(QStringLiteral("%1"))) &&
      written == FormEdit::Written::Stored) {
    // The list row and its snapshot are reread, so the next 수정 compares against the office as it
    // was just stored.
    showStoredOffice(StrToInt64(Label28->text()));
    Dialogs::message(QStringLiteral("update ok!"));
  }
}

// Rows are matched by their NO cell, not their tag, and every match is rewritten from column 0. If
// the reread fails or finds no row, the list is left as it was.
void TfrmAdminMng::showStoredOffice(qint64 no) {
  std::optional<Row> row;
  FormEdit::Loaded listed;
  if (!act([&] { row = OfficeStore::OfficeRow(Db(), no, &listed); }) || !row) return;
  for (int r = 0; r < AdvColumnGrid1->rowCount(); ++r) {
    if (Trim(AdvColumnGrid1->cell(r, OfficeStore::kOfficeNo)) != QString::number(no)) continue;
    AdvColumnGrid1->setCells(r, 0, *row);
    listedOffices_.insert(QString::number(no), listed);
  }
}

// No NO is needed: InsertOffice returns the new office's NO.
void TfrmAdminMng::Button2Click() {
  const ColumnValues values = office_.save();
  if (const QString problem = OfficeStore::CheckOffice(values); !problem.isEmpty()) {
    Dialogs::message(problem);
    return;
  }
  qint64 no = 0;
  if (!act([&] { no = OfficeStore::InsertOffice(Db(), values); }, {}, FailureText(QStringLiteral("%1")))) return;
  showNewOffice(no);
  Dialogs::message(QStringLiteral("insert ok!"));
}

void TfrmAdminMng::showNewOffice(qint64 no) {
  // The panel names the office just stored, and loaded nothing until it is read: a 수정 or 삭제 never
  // reaches the office clicked before.
  Label28->setText(QString::number(no));
  officeLoaded_ = {};
  deletedOffice_ = {};
  std::optional<Row> row;
  FormEdit::Loaded stored;
  // If the reread fails, the panel keeps the typed values under the new NO, with no snapshot.
  if (!act([&] { row = OfficeStore::OfficeRow(Db(), no, &stored); }) || !row) return;
  office_.load(ValuesOf(OfficeStore::OfficeColumns(), *row));
  officeLoaded_ = stored;
}

void TfrmAdminMng::Button7Click() {
  // Without a loaded office there is nothing to delete, least of all program users with a blank code.
  if (Trim(Label28->text()).isEmpty()) {
    SayNoRowLoaded(FormEdit::Table::Offices, deletedOffice_, true);
    return;
  }
  // The logins that go with the office are named and counted, and what stays under its code is said.
  OfficeStore::DeletePlan plan;
  // The true argument marks this check as one for a delete. PlanDelete's result supplies both the
  // question shown and what DeleteOffice removes.
  if (!act(
          [&] {
            FormEdit::RefuseOtherRow(FormEdit::Table::Offices, Label28->text(), officeLoaded_, true);
            plan = OfficeStore::PlanDelete(Db(), StrToInt64(Label28->text()), officeLoaded_.name);
          },
          {}, FailureText(QStringLiteral("%1"))))
    return;
  // The question defaults to No, so pressing Enter deletes nothing.
  if (!Dialogs::questionDefaultNo(OfficeStore::DeleteQuestion(plan))) return;
  // Over the office as the panel loaded it: another station's change since is asked about first.
  const FormEdit::Loaded office = officeLoaded_;
  FormEdit::Written written = FormEdit::Written::Declined;
  if (!act([&] { written = OfficeStore::DeleteOffice(Db(), plan, officeLoaded_, FormEdit::AskTheClerk()); }, {},
           FailureText(QStringLiteral("%1"))) ||
      written != FormEdit::Written::Stored)
    return;
  showOfficeDeleted(plan, office);
  Dialogs::message(QStringLiteral("delete ok!"));
}

// The user panel's user is remembered as deleted only when it is among the plan's logins, matched
// by the first column. Otherwise any earlier deletedUser_ is kept.
void TfrmAdminMng::showOfficeDeleted(const OfficeStore::DeletePlan& plan, const FormEdit::Loaded& office) {
  FormEdit::Loaded user = deletedUser_;
  for (const Row& login : plan.logins)
    if (!userLoaded_.isEmpty() && Trim(login.value(0)) == userLoaded_.key) user = userLoaded_;
  Grid* g = AdvColumnGrid1;
  // Rows go bottom-up so a removal does not shift the rows still to be checked. They are matched
  // by tag, so a NO typed into a cell does not change which row goes.
  for (int r = g->rowCount() - 1; r >= 0; --r)
    if (g->rowTag(r) > 0 && QString::number(g->rowTag(r)) == office.key) g->removeRow(r);
  // An empty list keeps its one empty row, as a listing leaves it.
  if (g->rowCount() == 0) g->resetRows();
  listedOffices_.remove(office.key);
  // Nothing of the office is left to show: its panel, its logins and its notes' list empty, as an empty row
  // loads them. (Its notes stay in their table.)
  office_.clear();
  officeLoaded_ = {};
  AdvColumnGrid2->resetRows();
  listedUsers_.clear();
  user_.clear();
  userLoaded_ = {};
  AdvColumnGrid3->resetRows();
  deletedOffice_ = office;
  deletedUser_ = user;
}

// As with offices, a blank NO lets SayNoRowLoaded name a program user this console just deleted.
void TfrmAdminMng::Button3Click() {
  if (Trim(Label31->text()).isEmpty()) {
    SayNoRowLoaded(FormEdit::Table::ProgramUsers, deletedUser_, false);
    return;
  }
  const ColumnValues values = user_.save();
  // The false argument marks the check as one for an existing user, unlike Button4Click.
  if (const QString problem = OfficeStore::CheckUser(values, false); !problem.isEmpty()) {
    Dialogs::message(problem);
    return;
  }
  FormEdit::Written written = FormEdit::Written::Declined;
  if (act([&] {
        FormEdit::RefuseOtherRow(FormEdit::Table::ProgramUsers, Label31->text(), userLoaded_);
        written = OfficeStore::UpdateUser(Db(), StrToInt64(Label31->text()), values, userLoaded_,
                                          FormEdit::AskTheClerk());
      },
      {}, FailureText(QStringLiteral("%1"))) &&
      written == FormEdit::Written::Stored) {
    passwordSaved(Edit3);
    Dialogs::message(QStringLiteral("update ok!"));
  }
  // The users are relisted by the office panel's code whatever the outcome, so the list shows what
  // is stored.
  listUsers(Trim(Edit6->text()));
}

// No NO is needed: InsertUser returns the new program user's NO.
void TfrmAdminMng::Button4Click() {
  const ColumnValues values = user_.save();
  if (const QString problem = OfficeStore::CheckUser(values, true); !problem.isEmpty()) {
    Dialogs::message(problem);
    return;
  }
  qint64 no = 0;
  if (!act([&] { no = OfficeStore::InsertUser(Db(), values); }, {}, FailureText(QStringLiteral("%1")))) return;
  // The mask is set before showNewUser, which may reload the panel from the stored row.
  passwordSaved(Edit3);
  showNewUser(no);
  Dialogs::message(QStringLiteral("insert ok!"));
}

void TfrmAdminMng::showNewUser(qint64 no) {
  // As showNewOffice: the panel names the program user just stored, never the one clicked before. The list
  // shows the new user when the office is clicked again.
  Label31->setText(QString::number(no));
  userLoaded_ = {};
  deletedUser_ = {};
  std::optional<Row> row;
  FormEdit::Loaded stored;
  // If the reread fails, the panel keeps the typed values under the new NO, with no snapshot.
  if (!act([&] { row = OfficeStore::UserRow(Db(), no, &stored); }) || !row) return;
  user_.load(ValuesOf(OfficeStore::UserColumns(), *row));
  userLoaded_ = stored;
}

// When the panel is empty because this console deleted its user, the error names that user instead
// of asking.
void TfrmAdminMng::Button6Click() {
  if (!deletedUser_.isEmpty() && Trim(Label31->text()).isEmpty()) {
    Dialogs::error(FailureText(DeletedHereText(FormEdit::Table::ProgramUsers, deletedUser_, true)));
    return;
  }
  if (!act([&] { FormEdit::RefuseOtherRow(FormEdit::Table::ProgramUsers, Label31->text(), userLoaded_, true); }, {},
           FailureText(QStringLiteral("%1"))))
    return;
  // The question defaults to No, so pressing Enter deletes nothing.
  if (!Dialogs::questionDefaultNo(QStringLiteral("선택한 프로그램을 삭제할까요?."))) return;
  // Over the user as the panel loaded it: another station's change since is asked about first.
  const FormEdit::Loaded user = userLoaded_;
  FormEdit::Written written = FormEdit::Written::Declined;
  if (act([&] {
        written = OfficeStore::DeleteUser(Db(), StrToInt64(Label31->text()), userLoaded_, FormEdit::AskTheClerk());
      },
      {}, FailureText(QStringLiteral("%1"))) &&
      written == FormEdit::Written::Stored) {
    showUserDeleted(user);
    Dialogs::message(QStringLiteral("delete ok!"));
  }
  listUsers(Trim(Edit6->text()));
}

// Rows are matched by the trimmed NO cell and removed bottom-up; an emptied list gets back its one
// empty row.
void TfrmAdminMng::showUserDeleted(const FormEdit::Loaded& user) {
  Grid* g = AdvColumnGrid2;
  for (int r = g->rowCount() - 1; r >= 0; --r)
    if (Trim(g->cell(r, OfficeStore::kUserNo)) == user.key) g->removeRow(r);
  if (g->rowCount() == 0) g->resetRows();
  listedUsers_.remove(user.key);
  // Its values are no user's any more: a 수정 would write them nowhere, a 신규저장 file them again.
  user_.clear();
  userLoaded_ = {};
  deletedUser_ = user;
}

// Reached from both Button5 and the notes grid's popup item.
void TfrmAdminMng::N1Click() { ConsoleLinks::ShowSalesNotes(); }

// The match is exact and case-sensitive: "Y" selects index 0, "N" index 1, and any other text
// gives -1, which leaves the combo with no item.
void TfrmAdminMng::AdvColumnGrid4Click() {
  const int i = ComboBox10->findText(CurrentCell(AdvColumnGrid4, 3), Qt::MatchExactly | Qt::MatchCaseSensitive);
  ComboBox10->setCurrentIndex(i);
}

void TfrmAdminMng::ComboBox10Change() {
  // A failure (no request in the list, a request no longer stored) is shown, not confirmed. The mark is
  // written over the request as the list showed it: another station's mark since is asked about first.
  FormEdit::Written written = FormEdit::Written::Declined;
  if (act([&] {
        const QString no = CurrentCell(AdvColumnGrid4, 0);
        // The NO is trimmed for the lookup; a request with no entry gets an empty Loaded.
        FormEdit::Loaded shown = listedRequests_.value(Trim(no));
        written = OfficeStore::SetRequestComplete(Db(), no, ComboBox10->currentText(), shown, FormEdit::AskTheClerk());
      }) &&
      written == FormEdit::Written::Stored) {
    Dialogs::message(QStringLiteral("update ok!"));
    // The list is reread only after a Stored write, so it and listedRequests_ show the new mark.
    RequestTableRefresh();
  }
}

// If the read fails, the list and listedRequests_ keep what they had.
void TfrmAdminMng::RequestTableRefresh() {
  Rows rows;
  FormEdit::LoadedRows listed;
  if (!act([&] { rows = OfficeStore::Requests(Db(), &listed); })) return;
  listedRequests_ = listed;
  AdvColumnGrid4->clearRows();
  for (const Row& row : rows) AdvColumnGrid4->addRow(row);
}
