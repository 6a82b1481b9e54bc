#pragma once
// Writes a table of texts as a real .xls workbook (BIFF8 in a compound file) with one sheet: the
// grid export format. Texts that are exactly a number in its plain form ("15000", "-3", "0.1") become
// number cells, all others (and every cell of the text columns) stay text; Korean text is kept.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class XlsWriter {
 public:
  using CellText = std::function<QString(int row, int col)>;
  static constexpr int kMaxRows = 65536;
  static constexpr int kMaxCols = 256;
  static constexpr int kMaxCellChars = 32767;  // Excel's limit; the format stores 16 bits

  // Row 0 is the sheet's first row (the titles, for a grid). A text longer than a cell holds keeps its
  // first 32,767 characters; returns how many cells were cut so. Throws AppError when the table does
  // not fit a sheet or the file cannot be written; the file is replaced only when all went well, in
  // one step.
  static int write(const QString& fileName, const QString& sheetName, int rows, int cols, const CellText& cell,
                   const QSet<int>& textColumns = {});
  static int write(const QString& fileName, const QString& sheetName, const QList<QStringList>& rows,
                   const QSet<int>& textColumns = {});
  // The workbook's bytes; *cutCells, where given, counts the cells cut.
  static QByteArray build(const QString& sheetName, int rows, int cols, const CellText& cell,
                          const QSet<int>& textColumns = {}, int* cutCells = nullptr);

  // The name with ".xls" appended when it has no extension.
  static QString withExtension(const QString& fileName);
};
