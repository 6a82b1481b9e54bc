#include "app/WorkWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QScreen>

#include "app/BatchRun.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"

namespace {
QPointer<QWidget>& strip() {
  static QPointer<QWidget> s;
  return s;
}
}  // namespace

WorkWindow::WorkWindow(QWidget* parent) : QWidget(parent, Qt::Window) { setAttribute(Qt::WA_DeleteOnClose); }

bool WorkWindow::act(const std::function<void()>& work, const QString& okText, const QString& failText) {
  try {
    work();
  } catch (const std::exception& e) {
    Dialogs::message(FailureMessage(failText, e));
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

void WorkWindow::centreBelowStrip(QWidget* w) {
  QScreen* screen = w->screen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  if (QWidget* s = strip(); s && s != w && s->isVisible() && s->screen() == screen)
    area.setTop(std::max(area.top(), s->frameGeometry().bottom() + 1));
  QRect r = w->frameGeometry();
  r.moveCenter(area.center());
  // A window taller than the room left starts right below the strip.
  if (r.top() < area.top()) r.moveTop(area.top());
  if (r.left() < area.left()) r.moveLeft(area.left());
  w->move(r.topLeft());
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
    if (!activatedOnce_ || back) {
      activatedOnce_ = true;
      FormActivate();
    }
  }
  return handled;
}

void WorkWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (e->spontaneous()) return;
  if (!centred_) {
    centred_ = true;
    centreBelowStrip(this);
  }
  FormShow();
}

void WorkWindow::closeEvent(QCloseEvent* e) {
  if (batch_) {
    batch_->requestClose();
    e->ignore();
    return;
  }
  if (!FormClose()) {
    e->ignore();
    return;
  }
  QWidget::closeEvent(e);
}
