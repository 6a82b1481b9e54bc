#pragma once
// The record of one held bibliographic row (INFO_BOOK) in tagged text form: leader, 001, 005, 008, the
// data fields by language group, an author mark worked out when the row has none, the lines sorted.
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

#include "marc/generate/GenRow.h"

class SqlConnection;

namespace HeldMarc {

struct Options {
  bool agencyLine = false;  // an 040 line with the agency code
  QString agency;
  int row = 0;  // the row the held row was picked in, as the grid counts rows, which a message names
};

// Where the author mark's parts come from: the author number of a character (empty: none stored) and
// the work mark of a character (empty: none stored).
struct AuthorLookups {
  std::function<QString(const QString& character)> number;
  std::function<QString(const QString& character)> workMark;
};
// The lookups in LEEJAESHUL5_AUTHORCODE and FIRST_CHAR_AUTHORCODE (the one author table of the creator).
AuthorLookups DbLookups(SqlConnection& db);

// The INFO_BOOK columns the builder and the creator read.
const std::shared_ptr<const ColumnIndex>& Columns();

// The author mark of a row without one: the author's first character, the number of its second
// ("1" when none), the work mark of the title's first character (the character itself when none).
QString AuthorMark(const QString& author, const QString& title, const AuthorLookups& lookups);

// The height of 300 $c in centimetres: from the height column (three digits are millimetres), else from
// the book-format code, halves going to the even neighbour; empty when both are empty. A text that is
// no whole number throws AppError naming the column as the upload sheet titles it (and the row, when
// not 0).
QString Height(const QString& height, const QString& format, int row = 0);

// The record lines, sorted. Throws AppError when the row cannot be built.
QStringList Build(const BookRow& row, const Options& options, const QDateTime& now, const AuthorLookups& lookups);

}  // namespace HeldMarc
