#pragma once
// What a window went through, in order: "activate", "deactivate", "show", "hide", "close" (a close event
// it was sent, whether or not it closed).
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <QtTest/QTest>

class WindowEvents : public QObject {
 public:
  explicit WindowEvents(QWidget* window) { window->installEventFilter(this); }
  QStringList seen;
  int count(const QString& what) const { return static_cast<int>(seen.count(what)); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::WindowActivate: seen << QStringLiteral("activate"); break;
      case QEvent::WindowDeactivate: seen << QStringLiteral("deactivate"); break;
      case QEvent::Show: seen << QStringLiteral("show"); break;
      case QEvent::Hide: seen << QStringLiteral("hide"); break;
      case QEvent::Close: seen << QStringLiteral("close"); break;
      default: break;
    }
    return false;
  }
};

// Leaves `window` with an activation asked for but not yet given: the clerk went to `below` and back, and
// the window manager delivers the activation only when an event loop runs next (a question's, say).
// False when either activation did not come.
inline bool PendActivation(QWidget* window, QWidget* below) {
  if (!QTest::qWaitForWindowActive(window)) return false;
  below->activateWindow();
  if (!QTest::qWaitForWindowActive(below)) return false;
  window->activateWindow();
  return true;
}
