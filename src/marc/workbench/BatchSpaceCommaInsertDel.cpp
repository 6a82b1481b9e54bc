/*
 * Gives a form of six groups, each with its own 변환 button, that edit spacing, periods, units and
 * punctuation in every ticked record of the work bench. Each button handler runs the same steps:
 * begin a TBatchPass, stop on a missing bench or nothing ticked, run any group-specific check,
 * read the group's choices once, then run one TSpacingEdits step on each row's lines with kDone as
 * the end text. The handlers share no state; each reads only its own group's widgets.
 */
#include "marc/workbench/BatchSpaceCommaInsertDel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "marc/workbench/BatchPass.h"
#include "marc/workbench/SpacingEdits.h"
#include "platform/Dialogs.h"

QPointer<TfrmBatchSpaceCommaInsertDel> frmBatchSpaceCommaInsertDel;

namespace {

// The same end text for every group's pass.
const QString kDone = QStringLiteral("일괄변환완료");

// A read-only help text without a border.
QPlainTextEdit* Help(QWidget* parent, const QString& text) {
  auto* m = new QPlainTextEdit(parent);
  m->setReadOnly(true);
  m->setFrameShape(QFrame::NoFrame);
  m->setPlainText(text);
  m->setFocusPolicy(Qt::NoFocus);
  m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return m;
}

// A group: its choices on top, the help text below, the button at the right.
QGridLayout* GroupLayout(QGroupBox* group, QWidget* choices, QPlainTextEdit* help, QPushButton* button) {
  auto* g = new QGridLayout(group);
  g->setContentsMargins(8, 6, 8, 6);
  g->addWidget(choices, 0, 0);
  g->addWidget(button, 0, 1, Qt::AlignTop);
  g->addWidget(help, 1, 0, 1, 2);
  // Only the help row stretches, so the choices and the button stay at their natural height.
  g->setRowStretch(1, 1);
  button->setMinimumWidth(72);
  return g;
}

// The trailing stretch keeps the widgets packed to the left.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  for (QWidget* x : widgets) l->addWidget(x);
  l->addStretch();
  return w;
}

// The spacing a group's two choices ask for; with neither chosen the text stays as it is.
TSpacingEdits::Spacing SpacingOf(const QRadioButton* spaced, const QRadioButton* joined) {
  return spaced->isChecked()   ? TSpacingEdits::Spacing::Spaced
         : joined->isChecked() ? TSpacingEdits::Spacing::Joined
                               : TSpacingEdits::Spacing::None;
}

}  // namespace

// FormCreate runs after build, because it checks radio buttons that build creates.
TfrmBatchSpaceCommaInsertDel::TfrmBatchSpaceCommaInsertDel(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("일괄변환 - 띄어쓰기, 점 추가/삭제"));
  build();
  wire();
  resize(697, 567);
  FormCreate();
}

void TfrmBatchSpaceCommaInsertDel::build() {
  // 띄어쓰기
  GroupBox1 = new QGroupBox(QStringLiteral("띄어쓰기"), this);
  CheckBox1 = new QCheckBox(QStringLiteral("삭제"), GroupBox1);
  ComboBox1 = new QComboBox(GroupBox1);
  ComboBox1->addItems(TSpacingEdits::MarkItems());
  // The combo starts with no selection, and Button1Click refuses to run until a mark is chosen;
  // the index is turned into a mark by MarkOf.
  ComboBox1->setCurrentIndex(-1);
  // An untitled box laid out around the 구분자 label. CheckBox2, on the left, asks for a blank before
  // the mark; CheckBox3, on the right, asks for a blank after it.
  GroupBox2 = new QGroupBox(GroupBox1);
  CheckBox2 = new QCheckBox(GroupBox2);
  CheckBox3 = new QCheckBox(GroupBox2);
  {
    auto* g = new QGridLayout(GroupBox2);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(0);
    g->addWidget(new QLabel(QStringLiteral("선택"), GroupBox2), 0, 0, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("선택"), GroupBox2), 0, 2, Qt::AlignCenter);
    g->addWidget(CheckBox2, 1, 0, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("구분자"), GroupBox2), 1, 1, Qt::AlignCenter);
    g->addWidget(CheckBox3, 1, 2, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("빈칸(앞)"), GroupBox2), 2, 0, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("빈칸(뒤)"), GroupBox2), 2, 2, Qt::AlignCenter);
  }
  Button1 = new QPushButton(QStringLiteral("변환"), GroupBox1);
  Memo4 = Help(GroupBox1, QStringLiteral("해당 태그의 식별기호 사이에 있는 구두점 앞, 뒤, 앞/뒤에 여백을 하나 추가하거나 삭제하는 기능\r\n"
                                         "예) 빈칸(뒤), 콜론 : ▼a제목:▼b부제 => ▼a제목: ▼b부제"));
  {
    auto* choices = new QWidget(GroupBox1);
    auto* v = new QVBoxLayout(choices);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Row(choices, {CheckBox1, ComboBox1}));
    v->addWidget(GroupBox2);
    // Puts the deletion row and the before/after box together as this group's choices, beside 변환
    // and above the help text.
    GroupLayout(GroupBox1, choices, Memo4, Button1);
  }

  // 점 추가/삭제
  GroupBox3 = new QGroupBox(QStringLiteral("점 추가/삭제"), this);
  Label9 = new QLabel(QStringLiteral("태그명"), GroupBox3);
  Edit1 = new QLineEdit(GroupBox3);
  // A narrow field, sized for a tag of a few characters.
  Edit1->setMaximumWidth(60);
  RadioButton1 = new QRadioButton(QStringLiteral("추가"), GroupBox3);
  RadioButton2 = new QRadioButton(QStringLiteral("삭제"), GroupBox3);
  Button2 = new QPushButton(QStringLiteral("변환"), GroupBox3);
  Memo1 = Help(GroupBox3, QStringLiteral("입력한 태그명 뒤에 점을 추가하거나 삭제하는 기능\r\n"
                                         "태그명을 입력하고 변환하면 해당 태그명 뒤에 점이 추가, 삭제 됨\r\n"
                                         "각각의 태그 하나씩 적용을 해야함. 한번에 여러태그 추가, 삭제 안됨"));
  GroupLayout(GroupBox3, Row(GroupBox3, {Label9, Edit1, RadioButton1, RadioButton2}), Memo1, Button2);

  // 띄어쓰기(300 : page, cm)
  GroupBox4 = new QGroupBox(QStringLiteral("띄어쓰기(300 : page, cm)"), this);
  RadioButton3 = new QRadioButton(QStringLiteral("띄어쓰기"), GroupBox4);
  RadioButton4 = new QRadioButton(QStringLiteral("붙이기"), GroupBox4);
  Button3 = new QPushButton(QStringLiteral("변환"), GroupBox4);
  Memo2 = Help(GroupBox4, QStringLiteral("300 태그의 페이지와 cm 를 붙이거나 띄어쓰기\r\n"
                                         "띄어쓰기 예) ▼a250p. ;▼c23cm => ▼a250 p. ;▼c23 cm\r\n"
                                         "붙이기 예) ▼a250 p. ;▼c23 cm => ▼a250p. ;▼c23cm"));
  GroupLayout(GroupBox4, Row(GroupBox4, {RadioButton3, RadioButton4}), Memo2, Button3);

  // 띄어쓰기(653 : $a 앞)
  GroupBox7 = new QGroupBox(QStringLiteral("띄어쓰기(653 : $a 앞) "), this);
  RadioButton5 = new QRadioButton(QStringLiteral("띄어쓰기"), GroupBox7);
  RadioButton6 = new QRadioButton(QStringLiteral("붙이기"), GroupBox7);
  Button7 = new QPushButton(QStringLiteral("변환"), GroupBox7);
  Memo6 = Help(GroupBox7, QStringLiteral("653 태그의 $a 앞에 공백(스페이스) 붙이거나 띄어쓰기\r\n"
                                         "띄어쓰기 예) ▼a역사▼a한국 => ▼a역사 ▼a한국\r\n"
                                         "붙이기 예) ▼a역사 ▼a한국 => ▼a역사▼a한국"));
  GroupLayout(GroupBox7, Row(GroupBox7, {RadioButton5, RadioButton6}), Memo6, Button7);

  // 단위지우기(300 : page, cm)
  GroupBox6 = new QGroupBox(QStringLiteral("단위지우기(300 : page, cm)"), this);
  ckDelPage = new QCheckBox(QStringLiteral("페이지단위 삭제(p.)"), GroupBox6);
  ckDelSize = new QCheckBox(QStringLiteral("크기단위 삭제(cm)"), GroupBox6);
  Button6 = new QPushButton(QStringLiteral("변환"), GroupBox6);
  Memo5 = Help(GroupBox6, QStringLiteral("300 태그의 페이지(p.) 또는 cm 를 삭제하기\r\n"
                                         "예) ▼a250 p. ;▼c23 cm => ▼a250 ;▼c23"));
  GroupLayout(GroupBox6, Row(GroupBox6, {ckDelPage, ckDelSize}), Memo5, Button6);

  // 구두점 추가
  GroupBox5 = new QGroupBox(QStringLiteral("구두점 추가"), this);
  CheckBox4 = new QCheckBox(QStringLiteral("구두점 추가"), GroupBox5);
  CheckBox5 = new QCheckBox(QStringLiteral("300 pv 뒤 점 추가"), GroupBox5);
  Button4 = new QPushButton(QStringLiteral("변환"), GroupBox5);
  Memo3 = Help(GroupBox5, QStringLiteral("태그 내에 . , : ; / + = 등 구두점이 하나도 없는 마크 데이터 반입시 구두점 추가를 일괄로 해주고\r\n"
                                         "정상마크파일로 반출하는 기능\r\n"
                                         "구두점 추가하면 해당 위치로 각 구두점이 자동으로 부여됨"));
  GroupLayout(GroupBox5, Row(GroupBox5, {CheckBox4, CheckBox5}), Memo3, Button4);

  Button5 = new QPushButton(QStringLiteral("닫기"), this);

  // Each group's radio buttons are one choice.
  for (auto [a, b] : {std::pair{RadioButton1, RadioButton2}, std::pair{RadioButton3, RadioButton4},
                      std::pair{RadioButton5, RadioButton6}}) {
    auto* g = new QButtonGroup(this);
    g->addButton(a);
    g->addButton(b);
  }

  // Three rows of two groups, with 닫기 alone at the bottom right; both columns stretch evenly.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->addWidget(GroupBox1, 0, 0);
  grid->addWidget(GroupBox3, 0, 1);
  grid->addWidget(GroupBox4, 1, 0);
  grid->addWidget(GroupBox7, 1, 1);
  grid->addWidget(GroupBox6, 2, 0);
  grid->addWidget(GroupBox5, 2, 1);
  grid->addWidget(Button5, 3, 1, Qt::AlignRight);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
}

void TfrmBatchSpaceCommaInsertDel::wire() {
  connect(Button1, &QPushButton::clicked, this, &TfrmBatchSpaceCommaInsertDel::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmBatchSpaceCommaInsertDel::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmBatchSpaceCommaInsertDel::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TfrmBatchSpaceCommaInsertDel::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TfrmBatchSpaceCommaInsertDel::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TfrmBatchSpaceCommaInsertDel::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TfrmBatchSpaceCommaInsertDel::Button7Click);
}

void TfrmBatchSpaceCommaInsertDel::FormCreate() {
  // Only the period and 300 spacing groups get a default. The 653 pair starts with neither button
  // checked, which SpacingOf turns into None.
  RadioButton1->setChecked(true);
  RadioButton3->setChecked(true);
}

void TfrmBatchSpaceCommaInsertDel::Button1Click() {
  TBatchPass pass(this);
  if (!pass.begin()) return;
  // Checked after begin, so a missing bench or an empty tick list is reported first.
  if (ComboBox1->currentIndex() < 0) {
    Dialogs::message(QStringLiteral("작업할 구두점을 선택해주세요"));
    return;
  }
  const QString mark = TSpacingEdits::MarkOf(ComboBox1->currentIndex());
  // The choices are read once before the pass. The lambda captures these locals by reference, and
  // they outlive run.
  const bool remove = CheckBox1->isChecked(), before = CheckBox2->isChecked(), after = CheckBox3->isChecked();
  pass.run([&](TBatchRow& r) { TSpacingEdits::MarkBlanks(r.lines, mark, before, after, remove); }, kDone);
}

void TfrmBatchSpaceCommaInsertDel::Button2Click() {
  TBatchPass pass(this);
  if (!pass.begin()) return;
  // An empty message means the tag text is accepted.
  const QString message = TSpacingEdits::CheckPeriodTag(Edit1->text());
  if (!message.isEmpty()) {
    Dialogs::message(message);
    return;
  }
  // The tag goes to PeriodAtEnd exactly as typed.
  const QString tag = Edit1->text();
  const auto how = RadioButton1->isChecked()   ? TSpacingEdits::Period::Add
                   : RadioButton2->isChecked() ? TSpacingEdits::Period::Remove
                                               : TSpacingEdits::Period::None;
  pass.run([&](TBatchRow& r) { TSpacingEdits::PeriodAtEnd(r.lines, tag, how); }, kDone);
}

void TfrmBatchSpaceCommaInsertDel::Button3Click() {
  TBatchPass pass(this);
  if (!pass.begin()) return;
  // Whatever the pair says at the moment of the click is used, with no check first.
  const auto how = SpacingOf(RadioButton3, RadioButton4);
  pass.run([&](TBatchRow& r) { TSpacingEdits::Units300(r.lines, how); }, kDone);
}

void TfrmBatchSpaceCommaInsertDel::Button6Click() {
  TBatchPass pass(this);
  if (!pass.begin()) return;
  // Nothing checks that either box is ticked; both flags go to RemoveUnits300 as they stand.
  const bool pages = ckDelPage->isChecked(), size = ckDelSize->isChecked();
  pass.run([&](TBatchRow& r) { TSpacingEdits::RemoveUnits300(r.lines, pages, size); }, kDone);
}

void TfrmBatchSpaceCommaInsertDel::Button7Click() {
  TBatchPass pass(this);
  if (!pass.begin()) return;
  // Unless the user picked one, the pair is still unchecked from FormCreate, so how is None.
  const auto how = SpacingOf(RadioButton5, RadioButton6);
  pass.run([&](TBatchRow& r) { TSpacingEdits::Blank653(r.lines, how); }, kDone);
}

void TfrmBatchSpaceCommaInsertDel::Button4Click() {
  TBatchPass pass(this);
  if (!pass.begin()) return;
  // Both flags are passed as they stand, with no check that either one is set.
  const bool punctuation = CheckBox4->isChecked(), pv = CheckBox5->isChecked();
  pass.run([&](TBatchRow& r) { TSpacingEdits::Punctuation(r.lines, punctuation, pv); }, kDone);
}

void TfrmBatchSpaceCommaInsertDel::Button5Click() { close(); }
