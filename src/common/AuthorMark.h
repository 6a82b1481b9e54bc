#pragma once
// The author mark of a call number (090 ▼b): a prefix from the author's name, a number from one of six
// author tables and the initial of the title, with no separators.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class SqlConnection;

// The table choice, in the order of every "Author_code_combo".
enum AuthorMarkTable {
  kLeejaeshul2 = 0,  // 이재철 2표: number by the name's 2nd character
  kLeejaeshul5 = 1,  // 이재철 5표
  kLeejaeshul6 = 2,  // 이재철 6표 (the default choice)
  kJangilse = 3,     // 장일세: nearest key, prefix is the initial of the 1st character
  kCutter = 4,       // Cutter-Sanborn: the one table for Latin names
  kOrient = 5,       // 동양서저자기호: nearest key
};

// The items of the table choice, index = AuthorMarkTable.
const QStringList& AuthorMarkTableNames();

// The first character of a text (a whole code point), or "" for an empty text.
QString FirstCharOf(const QString& text);

// The initial for one character: FIRST_CHAR_AUTHORCODE's code when it has a non-empty one, else for a
// digit its fixed initial (0 1 2 5 6 ㅇ, 3 4 ㅅ, 7 ㅊ, 8 ㅍ, 9 ㄱ), else the character itself (trimmed;
// blank or empty gives "").
QString FirstCharCode(SqlConnection& db, const QString& Ch);

// A name as the marks want it: every "%" removed, leading blanks stripped, every "," removed.
QString CleanAuthorName(const QString& name);

struct AuthorMarkOptions {
  // Key of the nearest-key tables (장일세, Cutter-Sanborn, 동양서) in place of the author; none: the
  // author. The Cutter-Sanborn key is still cut after the character that follows its first blank.
  std::optional<QString> lookupKey;
  // Told the statements the 이재철 tables and the title initial run, and the code found, as a user
  // reads them: the syllable statement, its code, then the title-initial statement.
  std::function<void(const QString&)> note;
};

// The mark for an author and a title with the table of that index. A1 and A2 are the author's first
// and second characters, T1 the title's first:
//   이재철 tables   A1 + (code of A2, "1" when none) + FirstCharCode(T1)
//   장일세          FirstCharCode(A1) + JangilseAuthorCode(key) + FirstCharCode(T1)
//   Cutter-Sanborn  upper-case A1 + CutterAuthorCode(key cut after the character behind its first
//                   blank) + T1; "" when the key is empty (the caller then changes nothing)
//   동양서          A1 + OrientAuthorCode(key) + FirstCharCode(T1)
// The key is the author unless the options name another. Every key is bound. Throws AppError on a
// database error or an index outside the table choice.
QString MakeAuthorMark(SqlConnection& db, const QString& Author, const QString& Title, int TableIndex,
                       const AuthorMarkOptions& options = {});
