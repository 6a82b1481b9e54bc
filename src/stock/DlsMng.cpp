/*
 * Lays out the school register window: an edit panel bound column by column to the school table,
 * the action buttons and a list grid. Double-clicking a listed row loads that school into the
 * panel and remembers its idx and loaded state. Update and delete act only on that remembered
 * school, while add stores what the panel holds and then remembers the new school. Each database
 * step runs through act, and the portal button reads the selected row's login and hands it to
 * openPortal.
 */
#include "stock/DlsMng.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/GlobalVar.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

QPointer<TfrmDlsMng> frmDlsMng;

using namespace DlsMng;

namespace {
// Failure text given to act by add, update and delete, with a %1 placeholder.
const QString kFailed = QStringLiteral("처리실패.\r\r%1");
// Shown by confirm whenever the clerk answers no.
const QString kCancelled = QStringLiteral("사용자가 취소를 했습니다.");
}  // namespace

// The order matters: buildLayout places panel_ and AdvColumnGrid1, so buildPanel and buildGrid
// must run first, and wire connects buttons that only buildLayout creates.
TfrmDlsMng::TfrmDlsMng(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("DLS [거래처관리]"));
  resize(1305, 766);
  buildPanel();
  buildGrid();
  buildLayout();
  wire();
}

void TfrmDlsMng::buildPanel() {
  panel_ = new QWidget(this);
  auto edit = [this] { return new QLineEdit(panel_); };
  auto combo = [this](const QStringList& items, int chosen) {
    auto* c = new QComboBox(panel_);
    c->addItems(items);
    c->setCurrentIndex(chosen);
    return c;
  };
  Edit1 = edit();
  Edit2 = edit();
  Edit3 = edit();
  Edit4 = edit();
  Edit5 = edit();
  Edit6 = edit();
  Edit7 = edit();
  Edit8 = edit();
  Edit9 = edit();
  // LoadSchool replaces a stored password with PasswordMask(), and the binding below is given that
  // same mask for this field.
  Edit10 = NewPasswordEdit(panel_);
  Edit11 = edit();
  Edit11->setMaximumWidth(90);
  Edit12 = edit();
  CheckBox1 = new QCheckBox(QStringLiteral("등록번호출력"), panel_);
  // No school type is chosen at first (index -1), while program and region start on their first
  // entries.
  ComboBox1 = combo(SchoolTypes(), -1);
  ComboBox2 = combo(Programs(), 0);
  ComboBox3 = combo(Regions(), 0);
  Memo1 = new QPlainTextEdit(panel_);
  Memo1->setMaximumHeight(60);

  auto* g = new QGridLayout(panel_);
  g->setContentsMargins(0, 0, 0, 0);
  AddField(g, 0, 0, QStringLiteral("거래처명"), Edit1);
  AddField(g, 0, 1, QStringLiteral("전 화 번 호"), Edit2);
  AddField(g, 0, 2, QStringLiteral("팩         스"), Edit3);
  AddField(g, 0, 3, QStringLiteral("담 당 자"), Edit4);
  AddField(g, 1, 0, QStringLiteral("담당자 전화"), Edit5);
  AddField(g, 1, 1, QStringLiteral("결제담당자"), Edit6);
  AddField(g, 1, 2, QStringLiteral("용지칸수"), Edit7);
  AddField(g, 1, 3, QStringLiteral("띠라벨종류"), Edit8);
  AddField(g, 2, 0, QStringLiteral("거래구분"), ComboBox1);
  AddField(g, 2, 1, QStringLiteral("사용프로그램"), ComboBox2);
  AddField(g, 2, 2, QStringLiteral("지          역"), ComboBox3);
  g->addWidget(CheckBox1, 2, 7);
  AddField(g, 3, 0, QStringLiteral("아 이 디"), Edit9);
  AddField(g, 3, 1, QStringLiteral("비밀번호"), Edit10);
  auto* address = new QHBoxLayout;
  address->addWidget(Edit11);
  address->addWidget(Edit12, 1);
  g->addWidget(new QLabel(QStringLiteral("주       소"), panel_), 3, 4);
  g->addLayout(address, 3, 5, 1, 3);
  AddField(g, 4, 0, QStringLiteral("비       고"), Memo1, 7);

  // Each binding pairs a school table column with its widget, and the check box stores 'y' or 'n'.
  // The buttons read the panel only through binding_.save() and a double-click fills it through
  // binding_.load(), so a widget left out here is neither stored nor loaded.
  binding_.edit(QStringLiteral("school"), Edit1)
      .edit(QStringLiteral("tel"), Edit2)
      .edit(QStringLiteral("fax"), Edit3)
      .edit(QStringLiteral("damdangja"), Edit4)
      .edit(QStringLiteral("damdang_tel"), Edit5)
      .edit(QStringLiteral("kyuljae_damdangja"), Edit6)
      .edit(QStringLiteral("yonggikansu"), Edit7)
      .edit(QStringLiteral("tirabel"), Edit8)
      .check(QStringLiteral("regnumprint"), CheckBox1, QStringLiteral("y"), QStringLiteral("n"))
      .combo(QStringLiteral("gauraegubun"), ComboBox1)
      .combo(QStringLiteral("use_program"), ComboBox2)
      .combo(QStringLiteral("jiyuek"), ComboBox3)
      .edit(QStringLiteral("dls_id"), Edit9)
      .password(QStringLiteral("dls_pass"), Edit10, PasswordMask())
      .edit(QStringLiteral("zipcode"), Edit11)
      .edit(QStringLiteral("juso"), Edit12)
      .memo(QStringLiteral("bigo"), Memo1);
}

void TfrmDlsMng::buildGrid() {
  Grid* g = AdvColumnGrid1 = new Grid(this);
  g->setColumns(Titles());
  // The idx column is kept but hidden, because double-click and the portal button read a school's
  // key from it.
  g->hideColumn(kIdx);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->resetRows();
  // Columns kTel up to kIdx get 90 first, and the widths set afterwards override it: kTel ends at
  // 110, not 90.
  for (int c = kTel; c < kIdx; ++c) g->setColumnWidth(c, 90);
  g->setColumnWidth(kNo, 40);
  g->setColumnWidth(kSchool, 170);
  g->setColumnWidth(kTel, 110);
}

void TfrmDlsMng::buildLayout() {
  Button5 = new QPushButton(QStringLiteral("조    회"), this);
  Button1 = new QPushButton(QStringLiteral("추   가"), this);
  Button2 = new QPushButton(QStringLiteral("수   정"), this);
  Button3 = new QPushButton(QStringLiteral("삭   제"), this);
  Button4 = new QPushButton(QStringLiteral("D    L   S Work"), this);
  auto* buttons = new QHBoxLayout;
  // Query, add, update and delete sit together on the left, and the stretch pushes the portal
  // button to the right edge.
  for (QPushButton* b : {Button5, Button1, Button2, Button3}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(Button4);
  auto* root = new QVBoxLayout(this);
  root->addWidget(panel_);
  root->addLayout(buttons);
  root->addWidget(AdvColumnGrid1, 1);
}

void TfrmDlsMng::wire() {
  connect(Button5, &QPushButton::clicked, this, &TfrmDlsMng::Button5Click);
  connect(Button1, &QPushButton::clicked, this, &TfrmDlsMng::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmDlsMng::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmDlsMng::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TfrmDlsMng::Button4Click);
  // The column is ignored: any cell of a row loads that row's school.
  connect(AdvColumnGrid1, &Grid::cellDoubleClicked, this, [this](int row, int) { AdvColumnGrid1DblClick(row); });
}

void TfrmDlsMng::Button5Click() {
  Rows rows;
  // On a failed listing act returns false and the grid keeps its rows.
  if (!act([&] { rows = ListSchools(Db(), LoginContext); })) return;
  if (rows.isEmpty()) {
    Dialogs::message(Grid::emptyResultText());  // the grid keeps what it showed
    return;
  }
  // The rows' first value belongs in kSchool, since ListSchools finds the password at kDlsPass -
  // kSchool, and kNo is the numbering column.
  AdvColumnGrid1->fill(rows, kSchool, kNo);
}

void TfrmDlsMng::AdvColumnGrid1DblClick(int row) {
  // Row indexes outside the grid, including -1, are ignored.
  if (row < 0 || row >= AdvColumnGrid1->rowCount()) return;
  const QString idx = Trim(AdvColumnGrid1->cell(row, kIdx));
  // A row without an idx names no stored school, so nothing is loaded.
  if (idx.isEmpty()) return;
  ColumnValues values;
  FormEdit::Loaded loaded;
  if (!act([&] { values = LoadSchool(Db(), LoginContext, idx, &loaded); })) return;
  // An empty result means no school of this office has that idx. The panel and the remembered
  // school then stay as they were.
  if (values.isEmpty()) return;
  binding_.load(values);
  // The idx and loaded state are stored only after a successful load, so the panel, loadedIdx_ and
  // loaded_ describe the same school.
  loadedIdx_ = idx;
  loaded_ = loaded;
}

// Returns true on yes. On no it also tells the clerk the action was cancelled. byDefault chooses
// the question's default answer.
bool TfrmDlsMng::confirm(const QString& question, Dialogs::Default byDefault) {
  if (Dialogs::question(question, {}, byDefault)) return true;
  Dialogs::message(kCancelled);
  return false;
}

// Update and delete act on the school shown in the panel, not on a row selected after loading it.
bool TfrmDlsMng::needLoaded() {
  // loadedIdx_ is set by a double-click load or a successful add, and cleared by a successful
  // delete.
  if (!loadedIdx_.isEmpty()) return true;
  Dialogs::message(QStringLiteral("목록에서 거래처를 두 번 눌러 불러온 뒤 수정하거나 삭제하세요."));
  return false;
}

void TfrmDlsMng::Button1Click() {
  const ColumnValues values = binding_.save();
  // A school is listed and found by its name: none is never added.
  if (Trim(values.value(QStringLiteral("school"))).isEmpty()) {
    Dialogs::message(NoSchoolNameText());
    Edit1->setFocus();
    return;
  }
  // The add question keeps the default Yes, while update and delete default to No.
  if (!confirm(QStringLiteral("신규추가합니다."))) return;
  // A second press, or the same school from another station, would be a second row: asked first.
  SameSchool same;
  // The duplicate look by name and by portal id runs before anything is written, and a failure
  // stops the add.
  if (!act([&] { same = SameSchools(Db(), LoginContext, values); }, {}, kFailed)) return;
  // When either matches, the clerk is asked with No as the default, and declining stops before any
  // insert.
  if (same.any() && !Dialogs::questionDefaultNo(SameSchoolQuestion(values, same, QStringLiteral("추가")))) return;
  qint64 idx = 0;
  FormEdit::Loaded loaded;
  if (!act([&] {
        // The station is taken inside act, so an error getting it is reported like a failed
        // insert.
        PortalKey::Station station = PortalKey::ThisStation();
        // same is passed on so that AddSchool can refuse when, by the time it holds the lock, a
        // match appears that the clerk was not asked about.
        idx = AddSchool(Db(), LoginContext, values, station, same, &loaded);
      },
      QStringLiteral("추가 완료"), kFailed))
    return;
  // The panel now shows the school added: an update or a delete reaches it.
  loadedIdx_ = QString::number(idx);
  // loaded_ is the state AddSchool read right after its insert, so a later update compares against
  // the row as added.
  loaded_ = loaded;
}

void TfrmDlsMng::Button2Click() {
  if (!needLoaded()) return;
  // Renamed to nothing, the school could no longer be told apart in the list.
  if (Trim(binding_.save().value(QStringLiteral("school"))).isEmpty()) {
    Dialogs::message(NoSchoolNameText());
    Edit1->setFocus();
    return;
  }
  if (!confirm(QStringLiteral("수정합니다."), Dialogs::Default::No)) return;
  const ColumnValues values = binding_.save();
  // Renamed like another school, or given its portal id: asked as an add is.
  SameSchool same;
  // loadedIdx_ is passed as the school's own idx, as UpdateSchool later passes it under its lock.
  if (!act([&] { same = SameSchools(Db(), LoginContext, values, loadedIdx_); }, {}, kFailed)) return;
  if (same.any() && !Dialogs::questionDefaultNo(SameSchoolQuestion(values, same, QStringLiteral("수정")))) return;
  // Over the school as the panel loaded it: another station's change since is asked about first, and the
  // panel keeps what the clerk typed when the answer is 아니오.
  FormEdit::Written written = FormEdit::Written::Declined;
  // Only a Stored result shows the message. A declined overwrite ends without one, and a failure
  // is reported by act.
  if (act(
          [&] {
            PortalKey::Station station = PortalKey::ThisStation();
            written = UpdateSchool(Db(), LoginContext, loadedIdx_, values, station, loaded_, FormEdit::AskTheClerk(),
                                   same);
          },
          {}, kFailed) &&
      written == FormEdit::Written::Stored)
    Dialogs::message(QStringLiteral("수정 완료"));
}

void TfrmDlsMng::Button3Click() {
  if (!needLoaded() || !confirm(QStringLiteral("삭제합니다?"), Dialogs::Default::No)) return;
  // Over the school as the panel loaded it: another station's change since is asked about first.
  FormEdit::Written written = FormEdit::Written::Declined;
  // Only a stored delete forgets the loaded school. A declined or failed delete keeps loadedIdx_
  // and loaded_, so it can be tried again.
  if (act([&] { written = DeleteSchool(Db(), LoginContext, loadedIdx_, loaded_, FormEdit::AskTheClerk()); }, {},
          kFailed) &&
      written == FormEdit::Written::Stored) {
    Dialogs::message(QStringLiteral("삭제 완료"));
    loadedIdx_.clear();
    loaded_ = {};
  }
}

void TfrmDlsMng::Button4Click() {
  // openPortal is set only from outside this window. When it is unset, no database work is done.
  if (!openPortal) {
    Dialogs::message(QStringLiteral("이 프로그램은 내장 웹 브라우저 없이 만들어져 DLS Work 창을 열 수 없습니다."));
    return;
  }
  // The school of the selected row; no school opens an empty browser.
  const int row = AdvColumnGrid1->currentRowIndex();
  // With no selected row (-1) or no idx, idx stays empty and account stays default-constructed.
  const QString idx = row >= 0 ? Trim(AdvColumnGrid1->cell(row, kIdx)) : QString();
  PortalAccount account;
  // A failed lookup, such as a school deleted elsewhere, returns without opening anything.
  if (!idx.isEmpty() &&
      !act([&] {
        // Passing loaded_ lets a password sealed during this lookup replace the clear one in the
        // panel's loaded state.
        PortalKey::Station station = PortalKey::ThisStation();
        // The panel's school sealed here is no change its next save asks about.
        account = PortalAccountOf(Db(), LoginContext, idx, station, &loaded_);
      }))
    return;
  // notice is set when a clear password could not be sealed. The clerk sees it, and the portal
  // still opens with that password.
  if (!account.notice.isEmpty()) Dialogs::message(account.notice);
  openPortal(account);
}
