/*
 * Builds the paths and line formats of the program's process log and its per-day error logs, which
 * sit next to the executable. It appends ANSI-encoded lines to those logs and reads back their
 * tail. For the file picker, it lists files and folders using the fixed filter table. It also
 * tests whether a file's first line is blank, honouring UTF-16 byte-order marks.
 */
#include "marc/import/MarcUploadFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/AppError.h"
#include "platform/FileErrors.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"
#include "platform/WholeFile.h"

namespace MarcUpload {

// ---- logs ----

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }
QString ProgramFileName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

// For an executable named app.exe, this gives <program folder>/app.exe_process.log.
QString ProcessLogPath() { return ProgramFolder() + u'/' + ProgramFileName() + QStringLiteral("_process.log"); }

QString ErrorLogPath(const QDate& day) {
  // Each part is zero-padded: year to four digits, and month and day to two, so month 3 and day 5
  // become 03 and 05.
  const QString date = QStringLiteral("%1년%2월%3일")
                           .arg(day.year(), 4, 10, QLatin1Char('0'))
                           .arg(day.month(), 2, 10, QLatin1Char('0'))
                           .arg(day.day(), 2, 10, QLatin1Char('0'));
  return ProgramFolder() + u'/' + ProgramFileName() + u'_' + date + QStringLiteral(".log");
}

QString LogSeparator() { return QString(81, u'-'); }

QString ProcessLogLine(const QDateTime& now, const QString& description) {
  return u'[' + FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), now) + QStringLiteral("] / ") + description;
}

QString ErrorLogLine(const QDateTime& now, const QString& fileName, const QString& error) {
  return u'[' + FormatDateTime(QStringLiteral("yyyy:mm:dd:hh:nn"), now) + QStringLiteral("][") + fileName +
         QStringLiteral("] /") + QStringLiteral(" 데이타 저장오류 -") + error;
}

void LogFile::ensureExists() const {
  if (!QFile::exists(path_)) WholeFile::append(path_, {});
}

void LogFile::append(const QStringList& lines) const {
  // A full disk leaves no half line behind.
  WholeFile::append(path_, TextCodec::toAnsi(JoinLines(lines)));
}

// A log that cannot be opened yields an empty string. A log no larger than maxBytes is returned
// whole.
QString LogFile::tail(qint64 maxBytes) const {
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const qint64 size = f.size();
  if (size <= maxBytes) return TextCodec::fromAnsi(f.readAll());
  // Worked example: with maxBytes 100 and a size of 250, this seeks to byte 150 and reads 100
  // bytes. If the first '\n' is at index 7, bytes 8 to 99 are kept.
  f.seek(size - maxBytes);
  QByteArray bytes = f.read(maxBytes);
  // From the first whole line: a line break never occurs inside a CP949 character.
  const qsizetype lf = bytes.indexOf('\n');
  // When the window holds no line break at all, nothing is cut and the whole window is returned.
  bytes.remove(0, lf < 0 ? 0 : lf + 1);
  return TextCodec::fromAnsi(bytes);
}

// ---- folders ----

const QList<FileType>& FileTypes() {
  static const QList<FileType> types{
      {QStringLiteral("Marc(*.mrc, *.mac,*.dat)"), QStringLiteral("*.mrc;*.mac;*.dat")},
      {QStringLiteral("Text(*.txt)"), QStringLiteral("*.txt")},
      {QStringLiteral("All files (*.*)"), QStringLiteral("*")},
  };
  return types;
}

QStringList FilesIn(const QString& folder, const QString& mask) {
  QStringList patterns;
  // The mask "*.mrc;*.mac;*.dat" yields three patterns. Empty pieces between semicolons are
  // dropped, and each piece is trimmed.
  for (const QString& p : mask.split(u';', Qt::SkipEmptyParts)) patterns << Trim(p);
  QDir dir(folder);
  dir.setNameFilters(patterns);
  // Hidden files are listed too, and names are sorted without regard to case.
  dir.setFilter(QDir::Files | QDir::Hidden);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  return dir.entryList();
}

QStringList FoldersIn(const QString& folder) {
  QDir dir(folder);
  // Only subfolders are listed, without "." and "..".
  dir.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  return dir.entryList();
}

// Returns true when every character before the first CR or LF, or before the end of the file, is
// at most U+0020. Throws AppError when the file cannot be opened or read.
bool FirstLineIsEmpty(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw AppError(FileErrors::cannotOpen(path, FileErrors::reason(f)));
  constexpr qint64 kChunk = 64 * 1024;
  QByteArray chunk = f.read(kChunk);
  const TextCodec::Encoding bom = TextCodec::detectBom(chunk);
  const bool wide = bom == TextCodec::Encoding::Utf16LE || bom == TextCodec::Encoding::Utf16BE;
  qsizetype at = TextCodec::bomLength(bom);
  // Blanks (up to U+0020) until the first line break or the end of the file.
  for (;;) {
    if (wide) {
      // Each two-byte unit is assembled in the byte order of the BOM: with little-endian bytes
      // 0x41 0x00, u is 0x0041, so the function returns false.
      for (; at + 1 < chunk.size(); at += 2) {
        const unsigned lo = uchar(chunk[at]), hi = uchar(chunk[at + 1]);
        const unsigned u = bom == TextCodec::Encoding::Utf16LE ? lo | hi << 8 : hi | lo << 8;
        if (u == '\r' || u == '\n') return true;
        if (u > 0x20) return false;
      }
    } else {
      for (; at < chunk.size(); ++at) {
        const unsigned c = uchar(chunk[at]);
        if (c == '\r' || c == '\n') return true;
        if (c > 0x20) return false;
      }
    }
    // Reaching the end of the file with only blanks seen counts as an empty first line.
    if (f.atEnd()) return true;
    // Unscanned bytes carry over into the next chunk, so an odd trailing byte of a UTF-16 unit
    // pairs with the first byte read next.
    chunk = chunk.mid(at) + f.read(kChunk);
    at = 0;
    if (f.error() != QFileDevice::NoError)
      throw AppError(FileErrors::cannotRead(path, FileErrors::reason(f)));
  }
}

}  // namespace MarcUpload
