/*
 * A batch form that edits fields in every ticked record of the work bench. Choosing an operation
 * shows its help text. 변환 first reads the choice from the radio buttons, the 부분 box and the source
 * and target grids. It then begins a TBatchPass, validates the choice, and for an add asks about
 * "%" and fields outside the record. The DLS conversion needs a KDC number on every ticked row,
 * runs TFieldEdits::Dls per record and updates that row's call-number cells. The other operations
 * apply one TFieldEdits to each record and mark rows it skipped.
 */
#include "marc/workbench/BatchICCD.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "marc/workbench/BatchPass.h"
#include "marc/workbench/RecordRows.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

// QPointer becomes null when the form is destroyed, so the opener can tell whether it still
// exists.
QPointer<TfrmBatchICCD> frmBatchICCD;

namespace {

// Builds an editable grid of one row and four columns: tag, two indicators and content. The widths
// total 422 inside a 426-wide grid, and scroll bars are turned off.
Grid* EntryGrid(QWidget* parent) {
  auto* g = new Grid(parent);
  g->setColCount(4);
  g->setRowCount(1);
  g->setEditable(true);
  const int widths[] = {68, 64, 66, 224};
  for (int c = 0; c < 4; ++c) g->setColumnWidth(c, widths[c]);
  g->horizontalHeader()->setStretchLastSection(false);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return g;
}

TFieldEdits::Entry EntryOf(const Grid* g) {
  // Reads row 0's cells in column order.
  return TFieldEdits::EntryOf(g->cell(0, 0), g->cell(0, 1), g->cell(0, 2), g->cell(0, 3));
}

}  // namespace

TfrmBatchICCD::TfrmBatchICCD(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("일괄변환 추가/수정/복사/삭제"));
  build();
  wire();
  resize(719, 439);
}

void TfrmBatchICCD::build() {
  GroupBox1 = new QGroupBox(QStringLiteral("작업선택"), this);
  GroupBox1->setGeometry(8, 6, 703, 54);
  auto* ops = new QHBoxLayout(GroupBox1);
  RadioButton1 = new QRadioButton(QStringLiteral("추가"), GroupBox1);
  RadioButton2 = new QRadioButton(QStringLiteral("복사"), GroupBox1);
  RadioButton3 = new QRadioButton(QStringLiteral("수정"), GroupBox1);
  RadioButton4 = new QRadioButton(QStringLiteral("삭제"), GroupBox1);
  RadioButton5 = new QRadioButton(QStringLiteral("DLS 자동변환"), GroupBox1);
  CheckBox1 = new QCheckBox(QStringLiteral("부분"), GroupBox1);
  for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5})
    ops->addWidget(w);
  ops->addSpacing(24);
  ops->addWidget(CheckBox1);
  ops->addStretch();

  GroupBox2 = new QGroupBox(QStringLiteral("입력사항"), this);
  GroupBox2->setGeometry(8, 66, 703, 132);
  Label1 = new QLabel(QStringLiteral("[원본]"), GroupBox2);
  Label2 = new QLabel(QStringLiteral("[대상]"), GroupBox2);
  StringGrid1 = EntryGrid(GroupBox2);
  StringGrid2 = EntryGrid(GroupBox2);
  // h is the header height plus one row plus 4. The second grid starts 8 pixels below the first,
  // and each label is centred on its grid.
  const int h = StringGrid1->horizontalHeader()->sizeHint().height() + StringGrid1->verticalHeader()->defaultSectionSize() + 4;
  Label1->setGeometry(12, 22 + h / 2 - 8, 56, 20);
  StringGrid1->setGeometry(70, 22, 426, h);
  Label2->setGeometry(12, 30 + h + h / 2 - 8, 56, 20);
  StringGrid2->setGeometry(70, 30 + h, 426, h);

  Button1 = new QPushButton(QStringLiteral("변환"), GroupBox2);
  Button2 = new QPushButton(QStringLiteral("취소"), GroupBox2);
  Button1->setGeometry(540, 22, 140, 36);
  Button2->setGeometry(540, 30 + h, 140, 36);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setGeometry(8, 206, 703, 225);
  // The help stays hidden until an operation is chosen.
  Memo1->hide();
}

void TfrmBatchICCD::wire() {
  connect(Button1, &QPushButton::clicked, this, &TfrmBatchICCD::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmBatchICCD::Button2Click);
  const std::pair<QRadioButton*, TFieldEdits::Op> ops[] = {{RadioButton1, TFieldEdits::kAdd},
                                                            {RadioButton2, TFieldEdits::kCopy},
                                                            {RadioButton3, TFieldEdits::kRename},
                                                            {RadioButton4, TFieldEdits::kDelete},
                                                            {RadioButton5, TFieldEdits::kDls}};
  for (const auto& [button, op] : ops)
    connect(button, &QRadioButton::clicked, this, [this, op = op] { RadioButtonClick(op); });
}

void TfrmBatchICCD::PrepareGrids() {
  const QStringList captions = {QStringLiteral("태그"), QStringLiteral("지시1"), QStringLiteral("지시2"),
                                QStringLiteral("식별기호/내용")};
  for (Grid* g : {StringGrid1, StringGrid2}) {
    for (int c = 0; c < captions.size(); ++c) g->setTitle(c, captions[c]);
  }
  // The source indicators start as a blank.
  StringGrid1->setCell(0, 1, QStringLiteral(" "));
  StringGrid1->setCell(0, 2, QStringLiteral(" "));
}

TFieldEdits::Op TfrmBatchICCD::chosen() const {
  if (RadioButton1->isChecked()) return TFieldEdits::kAdd;
  if (RadioButton2->isChecked()) return TFieldEdits::kCopy;
  if (RadioButton3->isChecked()) return TFieldEdits::kRename;
  if (RadioButton4->isChecked()) return TFieldEdits::kDelete;
  if (RadioButton5->isChecked()) return TFieldEdits::kDls;
  // With no operation chosen the result is kNone.
  return TFieldEdits::kNone;
}

TFieldEdits::Choice TfrmBatchICCD::choice() const {
  TFieldEdits::Choice c;
  c.op = chosen();
  c.partial = CheckBox1->isChecked();
  c.source = EntryOf(StringGrid1);
  c.target = EntryOf(StringGrid2);
  return c;
}

void TfrmBatchICCD::RadioButtonClick(TFieldEdits::Op op) {
  // Copy and rename tick 부분. Choosing another operation leaves the box as it is.
  if (op == TFieldEdits::kCopy || op == TFieldEdits::kRename) CheckBox1->setChecked(true);
  Memo1->show();
  Memo1->clear();
  Memo1->setPlainText(TFieldEdits::HelpText(op));
}

void TfrmBatchICCD::Button1Click() {
  TFieldEdits::Choice c = choice();
  // With nothing chosen, Check's message is shown and no pass is started.
  if (c.op == TFieldEdits::kNone) {
    Dialogs::message(TFieldEdits::Check(c));
    return;
  }
  TBatchPass pass(this);
  // If the pass cannot begin, the click ends. The choice is checked only after the pass has begun.
  if (!pass.begin()) return;
  const QString message = TFieldEdits::Check(c);
  if (!message.isEmpty()) {
    Dialogs::message(message);
    return;
  }
  if (c.op == TFieldEdits::kAdd) {
    // A "%" that more of the field follows is data only when the clerk says so; no changes no record.
    if (const QString percent = TFieldEdits::AddPercentQuestion(c.source); !percent.isEmpty()) {
      if (!Dialogs::questionDefaultNo(percent)) return;
      c.source = TFieldEdits::WithPercentAsData(c.source);
    }
    const QString question = TFieldEdits::AddOutsideQuestion(c.source);
    if (!question.isEmpty() && !Dialogs::questionDefaultNo(question)) return;
  }
  TRecordRows* rows = pass.rows();
  const QString done = TFieldEdits::DoneText(c.op);
  if (c.op == TFieldEdits::kDls) {
    // Every ticked row must have its KDC number before any record changes.
    for (int r : pass.ticked()) {
      if (Trim(rows->cell(r, Bench::kKdc)).isEmpty()) {
        Dialogs::message(TFieldEdits::DlsMissingKdcText());
        return;
      }
    }
    pass.run(
        [rows](TBatchRow& r) {
          const QString kdc = Trim(rows->cell(r.row, Bench::kKdc));
          // When Dls changes the record, the row's call mark and volume are cleared. The class
          // cell takes the KDC either way.
          if (TFieldEdits::Dls(r.lines, kdc)) {
            rows->setCell(r.row, Bench::kCallMark, QString());
            rows->setCell(r.row, Bench::kCallVol, QString());
          }
          rows->setCell(r.row, Bench::kCallClass, kdc);
        },
        done, true);
    return;
  }
  // One TFieldEdits and one skip reason serve every row. For target 650 and source 653 the reason
  // reads "650 태그가 이미 있어 653 태그를 바꾸지 않았습니다."
  const TFieldEdits edits(c);
  const QString skipReason =
      QStringLiteral("%1 태그가 이미 있어 %2 태그를 바꾸지 않았습니다.").arg(c.target.tag, c.source.tag);
  pass.run(
      [&](TBatchRow& r) {
        // A row that apply skips is marked with that reason.
        if (edits.apply(r.lines) == TFieldEdits::Outcome::Skipped) r.skip(skipReason);
      },
      done, true);
}

void TfrmBatchICCD::Button2Click() { close(); }
