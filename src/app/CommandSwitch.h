#pragma once
// Turns a window's commands off while a run goes on, and back on afterwards: only those that were on
// before come back, so a command the window had turned off stays off.
#include <QList>
#include <QPointer>
#include <QWidget>

class CommandSwitch {
 public:
  void off(const QList<QWidget*>& commands);
  void on();

 private:
  QList<QPointer<QWidget>> disabled_;
};
