/*
 * Draws and handles the grid's title row: a check box beside column 0's title and an arrow at the
 * right end of each filtered column's title. Both read their state from the shared GridModel, and
 * the header itself changes nothing in it. A left press and release on the same arrow calls
 * filterClicked, which the grid sets. FilterPopup is the drop-down for one column: it is built
 * from the grid's current filter values and choices, and it hands every change back through
 * Grid::setFilter, so the grid keeps the filter state.
 */
#pragma once
// The title row: a check box in column 0's title cell, and the arrows of the filter drop-downs.
// Inside the grid only: windows use platform/Grid.h.
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "platform/Grid.h"
#include "platform/GridModel.h"

class GridHeader : public QHeaderView {
 public:
  GridHeader(GridModel* model, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), model_(model) {}

  std::function<void(int)> filterClicked;  // the arrow of a column's filter drop-down

  QRect boxRect(const QRect& section) const {
    // The box sits 4 pixels in from the section's left edge, centred vertically, at the style's
    // check-box indicator size.
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    return QRect(section.left() + 4, section.top() + (section.height() - h) / 2, w, h);
  }
  // The drop-down's arrow at the right end of a title cell.
  QRect arrowRect(const QRect& section) const {
    // The smaller of half the section and a text line plus 4, so a narrow column's arrow never
    // takes more than half its title. Example: a section 30 wide with a font height of 16 gives
    // min(15, 20) = 15.
    const int w = std::min(section.width() / 2, fontMetrics().height() + 4);
    return QRect(section.right() - w + 1, section.top(), w, section.height());
  }
  // Built from viewport positions, so it lines up with logicalIndexAt coordinates after columns
  // are scrolled or moved.
  QRect sectionRect(int logical) const { return QRect(sectionViewportPosition(logical), 0, sectionSize(logical), height()); }
  bool hasFilter(int logical) const {
    // logicalIndexAt gives -1 outside any section, so the range is checked before cols is indexed.
    return logical >= 0 && logical < static_cast<int>(model_->cols.size()) && model_->cols[logical].filter;
  }
  int arrowAt(const QPoint& pos) const {
    const int logical = logicalIndexAt(pos);
    return hasFilter(logical) && arrowRect(sectionRect(logical)).contains(pos) ? logical : -1;
  }

 protected:
  // A press on an arrow neither sorts nor drags its column; the release opens the drop-down.
  void mousePressEvent(QMouseEvent* e) override {
    // Only a left press on an arrow is remembered; any other press clears a column remembered
    // earlier.
    arrowPressed_ = e->button() == Qt::LeftButton ? arrowAt(e->position().toPoint()) : -1;
    if (arrowPressed_ >= 0) {
      e->accept();
      return;
    }
    QHeaderView::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (arrowPressed_ >= 0) {
      const int col = arrowPressed_;
      arrowPressed_ = -1;
      e->accept();
      // The drop-down opens only when the release lands on the same column's arrow, so dragging
      // off the arrow cancels it.
      if (arrowAt(e->position().toPoint()) == col && filterClicked) filterClicked(col);
      return;
    }
    QHeaderView::mouseReleaseEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // A double click on an arrow is kept from the header's own handling.
    if (arrowAt(e->position().toPoint()) >= 0) {
      e->accept();
      return;
    }
    QHeaderView::mouseDoubleClickEvent(e);
  }

  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    // The box is painted for a box that ticks every row and for one that stands alone, and only
    // while the check column is on.
    const bool box = logicalIndex == 0 && model_->checkColumn && (model_->titleBox || model_->aloneBox);
    const bool filter = hasFilter(logicalIndex);
    if (!box && !filter) {
      QHeaderView::paintSection(painter, rect, logicalIndex);
      return;
    }
    // The style leaves the painter clipped after drawing a section, hence the saves and restores.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    QRect body = rect;
    if (filter) {
      // The whole cell behind the arrow, then the title in what is left of it.
      painter->save();
      style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
      painter->restore();
      // The title is then drawn only left of the arrow, so the arrow never covers it.
      body.setRight(arrowRect(rect).left() - 1);
    }
    if (!box) {
      painter->save();
      QHeaderView::paintSection(painter, body, logicalIndex);
      painter->restore();
    } else {
      // The section without its title, then the box and the title beside it.
      opt.rect = body;
      opt.text.clear();
      painter->save();
      style()->drawControl(QStyle::CE_Header, &opt, painter, this);
      painter->restore();
      painter->save();
      painter->setClipRect(body);
      QStyleOptionButton b;
      b.initFrom(this);
      b.rect = boxRect(body);
      // A standalone box shows its own stored tick.
      bool on = model_->aloneChecked;
      if (model_->titleBox) {
        // A box that ticks every row counts only the rows shown. It is ticked when at least one
        // box is shown and all of them are ticked, so rows hidden by a filter never tick it.
        const int boxes = model_->shownBoxes();
        on = boxes > 0 && model_->shownChecked() == boxes;
      }
      b.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
      style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &b, painter, this);
      const QString title = model_->cols.empty() ? QString() : model_->cols[0].title;
      if (!title.isEmpty())
        painter->drawText(body.adjusted(b.rect.right() - body.left() + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          title);
      painter->restore();
    }
    if (filter) {
      // A filter in force shows in its arrow's colours.
      painter->save();
      const QRect a = arrowRect(rect).adjusted(1, 2, -1, -2);
      // A column is in force while it has an entry in the model's filters, which is what the
      // highlight shows.
      const bool active = model_->filters.count(logicalIndex) > 0;
      QStyleOption arrow;
      arrow.initFrom(this);
      arrow.rect = a.adjusted(2, 2, -2, -2);
      if (active) {
        painter->fillRect(a, palette().color(QPalette::Highlight));
        arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
        arrow.palette.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
      } else {
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawRect(a.adjusted(0, 0, -1, -1));
      }
      style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
      painter->restore();
    }
  }

 private:
  GridModel* model_;
  int arrowPressed_ = -1;
};

// A column's filter drop-down: "(All)" and the values, each with a box; every click filters at once.
class FilterPopup : public QFrame {
 public:
  FilterPopup(Grid* grid, int col) : QFrame(grid, Qt::Popup), grid_(grid), col_(col) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("gridFilterPopup"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("gridFilterList"));
    list_->setFrameStyle(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(list_);
    // Items start ticked from the grid's current filter. "(All)" is ticked only when no value is
    // chosen.
    const QStringList chosen = grid->filterValues(col);
    const QSet<QString> on(chosen.begin(), chosen.end());
    all_ = new QListWidgetItem(Grid::allValuesText(), list_);
    all_->setData(Qt::CheckStateRole, on.isEmpty() ? Qt::Checked : Qt::Unchecked);
    for (const QString& v : grid->filterChoices(col)) {
      // An empty value is listed under a label, while UserRole keeps the real empty text for
      // filtering.
      auto* item = new QListWidgetItem(v.isEmpty() ? QStringLiteral("(빈 칸)") : v, list_);
      item->setData(Qt::UserRole, v);
      item->setData(Qt::CheckStateRole, on.contains(v) ? Qt::Checked : Qt::Unchecked);
    }
    // Rows tall enough for their boxes.
    const QSize row(0, std::max(list_->fontMetrics().height(), style()->pixelMetric(QStyle::PM_IndicatorHeight)) + 6);
    for (int i = 0; i < list_->count(); ++i) list_->item(i)->setSizeHint(row);
    list_->setCurrentRow(0);
    connect(list_, &QListWidget::itemClicked, this, &FilterPopup::toggle);
    list_->installEventFilter(this);
  }

  void toggle(QListWidgetItem* item) {
    if (!item) return;
    auto ticked = [](QListWidgetItem* i) { return i->data(Qt::CheckStateRole).toInt() == Qt::Checked; };
    if (item == all_) {
      // Row 0 is always "(All)", so the loops start at 1. Clicking "(All)" unticks every value,
      // which lifts the column's filter.
      for (int i = 1; i < list_->count(); ++i) list_->item(i)->setData(Qt::CheckStateRole, Qt::Unchecked);
    } else {
      item->setData(Qt::CheckStateRole, ticked(item) ? Qt::Unchecked : Qt::Checked);
    }
    QStringList values;
    for (int i = 1; i < list_->count(); ++i)
      if (ticked(list_->item(i))) values << list_->item(i)->data(Qt::UserRole).toString();
    // "(All)" is worked out again each time, so unticking the last value falls back to showing
    // every row.
    all_->setData(Qt::CheckStateRole, values.isEmpty() ? Qt::Checked : Qt::Unchecked);
    grid_->setFilter(col_, values);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Space and Enter toggle the current item as a click would. Escape closes the popup, which
      // WA_DeleteOnClose then deletes.
      if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        toggle(list_->currentItem());
        return true;
      }
      if (key == Qt::Key_Escape) {
        close();
        return true;
      }
    }
    return QFrame::eventFilter(watched, event);
  }

 private:
  Grid* grid_;
  int col_;
  QListWidget* list_;
  QListWidgetItem* all_;
};
