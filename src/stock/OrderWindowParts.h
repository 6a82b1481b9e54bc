#pragma once
// Pieces the order windows lay out alike.
#include <QDate>
#include <QString>

class Grid;
class QDateEdit;
class QWidget;

namespace Stock {

// A date picker with a calendar drop-down, showing yyyy-mm-dd.
QDateEdit* NewDatePicker(QWidget* parent, const QDate& date);

// The grid of order lists under its caption on the left, the line grid taking the rest on the right.
QWidget* ListsBesideLines(QWidget* parent, const QString& caption, Grid* lists, Grid* lines, int listsWidth);

}  // namespace Stock
