#pragma once
// The cell editors: number, spin, memo and drop-down cells.
// Inside the grid only: windows use platform/Grid.h.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QValidator>
#include <algorithm>

#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/TextUtil.h"

// A number cell's editor: digits, signs, a decimal point and thousands commas; a spin cell's: a whole
// number, maybe with a sign. Other characters the cell held before may stay or go, but none is added.
class NumberCellValidator : public QValidator {
 public:
  NumberCellValidator(bool whole, QObject* parent) : QValidator(parent), whole_(whole) {}
  QString allowedJunk;  // what the cell held besides a number's characters
  QString junk(const QString& t) const {
    QString out;
    for (QChar c : t)
      if (!(c.isDigit() || c == u'-' || c == u'+' || c == u' ' || (!whole_ && (c == u',' || c == u'.')))) out += c;
    return out;
  }
  State validate(QString& text, int&) const override {
    QString left = allowedJunk;
    for (QChar c : junk(text)) {
      const qsizetype at = left.indexOf(c);
      if (at < 0) return Invalid;  // not one of those the cell held
      left.remove(at, 1);
    }
    const QString t = Trim(text);
    if (t.isEmpty()) return Acceptable;
    if (whole_) {
      static const QRegularExpression whole(QStringLiteral("^[-+]?[0-9]+$"));
      return whole.match(t).hasMatch() ? Acceptable : Intermediate;
    }
    try {
      GroupedFloat(text);
      return Acceptable;
    } catch (const AppError&) {
      return Intermediate;
    }
  }

 private:
  bool whole_;
};

// Counts a spin cell's number up or down; a text that is no whole number is left as it is.
inline void StepSpin(QLineEdit* line, int steps) {
  bool ok = false;
  const qlonglong v = Trim(line->text()).isEmpty() ? 0 : Trim(line->text()).toLongLong(&ok);
  if (!ok && !Trim(line->text()).isEmpty()) return;
  line->setText(QString::number(v + steps));
  line->selectAll();
}

class GridDelegate : public QStyledItemDelegate {
 public:
  GridDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

  QPointer<QWidget> open;  // the editor in use, if any

  QWidget* createEditor(QWidget* parentWidget, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* parent = parentWidget;
    const GridModel::Column& col = model_->cols[index.column()];
    QWidget* editor = nullptr;
    const bool spin = col.editor == Grid::Editor::Spin;
    if (col.editor == Grid::Editor::Memo) {
      auto* memo = new QPlainTextEdit(parent);
      memo->setObjectName(QStringLiteral("gridMemoEditor"));
      memo->setTabChangesFocus(true);
      editor = memo;
    } else if ((col.items.isEmpty() && col.editor != Grid::Editor::List) || spin || col.numeric) {
      editor = QStyledItemDelegate::createEditor(parent, option, index);
      if (auto* line = qobject_cast<QLineEdit*>(editor); line && spin) {
        // The arrows count as the Up and Down keys do.
        line->setObjectName(QStringLiteral("gridSpinEditor"));
        line->setProperty("gridSpin", true);
        const QStyle* st = line->style();
        line->addAction(st->standardIcon(QStyle::SP_ArrowUp), QLineEdit::TrailingPosition)->setObjectName(QStringLiteral("up"));
        line->addAction(st->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition)->setObjectName(QStringLiteral("down"));
        for (QAction* a : line->actions())
          QObject::connect(a, &QAction::triggered, line, [line, a] { StepSpin(line, a->objectName() == u"up" ? 1 : -1); });
      }
      if (auto* line = qobject_cast<QLineEdit*>(editor); line && (col.numeric || spin)) {
        line->setValidator(new NumberCellValidator(spin, line));
        const QString title = col.title;
        line->setProperty("gridColumnTitle", title);
        QObject::connect(line, &QLineEdit::inputRejected, line, [title] {
          // One message at a time: the box takes the focus, which ends the edit.
          static bool showing = false;
          if (showing) return;
          showing = true;
          Dialogs::message(NumbersOnlyText(title));
          showing = false;
        });
      }
    } else {
      auto* combo = new QComboBox(parent);
      // A drop-down list takes only its items, and what is picked goes in at once.
      const bool fixed = col.editor == Grid::Editor::List;
      combo->setEditable(!fixed);
      combo->addItems(col.items);
      if (fixed) {
        auto* self = const_cast<GridDelegate*>(this);
        QObject::connect(combo, &QComboBox::activated, self, [self, combo] {
          emit self->commitData(combo);
          emit self->closeEditor(combo);
        });
      }
      editor = combo;
    }
    const_cast<GridDelegate*>(this)->open = editor;
    // While it is open the grid sees clicks anywhere in the program (see Grid::eventFilter).
    QObject* grid = QObject::parent();
    qApp->installEventFilter(grid);
    QObject::connect(editor, &QObject::destroyed, grid, [grid] { qApp->removeEventFilter(grid); });
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // A text not among a list's items leaves nothing picked.
      if (!combo->isEditable()) combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
      combo->setCurrentText(index.data(Qt::EditRole).toString());
      return;
    }
    // What the cell holds is valid to begin with, so that the editor refuses what is typed after it.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      if (auto* v = const_cast<NumberCellValidator*>(dynamic_cast<const NumberCellValidator*>(line->validator())))
        v->allowedJunk = v->junk(index.data(Qt::EditRole).toString());
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  // A number cell's editor holding no number stays open when the focus leaves it; Enter says why.
  // (Grid::commitEdit, and with it a click elsewhere in the window, says so too.)
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* line = qobject_cast<QLineEdit*>(object);
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Up and Down count a spin cell instead of leaving it.
      if (line && line->property("gridSpin").toBool() && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        StepSpin(line, key->key() == Qt::Key_Up ? 1 : -1);
        return true;
      }
      // Enter puts a memo in; Ctrl or Shift with Enter starts a new line in it.
      auto* memo = qobject_cast<QPlainTextEdit*>(object);
      if (memo && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        if (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
          memo->insertPlainText(QStringLiteral("\n"));
          return true;
        }
        emit commitData(memo);
        emit closeEditor(memo, QAbstractItemDelegate::NoHint);
        return true;
      }
    }
    if (line && line->validator() && !line->hasAcceptableInput()) {
      if (event->type() == QEvent::FocusOut) return true;
      if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
          refuse(line);
          return true;
        }
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }
  static void refuse(QLineEdit* line) {
    Dialogs::message(NumberNeededText(line->property("gridColumnTitle").toString(), line->text()));
    line->setFocus();
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      if (!combo->isEditable() && combo->currentIndex() < 0) return;  // nothing picked
      model->setData(index, combo->currentText(), Qt::EditRole);
      return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->validator() && !line->hasAcceptableInput()) return;
    QStyledItemDelegate::setModelData(editor, model, index);
  }

  // A memo drops down over the cells below its own, as wide as it needs, inside the rows' area.
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!qobject_cast<QPlainTextEdit*>(editor)) {
      QStyledItemDelegate::updateEditorGeometry(editor, option, index);
      return;
    }
    QRect r = option.rect;
    r.setHeight(std::max(r.height(), editor->fontMetrics().lineSpacing() * 5 + 10));
    r.setWidth(std::max(r.width(), 260));
    if (const QWidget* area = editor->parentWidget()) {
      if (r.right() > area->width()) r.moveRight(area->width() - 1);
      if (r.bottom() > area->height()) r.moveBottom(area->height() - 1);
      r.moveLeft(std::max(0, r.left()));
      r.moveTop(std::max(0, r.top()));
    }
    editor->setGeometry(r);
  }

 private:
  GridModel* model_;
};
