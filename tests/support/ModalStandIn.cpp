#include "support/ModalStandIn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <unistd.h>
#include <vector>

namespace ModalStandIn {

namespace {

// A child forked by a test (the small-disk tests) has none of the parent's other threads, which painting
// and the event loop may wait on: a box there only answers.
const pid_t g_mainProcess = getpid();

// The windows the box took the activation from while it stood, the latest last.
class Deactivations : public QObject {
 public:
  explicit Deactivations(QWidget* box) : box_(box) { qApp->installEventFilter(this); }
  ~Deactivations() override { qApp->removeEventFilter(this); }

  // The window beneath: the latest one still shown.
  QWidget* beneath() const {
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
      if (*it && (*it)->isVisible()) return it->data();
    return nullptr;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowDeactivate && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && w != box_ && QApplication::activeWindow() == box_) seen_.emplace_back(w);
    }
    return false;
  }

 private:
  QPointer<QWidget> box_;
  std::vector<QPointer<QWidget>> seen_;
};

// What the box's modal loop delivers while a clerk reads it: everything pending now (posted calls and
// deletes, window system events such as activations, timers due), and what that sets off in turn.
void Settle() {
  for (int round = 0; round < 3; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Box {
  std::function<void()> standAndClose;
  QObject* target = nullptr;  // what the answer is posted to: apart from the box, which its parent may take
  bool answered = false;
  bool waiting = false;  // its turn came while another box stood over it
};

// The boxes standing, the top one last.
std::vector<Box*>& standing() {
  static std::vector<Box*> s;
  return s;
}

// The box is answered by its own loop, once it is the one on top: a box that comes up over it first is
// answered first, as the clerk must.
void post(QObject* target, Box* b) {
  b->target = target;
  QMetaObject::invokeMethod(
      target,
      [b] {
        if (standing().empty() || standing().back() != b) {
          b->waiting = true;
          return;
        }
        b->standAndClose();
      },
      Qt::QueuedConnection);
}

}  // namespace

void Stand(const std::function<void()>& answer, QWidget* parent) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || QThread::currentThread() != qApp->thread() ||
      getpid() != g_mainProcess) {
    answer();
    return;
  }
  const QPointer<QWidget> over = parent;
  QPointer<QDialog> box = new QDialog(parent);
  box->setObjectName(QStringLiteral("ScriptedModalBox"));
  box->setWindowTitle(QStringLiteral("scripted box"));
  box->resize(240, 120);
  Deactivations taken(box);
  QObject turn;
  Box self;
  self.standAndClose = [&] {
    Settle();
    answer();
    self.answered = true;
    if (box) box->done(QDialog::Accepted);
    if (QWidget* w = taken.beneath()) w->activateWindow();
    Settle();
  };
  standing().push_back(&self);
  post(&turn, &self);
  box->exec();
  // A loop that could not run (the application was told to end) still answers.
  if (!self.answered) self.standAndClose();
  standing().pop_back();
  if (parent && !over)
    ADD_FAILURE() << "a window was freed while its own box stood over it: the box, its child, went with it, "
                     "which ends the program";
  delete box.data();
  // The box beneath is answered now, if its turn came while this one stood.
  if (!standing().empty() && standing().back()->waiting) {
    Box* under = standing().back();
    under->waiting = false;
    post(under->target, under);
  }
}

}  // namespace ModalStandIn
