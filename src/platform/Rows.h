#pragma once
// A row as texts, in the order of a statement's columns or of a grid's columns.
#include <QList>
#include <QStringList>

using Row = QStringList;
using Rows = QList<Row>;
