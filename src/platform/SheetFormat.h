#pragma once
// Pieces the workbook readers and writers share: number and date texts, date formats, and the
// compound-file container that .xls workbooks live in.
#include <QByteArray>
#include <QString>
#include <optional>

namespace SheetFormat {

// True when an Excel number format shows its value as a date or time (built-in id or format code).
bool isDateFormatId(int id);
bool isDateFormatCode(const QString& code);

// The text of a date serial: "yyyy-mm-dd", " hh:nn:ss" appended when it has a time of day,
// "hh:nn:ss" alone when it has no date part. date1904: the workbook counts from 1904-01-01.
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

// Reads a stream of a compound file (the .xls container) by name, case-insensitive. Empty when
// the data is no compound file, the stream is absent or the container is damaged; never reads
// outside the data.
std::optional<QByteArray> compoundStream(const QByteArray& file, const QString& name);

// Writes a compound file holding one stream of the given name.
QByteArray compoundFile(const QString& streamName, QByteArray stream);

}  // namespace SheetFormat
