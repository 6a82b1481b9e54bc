/*
 * Adds a subject heading to a record's text, sets the look-up grid's column widths, and makes a
 * floating panel draggable. Dragging works through an event filter that is a child of the panel.
 * The filter takes left presses on the panel itself, moves the panel by the offset taken at the
 * press, and passes every other event on.
 */
#include "marc/workbench/BenchLookup.h"

#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <algorithm>

#include "marc/record/RecordLines.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

namespace Bench {

QString WithSubjectHeading(const QString& memoText, const QString& subject) {
  QStringList lines = SplitLines(memoText);
  // Sorted by tag alone (the fields of one tag keep the clerk's order), the heading after the record's own.
  MarcLines::SortByTag(lines);
  // The heading is a 650 field with a blank first indicator and 1 as the second, ended by the
  // field mark %.
  MarcLines::InsertField(lines, QStringLiteral("650 1$a") + subject + u'%');
  return JoinLines(lines);
}

void PrepareLookupGrid(Grid* grid) {
  const int widths[] = {50, 80, 90, 260};
  for (int c = 0; c < 4; ++c) grid->setColumnWidth(c, widths[c]);
}

namespace {

class PanelDrag : public QObject {
 public:
  explicit PanelDrag(QWidget* panel) : QObject(panel), panel_(panel) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != panel_) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton) return false;
        dragging_ = true;
        // Keeps the cursor's position less the panel's, so each move subtracts it again and the
        // panel follows the cursor's travel. Example: pressed at x 500 with the panel at 120, a
        // move to 530 puts the panel at 150.
        from_ = m->globalPosition().toPoint() - panel_->pos();
        panel_->raise();
        return true;
      }
      case QEvent::MouseMove: {
        if (!dragging_) return false;
        auto* m = static_cast<QMouseEvent*>(event);
        QPoint to = m->globalPosition().toPoint() - from_;
        if (QWidget* parent = panel_->parentWidget()) {
          // A panel wider or taller than its parent gets an upper bound of max(0, …) = 0 and
          // sticks at 0, instead of an inverted clamp range.
          to.setX(std::clamp(to.x(), 0, std::max(0, parent->width() - panel_->width())));
          to.setY(std::clamp(to.y(), 0, std::max(0, parent->height() - panel_->height())));
        }
        panel_->move(to);
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (!dragging_) return false;
        dragging_ = false;
        return true;
      default:
        return false;
    }
  }

 private:
  QWidget* panel_;
  bool dragging_ = false;
  QPoint from_;
};

}  // namespace

// The filter is a QObject child of the panel, so Qt deletes it with the panel.
void MakePanelDraggable(QWidget* panel) { panel->installEventFilter(new PanelDrag(panel)); }

}  // namespace Bench
