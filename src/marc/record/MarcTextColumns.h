#pragma once
// The columns MARCTEXT keeps beside a record's text (ISBN, TITLE and ITITLE, AUTHOR, PUBLISHER, PUBYEAR),
// taken from the record and cut to the widths every writer of the table uses.
#include <QString>

namespace MarcText {

inline constexpr qsizetype kTitleWidth = 400;  // TITLE and ITITLE
inline constexpr qsizetype kAuthorWidth = 100;
inline constexpr qsizetype kPublisherWidth = 100;

// The first `count` UTF-16 units, without splitting a surrogate pair.
QString LeftChars(const QString& text, qsizetype count);

struct Columns {
  QString isbn;           // 020 ▼a trimmed; a ten-character one as its ISBN-13 ("0" when it has none)
  QString nationalClass;  // IsbnCountryCode of that ISBN: "1" to "4", empty for another length
  QString title;          // trimmed, at most kTitleWidth
  QString titleKey;       // MarcTitleKey of the title, at most kTitleWidth
  QString author;         // trimmed, at most kAuthorWidth
  QString publisher;      // trimmed, at most kPublisherWidth
  QString pubyear;        // trimmed
};

// Which subfield of 245 is the record's AUTHOR.
enum class AuthorFrom {
  StatementD,     // ▼d (KORMARC records)
  StatementC,     // ▼c (USMARC records)
  NationalClass,  // by the ISBN's national class: "2" ▼c; "1", "3", "4" ▼d; no class: no author
};

// The columns of values already taken from a record (the ISBN columns stay empty).
Columns ColumnsOf(const QString& title, const QString& author, const QString& publisher, const QString& pubyear);
// The columns of a record in either form: 020 ▼a, 245 ▼a, the author by the rule, 260 ▼b, 260 ▼c, each
// as GetTagItem gives it (ISBD punctuation left out).
Columns ColumnsOfRecord(const QString& record, AuthorFrom author);

}  // namespace MarcText
