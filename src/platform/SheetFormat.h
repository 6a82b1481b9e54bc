#pragma once
// Pieces the workbook readers and writers share: number and date texts, date formats, and the
// compound-file container that .xls workbooks live in.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace SheetFormat {

// True when an Excel number format shows its value as a date or time (built-in id or format code).
bool isDateFormatId(int id);
bool isDateFormatCode(const QString& code);
// How many format codes isDateFormatCode has walked in this process. A reader decides each code once,
// where it is defined, however many cell formats or cells use it: what it costs is counted by this.
qint64 formatCodesDecided();

// The text of a date serial: "yyyy-mm-dd", " hh:nn:ss" appended when it has a time of day,
// "hh:nn:ss" alone when it has no date part. date1904: the workbook counts from 1904-01-01. A serial
// of 0 or less (to the second) is no date and gives the empty text; one past 9999-12-31 or not finite
// gives its number's text.
QString dateText(double serial, bool date1904);

// Excel's name of a column counted from 0: "A", "Z", "AA", ...
QString columnName(qint64 col);

// Whether the text is exactly how SheetNumberText writes some number (so writing that number
// loses nothing); gives the number.
std::optional<double> exactNumber(const QString& text);

// The most characters a cell holds (Excel's limit, in both formats).
inline constexpr qsizetype kMaxCellChars = 32767;
// The text cut to what a cell holds (never half a surrogate pair); *cut tells whether it was.
QString cellText(const QString& text, bool* cut);
// What a finished export adds when cells were cut; empty for none.
QString cutCellsNote(int cells);

// A stream of a compound file (the .xls container), read from the file as it is needed: only the
// container's tables are held, never the stream itself.
class CompoundStream {
 public:
  // The stream of that name (case-insensitive) in the compound file open on `file`, which must stay
  // open while the stream is read. Null when the file is no compound file, the stream is absent or
  // the container is damaged; never reads outside the file.
  static std::unique_ptr<CompoundStream> open(QIODevice& file, const QString& name);
  qint64 size() const { return size_; }
  // Reads n bytes from pos; false when they run past the stream or the file cannot be read.
  bool read(qint64 pos, char* out, qint64 n);

 private:
  CompoundStream(QIODevice& file, int piece, std::vector<qint64> pieces, qint64 size);
  QIODevice& file_;
  qint64 fileSize_;
  int piece_;                   // bytes of each piece: a sector, or a sector of the mini stream
  std::vector<qint64> pieces_;  // where each piece of the stream lies in the file, in order
  qint64 size_;
};

// The whole stream, read from the data by the same rules.
std::optional<QByteArray> compoundStream(const QByteArray& file, const QString& name);

// Writes a compound file holding one stream of the given name.
QByteArray compoundFile(const QString& streamName, QByteArray stream);

}  // namespace SheetFormat
