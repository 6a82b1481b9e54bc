/*
 * Widget helpers shared by the edit panels, and PanelBinding, a list of fields that each pair a
 * column name with a load function and a save function. The builders edit, label, memo, combo,
 * check and password wrap their widget in two lambdas and pass them to custom, which appends a
 * Field. load, save, clear and savedColumns then walk that one list in the order the fields were
 * added, each filtering by Mode. ValuesOf turns a positional row into the ColumnValues map that
 * load reads.
 */
#include "app/Panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

#include "platform/Dialogs.h"
#include "platform/Grid.h"

// Each logical column takes two grid columns, caption then widget. For example, column 1 with span
// 2 puts the caption in grid column 2 and the widget in column 3 over 3 grid columns (2*2-1),
// which also covers the caption slot of logical column 2.
void AddField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* widget, int span) {
  auto* label = new QLabel(caption, grid->parentWidget());
  // The buddy lets a mnemonic in the caption move focus to the widget.
  label->setBuddy(widget);
  grid->addWidget(label, row, column * 2);
  grid->addWidget(widget, row, column * 2 + 1, 1, span * 2 - 1);
}

void SetComboValue(QComboBox* combo, const QString& value) {
  // findText gives -1 when no item matches, and setCurrentIndex(-1) leaves no item chosen;
  // ComboValue then reads the value back through the placeholder.
  const int i = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
  combo->setCurrentIndex(i);
  // Only a miss replaces the placeholder. After a match the earlier placeholder stays, unused
  // while an item is chosen.
  if (i < 0) combo->setPlaceholderText(value);
}

QString ComboValue(const QComboBox* combo) {
  if (combo->currentIndex() >= 0) return combo->currentText();
  // No item chosen: the text the combo shows, a value kept from the row or the one it reads at start.
  return combo->placeholderText();
}

QString MemoText(const QPlainTextEdit* memo) {
  // The raw text: the plain-text reading turns a no-break space into a blank and a line separator inside
  // a line into a line break, so what was saved would not be what was shown.
  return memo->document()->toRawText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

void SetMemoText(QPlainTextEdit* memo, const QString& text) {
  QString t = text;
  // CR LF pairs must become LF before lone CRs are replaced; the other order would turn each CR LF
  // into two line breaks. For example, "a\r\nb\rc" becomes "a\nb\nc".
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  memo->setPlainText(t);
}

QListWidget* NewCheckList(QWidget* parent, const QStringList& items, QSize cell, int flow) {
  auto* list = new QListWidget(parent);
  for (const QString& text : items) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // With an empty cell size the list keeps the default one-item-per-row layout with no grid.
  if (cell.isEmpty()) return list;
  // Flow 0 gives left to right; any other value gives top to bottom.
  list->setFlow(flow == 0 ? QListView::LeftToRight : QListView::TopToBottom);
  list->setWrapping(true);
  list->setResizeMode(QListView::Adjust);
  // The box needs about 18 pixels; a shorter cell clips it to its side edges.
  cell.setHeight(std::max(cell.height(), 22));
  list->setGridSize(cell);
  // Each item is 4 pixels narrower and 2 shorter than its cell, which leaves a gap between
  // neighbours. For example, a 100x15 cell grows to 100x22 and each item gets 96x20.
  for (int i = 0; i < list->count(); ++i) list->item(i)->setSizeHint(cell - QSize(4, 2));
  return list;
}

QDateEdit* NewDatePicker(QWidget* parent, const QDate& date) {
  auto* d = new QDateEdit(date, parent);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  return d;
}

void UpperCaseInput(QLineEdit* edit) {
  // textEdited fires only for user edits, not for setText, so the setText inside the handler does
  // not call the handler again.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
    const QString upper = typed.toUpper();
    if (upper == typed) return;
    // setText moves the cursor to the end, so the position is read before the change and restored
    // after it.
    const int at = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(at);
  });
}

void EnableByTick(QLineEdit* edit, bool on) {
  edit->setEnabled(on);
  QPalette p = edit->palette();
  // Base is the background of the text entry area.
  p.setColor(QPalette::Base, on ? QColor(Qt::white) : QColor(192, 192, 192));
  edit->setPalette(p);
  // Focus is given only when enabling; turning the box off leaves focus where it is.
  if (on) edit->setFocus();
}

int AskNewRowPlace(const Grid* grid) {
  const int answer = Dialogs::questionYesNoCancel(
      QStringLiteral("선택한 행 위에 추가 [예],   아래에 추가 [아니오],   추가 취소 [취소]   "), QStringLiteral("알림"));
  QApplication::beep();
  // An answer below zero counts as cancel, 1 as above, and any other answer as below.
  if (answer < 0) {
    Dialogs::message(QStringLiteral("취소되었습니다.          "), QStringLiteral("알림"));
    return -1;
  }
  // With no current row (a negative index), the new row is placed relative to row 0.
  const int current = std::max(0, grid->currentRowIndex());
  // Below means one past the current row, capped at rowCount. For example, in an empty grid
  // current is 0 and below gives min(1, 0) = 0.
  return answer == 1 ? current : std::min(current + 1, grid->rowCount());
}

QLineEdit* NewPasswordEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

void ShowStoredPassword(QLineEdit* edit, const QString& masked) {
  // Clearing first means save reads an empty text unless something new is typed.
  edit->clear();
  edit->setPlaceholderText(masked);
}

ColumnValues ValuesOf(const QStringList& columns, const QStringList& row) {
  ColumnValues v;
  // Missing trailing values become empty strings and row values past the last column are ignored.
  // A repeated column name keeps the later value, because insert replaces.
  for (int i = 0; i < columns.size(); ++i) v.insert(columns[i], i < row.size() ? row[i] : QString());
  return v;
}

PanelBinding& PanelBinding::edit(const QString& column, QLineEdit* w, Mode mode) {
  return custom(column, [w](const QString& v) { w->setText(v); }, [w] { return w->text(); }, mode);
}

PanelBinding& PanelBinding::label(const QString& column, QLabel* w) {
  // A label is LoadOnly, so its text is never written back.
  return custom(column, [w](const QString& v) { w->setText(v); }, [w] { return w->text(); }, LoadOnly);
}

PanelBinding& PanelBinding::memo(const QString& column, QPlainTextEdit* w, Mode mode) {
  return custom(column, [w](const QString& v) { SetMemoText(w, v); }, [w] { return MemoText(w); }, mode);
}

PanelBinding& PanelBinding::combo(const QString& column, QComboBox* w, Mode mode) {
  return custom(column, [w](const QString& v) { SetComboValue(w, v); }, [w] { return ComboValue(w); }, mode);
}

PanelBinding& PanelBinding::check(const QString& column, QCheckBox* w, const QString& on, const QString& off,
                                  Mode mode) {
  return custom(
      column, [w, on](const QString& v) { w->setChecked(v == on); }, [w, on, off] { return w->isChecked() ? on : off; },
      mode);
}

PanelBinding& PanelBinding::password(const QString& column, QLineEdit* w, const QString& mask) {
  return custom(
      column, [w, mask](const QString& v) { ShowStoredPassword(w, v.isEmpty() ? QString() : mask); },
      [w] { return w->text(); }, LoadAndSave);
}

PanelBinding& PanelBinding::custom(const QString& column, std::function<void(const QString&)> load,
                                   std::function<QString()> save, Mode mode) {
  // A column bound twice gets two entries; save keeps the later entry's value and savedColumns
  // lists the column twice.
  fields_.push_back({column, mode, std::move(load), std::move(save)});
  return *this;
}

void PanelBinding::load(const ColumnValues& row) const {
  for (const Field& f : fields_)
    if (f.mode != SaveOnly) f.load(row.value(f.column));
}

ColumnValues PanelBinding::save() const {
  ColumnValues v;
  for (const Field& f : fields_)
    if (f.mode != LoadOnly) v[f.column] = f.save();
  return v;
}

void PanelBinding::clear() const {
  // Unlike load, clear runs every field's load, SaveOnly ones included.
  for (const Field& f : fields_) f.load(QString());
}

QStringList PanelBinding::savedColumns() const {
  QStringList out;
  for (const Field& f : fields_)
    if (f.mode != LoadOnly) out << f.column;
  return out;
}
