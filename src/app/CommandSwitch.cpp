/*
 * Disables only widgets that were enabled, remembering them weakly so on() revives just those
 * still alive.
 */
#include "app/CommandSwitch.h"

void CommandSwitch::off(const QList<QWidget*>& commands) {
  for (QWidget* w : commands)
    if (w->isEnabled()) {
      w->setEnabled(false);
      disabled_ << w;
    }
}

void CommandSwitch::on() {
  for (const QPointer<QWidget>& w : std::as_const(disabled_))
    if (w) w->setEnabled(true);
  disabled_.clear();
}
