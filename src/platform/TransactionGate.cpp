#include "platform/TransactionGate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace TransactionGate {

namespace {

class InputFilter;

struct Open {
  const void* connection;
  int depth;  // of the event being delivered when it began
};

struct State {
  std::vector<Open> open;
  int depth = 0;
  QPointer<QWidget> modalAtOpen;  // a dialog that stood already when the first transaction began
  InputFilter* filter = nullptr;
  int held = 0;  // HoldEvents alive
};

State& state() {
  static State s;
  return s;
}

bool IsUserInput(const QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
      return true;
    case QEvent::MouseMove:
      // A move with a button held drags (a selection, a row): that is input too.
      return static_cast<const QMouseEvent*>(e)->buttons() != Qt::NoButton;
    default:
      return false;
  }
}

// The widget an event goes to: the object itself, or the top-level widget of a window.
QWidget* WidgetOf(QObject* o) {
  if (auto* w = qobject_cast<QWidget*>(o)) return w;
  if (auto* win = qobject_cast<QWindow*>(o))
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowHandle() == win) return w;
  return nullptr;
}

// A dialog opened while the transaction is open (a question the work itself asks) takes input.
bool ToNewDialog(QWidget* w) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!w || !modal || modal == state().modalAtOpen) return false;
  QWidget* top = w->window();
  return top == modal || top == QApplication::activePopupWidget();
}

class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Close) {
      // A window's own close() comes as the window system's, so both are looked at.
      QWidget* w = WidgetOf(o);
      if (w && (w->property(kCloseStopsBatch).toBool() || w->property(kCloseWaitsForWork).toBool() || ToNewDialog(w)))
        return false;
      e->ignore();  // the window stays, and the caller of close() learns so
      return true;
    }
    if (!IsUserInput(e)) return false;
    return !ToNewDialog(WidgetOf(o));
  }
};

// User input reaches only the thread that runs the windows; a transaction of another thread (a second
// station in a test, say) has no input to keep out, and the gate's state is the window thread's alone.
bool OnWindowThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

void opened(const void* connection) {
  if (!OnWindowThread()) return;
  State& s = state();
  if (s.open.empty()) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    s.modalAtOpen = app ? QApplication::activeModalWidget() : nullptr;
    if (app && !s.filter) {
      s.filter = new InputFilter;
      app->installEventFilter(s.filter);
    }
  }
  s.open.push_back({connection, s.depth});
}

void closed(const void* connection) {
  if (!OnWindowThread()) return;
  State& s = state();
  s.open.erase(std::remove_if(s.open.begin(), s.open.end(), [&](const Open& o) { return o.connection == connection; }),
               s.open.end());
  if (s.open.empty() && s.filter) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(s.filter);
    delete s.filter;
    s.filter = nullptr;
  }
}

bool active() { return OnWindowThread() && !state().open.empty(); }

bool foreign(const void* connection) {
  if (!OnWindowThread()) return false;
  const State& s = state();
  for (const Open& o : s.open)
    if (o.connection == connection) return s.depth > o.depth;
  return false;
}

QString foreignStatementText() {
  return QStringLiteral("다른 작업이 데이터베이스에 저장하는 중이라 실행할 수 없습니다. 그 작업이 끝난 뒤 다시 실행하세요.");
}

void pump() {
  if (OnWindowThread() && state().held > 0) return;
  QCoreApplication::processEvents(active() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

HoldEvents::HoldEvents() {
  if (OnWindowThread()) ++state().held;
}
HoldEvents::~HoldEvents() {
  if (OnWindowThread()) --state().held;
}

Delivery::Delivery() : counted_(OnWindowThread()) {
  if (counted_) ++state().depth;
}
Delivery::~Delivery() {
  if (counted_) --state().depth;
}

}  // namespace TransactionGate
