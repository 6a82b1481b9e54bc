#pragma once
// What the two record builders share: a bibliographic row read by column name, the splitter of
// multi-value cells, the Korean place codes, the 008 line and the lines of a record.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <memory>

#include "platform/TextUtil.h"

// The columns of a row, by name; built once per column list.
class ColumnIndex {
 public:
  explicit ColumnIndex(const QStringList& names);
  const QStringList& names() const { return names_; }
  // The position of the column; AppError naming the table and column when the row has none. The name
  // is a literal (its address is remembered).
  int at(const char* name) const;
  QString table() const { return table_; }
  void setTable(const QString& table) { table_ = table; }

 private:
  QStringList names_;
  QHash<QString, int> byName_;
  // A builder names each column by a literal; its address finds the position again without hashing
  // text, first in a small direct-mapped table, then in the hash.
  mutable std::array<std::pair<const void*, int>, 512> fast_{};
  mutable QHash<const void*, int> byLiteral_;
  QString table_;
};

// One bibliographic row: every column read as text, in the order of its index.
class BookRow {
 public:
  BookRow(std::shared_ptr<const ColumnIndex> index, QStringList values);
  // The text exactly as read.
  const QString& stored(const char* column) const;
  // The text without leading and trailing blanks and control characters.
  QString value(const char* column) const;
  // The same as a view into the stored text.
  QStringView view(const char* column) const;
  bool has(const char* column) const { return !view(column).isEmpty(); }
  const ColumnIndex& index() const { return *index_; }
  const QStringList& values() const { return values_; }

 private:
  std::shared_ptr<const ColumnIndex> index_;
  QStringList values_;
};

// Where a builder says something to the user while it builds (a message box in the window).
using MessageSink = std::function<void(const QString&)>;

// The lines of a record as they are written: one text, every line followed by CR LF, and where each
// line ends. A line is started, given its parts, and ended (with or without "%"), or taken back.
class LineOut {
 public:
  LineOut() { text_.reserve(2048); }
  void start(QStringView begin) {
    lineStart_ = text_.size();
    text_ += begin;
    bodyStart_ = text_.size();
  }
  void put(QStringView part) { text_ += part; }
  void put(QChar c) { text_ += c; }
  // A cell's value as the record text holds data (MarcDataToText): its "$", "%", "&" as the full-width
  // signs, each line break as "|" (a value with line breaks stays on its line).
  void putValue(QStringView value);
  // Nothing was put after the line's beginning.
  bool bare() const { return text_.size() == bodyStart_; }
  // Ends the field with "%" and the line.
  void end();
  // Ends the line without a field end (the leader).
  void endPlain();
  // Ends the field when something follows its beginning, else takes the line back.
  void endIfAny() {
    if (bare()) cancel();
    else end();
  }
  void cancel() { text_.truncate(lineStart_); }
  // A whole line given as it is.
  void line(QStringView whole) {
    start(whole);
    endPlain();
  }

  const QString& text() const { return text_; }
  QStringList lines() const;

 private:
  QString text_;
  QList<qsizetype> ends_;  // where each line's CR LF starts
  qsizetype lineStart_ = 0, bodyStart_ = 0;
};

namespace GenText {

// The pieces of a multi-value cell: the stretches between separators, a line break separating too,
// a stretch in single or double quotes never split (its quotes kept), empty pieces dropped. Pieces are
// not trimmed.
QStringList SplitPieces(const QString& text, QChar separator);

// Calls each(QStringView) with every trimmed, non-empty piece of a multi-value cell (see SplitPieces), or
// once with value when the stored text holds no separator.
template <class Each>
void ForEachPiece(QStringView stored, QStringView value, QChar separator, Each&& each) {
  if (!stored.contains(separator)) {
    each(value);
    return;
  }
  for (const QString& piece : SplitPieces(stored.toString(), separator))
    if (const QString p = Trim(piece); !p.isEmpty()) each(QStringView(p));
}

// The country code of a Korean place of publication (a city or province as both builders spell it), or
// the empty text for any other place.
QString KoreanPlaceCode(const QString& place);

// "008" + the 40 data positions + "%": date entered (yymmdd of today), "s", date 1 as given (neither
// cut nor padded), four blanks, the place code (three characters), the illustration code, ten blanks,
// positions 29-34, the language code padded to three characters, two blanks.
QString Field008(const QDate& today, const QString& date1, const QString& place, QChar illustration,
                 const QString& positions29to34, const QString& language);
// Positions 29-34 of a Korean book ("00", the index code, three blanks) and of every other ("000 0 ").
QString Korean29to34(bool index);
QString Other29to34();

// "005" + yyyymmddhhnnss + "%".
QString Field005(const QDateTime& now);

// Half goes to the even neighbour: 10.5 gives 10, 12.5 gives 12, 18.8 gives 19.
qint64 RoundHalfEven(qint64 numerator, qint64 denominator);

}  // namespace GenText
