#pragma once
// The files of the MARC import: the exports (ISO 2709, proof sheet), the process log and the error log
// beside the program, and what the batch run and the file list read of a folder.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "marc/record/MarcExport.h"

namespace MarcUpload {

// ---- exports (the record library's, under the import's names) ----

using MarcExport::ChooseExportFile;
using MarcExport::DownFormat;
using MarcExport::DownFormatItems;
using MarcExport::DownFormatMessage;
using MarcExport::DownloadDoneText;
using MarcExport::EncodeText;
using MarcExport::ExportBytes;
using MarcExport::IsoFile;
using MarcExport::ProofSheet;
using MarcExport::UnmappableNote;
using MarcExport::WithSuffix;

// ---- logs beside the program ----

// The program's folder and file name, for the logs named after it.
QString ProgramFolder();
QString ProgramFileName();
// Program folder + program file name + "_process.log".
QString ProcessLogPath();
// Program folder + program file name + "_" + "2015년01월21일" + ".log".
QString ErrorLogPath(const QDate& day);
// The separator line that ends each operation's lines: 81 "-".
QString LogSeparator();

// An ANSI text file of lines (CP949, CR LF) that grows at its end.
class LogFile {
 public:
  explicit LogFile(QString path) : path_(std::move(path)) {}
  const QString& path() const { return path_; }
  // Creates the file, empty, when it is missing. Throws AppError.
  void ensureExists() const;
  // Appends each line with CR LF; a failure leaves the file as it was. Throws AppError.
  void append(const QStringList& lines) const;
  // The file's text; from a file longer than maxBytes only its end, from the first whole line on.
  QString tail(qint64 maxBytes = kTailBytes) const;
  static constexpr qint64 kTailBytes = 256 * 1024;

 private:
  QString path_;
};

// "[" + time as "YYYY-MM-DD HH:NN" + "] / " + description.
QString ProcessLogLine(const QDateTime& now, const QString& description);
// "[YYYY:MM:DD:HH:NN][file] / 데이타 저장오류 -" + error.
QString ErrorLogLine(const QDateTime& now, const QString& fileName, const QString& error);

// ---- folders ----

// The file-type box: captions and masks.
struct FileType {
  QString caption;
  QString mask;  // "*.mrc;*.mac;*.dat"
};
const QList<FileType>& FileTypes();
// The files of the folder that match the mask (any letter case), by name.
QStringList FilesIn(const QString& folder, const QString& mask);
// The folders inside a folder, by name.
QStringList FoldersIn(const QString& folder);

// True when the file's first line holds nothing but blanks (a UTF-16 or UTF-8 byte-order mark is not
// part of it). Throws AppError when the file cannot be read.
bool FirstLineIsEmpty(const QString& path);

}  // namespace MarcUpload
