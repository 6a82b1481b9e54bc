#include "app/WorkWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

#include "app/BatchRun.h"
#include "platform/AppError.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"

namespace {
QPointer<QWidget>& strip() {
  static QPointer<QWidget> s;
  return s;
}

QSet<QString>& openedThisRun() {
  static QSet<QString> s;
  return s;
}

// The frame around a window's client area; before the window system has drawn it, a usual title bar
// and border.
QMargins frameOf(const QWidget* w) {
  const QRect frame = w->frameGeometry(), inner = w->geometry();
  const QMargins m(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                   frame.bottom() - inner.bottom());
  return m.isNull() ? QMargins(4, 30, 4, 4) : m;
}

// What waits for every work window's work to end (WorkWindow::whenIdle).
struct IdleWait {
  QPointer<QObject> context;
  std::function<void()> then;
};
std::vector<IdleWait>& idleWaits() {
  static std::vector<IdleWait> w;
  return w;
}

QString placeName(const QWidget* w, const QString& variant) {
  const QString cls = QLatin1String(w->metaObject()->className());
  return variant.isEmpty() ? cls : cls + u'.' + variant;
}
}  // namespace

// Counts the events delivered to each work window (and to what lies inside it) as its running commands.
struct WorkWindowDelivery {
  // The window of each delivery under way, innermost last (null where no work window's).
  static std::vector<QPointer<WorkWindow>>& under() {
    static std::vector<QPointer<WorkWindow>> s;
    return s;
  }

  // Every receiver passes here, also objects of libraries built without type information (the embedded
  // browser's): the sanitizer's check of their dynamic type cannot apply to them.
#if defined(__GNUC__)
  __attribute__((no_sanitize("vptr")))
#endif
  static WorkWindow* ownerOf(QObject* receiver) {
    for (QObject* o = receiver; o; o = o->parent())
      if (auto* w = qobject_cast<WorkWindow*>(o)) return w;
    return nullptr;
  }

  static void enter(QObject* receiver, QEvent* event) {
    WorkWindow* w = nullptr;
    switch (event->type()) {
      // The close, the activation and the delete ask whether a command runs; they are none.
      case QEvent::Close:
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
      case QEvent::ActivationChange:
      case QEvent::DeferredDelete:
        break;
      default:
        w = ownerOf(receiver);
    }
    under().emplace_back(w);
    if (w) ++w->commands_;
  }

  static void leave() {
    const QPointer<WorkWindow> w = under().back();
    under().pop_back();
    if (w) w->commandEnded();
  }
};

WorkWindow::WorkWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  static const bool hooked = [] {
    FolioarkApplication::setDeliveryHooks({&WorkWindowDelivery::enter, &WorkWindowDelivery::leave});
    return true;
  }();
  (void)hooked;
}

WorkWindow::~WorkWindow() {
  // The widgets go after the window's own part: the last signals they send as they go (a box that loses
  // the focus when the window is taken down) must not reach handlers of a window that is no more.
  for (QWidget* w : findChildren<QWidget*>()) w->blockSignals(true);
}

WorkWindow::Command::Command(WorkWindow* window) : window_(window) {
  if (window_) ++window_->commands_;
}

WorkWindow::Command::~Command() {
  if (window_) window_->commandEnded();
}

void WorkWindow::commandEnded() {
  if (--commands_ > 0) return;
  // What waited runs in a command of its own, so that it too waits for nothing it sets off.
  try {
    if (state_ == State::CloseWaits) {
      activationWaits_ = false;
      close();
    } else if (activationWaits_) {
      activationWaits_ = false;
      if (isVisible()) activated();
    }
  } catch (const std::exception& e) {
    ShowUnhandledError(e);
  }
  workEnded();
}

bool WorkWindow::closeAgreed() const {
  return closing() || (batch_ && batch_->closeAtEnd_) || closesWhenWorkStops();
}

QList<WorkWindow*> WorkWindow::all() {
  QList<WorkWindow*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* work = qobject_cast<WorkWindow*>(w)) out << work;
  return out;
}

void WorkWindow::whenIdle(QObject* context, std::function<void()> then) {
  idleWaits().push_back({context, std::move(then)});
  workEnded();
}

void WorkWindow::workEnded() {
  if (idleWaits().empty()) return;
  // Posted: the work's own handler returns first, and a wait begun inside it runs after it.
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    for (const WorkWindow* w : all())
      if (w->working()) return;  // its end posts again
    std::vector<IdleWait> waits;
    waits.swap(idleWaits());
    for (IdleWait& wait : waits) {
      if (!wait.context) continue;
      try {
        wait.then();
      } catch (const std::exception& e) {
        ShowUnhandledError(e);
      }
    }
  });
}

void WorkWindow::activated() {
  const Command running(this);
  FormActivate();
}

bool WorkWindow::act(const std::function<void()>& work, const QString& okText, const QString& failText) {
  try {
    work();
  } catch (const std::exception& e) {
    Dialogs::error(FailureMessage(failText, e));
    return false;
  }
  if (!okText.isEmpty()) Dialogs::message(okText);
  return true;
}

bool WorkWindow::actReported(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    ShowUnhandledError(e);
    return false;
  }
  return true;
}

void WorkWindow::setMainStrip(QWidget* s) { strip() = s; }

QRect WorkWindow::workArea(const QWidget* w) {
  QScreen* screen = w->screen();
  if (!screen) return {};
  QRect area = screen->availableGeometry();
  if (QWidget* s = strip(); s && s != w && s->isVisible() && s->screen() == screen)
    area.setTop(std::max(area.top(), s->frameGeometry().bottom() + 1));
  return area;
}

void WorkWindow::centreBelowStrip(QWidget* w) {
  const QRect area = workArea(w);
  if (area.isEmpty()) return;
  QRect r = w->frameGeometry();
  r.moveCenter(area.center());
  // A window taller than the room left starts right below the strip.
  if (r.top() < area.top()) r.moveTop(area.top());
  if (r.left() < area.left()) r.moveLeft(area.left());
  w->move(r.topLeft());
}

void WorkWindow::fitToWorkArea() {
  const QRect area = workArea(this);
  if (area.isEmpty()) return;
  const QMargins m = frameOf(this);
  const QSize room(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
  if (width() > room.width() || height() > room.height()) {
    const QSize target = size().boundedTo(room);
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    if (least.width() > target.width() || least.height() > target.height()) wrapInScrollArea();
    resize(target);
  }
  // Inside the area, frame and all.
  QRect r(pos(), size() + QSize(m.left() + m.right(), m.top() + m.bottom()));
  if (r.right() > area.right()) r.moveRight(area.right());
  if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
  if (r.left() < area.left()) r.moveLeft(area.left());
  if (r.top() < area.top()) r.moveTop(area.top());
  // Moved only when it must: a move places the frame, which the window system may not have drawn yet.
  if (r.topLeft() != pos()) move(r.topLeft());
}

// The window's widgets move onto a body inside a scroll area, keeping their layout and which of them
// are hidden.
void WorkWindow::wrapInScrollArea() {
  if (scroll_) return;
  const QSize before = size();
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("WorkWindowBody"));
  QList<QPair<QWidget*, bool>> kids;
  for (QWidget* c : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!c->isWindow()) kids.append({c, c->isHidden()});
  if (QLayout* l = layout()) body->setLayout(l);  // takes the layout and the widgets it holds
  else body->setMinimumSize(childrenRect().united(QRect(QPoint(0, 0), before)).size());
  for (const auto& [c, hidden] : kids) {
    if (c->parentWidget() != body) {
      const QPoint at = c->pos();
      c->setParent(body);
      c->move(at);
    }
    c->setVisible(!hidden);
  }
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("WorkWindowScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setWidget(body);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);
  // Made while the window shows itself: its children were shown already.
  scroll_->show();
  setMinimumSize(0, 0);
  outer->activate();
  resize(before);
}

QString WorkWindow::placesFile() { return Settings::windowsFile(); }

void WorkWindow::forgetOpenedThisRun() { openedThisRun().clear(); }

void WorkWindow::setPlaceVariant(const QString& variant) { placeVariant_ = variant; }

bool WorkWindow::restorePlace() {
  const QString name = placeName(this, placeVariant_);
  const bool first = !openedThisRun().contains(name);
  openedThisRun().insert(name);
  const QString file = placesFile();
  if (!first || file.isEmpty() || !QFileInfo::exists(file)) return false;
  const QStringList v = QSettings(file, QSettings::IniFormat).value(QStringLiteral("places/") + name).toString().split(u',');
  if (v.size() != 4) return false;
  bool ok[4] = {};
  const QRect r(v[0].toInt(&ok[0]), v[1].toInt(&ok[1]), v[2].toInt(&ok[2]), v[3].toInt(&ok[3]));
  if (!(ok[0] && ok[1] && ok[2] && ok[3]) || r.width() < 50 || r.height() < 50) return false;
  // The client area, as it was remembered: the frame is the window system's to add around it, and is
  // not yet known before the window shows.
  setGeometry(r);
  return true;
}

void WorkWindow::rememberPlace() const {
  const QString file = placesFile();
  if (file.isEmpty() || isMinimized() || isMaximized() || isFullScreen()) return;
  const QRect r = geometry();
  QSettings ini(file, QSettings::IniFormat);
  ini.setValue(QStringLiteral("places/") + placeName(this, placeVariant_),
               QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
}

void WorkWindow::setHideOnClose(bool hide) { setAttribute(Qt::WA_DeleteOnClose, !hide); }

bool WorkWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate) {
    // Leaving for another window of the program counts as going away; for a dialog or message box
    // (of this window's own) it does not; leaving the program altogether does not either.
    QWidget* to = QApplication::activeWindow();
    leftForOtherWindow_ = to && to != this && !qobject_cast<QDialog*>(to) && !to->isModal();
  }
  const bool handled = QWidget::event(e);
  if (e->type() == QEvent::WindowActivate) {
    const bool back = leftForOtherWindow_;
    leftForOtherWindow_ = false;
    if ((!activatedOnce_ || back) && !closing()) {
      activatedOnce_ = true;
      // Within a command of its own (a box it shows delivers the activation), the handler would run
      // over the command's work: it runs when the command has returned.
      if (commands_ > 0)
        activationWaits_ = true;
      else
        activated();
    }
  }
  return handled;
}

void WorkWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (e->spontaneous()) return;
  // Shown again after a close that hid it.
  if (state_ == State::Closed) state_ = State::Open;
  if (!centred_) {
    centred_ = true;
    if (!restorePlace()) centreBelowStrip(this);
    fitToWorkArea();
  }
  FormShow();
}

void WorkWindow::closeEvent(QCloseEvent* e) {
  switch (state_) {
    case State::Closed:
      // Closed once already: a second close changes nothing.
      QWidget::closeEvent(e);
      return;
    case State::CloseWaits:
      if (commands_ > 0) {
        e->ignore();
        return;
      }
      break;
    case State::Open:
      if (batch_) {
        batch_->requestClose();
        e->ignore();
        return;
      }
      if (!FormClose()) {
        e->ignore();
        return;
      }
      rememberPlace();
      if (commands_ > 0) {
        // Agreed to: the window goes when its command has returned, and is never freed under it.
        state_ = State::CloseWaits;
        e->ignore();
        return;
      }
      break;
  }
  state_ = State::Closed;
  QWidget::closeEvent(e);
}
