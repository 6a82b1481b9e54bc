#pragma once
// What the two record builders share: a bibliographic row read by column name, the splitter of
// multi-value cells, the 008 line and the final line pass.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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
  // A builder names each column by a literal; its address finds the position again without hashing text.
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
  bool has(const char* column) const { return !value(column).isEmpty(); }
  const ColumnIndex& index() const { return *index_; }
  const QStringList& values() const { return values_; }

 private:
  std::shared_ptr<const ColumnIndex> index_;
  QStringList values_;
};

// Where a builder says something to the user while it builds (a message box in the window).
using MessageSink = std::function<void(const QString&)>;

namespace GenText {

// The pieces of a multi-value cell: the stretches between separators, a line break separating too,
// a stretch in single or double quotes never split (its quotes kept), empty pieces dropped. Pieces are
// not trimmed.
QStringList SplitPieces(const QString& text, QChar separator);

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

// Every CR LF inside a line becomes "|" (a lone CR or LF stays).
void JoinCellBreaks(QStringList& lines);

// Half goes to the even neighbour: 10.5 gives 10, 12.5 gives 12, 18.8 gives 19.
qint64 RoundHalfEven(qint64 numerator, qint64 denominator);

}  // namespace GenText
