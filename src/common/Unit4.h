#pragma once
// The common routines every subsystem calls: ISBN forms, text, date, memo and number helpers, and the
// author-mark lookups and marks.
#include <QDateTime>
#include <QFlags>
#include <QSet>
#include <QString>
#include <QStringList>

#include "common/AuthorCode.h"
#include "common/AuthorMark.h"

class QPlainTextEdit;
class QTextEdit;

// ---- ISBN ----

// 13 digits, or "0" when a character before the last is no digit or the text is shorter than two.
// The old check character is ignored; the result is always a 978 ISBN (no ISBN-10 names a 979 book).
QString Isbn10To13(const QString& isbn10);
// 9 digits and a check character, or "0" when the text is empty or holds a non-digit.
QString Isbn13To10(const QString& isbn13);
// True for an ISBN-13 that has an ISBN-10: the 978 ones. A 979 ISBN has none; Isbn13To10 of it names
// another book.
bool HasIsbn10Twin(const QString& isbn13);
// True for ten characters that are an ISBN-10: nine digits and the check character (a digit or X) that
// goes with them.
bool IsIsbn10(const QString& text);
// The ISBN-13 of a typed ISBN: Isbn10To13 of it when it has 10 characters, else itself.
QString Isbn13Of(const QString& typed);
// The ISBN-10 of a typed ISBN: Isbn13To10 of it when it has 13 characters, else itself.
QString Isbn10Of(const QString& typed);
// The key an ISBN is stored, compared and looked up by, whatever it was written with: its digits and a
// final X (after nine digits), hyphens and blanks (no-break and full-width ones too) dropped, full-width
// digits read as digits, a leading "ISBN" label and a qualifier after the number ("(pbk.)", ": 15000")
// ignored. Digits running past a whole ISBN ("9788936434267 03810") end at the first blank or hyphen
// that closes a valid ISBN-13 or ISBN-10. Empty when the text begins with no number. The check
// character is not required to be right: a mistyped ISBN keys as typed, and is found only as typed.
// MARCTEXT keeps the key of its ISBN column beside it (ISBNKEY) by this rule, made by the database's
// MarcIsbnKey, which the tests hold to this routine.
QString IsbnKey(const QString& written);
// True for a key of ten characters whose check character fits its nine digits, or of thirteen digits
// whose check digit fits its twelve.
bool IsValidIsbnKey(const QString& key);
// The other form of a valid key: the ISBN-13 of an ISBN-10; the ISBN-10 of a 978 ISBN-13; empty otherwise.
// A 979 ISBN has no twin, and neither has a key whose check character is wrong: the computed number would
// name another book.
QString IsbnTwinKey(const QString& key);
// Whether two written ISBNs name the same book: the same key, or one the other's twin. Every comparison
// of two ISBNs goes through it (or through IsbnLookupKeys in a statement).
bool SameIsbn(const QString& a, const QString& b);
// What a look-up of a written ISBN matches exactly: its key, and its twin where one exists. Empty when
// the text holds no number. Never a prefix: a ten-character key finds no longer number that begins
// with it.
QStringList IsbnLookupKeys(const QString& written);
// "1" Korean, "2" English-language and others, "3" Chinese, "4" Japanese; empty unless the trimmed
// text has 10 or 13 characters.
QString IsbnCountryCode(const QString& isbn);

// ---- Text and dates ----

// Removes every "<"...">" run; a ">" before the next "<" becomes a blank; a "<" with no ">" after it
// stays with all behind it. Entities are not touched.
QString StripHtmlTags(const QString& text);
QString StripHtmlTagsLoose(const QString& text);

// 1..12 for "Jan".."Dec" (letter case ignored, whole word), else 0.
int MonthOfName(const QString& word);

// Reads "Tue, 10 Jun 2014 09:41:01 +0900" (zone ignored). A null date-time stands for the platform's
// zero date-time: unknown month, year 0, or a time part that is no number. A day or year that is no
// number, or a value out of range, throws AppError with the platform's encoding message.
QDateTime ParseRssDate(const QString& text);

// The name without its extension; the name is cut where the extension text first occurs in it
// ("a.txt.txt" gives "a").
QString RemoveFileExt(const QString& fileName);

// The Barnes and Noble image path in a page: host + "/images/" + 8 digits + "/" + 8 digits + ".JPG",
// without scheme; empty when none. The host comes from the setting covers/bn_image_host.
QString ExtractBnImagePath(const QString& page);
QString ExtractBnImagePath(const QString& page, const QString& imageHost);
QString BnImageHost();

// The platform's replace flags.
enum class ReplaceFlag { ReplaceAll = 1, IgnoreCase = 2 };
Q_DECLARE_FLAGS(ReplaceFlags, ReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReplaceFlags)

// The platform's string replace: the first occurrence unless ReplaceAll; an empty pattern replaces nothing.
QString StringReplace(const QString& text, const QString& oldPattern, const QString& newPattern, ReplaceFlags flags);
// Replaces oldPatterns[i] by newPatterns[i] in index order, each pair working on the result of the one
// before. Lists of different lengths throw AppError("Pattern array lengths differ").
QString ReplaceEach(const QString& text, const QStringList& oldPatterns, const QStringList& newPatterns,
                    ReplaceFlags flags);

// "###,###,##0" of the text with its commas removed; "" gives "0"; 64-bit. A text that is no integer
// throws AppError with the platform's conversion message.
QString FormatThousands(const QString& text);

// ---- Memos ----

// Scrolls right by chars characters and down by lines lines (callers pass 1 and the line count to
// bring the end of a log into view).
void MemoScrollLines(QPlainTextEdit* memo, int chars, int lines);
void MemoScrollLines(QTextEdit* memo, int chars, int lines);
// Zero-based number of the line holding the selection start.
int MemoCaretLine(const QPlainTextEdit* memo);
int MemoCaretLine(const QTextEdit* memo);
