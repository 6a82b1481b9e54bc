// libFuzzer target for the workbook readers: any bytes, written to a file, read as a workbook.
// Failures must be AppErrors, never crashes or reads outside the data. Built by fuzz_sheets.sh.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

#include "platform/AppError.h"
#include "platform/SheetFormat.h"
#include "platform/SheetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  (void)SheetFormat::compoundStream(bytes, QStringLiteral("Workbook"));
  const QString path = dir.filePath(QStringLiteral("input"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(bytes);
  }
  try {
    const SheetReader sheet(path);
    const int lastRow = sheet.firstRow() + std::min(sheet.rowCount(), 200);
    const int lastCol = sheet.firstCol() + std::min(sheet.colCount(), 50);
    for (int r = 1; r <= lastRow; ++r) {
      for (int c = 1; c <= lastCol; ++c) {
        try {
          (void)sheet.cell(r, c);
        } catch (const AppError&) {
        }
      }
    }
  } catch (const AppError&) {
  }
  return 0;
}
