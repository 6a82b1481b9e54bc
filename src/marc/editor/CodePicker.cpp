/*
 * Shows one picker spec's codes and meanings in a small tool window. A double click on the grid or
 * its header writes the current row's code into the caller editor's box and closes the window.
 * Open reuses a visible picker with the same id, found among the top-level widgets. Otherwise it
 * builds a new picker, places it just below the box within the screen, shows it, and then sets its
 * caller. The caller is held in a QPointer, so it becomes null once that editor is deleted, and a
 * later Open hands the picker to the editor that asks.
 */
#include "marc/editor/CodePicker.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "app/FormUtil.h"
#include "marc/editor/MarcEditorForm.h"
#include "platform/Grid.h"

using namespace MarcEdit;

namespace {
enum PickerColumn { kCode = 0, kMeaning = 1 };
}

TCodePicker::TCodePicker(const PickerSpec& spec, QWidget* parent)
    : QWidget(parent, spec.stayOnTop ? Qt::Window | Qt::WindowStaysOnTopHint : Qt::Window), spec_(spec) {
  // close() also deletes the picker, so FindOpen stops finding it afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(spec_.caption);
  StringGrid1 = new Grid(this);
  StringGrid1->setColumns({QStringLiteral("value"), QStringLiteral("내용")});
  StringGrid1->setColumnWidth(kCode, spec_.codeWidth);
  StringGrid1->setColumnWidth(kMeaning, spec_.meaningWidth);
  StringGrid1->verticalHeader()->setDefaultSectionSize(kPickerRowHeight);
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StringGrid1->setShowGrid(true);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setSelectionBehavior(spec_.selectsCell ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
  // A double click anywhere on the list chooses, the titles and the empty area below the rows included.
  StringGrid1->viewport()->installEventFilter(this);
  StringGrid1->horizontalHeader()->viewport()->installEventFilter(this);
  Label1 = new QLabel(this);
  Label1->hide();
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(4, 4, 4, 4);
  box->addWidget(StringGrid1);
  resize(kPickerWidth, kPickerHeight);
  FormCreate();
}

void TCodePicker::FormCreate() {
  const QList<CodeRow> rows = CodeList(spec_.id);
  StringGrid1->setRowCount(int(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    StringGrid1->setCell(r, kCode, rows[r].code);
    StringGrid1->setCell(r, kMeaning, rows[r].meaning);
  }
  // A double click made before any selection picks the first row's code.
  if (!rows.isEmpty()) StringGrid1->setCurrentCell(0, kCode);
}

void TCodePicker::StringGrid1DblClick() {
  // A current row of -1, meaning none, is read as row 0.
  const int row = std::max(0, StringGrid1->currentRowIndex());
  if (caller_) {
    if (QLineEdit* target = caller_->box(spec_.box)) target->setText(StringGrid1->cell(row, kCode));
  }
  close();
}

bool TCodePicker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == StringGrid1->viewport() || watched == StringGrid1->horizontalHeader()->viewport())) {
    StringGrid1DblClick();
    // Consumes the double click, so the grid does not also handle it.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TCodePicker::setCaller(TMarcEditorForm* editor) {
  caller_ = editor;
  Label1->setText(editor->callerName());
}

TCodePicker* TCodePicker::FindOpen(const QString& id) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<TCodePicker*>(w); p && p->spec().id == id && !p->isHidden()) return p;
  return nullptr;
}

TCodePicker* TCodePicker::Open(TMarcEditorForm& editor, int box) {
  const PickerSpec* spec = PickerOfBox(box);
  if (!spec) return nullptr;
  if (TCodePicker* open = FindOpen(spec->id)) {
    // Only a picker whose editor is gone changes hands; otherwise it keeps its first caller.
    if (!open->caller_) open->setCaller(&editor);
    BringForward(open);
    return open;
  }
  HourGlass wait;
  auto* picker = new TCodePicker(*spec);
  if (editor.callerName() == QLatin1String("frmNewMarc")) picker->resize(spec->widthFromNewForm, kPickerHeight);
  // Just below the box it serves, inside the screen.
  if (QLineEdit* target = editor.box(box)) {
    QPoint at = target->mapToGlobal(QPoint(0, target->height() + 2));
    if (QScreen* screen = target->screen()) {
      const QRect area = screen->availableGeometry();
      // Example: an available area from 0 to 1919 with a 400-wide picker limits x to 0..1519, so a
      // box at 1700 gives 1519. The max keeps the upper bound at or above the lower one when the
      // picker is wider than the screen.
      at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - picker->width())));
      at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - picker->height())));
    }
    picker->move(at);
  }
  picker->show();
  picker->setCaller(&editor);
  return picker;
}
