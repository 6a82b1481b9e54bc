#pragma once
// The columns MARCTEXT keeps beside a record's text (ISBN, TITLE and ITITLE, AUTHOR, PUBLISHER, PUBYEAR, and
// the national class of the ISBN), taken from the record by one rule for every writer of the table: the
// import, the work bench's apply, the editors' save.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace MarcText {

inline constexpr qsizetype kTitleWidth = 400;  // TITLE and ITITLE
inline constexpr qsizetype kAuthorWidth = 100;
inline constexpr qsizetype kPublisherWidth = 100;
inline constexpr qsizetype kYearWidth = 4;

// The first `count` UTF-16 units, without splitting a surrogate pair.
QString LeftChars(const QString& text, qsizetype count);

struct Columns {
  QString isbn;           // the record's ISBN as the table stores it (StoredIsbn); empty when it has none
  QString nationalClass;  // IsbnCountryCode of that ISBN: "1" to "4", empty without one
  QString title;          // 245 ▼a, trimmed, at most kTitleWidth
  QString titleKey;       // MarcTitleKey of the title
  QString author;         // 245 ▼d, else ▼c; trimmed, at most kAuthorWidth
  QString publisher;      // 260 ▼b, trimmed, at most kPublisherWidth
  QString pubyear;        // the first four characters of 260 ▼c
  // An 020 ▼a is written, but none of them holds a whole ISBN (ten or thirteen characters).
  bool isbnUnusable = false;
};

// An ISBN as MARCTEXT stores it, however it was written: its key (IsbnKey), a valid ten-character one as
// its ISBN-13 (one whose check character is wrong stays as written); empty unless the key has ten or
// thirteen characters.
QString StoredIsbn(const QString& written);

// The lines of a record that its columns come from.
struct ColumnLines {
  QList<QStringView> isbn;  // every 020 line, in the record's order
  QStringView title;        // the first 245 line
  QStringView imprint;      // the first 260 line
};

// The lines of a record in text form that its columns come from; views into `text`, which must outlive them.
ColumnLines ColumnLinesOf(const QString& text);
// The columns of a record's lines: the ISBN of the first 020 ▼a that holds a valid ISBN, else of the first
// that holds a whole number, else of ▼z by the same rule; the other values as GetTagItem gives them (ISBD punctuation left out), trimmed and cut.
Columns ColumnsOfLines(const ColumnLines& lines);
// The same for a record in either form.
Columns ColumnsOfRecord(const QString& record);
// Every ISBN the record's lines could give the ISBN column (StoredIsbn of each 020 ▼a holding a whole
// ISBN, or, when none does, of each such ▼z), in the record's order; the first is ColumnsOfLines' own.
QStringList StoredIsbnsOfLines(const ColumnLines& lines);
// The ISBN each 020 line could give the ISBN column, line by line in the record's order (empty for a line
// that holds none): StoredIsbn of its ▼a, or of its ▼z where no line's ▼a holds a whole ISBN, as
// StoredIsbnsOfLines takes them.
QStringList StoredIsbnOfEachLine(const ColumnLines& lines);
// The columns of values already taken (from a grid's cells or a bibliographic row): trimmed and cut as
// ColumnsOfLines cuts them (the year only trimmed: a bibliographic row's date is kept whole), the title
// key made from the title; the ISBN columns stay empty.
Columns ColumnsOf(const QString& title, const QString& author, const QString& publisher, const QString& pubyear);

}  // namespace MarcText
