#pragma once
// Writes a new .xlsx workbook from a two-dimensional array of texts (row 0 first, usually the
// titles) on one sheet: what the windows used to hand to a new Excel workbook. Texts that are
// exactly a number in its plain form become number cells (long whole numbers shown with all their
// digits); all others, and every cell of the text columns, stay text.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class SheetWriter {
 public:
  // A text longer than a cell holds keeps its first 32,767 characters; returns how many cells were cut
  // so. Throws AppError when the file cannot be written.
  static int write(const QString& fileName, const QList<QStringList>& rows, const QSet<int>& textColumns = {},
                    const QString& sheetName = QStringLiteral("Sheet1"));
};
