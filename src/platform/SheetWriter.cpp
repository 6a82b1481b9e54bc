/*
 * Writes the rows with libxlsxwriter into a dot-prefixed, uniquely named file in the target's
 * folder, then renames it over the target. Each non-empty text becomes a number cell when its
 * column is not in textColumns and SheetFormat::exactNumber accepts it; otherwise it becomes a
 * string cell. Cells that SheetFormat::cellText shortened are counted and the count is returned.
 * Any library, write or rename failure removes the temporary file and throws AppError through
 * fail().
 */
#include "platform/SheetWriter.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/AppError.h"
#include "platform/FileErrors.h"
#include "platform/SheetFormat.h"

namespace {
[[noreturn]] void fail(const QString& fileName, const QString& why) {
  throw AppError(FileErrors::cannotCreate(fileName, why));
}
}  // namespace

int SheetWriter::write(const QString& fileName, const QList<QStringList>& rows, const QSet<int>& textColumns,
                        const QString& sheetName) {
  // Checked before any file exists, so nothing is left to remove.
  if (rows.size() > 1048576) fail(fileName, QStringLiteral("시트에는 1048576행까지만 들어갑니다"));
  // Written beside the target first, so that a failure leaves an existing file as it was.
  const QFileInfo target(fileName);
  const QString temp = target.dir().filePath(QStringLiteral(".%1.%2.xlsx")
                                                 .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
  lxw_workbook* wb = workbook_new(QFile::encodeName(temp).constData());
  if (!wb) fail(fileName, QStringLiteral("엑셀 파일을 만들지 못했습니다"));
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.toUtf8().constData());
  // A null sheet means the name was refused; the workbook is still closed before its file is
  // removed.
  if (!ws) {
    workbook_close(wb);
    QFile::remove(temp);
    fail(fileName, QStringLiteral("시트 이름이 잘못되었습니다: \"%1\"").arg(sheetName));
  }
  lxw_format* whole = workbook_add_format(wb);
  // Format "0" shows a whole number with all its digits, and "@" is the text format for the text
  // columns.
  format_set_num_format(whole, "0");
  lxw_format* text = workbook_add_format(wb);
  format_set_num_format(text, "@");

  lxw_error err = LXW_NO_ERROR;
  int cutCells = 0;
  for (int r = 0; r < rows.size() && err == LXW_NO_ERROR; ++r) {
    const QStringList& row = rows[r];
    // A row wider than 16,384 columns stops the loop with an error, which is reported after close
    // like any other.
    if (row.size() > 16384) err = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
    for (int c = 0; c < row.size() && err == LXW_NO_ERROR; ++c) {
      bool cut = false;
      const QString t = SheetFormat::cellText(row[c], &cut);
      if (t.isEmpty()) continue;
      cutCells += cut ? 1 : 0;
      const bool asText = textColumns.contains(c);
      const auto number = asText ? std::nullopt : SheetFormat::exactNumber(t);
      // Whole numbers of 1e11 or more get the "0" format so that every digit shows, as with a
      // 13-digit ISBN.
      if (number)
        err = worksheet_write_number(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), *number,
                                     *number == std::floor(*number) && std::fabs(*number) >= 1e11 ? whole : nullptr);
      else
        err = worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                     t.toUtf8().constData(), asText ? text : nullptr);
    }
  }
  // errno is cleared just before close, so a nonzero value afterwards comes from the close's file
  // work.
  errno = 0;
  const lxw_error closed = workbook_close(wb);
  const int closeErrno = errno;
  // An earlier write error wins over the close's result, but close still runs so that the workbook
  // is released.
  if (err == LXW_NO_ERROR) err = closed;
  if (err != LXW_NO_ERROR) {
    QFile::remove(temp);
    // Where writing the file failed, the system's reason (no space left, say) says more than the
    // library's own text, which stays quoted.
    const bool fileError = err == LXW_ERROR_CREATING_XLSX_FILE || err == LXW_ERROR_CREATING_TMPFILE ||
                           err == LXW_ERROR_READING_TMPFILE || err == LXW_ERROR_ZIP_FILE_OPERATION ||
                           err == LXW_ERROR_ZIP_FILE_ADD || err == LXW_ERROR_ZIP_CLOSE;
    fail(fileName, fileError && closeErrno != 0
                       ? FileErrors::reason(closeErrno)
                       : QStringLiteral("엑셀 파일을 쓰지 못했습니다 (\"%1\")").arg(QString::fromUtf8(lxw_strerror(err))));
  }
  // One rename over the old file: at every moment the name holds the old or the new workbook.
  std::error_code ec;
  // The paths go through UTF-16 so that non-ASCII names survive the conversion.
  std::filesystem::rename(std::filesystem::path(temp.toStdU16String()),
                          std::filesystem::path(fileName.toStdU16String()), ec);
  if (ec) {
    QFile::remove(temp);
    fail(fileName, FileErrors::reason(ec.value()));
  }
  return cutCells;
}
