#include "platform/SheetWriter.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cmath>

#include "platform/AppError.h"
#include "platform/SheetFormat.h"

namespace {
[[noreturn]] void fail(const QString& fileName, const QString& why) {
  throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, why));
}
}  // namespace

void SheetWriter::write(const QString& fileName, const QList<QStringList>& rows, const QSet<int>& textColumns,
                        const QString& sheetName) {
  if (rows.size() > 1048576) fail(fileName, QStringLiteral("A sheet holds at most 1048576 rows"));
  // Written beside the target first, so that a failure leaves an existing file as it was.
  const QFileInfo target(fileName);
  const QString temp = target.dir().filePath(QStringLiteral(".%1.%2.xlsx")
                                                 .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
  lxw_workbook* wb = workbook_new(QFile::encodeName(temp).constData());
  if (!wb) fail(fileName, QStringLiteral("The workbook could not be created"));
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.toUtf8().constData());
  if (!ws) {
    workbook_close(wb);
    QFile::remove(temp);
    fail(fileName, QStringLiteral("Bad sheet name \"%1\"").arg(sheetName));
  }
  lxw_format* whole = workbook_add_format(wb);
  format_set_num_format(whole, "0");
  lxw_format* text = workbook_add_format(wb);
  format_set_num_format(text, "@");

  lxw_error err = LXW_NO_ERROR;
  for (int r = 0; r < rows.size() && err == LXW_NO_ERROR; ++r) {
    const QStringList& row = rows[r];
    if (row.size() > 16384) err = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
    for (int c = 0; c < row.size() && err == LXW_NO_ERROR; ++c) {
      const QString& t = row[c];
      if (t.isEmpty()) continue;
      const bool asText = textColumns.contains(c);
      const auto number = asText ? std::nullopt : SheetFormat::exactNumber(t);
      if (number)
        err = worksheet_write_number(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), *number,
                                     *number == std::floor(*number) && std::fabs(*number) >= 1e11 ? whole : nullptr);
      else
        err = worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                     t.toUtf8().constData(), asText ? text : nullptr);
    }
  }
  const lxw_error closed = workbook_close(wb);
  if (err == LXW_NO_ERROR) err = closed;
  if (err != LXW_NO_ERROR) {
    QFile::remove(temp);
    fail(fileName, QString::fromUtf8(lxw_strerror(err)));
  }
  if (QFile::exists(fileName) && !QFile::remove(fileName)) {
    QFile::remove(temp);
    fail(fileName, QStringLiteral("The existing file cannot be replaced"));
  }
  if (!QFile::rename(temp, fileName)) {
    QFile::remove(temp);
    fail(fileName, QStringLiteral("The file cannot be moved into place"));
  }
}
