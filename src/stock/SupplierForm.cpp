/*
 * Builds a supplier editor: a grid of the office's suppliers above an edit area that holds one
 * supplier, with update and add buttons. LoadList fills the grid and listed_, the state in which
 * each listed supplier was read. Clicking a row copies it into the boxes, puts its key in Label8
 * and takes its state into loaded_. An update writes over loaded_; an add needs the new-entry box
 * ticked and Label8 empty; both reload the list afterwards. A watch on this station's own supplier
 * writes keeps the grid and the boxes in step through ownWork.
 */
#include "stock/SupplierForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <utility>

#include "app/DM.h"
#include "app/GlobalVar.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/RegBaljucomLogic.h"

using namespace RegBaljucom;

SupplierForm::SupplierForm(QWidget* parent, const QString& caption, const QString& updateCaption,
                           const QString& addCaption)
    : WorkWindow(parent) {
  setWindowTitle(caption);
  resize(528, 556);

  AdvStringGrid1 = new Grid(this);
  AdvStringGrid1->setColumns(Titles());
  AdvStringGrid1->resetRows();
  AdvStringGrid1->setColumnWidth(kNo, 40);
  AdvStringGrid1->setColumnWidth(kBaljucom, 120);
  AdvStringGrid1->setColumnWidth(kCash, 40);

  auto edit = [this] { return new QLineEdit(this); };
  Edit1 = edit();
  Edit7 = edit();
  Edit5 = edit();
  Edit2 = edit();
  Edit6 = edit();
  Edit3 = edit();
  Edit4 = edit();
  Edit8 = edit();
  CheckBox1 = new QCheckBox(QStringLiteral("현매(현금매입)"), this);
  CheckBox2 = new QCheckBox(QStringLiteral("신규추가"), this);
  Label8 = new QLabel(this);
  Button1 = new QPushButton(updateCaption, this);
  Button2 = new QPushButton(addCaption, this);

  auto* form = new QGridLayout;
  auto label = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
  form->addWidget(label("거래처명"), 0, 0);
  form->addWidget(Edit1, 0, 1);
  form->addWidget(CheckBox1, 0, 2, 1, 2);
  form->addWidget(label("담당자명"), 1, 0);
  form->addWidget(Edit7, 1, 1);
  form->addWidget(label("전화"), 1, 2);
  form->addWidget(Edit5, 1, 3);
  form->addWidget(label("팩스"), 2, 0);
  form->addWidget(Edit2, 2, 1);
  form->addWidget(label("이메일"), 2, 2);
  form->addWidget(Edit6, 2, 3);
  form->addWidget(label("계좌정보"), 3, 0);
  form->addWidget(Edit3, 3, 1, 1, 3);
  form->addWidget(label("추신(코멘트)"), 4, 0);
  form->addWidget(Edit4, 4, 1, 1, 3);
  auto* discount = new QHBoxLayout;
  discount->addWidget(Edit8);
  discount->addWidget(label("%"));
  form->addWidget(label("할인률"), 5, 0);
  form->addLayout(discount, 5, 1);
  form->addWidget(Label8, 5, 2);

  buttons_ = new QHBoxLayout;
  buttons_->addWidget(CheckBox2);
  buttons_->addStretch();
  buttons_->addWidget(Button1);
  buttons_->addWidget(Button2);

  auto* root = new QVBoxLayout(this);
  // Stretch factor 1 gives the grid all the extra height, so the edit area and the button row keep
  // their natural size.
  root->addWidget(AdvStringGrid1, 1);
  root->addLayout(form);
  root->addLayout(buttons_);

  connect(AdvStringGrid1, &Grid::cellClicked, this, &SupplierForm::AdvStringGrid1ClickCell);
  connect(CheckBox2, &QCheckBox::clicked, this, &SupplierForm::CheckBox2Click);
  connect(Button1, &QPushButton::clicked, this, &SupplierForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &SupplierForm::Button2Click);

  // listed_ is filled here, before the watch is made from it.
  FormCreate();
  watch_ = FormEdit::WatchRows(
      FormEdit::Table::Suppliers,
      [this](const QString& key) { return listed_.contains(key) || (!loaded_.isEmpty() && loaded_.key == key); },
      [this] {
        QStringList keys = listed_.keys();
        // The loaded key is added only when it is not among the listed keys, so no key is reported
        // twice.
        if (!loaded_.isEmpty() && !keys.contains(loaded_.key)) keys << loaded_.key;
        return keys;
      },
      [this](const FormEdit::OwnWork& work) { ownWork(work); });
}

void SupplierForm::ownWork(const FormEdit::OwnWork& work) {
  // Ties one grid column to its stored column name and to a reader and writer for the matching
  // edit box.
  struct Box {
    int col;
    const char* column;
    std::function<QString()> text;  // as the grid shows the stored value
    std::function<void(const QString&)> show;
  };
  // Builds a reader and a writer for one line edit, so every text box fits the same Box shape.
  const auto edit = [](QLineEdit* e) {
    return std::pair<std::function<QString()>, std::function<void(const QString&)>>{
        [e] { return e->text(); }, [e](const QString& v) { e->setText(v); }};
  };
  const auto [t1, s1] = edit(Edit1);
  const auto [t7, s7] = edit(Edit7);
  const auto [t5, s5] = edit(Edit5);
  const auto [t2, s2] = edit(Edit2);
  const auto [t6, s6] = edit(Edit6);
  const auto [t3, s3] = edit(Edit3);
  const auto [t4, s4] = edit(Edit4);
  const auto [t8, s8] = edit(Edit8);
  // The cash box stands for the stored value as "y" when ticked and as an empty string when not.
  const Box boxes[] = {
      {kBaljucom, "baljucom", t1, s1},
      {kCash, "checkcachebuy", [this] { return CheckBox1->isChecked() ? QStringLiteral("y") : QString(); },
       [this](const QString& v) { CheckBox1->setChecked(v == QStringLiteral("y")); }},
      {kOperator, "operator", t7, s7}, {kTel, "tel", t5, s5},      {kFax, "fax", t2, s2},
      {kEmail, "email", t6, s6},       {kBank, "banknumber", t3, s3}, {kComment, "comment", t4, s4},
      {kDiscount, "discountpercent", t8, s8},
  };
  // A linear search by stored column name; a column that no box shows gives nullptr.
  const auto boxOf = [&boxes](const QString& column) -> const Box* {
    for (const Box& b : boxes)
      if (column == QLatin1String(b.column)) return &b;
    return nullptr;
  };
  // For the cash column only whether each side is "y" counts: "" and "n" are equal, while "y" and
  // "" differ. Every other column compares as plain text.
  const auto same = [](int col, const QString& x, const QString& y) {
    return col == kCash ? (x == QStringLiteral("y")) == (y == QStringLiteral("y")) : x == y;
  };
  Grid* g = AdvStringGrid1;
  // A negative r means the supplier has no grid row.
  const int r = g->findRow(kNo, work.key);
  // The edit area, by the row it was loaded from: an entry the clerk changed stays, and its update asks.
  if (!loaded_.isEmpty() && loaded_.key == work.key) {
    FormEdit::Follower edits{{}, [&boxOf](const QString& column) { return boxOf(column)->text(); }};
    // Without its grid row, what the area showed is unknown: each entry the work changed counts as typed, and an
    // entry the work stored as it stands is the clerk's no longer (ClerksEntries).
    for (const Box& b : boxes) {
      if (!work.change(QString::fromLatin1(b.column))) continue;
      const QString shown = r >= 0 ? g->cell(r, b.col) : QString();
      // For example, a grid cell of "02-111" beside a phone box holding "02-222" marks tel as
      // typed, so the work does not overwrite it.
      if (r < 0 || !same(b.col, b.text(), shown)) edits.typed << QString::fromLatin1(b.column);
    }
    // Judged by the column's own rule, so a cash entry and a stored value count as the same
    // whenever both are or both are not "y".
    edits.same = [&boxOf, &same](const QString& column, const QString& entry, const QString& stored) {
      return same(boxOf(column)->col, entry, stored);
    };
    // A column that no box shows is ignored.
    edits.show = [&boxOf](const QString& column, const QString& value) {
      if (const Box* b = boxOf(column)) b->show(value);
    };
    FormEdit::FollowOwnWork(loaded_, FormEdit::Table::Suppliers, work, edits);
  }
  // A supplier known only through loaded_ and not listed has no grid state to follow, so the work
  // stops here.
  const auto listed = listed_.find(work.key);
  if (listed == listed_.end()) return;
  FormEdit::Follower cells;
  // Writes only when both a grid row and a known column exist.
  cells.show = [&boxOf, g, r](const QString& column, const QString& value) {
    if (const Box* b = boxOf(column); b && r >= 0) g->setCell(r, b->col, value);
  };
  // cells lists no typed columns, so every changed cell of the row shows what the work stored.
  FormEdit::FollowOwnWork(*listed, FormEdit::Table::Suppliers, work, cells);
}

void SupplierForm::FormCreate() { LoadList(); }

void SupplierForm::LoadList() {
  Rows rows;
  FormEdit::LoadedRows listed;
  // On failure, listed_ and the grid keep the earlier list.
  if (!act([&] { rows = LoadSuppliers(Db(), LoginContext, &listed); })) return;
  listed_ = listed;
  AdvStringGrid1->fill(rows, 0, -1, Grid::WhenEmpty::KeepEmptyRow);
}

void SupplierForm::AdvStringGrid1ClickCell(int row, int /*col*/) {
  const Grid* g = AdvStringGrid1;
  // Label8 keeps the cell as it stands; both buttons test it, and the update passes it as the key,
  // while loaded_ is looked up by the trimmed key.
  Label8->setText(g->cell(row, kNo));
  loaded_ = listed_.value(Trim(g->cell(row, kNo)));
  Edit1->setText(g->cell(row, kBaljucom));
  // Only a cell of exactly "y" ticks the box.
  CheckBox1->setChecked(g->cell(row, kCash) == QStringLiteral("y"));
  Edit7->setText(g->cell(row, kOperator));
  Edit5->setText(g->cell(row, kTel));
  Edit2->setText(g->cell(row, kFax));
  Edit6->setText(g->cell(row, kEmail));
  Edit3->setText(g->cell(row, kBank));
  Edit4->setText(g->cell(row, kComment));
  Edit8->setText(g->cell(row, kDiscount));
}

void SupplierForm::CheckBox2Click() {
  // Unticking leaves the boxes as they are.
  if (!CheckBox2->isChecked()) return;
  Edit1->clear();
  CheckBox1->setChecked(false);
  Label8->clear();
  // With loaded_ cleared, ownWork no longer follows the edit area; with Label8 cleared, the add
  // button's test can pass.
  loaded_ = {};
  // Every box, the discount too: a new supplier takes nothing of the one shown before.
  for (QLineEdit* e : {Edit7, Edit5, Edit2, Edit6, Edit3, Edit4, Edit8}) e->clear();
}

// Each box is copied as typed, without trimming; only the emptiness checks on the name trim.
Supplier SupplierForm::FromEdits() const {
  Supplier s;
  s.baljucom = Edit1->text();
  s.cashBuy = CheckBox1->isChecked();
  s.operatorName = Edit7->text();
  s.tel = Edit5->text();
  s.fax = Edit2->text();
  s.email = Edit6->text();
  s.banknumber = Edit3->text();
  s.comment = Edit4->text();
  s.discountpercent = Edit8->text();
  return s;
}

void SupplierForm::Button1Click() {
  // Update needs a loaded row and the new-entry box unticked, while add needs the opposite. A row
  // clicked while the box is ticked leaves Label8 filled with the box ticked, so neither button
  // passes.
  if (Label8->text().isEmpty() || CheckBox2->isChecked()) {
    Dialogs::message(QStringLiteral("업데이트가 아닙니다. 확인바랍니다."));
    return;
  }
  if (Trim(Edit1->text()).isEmpty()) {
    Dialogs::message(QStringLiteral("발주처명이 없습니다. 확인바랍니다."));
    return;
  }
  // The confirmation defaults to No, unlike the add's plain question.
  if (!Dialogs::questionDefaultNo(QStringLiteral("업데이트합니다."))) {
    Dialogs::message(QStringLiteral("사용자 취소를 했습니다."));
    return;
  }
  Supplier s = FromEdits();
  // A derived window may rewrite the name by the cash flag, and the same-name check below uses the
  // rewritten name.
  s.baljucom = NameOnUpdate(s.baljucom, s.cashBuy);
  // Renamed as another supplier of the office is named: asked as an add is.
  bool same = false;
  // The edited supplier's key goes along with the name, and the answer is passed on to
  // UpdateSupplier.
  if (!act([&] { same = SameNamed(Db(), LoginContext, s.baljucom, Label8->text()); }, {}, QStringLiteral("처리실패.\r\r%1")))
    return;
  if (same && !Dialogs::questionDefaultNo(SameNameQuestion(s.baljucom, QStringLiteral("수정")))) {
    Dialogs::message(QStringLiteral("사용자 취소를 했습니다."));
    return;
  }
  // Over the supplier as the edit area loaded it: another station's change since is asked about first, and
  // the edit area keeps what the clerk typed when the answer is 아니오.
  FormEdit::Written written = FormEdit::Written::Declined;
  if (!act(
          [&] {
            // This window lists the suppliers anew after its update.
            const FormEdit::OwnWorkWatch::Mute updating(*watch_);
            // The key, the edited values and loaded_ as the state being overwritten all go to the
            // write, which may ask the clerk about a conflicting change.
            written = UpdateSupplier(Db(), LoginContext, Label8->text(), s, loaded_, FormEdit::AskTheClerk(), same);
          },
          {}, QStringLiteral("처리실패.\r\r%1")))
    return;
  // A write the clerk declined leaves the boxes, Label8 and loaded_ untouched.
  if (written == FormEdit::Written::Declined) {
    Dialogs::message(QStringLiteral("사용자 취소를 했습니다."));
    return;
  }
  // An empty text from the derived window shows no message.
  if (!UpdatedText().isEmpty()) Dialogs::message(UpdatedText());
  // Only the grid and listed_ are read again; Label8, loaded_ and the boxes stay as they were.
  LoadList();
}

void SupplierForm::Button2Click() {
  if (!Label8->text().isEmpty() || !CheckBox2->isChecked()) {
    Dialogs::message(QStringLiteral("신규추가가 아닙니다. 확인바랍니다."));
    return;
  }
  if (Trim(Edit1->text()).isEmpty()) {
    Dialogs::message(QStringLiteral("거래처(발주처명)이 없습니다. 확인바랍니다."));
    return;
  }
  if (!Dialogs::question(QStringLiteral("신규추가합니다."))) {
    Dialogs::message(QStringLiteral("사용자 취소를 했습니다."));
    return;
  }
  Supplier s = FromEdits();
  // The derived window's rule for the name applies before the same-name check.
  s.baljucom = NameOnAdd(s.baljucom, s.cashBuy);
  // The edit area stays filled after an add, so a second press would add the same supplier again: a name
  // the office holds, however it came there, is asked about first.
  bool same = false;
  // No key is passed here, since the new supplier has none yet.
  if (!act([&] { same = SameNamed(Db(), LoginContext, s.baljucom); }, {}, QStringLiteral("처리실패.\r\r%1"))) return;
  if (same && !Dialogs::questionDefaultNo(SameNameQuestion(s.baljucom, QStringLiteral("추가")))) {
    Dialogs::message(QStringLiteral("사용자 취소를 했습니다."));
    return;
  }
  // The list is reloaded only when the add succeeds; CheckBox2 stays ticked and Label8 stays
  // empty, so the add button still passes its test.
  if (act([&] { AddSupplier(Db(), LoginContext, s, same); }, {}, QStringLiteral("처리실패.\r\r%1"))) LoadList();
}
