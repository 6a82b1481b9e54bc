#pragma once
// A popup that lists the lines of its opener's line grid that match a scanned ISBN (or part of a
// title), the first one ticked, and acts on exactly one ticked line: the base of the receipt and
// release popups. It works on the opener through the opener's grid and scan box and finds the
// opener's rows by their row key, never by position, since the opener's grid sorts.
#include <QStringList>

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

  // Lists the opener's matching lines anew from the first popup row on; with none, says so, hands
  // the scan box back and closes.
  void fill();
  // Acts on the one ticked line: two or more ticked are refused; none ticked hands the scan box back
  // and closes.
  void AdvGlassButton3Click();
  void AdvGlassButton4Click();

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

  // The cell the first row opens on: the first editable column (the copies to act on).
  int firstEditableColumn() const;
  // Empties and focuses the opener's scan box and closes the popup.
  void finish();
  // The opener's row whose column col holds the text, or -1.
  int sourceRow(int col, const QString& text) const;

  bool eventFilter(QObject* watched, QEvent* event) override;
};
