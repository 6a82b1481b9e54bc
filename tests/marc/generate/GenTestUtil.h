#pragma once
// Shared set-up of the record generation tests: rows made from a few named cells, a fixed clock.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <memory>

#include "marc/generate/GenRow.h"

namespace GenTest {

inline QDateTime Now() { return QDateTime(QDate(2024, 6, 7), QTime(10, 20, 30)); }

// A row of the index with the given cells; every other column empty.
inline BookRow RowOf(const std::shared_ptr<const ColumnIndex>& index, const QMap<QString, QString>& cells) {
  QStringList values;
  for (const QString& name : index->names()) values << cells.value(name);
  return BookRow(index, values);
}

// The first line that starts with the text, or "<none>".
inline QString LineStarting(const QStringList& lines, const QString& start) {
  for (const QString& l : lines)
    if (l.startsWith(start)) return l;
  return QStringLiteral("<none>");
}

inline QStringList LinesStarting(const QStringList& lines, const QString& start) {
  QStringList out;
  for (const QString& l : lines)
    if (l.startsWith(start)) out << l;
  return out;
}

}  // namespace GenTest
