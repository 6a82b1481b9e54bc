/*
 * Lists the opener grid's rows that match the scan and acts on one ticked row. fill reads the scan
 * box's trimmed text, asks matchRow of every opener row, lets arrange order the matches and,
 * unless listsAlready finds them shown, lists them from column 1 with the first row ticked and the
 * cursor on its first editable cell. The confirm button or Enter hands the one ticked row to
 * confirm; finish then empties the scan box, gives focus back to the opener and closes. Subclasses
 * supply the opener's grid and box, the matching and the action.
 */
#include "stock/ScanPopup.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

ScanPopup::ScanPopup(const QString& caption, const QStringList& titles, QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(caption);
  AdvColumnGrid4 = new Grid(this);
  AdvColumnGrid4->setColumns(titles);
  AdvColumnGrid4->setCheckColumn(true, false);
  // The grid's key presses pass through this popup's eventFilter, which is how Enter in the list
  // confirms.
  AdvColumnGrid4->installEventFilter(this);
  AdvGlassButton3 = new QPushButton(QStringLiteral("확    인"), this);
  AdvGlassButton4 = new QPushButton(QStringLiteral("취     소"), this);
  for (QPushButton* b : {AdvGlassButton3, AdvGlassButton4}) b->setMinimumSize(120, 40);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AdvGlassButton3);
  buttons->addWidget(AdvGlassButton4);
  auto* root = new QVBoxLayout(this);
  root->addWidget(AdvColumnGrid4, 1);
  root->addLayout(buttons);

  connect(AdvGlassButton3, &QPushButton::clicked, this, &ScanPopup::AdvGlassButton3Click);
  connect(AdvGlassButton4, &QPushButton::clicked, this, &ScanPopup::AdvGlassButton4Click);
}

void ScanPopup::FormActivate() {
  // A popup closed by its own fill may still see the activation queued when it was shown.
  if (isVisible() && !closing()) fill();
}

// By default the matches stay in the opener's row order.
void ScanPopup::arrange(QList<QStringList>&) const {}

// The cell is trimmed for formatting; when FormatThousands throws AppError the untrimmed cell text
// is shown instead.
QString ScanPopup::priceText(const QString& cell) {
  try {
    return FormatThousands(Trim(cell));
  } catch (const AppError&) {
    return cell;
  }
}

void ScanPopup::fill() {
  if (closing()) return;
  const Command running(this);
  Grid* source = sourceLines();
  // Without the opener's grid or scan box there is nothing to match against, so the popup closes.
  if (!source || !scanBox()) {
    close();
    return;
  }
  const QString scan = Trim(scanBox()->text());
  QList<QStringList> rows;
  for (int r = 0; r < source->rowCount(); ++r) {
    const QStringList cells = matchRow(r, scan);
    if (!cells.isEmpty()) rows << cells;
  }
  arrange(rows);
  Grid* g = AdvColumnGrid4;
  // The same lines as listed: filled again, the list would only lose what the clerk ticked and typed.
  if (listsAlready(rows)) return;
  g->clearRows();
  if (rows.isEmpty()) {
    g->resetRows();
    Dialogs::message(QStringLiteral("검색된 결과가 없습니다."));
    finish();
    return;
  }
  // Each row's cells go in from column 1 on, in the order matchRow returns them.
  for (const QStringList& cells : rows) g->setCells(g->addRow(), 1, cells);
  g->setChecked(0, true);
  g->setCurrentCell(0, firstEditableColumn());
}

bool ScanPopup::listsAlready(const QList<QStringList>& rows) const {
  const Grid* g = AdvColumnGrid4;
  if (rows.isEmpty() || g->rowCount() != rows.size()) return false;
  // Popup column c holds rows[r][c-1]; editable cells such as the typed copies are skipped, so a
  // row whose copies the clerk changed still counts as listed.
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 1; c < g->colCount(); ++c)
      if (!g->isColumnEditable(c) && g->cell(r, c) != rows[r].value(c - 1)) return false;
  return true;
}

int ScanPopup::firstEditableColumn() const {
  for (int c = 1; c < AdvColumnGrid4->colCount(); ++c)
    if (AdvColumnGrid4->isColumnEditable(c)) return c;
  // With no editable column the cursor opens on column 1.
  return 1;
}

void ScanPopup::AdvGlassButton3Click() {
  if (closing()) return;
  const Command running(this);
  // A cell edit that does not commit keeps the popup open with nothing done.
  if (!AdvColumnGrid4->commitEdit()) return;
  const QList<int> ticked = AdvColumnGrid4->checkedRows();
  if (ticked.size() > 1) {
    Dialogs::message(QStringLiteral("1개만 선택하세요."));
    return;
  }
  // No tick finishes without acting; one tick finishes only when confirm returns true.
  if (ticked.isEmpty() || confirm(ticked.first())) finish();
}

void ScanPopup::AdvGlassButton4Click() { close(); }

void ScanPopup::finish() {
  if (QLineEdit* box = scanBox()) {
    box->clear();
    // The opener window is activated before the box takes focus, so the clerk can scan again
    // there.
    if (QWidget* opener = box->window()) opener->activateWindow();
    box->setFocus();
  }
  close();
}

int ScanPopup::sourceRow(int col, const QString& text) const {
  Grid* source = sourceLines();
  // An empty text or a gone opener gives -1 without searching.
  return source && !text.isEmpty() ? source->findRow(col, text) : -1;
}

bool ScanPopup::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the list confirms, as the button does (an open cell editor takes its own Enter first).
  if (watched == AdvColumnGrid4 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      AdvGlassButton3Click();
      // The key is consumed here, so the grid does not also act on it.
      return true;
    }
  }
  return WorkWindow::eventFilter(watched, event);
}
