#pragma once
// Opening a scan popup on Enter in its opener's scan box: an open popup is shown again, otherwise one
// is made at its size; either way it lists the lines of the new scan at once (its activation may come
// later or, for a popup already active, not at all).
#include <QPointer>
#include <QSize>

#include "app/FormUtil.h"

namespace Stock {

template <class Popup>
Popup* OpenScanPopup(QPointer<Popup>& global, QSize size) {
  // One that has just closed itself may not be freed yet: it is not shown again.
  Popup* popup = global && global->isVisible() ? global.data() : nullptr;
  if (popup) {
    BringForward(popup);
  } else {
    HourGlass wait;
    popup = new Popup;
    global = popup;
    if (!size.isEmpty()) popup->resize(size);
    popup->show();
  }
  popup->fill();
  return popup;
}

}  // namespace Stock
