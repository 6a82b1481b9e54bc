#include "stock/PumjulMng.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/GlobalVar.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/BaljuProcessMng.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/LineSteps.h"
#include "stock/PurchaseAttempts.h"

QPointer<TfrmPumjulMng> frmPumjulMng;

using namespace PumjulMng;

TfrmPumjulMng::TfrmPumjulMng(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("품절/사유수정"));
  resize(642, 406);
  build();
  wire();
  // Follows the station's own writes of its line (a supplier typed in a line grid, a receipt, a release, a
  // purchase order), as the other editors do.
  watch_ = FormEdit::WatchLoaded(FormEdit::Table::PurchaseAttempts, line_.loaded,
                                 [this](const FormEdit::OwnWork& work) { ownWork(work); });
}

namespace {
// The boxes' columns, attempt after attempt: supplier, reason, memo; in the order of boxValues().
const QStringList& BoxColumns() {
  static const QStringList c = [] {
    QStringList columns;
    for (int n = 1; n <= Stock::kAttempts; ++n) {
      const QStringList written = ReasonColumns(n);  // reason, memo, supplier
      columns << written.at(2) << written.at(0) << written.at(1);
    }
    return columns;
  }();
  return c;
}
// What a reason box shows: its reason, or this for a stored reason the list lacks (nothing selected).
const QString kNoReason(QChar(1));
}  // namespace

QStringList TfrmPumjulMng::boxValues() const {
  QStringList values;
  for (int n = 1; n <= Stock::kAttempts; ++n) {
    const int reason = reasonCombo(n)->currentIndex();
    values << supplierEdit(n)->text() << (reason < 0 ? kNoReason : Reasons().at(reason)) << memoEdit(n)->text();
  }
  return values;
}

QStringList TfrmPumjulMng::typed() const {
  const QStringList now = boxValues();
  QStringList columns;
  for (int i = 0; i < now.size(); ++i)
    if (now[i] != shown_.value(i)) columns << BoxColumns()[i];
  return columns;
}

void TfrmPumjulMng::ownWork(const FormEdit::OwnWork& work) {
  const QStringList now = boxValues();
  FormEdit::Follower boxes{typed(), [&now](const QString& column) { return now[BoxColumns().indexOf(column)]; }};
  boxes.show = [this](const QString& column, const QString& stored) {
    const int i = static_cast<int>(BoxColumns().indexOf(column));
    if (i < 0) return;
    const int attempt = i / 3 + 1;
    switch (i % 3) {
      case 0: supplierEdit(attempt)->setText(stored); break;
      case 1: reasonCombo(attempt)->setCurrentIndex(Reasons().indexOf(stored)); break;
      default: memoEdit(attempt)->setText(stored); break;
    }
    shown_[i] = boxValues().at(i);
  };
  FormEdit::FollowOwnWork(line_.loaded, FormEdit::Table::PurchaseAttempts, work, boxes);
}

void TfrmPumjulMng::build() {
  auto* root = new QVBoxLayout(this);
  QLineEdit** suppliers[] = {&Edit1, &Edit2, &Edit3};
  QComboBox** reasons[] = {&ComboBox1, &ComboBox2, &ComboBox3};
  QLineEdit** memos[] = {&Edit4, &Edit5, &Edit6};
  QPushButton** saves[] = {&Button1, &Button2, &Button3};
  for (int i = 0; i < Stock::kAttempts; ++i) {
    const QString n = QString::number(i + 1);
    auto* panel = new QGroupBox(this);
    auto* grid = new QGridLayout(panel);
    *suppliers[i] = new QLineEdit(panel);
    *reasons[i] = new QComboBox(panel);
    (*reasons[i])->addItems(Reasons());
    *memos[i] = new QLineEdit(panel);
    *saves[i] = new QPushButton(QStringLiteral("저장"), panel);
    grid->addWidget(new QLabel(QStringLiteral("발주처") + n, panel), 0, 0);
    grid->addWidget(*suppliers[i], 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("사유") + n, panel), 0, 2);
    grid->addWidget(*reasons[i], 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("메모") + n, panel), 1, 0);
    grid->addWidget(*memos[i], 1, 1, 1, 3);
    grid->addWidget(*saves[i], 0, 4, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    root->addWidget(panel);
  }
  Edit3->setMaxLength(100);
  Edit5->setMaxLength(100);
  Edit6->setMaxLength(100);
  root->addStretch();
}

void TfrmPumjulMng::wire() {
  connect(Button1, &QPushButton::clicked, this, &TfrmPumjulMng::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmPumjulMng::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmPumjulMng::Button3Click);
}

QLineEdit* TfrmPumjulMng::supplierEdit(int attempt) const { return attempt == 1 ? Edit1 : attempt == 2 ? Edit2 : Edit3; }
QComboBox* TfrmPumjulMng::reasonCombo(int attempt) const {
  return attempt == 1 ? ComboBox1 : attempt == 2 ? ComboBox2 : ComboBox3;
}
QLineEdit* TfrmPumjulMng::memoEdit(int attempt) const { return attempt == 1 ? Edit4 : attempt == 2 ? Edit5 : Edit6; }

void TfrmPumjulMng::openOn(const LineValues& line) {
  line_ = line;
  for (int n = 1; n <= Stock::kAttempts; ++n) {
    const AttemptValues& v = line.attempts[n - 1];
    supplierEdit(n)->setText(v.supplier);
    // A stored reason that is not in the list selects nothing.
    reasonCombo(n)->setCurrentIndex(Reasons().indexOf(v.reason));
    memoEdit(n)->setText(v.memo);
  }
  shown_ = boxValues();
}

void TfrmPumjulMng::save(int attempt) {
  const int reason = reasonCombo(attempt)->currentIndex();
  const QString memo = memoEdit(attempt)->text();
  const QString supplier = supplierEdit(attempt)->text();
  LineSteps::Wrote written = LineSteps::Wrote::Declined;
  FormEdit::ChangedRow passed;
  if (!act([&] {
        // What it writes it keeps itself, below.
        const FormEdit::OwnWorkWatch::Mute saving(*watch_);
        written = SaveReason(Db(), LoginContext, line_.ref, attempt, reason, memo, supplier, line_.loaded,
                             FormEdit::AskTheClerk(), &passed);
      },
           {}, FailText(attempt)))
    return;
  // The line deleted since (or a step the save stands on without writing it changed): named, nothing written,
  // the boxes keep what the clerk entered.
  if (const QString why = LineSteps::NotWrittenText(written, passed, QStringLiteral("저장")); !why.isEmpty()) {
    Dialogs::message(why);
    return;
  }
  // Declined: nothing is written, and the boxes keep what the clerk entered.
  if (written == LineSteps::Wrote::Declined) return;
  // The boxes show what was stored (trimmed).
  memoEdit(attempt)->setText(Trim(memo));
  supplierEdit(attempt)->setText(Trim(supplier));
  const QStringList stored = boxValues();
  for (int i = (attempt - 1) * 3; i < attempt * 3; ++i) shown_[i] = stored[i];
  // The purchase-order window shows what was stored, on the line this window was opened on, when it
  // is still open and still lists that line.
  if (frmBaljuProcessMng) {
    using namespace BaljuProcess;
    Grid* g = frmBaljuProcessMng->AdvColumnGrid2;
    for (int r = g->findRow(kIdx, line_.ref.idx); r >= 0; r = g->findRow(kIdx, line_.ref.idx, r + 1)) {
      if (g->cell(r, kKey) != line_.ref.odkey) continue;
      g->setCell(r, CauseColumn(attempt), Reasons().at(reason));
      g->setCell(r, MemoColumn(attempt), Trim(memo));
      g->setCell(r, SupplierColumn(attempt), Trim(supplier));
      frmBaljuProcessMng->lineWritten(line_.ref.idx, ReasonColumns(attempt), line_.loaded);
    }
  }
  Dialogs::message(SavedText(attempt));
}
