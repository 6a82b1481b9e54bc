#pragma once
// Opening a work window: the one show-or-create rule every opening command follows.
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

#include "platform/Dialogs.h"

// Keeps the hour-glass up while it lives; the cursor before it comes back also when creation fails.
class HourGlass {
 public:
  HourGlass() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~HourGlass() { QApplication::restoreOverrideCursor(); }
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;
};

// Enter in any of the boxes runs the window's search, as the one search button beside them does.
inline void EnterSearches(QObject* window, std::initializer_list<QLineEdit*> boxes, const std::function<void()>& search) {
  for (QLineEdit* box : boxes) QObject::connect(box, &QLineEdit::returnPressed, window, search);
}

// Makes an open window visible and brings it to the front.
inline void BringForward(QWidget* w) {
  if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  w->show();
  w->raise();
  w->activateWindow();
}

// An editor holding entries not stored is asked to show another row: 예 stores them first, 아니오 drops
// them, 취소 stays. True when it may take the other row; otherwise it is brought forward as it stands (also
// when its store did not store, its entries kept on their row).
template <class Editor>
bool EditorMayLeave(Editor* editor) {
  switch (Dialogs::questionYesNoCancel(editor->leaveQuestion(), {}, Dialogs::Default::No)) {
    case 1:
      if (editor->store()) return true;
      break;
    case 0: return true;
    default: break;
  }
  BringForward(editor);
  return false;
}

// The first open top-level window that is a T (hidden ones included), or null.
template <class T>
T* FindOpenForm() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (T* f = dynamic_cast<T*>(w)) return f;
  return nullptr;
}

// Shows the open window of class T when there is one (keeping its size). Otherwise creates one under
// the hour-glass, stores it in its global, runs `before` (extra steps before sizing), sizes it when a
// size is given (an empty size keeps the design size), shows it modeless, then runs `after`. A work
// window frees itself when closed (see WorkWindow), so its QPointer global clears itself. Returns the window shown.
template <class T>
T* ShowOrCreate(QPointer<T>& global, QSize size = {}, const std::function<void(T*)>& before = {},
                const std::function<void(T*)>& after = {}) {
  if (T* open = FindOpenForm<T>()) {
    BringForward(open);
    return open;
  }
  HourGlass wait;
  T* form = new T(nullptr);
  global = form;
  if (before) before(form);
  if (!size.isEmpty()) form->resize(size);
  form->show();
  if (after) after(form);
  return form;
}
