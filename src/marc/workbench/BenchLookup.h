#pragma once
// The work bench's floating panels: the DDC/LC/subject look-up and the subject heading it adds to a
// record, and the dragging of a panel over the window.
#include <QString>

class Grid;
class QWidget;

namespace Bench {

// The record text with the subject heading added as "650 1$a<subject>%" and its lines sorted by tag alone
// (without regard to case, so the leader stays first; the fields of one tag keep their order, and the
// heading comes after the record's own 650s); each line followed by CR LF.
QString WithSubjectHeading(const QString& memoText, const QString& subject);

// The result grid of the look-up: columns wide enough for a subject heading.
void PrepareLookupGrid(Grid* grid);

// Lets the user drag the panel over its parent window with the left button pressed anywhere on the
// panel's own surface (not on its controls), as by a caption; it stays inside the parent.
void MakePanelDraggable(QWidget* panel);

}  // namespace Bench
