#pragma once
// The files of the MARC import: the exports (ISO 2709, proof sheet), the process log and the error log
// beside the program, and what the batch run and the file list read of a folder.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace MarcUpload {

// ---- exports ----

// The format box "Down파일 형태": "ANSI" (CP949, no byte-order mark), "UNICODE(default)" and "UTF-16"
// (both UTF-16 little-endian with FF FE).
enum class DownFormat { Ansi = 0, Unicode = 1, Utf16 = 2 };
const QStringList& DownFormatItems();
// "저장 파일 타입은 ... 입니다."
QString DownFormatMessage(DownFormat format);

struct ExportBytes {
  QByteArray bytes;
  int unmappable = 0;  // characters CP949 lacks, written as "?"
};

// The records (tagged text or ISO form) as one ISO 2709 file, one record after another: with ANSI the
// directories count CP949 bytes, otherwise UTF-16 units. An empty record is left out. A record that
// cannot be laid out throws AppError naming its grid row (rowNumbers[i], else its place in the list).
ExportBytes IsoFile(const QStringList& records, DownFormat format, const QList<int>& rowNumbers = {});
// The proof sheet: for each record, CR LF CR LF, the trimmed text without its last character, and "&".
QString ProofSheet(const QStringList& records);
ExportBytes EncodeText(const QString& text, DownFormat format);
// The note added to "다운로드 완료" when characters could not be written in CP949; empty for none.
QString UnmappableNote(int unmappable);
// "다운로드 완료", with the note on characters CP949 lacks when there were any.
QString DownloadDoneText(int unmappable);
// The name with the suffix (".mrc") appended unless it already ends in it (any case).
QString WithSuffix(const QString& name, const QString& suffix);
// The file the user picks in the save dialog (in folder, with filter), with the suffix, once the user
// agreed to the question when that file exists; empty when the user stopped.
QString ChooseExportFile(const QString& folder, const QString& filter, const QString& suffix,
                         const QString& existsQuestion);
// Writes the whole file or nothing: a temporary file beside it takes its place. Throws AppError.
void WriteWholeFile(const QString& path, const QByteArray& bytes);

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
  // Appends each line with CR LF. Throws AppError.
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
