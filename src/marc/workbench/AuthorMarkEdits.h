#pragma once
// Author marks in batch: the author and title of a record as the marks take them, the mark from the
// chosen author-mark table, and the mark written into 090 ▼b.
#include <QHash>
#include <QString>
#include <QStringList>

class SqlConnection;
class TAuthorCodeCache;

namespace AuthorMarkEdits {

// The author a mark is made from, cleaned ("%", leading blanks, every "," and blank gone): a main
// entry (100, 110, 111) of the wanted script wins; otherwise the first added entry (700, 710, 711)
// decides, taken when it is of the wanted script and shutting out all later added entries when it is
// not; otherwise the first 900 of the wanted script. Latin: an ASCII letter first; else anything else
// first. Empty when the record offers none.
QString AuthorOf(const QStringList& lines, bool latin);
// The title: 245 ▼a trimmed, without commas and without a leading "(...)".
QString TitleOf(const QStringList& lines);
// The mark as the data of ▼b of the first 090, the rest of the line as it was (▼b put in front of ▼c,
// or before the field end, when the line has none). Without a 090 the line "090  $b<mark>%" is added and
// the lines put in tag order. The record end stays on the last line.
void WriteMark(QStringList& lines, const QString& mark);

// The title letter: the letter of the title's first character (1음소), or that character (1음절).
enum TitleMode { kPhoneme = 0, kSyllable = 1 };

}  // namespace AuthorMarkEdits

// One batch's view of the author-mark tables: the range table is read once when the batch begins, and
// each key of the exact tables once, however many rows ask for it.
class TAuthorMarkTables {
 public:
  // table: the index of the author-mark choice (AuthorMarkTable). range: the data module's copy of the
  // range table the choice reads (장일세, Cutter-Sanborn, 동양서), refreshed here once; null for the
  // other choices.
  TAuthorMarkTables(SqlConnection& db, int table, AuthorMarkEdits::TitleMode mode, TAuthorCodeCache* range);
  // Cutter-Sanborn takes Latin names, the other tables the others.
  bool latin() const;
  // The mark for a cleaned author (not empty) and title. Throws AppError on a database error.
  QString mark(const QString& author, const QString& title);

 private:
  QString letter(const QString& character);
  QString syllable(const QString& character);

  SqlConnection& db_;
  int table_;
  AuthorMarkEdits::TitleMode mode_;
  TAuthorCodeCache* range_;
  QHash<QString, QString> letters_, syllables_;
};
