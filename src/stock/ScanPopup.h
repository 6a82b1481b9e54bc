#pragma once
// A popup that lists the lines of its opener's line grid that match a scanned ISBN (or part of a
// title), the first one ticked, and acts on exactly one ticked line: the base of the receipt and
// release popups. It works on the opener through the opener's grid and scan box and finds the
// opener's rows by their row key, never by position, since the opener's grid sorts.
#include <QPointer>
#include <QSize>
#include <QStringList>

#include "app/FormUtil.h"
#include "app/WorkWindow.h"

class Grid;
class QLineEdit;
class QPushButton;

class ScanPopup : public WorkWindow {
  Q_OBJECT
 public:
  Grid* AdvColumnGrid4;
  QPushButton* AdvGlassButton3;  // 확    인
  QPushButton* AdvGlassButton4;  // 취     소

  // Lists the opener's matching lines anew from the first popup row on (where it lists them already,
  // the ticks and typed copies stay); with none, says so, hands the scan box back and closes. Runs as a
  // command of the popup's own.
  void fill();
  // Acts on the one ticked line: two or more ticked are refused; none ticked hands the scan box back
  // and closes. Runs as a command of the popup's own: an activation that a question of it delivers
  // does not fill the popup over the line it has just stored.
  void AdvGlassButton3Click();
  void AdvGlassButton4Click();

  // Enter in the opener's scan box: an open popup is shown again, otherwise one is made at its size;
  // either way it lists the lines of the new scan at once (its activation may come later or, for a
  // popup already active, not at all).
  template <class Popup>
  static Popup* open(QPointer<Popup>& global, QSize size) {
    // One that has just closed itself (or will, once its command returns) is not shown again.
    Popup* popup = global && global->isVisible() && !global->closing() ? global.data() : nullptr;
    if (popup) {
      BringForward(popup);
    } else {
      HourGlass wait;
      popup = new Popup;
      global = popup;
      popup->resize(size);
      popup->show();
    }
    popup->fill();
    return popup;
  }

  // A won price as the popups show it: "#,##0" of a whole number, any other text as it is.
  static QString priceText(const QString& cell);

 protected:
  ScanPopup(const QString& caption, const QStringList& titles, QWidget* parent);

  void FormActivate() override;

  // The opener's line grid and scan box; null when the opener is gone.
  virtual Grid* sourceLines() const = 0;
  virtual QLineEdit* scanBox() const = 0;
  // The popup cells from column 1 on for an opener row that matches the trimmed scan text, or an
  // empty list when it does not.
  virtual QStringList matchRow(int sourceRow, const QString& scan) const = 0;
  // The matching rows in the order the popup lists them (the opener's order unless overridden).
  virtual void arrange(QList<QStringList>& rows) const;
  // Acts on the one ticked popup row. True when the popup is done with the scan (it then hands the
  // scan box back and closes); false keeps it open.
  virtual bool confirm(int row) = 0;

  // The popup lists these rows already, apart from the cells the clerk may type into.
  bool listsAlready(const QList<QStringList>& rows) const;
  // The cell the first row opens on: the first editable column (the copies to act on).
  int firstEditableColumn() const;
  // Empties and focuses the opener's scan box and closes the popup.
  void finish();
  // The opener's row whose column col holds the text, or -1.
  int sourceRow(int col, const QString& text) const;

  bool eventFilter(QObject* watched, QEvent* event) override;
};
