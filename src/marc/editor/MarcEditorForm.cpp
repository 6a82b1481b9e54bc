/*
 * Builds the MARC editor window: a group of 28 fixed-length code boxes, a row for the record kind
 * and author-mark table, a memo holding the record's variable lines, and a floating DDC/LC/subject
 * look-up panel. composeRecord passes the boxes, the memo lines and the lines showRecord kept
 * hidden to ComposeRecord, then shows back whatever that rewrote. The author-mark button composes
 * first and then reshows the record with the mark added. eventFilter sends memo keys to
 * RecordMemoKeyDown (F3 opens the panel with the selection as search text), drags the panel, and
 * opens a picker on a double-clicked box. Each edit of the panel's search text runs SearchDdcLc,
 * and a double-clicked result row puts its subject into the memo.
 */
#include "marc/editor/MarcEditorForm.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QValidator>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/Panel.h"
#include "common/AuthorMark.h"
#include "marc/editor/CodePicker.h"
#include "marc/editor/MarcAuthorMark.h"
#include "marc/editor/MarcEditStore.h"
#include "marc/record/RecordMemo.h"
#include "marc/record/RecordDoor.h"
#include "marc/record/RecordLines.h"
#include "marc/record/marcP.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

using namespace MarcEdit;

namespace {

// One opener for the whole process, shared by every editor form; when SetPickerOpener has set it,
// BoxDblClick hands the box to it instead of TCodePicker::Open.
TMarcEditorForm::PickerOpener& pickerOpener() {
  static TMarcEditorForm::PickerOpener opener;
  return opener;
}

// Record text reads best in a fixed-pitch face that has Hangul.
QFont RecordFont() {
  QFont f(QStringLiteral("NanumGothicCoding"));
  f.setStyleHint(QFont::Monospace);
  f.setPointSize(10);
  return f;
}

// Box number to member: slot 0 stays empty so that number n maps to EditN directly, and box()
// checks the range 1..28 before indexing.
QLineEdit* TMarcEditorForm::*const kBoxMembers[29] = {
    nullptr,
    &TMarcEditorForm::Edit1,  &TMarcEditorForm::Edit2,  &TMarcEditorForm::Edit3,  &TMarcEditorForm::Edit4,
    &TMarcEditorForm::Edit5,  &TMarcEditorForm::Edit6,  &TMarcEditorForm::Edit7,  &TMarcEditorForm::Edit8,
    &TMarcEditorForm::Edit9,  &TMarcEditorForm::Edit10, &TMarcEditorForm::Edit11, &TMarcEditorForm::Edit12,
    &TMarcEditorForm::Edit13, &TMarcEditorForm::Edit14, &TMarcEditorForm::Edit15, &TMarcEditorForm::Edit16,
    &TMarcEditorForm::Edit17, &TMarcEditorForm::Edit18, &TMarcEditorForm::Edit19, &TMarcEditorForm::Edit20,
    &TMarcEditorForm::Edit21, &TMarcEditorForm::Edit22, &TMarcEditorForm::Edit23, &TMarcEditorForm::Edit24,
    &TMarcEditorForm::Edit25, &TMarcEditorForm::Edit26, &TMarcEditorForm::Edit27, &TMarcEditorForm::Edit28,
};

// Pixels for a box of that many characters (the two date boxes show more than they let one type).
int BoxWidth(int box, int maxLength) {
  // The two date boxes get a fixed width; the others get 16 plus 9 per character, so a box of 4
  // characters is 52 pixels wide.
  if (box == kDateEnteredBox || box == kTransactionBox) return 84;
  return 16 + 9 * maxLength;
}

// Each pair is a caption plus its box and takes two grid columns, so the seventh pair placed goes
// to row 1, column 0.
const int kPairsPerRow = 6;

// A box's maximum length binds typing only: the form itself may put in a longer text (a long control
// number, the dates), and the user can still shorten such a text.
class TypingLimit : public QValidator {
 public:
  // shown_ starts at the text the box was created with and then follows every change, so validate
  // sees the length before the keystroke.
  TypingLimit(int max, QLineEdit* edit) : QValidator(edit), max_(max), shown_(edit->text().size()) {
    // The box already holds the changed text while it validates, so the length before comes from here.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { shown_ = t.size(); });
  }
  // An input is rejected only when it is over the maximum and also longer than what was shown.
  // With max 10 and a 14-character text the form put in, deleting down to 13 is accepted and
  // typing up to 15 is not. Any text within the maximum is always accepted.
  State validate(QString& input, int&) const override {
    return input.size() > max_ && input.size() > shown_ ? Invalid : Acceptable;
  }

 private:
  int max_;
  qsizetype shown_;
};

}  // namespace

// The memo and the widgets must exist before wire() connects to them. Panel2 is a child of the
// form but stays out of root_; placePanel and drags position it.
TMarcEditorForm::TMarcEditorForm(Editor editor, QWidget* parent) : WorkWindow(parent), editor_(editor) {
  recordMemo_ = new TRecordMemo(this, TRecordMemo::Notation::OnScreen);
  recordMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  recordMemo_->setFont(RecordFont());
  recordMemo_->setTabChangesFocus(false);

  buildBoxes();
  buildButtons();
  buildPanel();

  root_ = new QVBoxLayout(this);
  root_->addWidget(GroupBox1);
  root_->addWidget(new QLabel(QStringLiteral("에디트 입력부분을 Double Click하면 Option창이 열립니다."), this));
  root_->addLayout(buttonRow_);
  root_->addWidget(recordMemo_, 1);
  wire();
}

void TMarcEditorForm::buildBoxes() {
  GroupBox1 = new QGroupBox(this);
  auto* group = new QVBoxLayout(GroupBox1);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  // The control number and the dates under the code boxes, in a row of their own.
  auto* lastRow = new QHBoxLayout;
  group->addLayout(grid);
  group->addLayout(lastRow);
  const QFont font = RecordFont();
  int at = 0;
  // Each box is stored in its member through kBoxMembers so that box(), boxTexts and boxNumber
  // find it. Only picker boxes get the event filter that turns a double-click into BoxDblClick.
  for (const BoxSpec& s : BoxSpecs()) {
    auto* e = new QLineEdit(s.designText, GroupBox1);
    e->setObjectName(QStringLiteral("Edit%1").arg(s.box));
    e->setFrame(false);
    e->setValidator(new TypingLimit(s.maxLength, e));
    e->setFont(font);
    e->setFixedWidth(BoxWidth(s.box, s.maxLength));
    e->setReadOnly(s.readOnly);
    if (s.picker) e->installEventFilter(this);
    this->*kBoxMembers[s.box] = e;

    QWidget* caption = nullptr;
    if (s.captionButton) {
      auto* b = new QPushButton(s.label, GroupBox1);
      b->setFocusPolicy(Qt::NoFocus);
      caption = b;
    } else {
      caption = new QLabel(s.label, GroupBox1);
    }
    // The control number, the two dates and box 11 go into the bottom row in spec order. `at`
    // counts only the grid boxes, so they leave no gaps in the grid.
    if (s.box == kControlNumberBox || s.box == kDateEnteredBox || s.box == kTransactionBox || s.box == 11) {
      lastRow->addWidget(caption);
      lastRow->addWidget(e);
      lastRow->addSpacing(12);
      continue;
    }
    const int row = at / kPairsPerRow, col = (at % kPairsPerRow) * 2;
    grid->addWidget(caption, row, col);
    grid->addWidget(e, row, col + 1, Qt::AlignLeft);
    ++at;
  }
  // Stretching the column after the last pair keeps the pairs packed to the left.
  grid->setColumnStretch(kPairsPerRow * 2 - 1, 1);
  lastRow->addStretch(1);
}

void TMarcEditorForm::buildButtons() {
  ComboBox1 = new QComboBox(this);
  ComboBox1->addItems({QStringLiteral("KORMARC"), QStringLiteral("USMARC")});
  Author_code_combo = new QComboBox(this);
  Author_code_combo->addItems(AuthorMarkTableNames());
  Button14 = new QPushButton(QStringLiteral("저자기호삽입"), this);
  Button5 = new QPushButton(QStringLiteral("재작성"), this);
  Button1 = new QPushButton(QStringLiteral("저장"), this);
  Button2 = new QPushButton(QStringLiteral("추가"), this);
  Button3 = new QPushButton(QStringLiteral("복사"), this);
  // Both buttons are created but hidden, and neither is put into buttonRow_.
  Button2->hide();
  Button3->hide();

  buttonRow_ = new QHBoxLayout;
  buttonRow_->addWidget(new QLabel(QStringLiteral("마크구분"), this));
  buttonRow_->addWidget(ComboBox1);
  buttonRow_->addSpacing(16);
  buttonRow_->addWidget(Author_code_combo);
  buttonRow_->addWidget(Button14);
  buttonRow_->addStretch(1);
  buttonRow_->addWidget(Button5);
  buttonRow_->addWidget(Button1);
}

void TMarcEditorForm::buildPanel() {
  Panel2 = new QFrame(this);
  Panel2->setFrameShape(QFrame::Panel);
  Panel2->setFrameShadow(QFrame::Raised);
  Panel2->setLineWidth(2);
  Panel2->setAutoFillBackground(true);
  Panel2->resize(440, 300);
  Panel2->installEventFilter(this);

  panelCaption_ = new QLabel(Panel2);
  panelCaption_->setAlignment(Qt::AlignCenter);
  ComboBox2 = new QComboBox(Panel2);
  ComboBox2->addItems({QStringLiteral("DDC"), QStringLiteral("LC"), QStringLiteral("Subject")});
  Edit29 = new QLineEdit(Panel2);
  Button15 = new QPushButton(QStringLiteral("닫기(X)"), Panel2);
  StringGrid5 = new Grid(Panel2);
  StringGrid5->setColCount(kPanelColumnCount);
  StringGrid5->resetRows();
  const int widths[] = {64, 86, 88, 158};
  // Widths follow the PanelColumn order: No, DDC, LC, SUBJECT.
  for (int c = 0; c < kPanelColumnCount; ++c) StringGrid5->setColumnWidth(c, widths[c]);
  StringGrid5->verticalHeader()->setDefaultSectionSize(20);
  StringGrid5->verticalHeader()->hide();
  StringGrid5->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

  RadioGroup2 = new QGroupBox(QStringLiteral("적용대상"), Panel2);
  auto* radios = new QHBoxLayout(RadioGroup2);
  for (const QString& t : {QStringLiteral("DDC"), QStringLiteral("LC"), QStringLiteral("SUBJECT Heading")})
    radios->addWidget(new QRadioButton(t, RadioGroup2));
  // The radio group is hidden, yet setOpeningState still checks its first button.
  RadioGroup2->hide();

  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(QStringLiteral("검색대상"), Panel2));
  search->addWidget(ComboBox2);
  search->addWidget(Edit29, 1);
  search->addWidget(Button15);
  auto* box = new QVBoxLayout(Panel2);
  box->addWidget(panelCaption_);
  box->addLayout(search);
  box->addWidget(StringGrid5, 1);
  box->addWidget(RadioGroup2);
  // The panel stays hidden until showPanel (F3) shows it.
  Panel2->hide();
}

void TMarcEditorForm::wire() {
  recordMemo_->installEventFilter(this);
  connect(Button5, &QPushButton::clicked, this, &TMarcEditorForm::Button5Click);
  connect(Button14, &QPushButton::clicked, this, &TMarcEditorForm::Button14Click);
  connect(Button15, &QPushButton::clicked, this, &TMarcEditorForm::Button15Click);
  connect(Edit29, &QLineEdit::textChanged, this, &TMarcEditorForm::Edit29Change);
  connect(StringGrid5, &Grid::cellDoubleClicked, this, [this](int, int) { StringGrid5DblClick(); });
}

void TMarcEditorForm::setOpeningState(bool panelTitles) {
  // Resets the search to DDC (index 0, matching PanelSearch::Ddc) and picks author-mark table 2.
  ComboBox2->setCurrentIndex(0);
  if (auto* first = RadioGroup2->findChild<QRadioButton*>()) first->setChecked(true);
  if (panelTitles) StringGrid5->setColumns(PanelTitles());
  Author_code_combo->setCurrentIndex(2);
}

void TMarcEditorForm::putTemplate(const QStringList& lines) { SetMemoText(recordMemo_, lines.join(QStringLiteral("\r\n"))); }

// Returns null for any number outside 1..28, including 0, the value boxNumber gives for an unknown
// edit.
QLineEdit* TMarcEditorForm::box(int number) const {
  return number >= 1 && number <= 28 ? this->*kBoxMembers[number] : nullptr;
}

FixedBoxes TMarcEditorForm::boxTexts() const {
  FixedBoxes b;
  for (int n = 1; n <= 28; ++n) b[n] = box(n)->text();
  return b;
}

void TMarcEditorForm::setBoxTexts(const FixedBoxes& boxes) {
  // Only boxes whose text ComposeRecord changed are set; the others are left untouched.
  for (int n = 1; n <= 28; ++n)
    if (box(n)->text() != boxes[n]) box(n)->setText(boxes[n]);
}

RecordKind TMarcEditorForm::recordKind() const {
  // Any index but kUsmarc counts as KORMARC, -1 from an empty combo included.
  return ComboBox1->currentIndex() == kUsmarc ? kUsmarc : kKormarc;
}

void TMarcEditorForm::SetPickerOpener(PickerOpener opener) { pickerOpener() = std::move(opener); }

// Returns 0 for a line edit that is not one of the 28 boxes; that 0 is what TCodePicker::Open then
// receives.
int TMarcEditorForm::boxNumber(const QLineEdit* edit) const {
  for (int n = 1; n <= 28; ++n)
    if (box(n) == edit) return n;
  return 0;
}

void TMarcEditorForm::BoxDblClick(QLineEdit* box) {
  if (pickerOpener()) {
    pickerOpener()(*this, *box);
    return;
  }
  TCodePicker::Open(*this, boxNumber(box));
}

// ComposeRecord may rewrite both the boxes and the lines. They are shown back before any failure
// is reported, so the clerk sees what was changed. An empty result means failure, and callers such
// as Button14Click stop on it.
QString TMarcEditorForm::composeRecord(const ComposeOptions& options) {
  FixedBoxes boxes = boxTexts();
  // What the clerk typed or pasted enters the text form as a typed cell does; the lines are joined at
  // their field ends once they are in the text form (ComposeRecord).
  QStringList lines = SplitLines(MarcTypedPieceToText(MemoText(recordMemo_)));
  const qsizetype before = lines.size();
  const Composition c = ComposeRecord(boxes, lines, hidden_, Clock::now(), options);
  setBoxTexts(boxes);
  // The memo is rewritten only when the line count changed.
  if (lines.size() != before) SetMemoText(recordMemo_, lines.join(QStringLiteral("\r\n")));
  if (!c.ok()) {
    Dialogs::message(c.failure);
    return {};
  }
  return c.record;
}

bool TMarcEditorForm::agreedToDataOutsideSubfields(const QString& record) {
  // Each line with data outside its subfields is named in display form, and the last line is
  // flagged as last. The question defaults to No; with no such line nothing is asked and the
  // answer is yes.
  const QStringList lines = SplitLines(record);
  QStringList named;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (MarcLines::DataOutsideSubfields(lines[i]) != MarcLines::Outside::None)
      named << RawMarcLineToDisplay(Trim(lines[i]), i + 1 == lines.size());
  if (named.isEmpty()) return true;
  return Dialogs::questionDefaultNo(RecordDoor::DataOutsideQuestion(
      {}, named, MarcMark::SubfieldDisplay, QStringLiteral("이대로 저장하시겠습니까?")));
}

bool TMarcEditorForm::memoHoldsField() const {
  // True as soon as any memo line, read back to raw form, holds data; an empty memo gives false.
  for (const QString& line : SplitLines(MarcTypedPieceToText(MemoText(recordMemo_))))
    if (RecordDoor::HoldsData(DisplayTypedToRawMarc(Trim(line)))) return true;
  return false;
}

void TMarcEditorForm::showRecord(const QString& record) {
  const MemoView view = MemoOf(record);
  SetMemoText(recordMemo_, view.lines.join(QStringLiteral("\r\n")));
  // The lines MemoOf did not show are kept in hidden_, so that composeRecord can put them back
  // into the record.
  hidden_ = view.hidden;
}

void TMarcEditorForm::Button5Click() {
  recordMemo_->clear();
  // The template is chosen by the editor kind and by whether the combo shows KORMARC.
  putTemplate(RebuildTemplate(editor_, ComboBox1->currentIndex() == kKormarc));
}

void TMarcEditorForm::Button14Click() {
  const int table = Author_code_combo->currentIndex();
  if (table < 0) {
    Dialogs::message(QStringLiteral("삽입할 저자기호를 선택하세요!"));
    return;
  }
  // The record is composed without writing the time into 005 and sorted again before the mark is
  // made.
  const QString record = composeRecord({.timeIn005 = false, .sortAgain = true});
  if (record.isEmpty()) return;
  QString mark;
  // `done` is false when act reports a failure. An empty mark (e.g. no Latin name for
  // Cutter-Sanborn) leaves the memo as it is and shows no message.
  const bool done = act([&] {
    const TMARC m(record);
    mark = MakeAuthorMark(Db(), AuthorForMark(m, table == kCutter), TitleForMark(m), table);
    // No Latin name for Cutter-Sanborn: nothing to put in.
    if (!mark.isEmpty()) showRecord(WithAuthorMark(record, mark));
  });
  if (done && !mark.isEmpty()) Dialogs::message(QStringLiteral("저자기호 추가완료"));
}

void TMarcEditorForm::placePanel() {
  // Over the memo's top right corner, unless the user has moved it; only a shown window has laid out its
  // memo.
  if (panelMoved_ || !isVisible()) return;
  // Example: a memo whose right edge is at 800 and a panel 440 wide put the panel at x 336;
  // std::max keeps x at 0 or more.
  const QRect memo = recordMemo_->geometry();
  Panel2->move(std::max(0, memo.right() - Panel2->width() - 24), memo.top() + 40);
}

void TMarcEditorForm::showPanel() {
  // The panel is placed only when it is hidden, so a panel already shown stays where it is.
  if (Panel2->isHidden()) placePanel();
  Panel2->show();
  Panel2->raise();
}

void TMarcEditorForm::FormShow() { placePanel(); }

bool TMarcEditorForm::RecordMemoKeyDown(int key) {
  // F3 returns true, so the memo never gets the key. Escape hides the panel but returns false, so
  // the memo still receives it.
  if (key == Qt::Key_F3) {
    showPanel();
    QString selected = recordMemo_->textCursor().selectedText();
    // selectedText marks line breaks with U+2029; they become CRLF. Setting Edit29 fires
    // Edit29Change, which searches at once.
    selected.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    Edit29->setText(selected);
    return true;
  }
  if (key == Qt::Key_Escape) Panel2->hide();
  return false;
}

void TMarcEditorForm::Edit29Change() {
  const QString text = Trim(Edit29->text());
  // Blank text leaves the grid as it was. ComboBox2's order DDC, LC, Subject matches PanelSearch,
  // so the index is cast directly.
  if (text.isEmpty()) return;
  const auto by = static_cast<PanelSearch>(ComboBox2->currentIndex());
  Rows rows;
  if (!act([&] { rows = SearchDdcLc(Db(), by, text); })) return;
  StringGrid5->fill(rows, 0, -1, Grid::WhenEmpty::KeepEmptyRow);
  // After any results one empty row is added; an empty result keeps the grid's single empty row.
  if (!rows.isEmpty()) StringGrid5->addRow();
}

void TMarcEditorForm::StringGrid5DblClick() {
  // The subject comes from the current row; an empty row yields an empty subject for
  // WithSubjectHeading.
  const QString subject = StringGrid5->cell(StringGrid5->currentRowIndex(), kPanelSubject);
  const QStringList lines = WithSubjectHeading(SplitLines(MemoText(recordMemo_)), subject);
  SetMemoText(recordMemo_, lines.join(QStringLiteral("\r\n")));
}

void TMarcEditorForm::Button15Click() { Panel2->hide(); }

bool TMarcEditorForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == recordMemo_ && event->type() == QEvent::KeyPress)
    return RecordMemoKeyDown(static_cast<QKeyEvent*>(event)->key());
  if (watched == Panel2 && panelDraggable_) {
    // The panel is dragged by any press of the left button on it, as by a caption.
    if (event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      if (m->button() != Qt::LeftButton) return false;
      dragging_ = true;
      panelMoved_ = true;
      // dragFrom_ is the press point's offset from the panel's corner. panelMoved_ stops
      // placePanel from moving the panel back afterwards.
      dragFrom_ = m->globalPosition().toPoint() - Panel2->pos();
      return true;
    }
    if (event->type() == QEvent::MouseMove && dragging_) {
      auto* m = static_cast<QMouseEvent*>(event);
      QPoint to = m->globalPosition().toPoint() - dragFrom_;
      // The panel is held inside the form. With a form 900 wide and a panel 440 wide, x stays
      // within 0..460, and x is 0 when the panel is the wider of the two.
      to.setX(std::clamp(to.x(), 0, std::max(0, width() - Panel2->width())));
      to.setY(std::clamp(to.y(), 0, std::max(0, height() - Panel2->height())));
      Panel2->move(to);
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && dragging_) {
      dragging_ = false;
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick)
    if (auto* e = qobject_cast<QLineEdit*>(watched); e && e->parent() == GroupBox1) BoxDblClick(e);
  return WorkWindow::eventFilter(watched, event);
}

void TMarcEditorForm::keyPressEvent(QKeyEvent* event) {
  QWidget* focus = focusWidget();
  // With formKeys_ set, F3 and Escape also work when the focus is on the form itself or nowhere;
  // other keys go on to WorkWindow.
  if (formKeys_ && (!focus || focus == this) && RecordMemoKeyDown(event->key())) return;
  WorkWindow::keyPressEvent(event);
}
