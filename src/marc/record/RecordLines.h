#pragma once
// Line operations on the tagged text form of a record: one field a line, "$" and a code before each
// subfield, "%" at the end of a field, "&" at the end of the record where a writer put one. Every
// function works on one line or a list of lines and never reaches past a line's end.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace MarcLines {

inline constexpr QChar kSubfield = u'$';
inline constexpr QChar kFieldEnd = u'%';
inline constexpr QChar kRecordEnd = u'&';

// Split at CR LF, CR or LF (a final break adds no line); joined with CR LF after every line.
QStringList Split(const QString& text);
QString Join(const QStringList& lines);

// ---- tags ----

// The tag as the line stands: its first three characters (fewer on a shorter line).
QStringView TagOf(QStringView line);
// The tag after blanks and control characters are trimmed from both ends of the line.
QStringView TrimmedTagOf(QStringView line);
// The tag as it stands read as a whole number; false when it is none.
bool TagNumber(QStringView line, int& number);
// What the user is told of a tag that is no number, in the words of a box that takes whole numbers
// ("태그 칸에는 정수만 넣을 수 있습니다: LDR").
QString TagNotNumberText(const QString& tag);
// A tag text read as a whole number; one that is none throws AppError with TagNotNumberText.
int TagValue(const QString& tag);

// A line that begins with a tag: three ASCII letters or digits.
bool StartsWithTag(QStringView line);
// A field line: a tag other than the leader's "000", followed by data (something besides blanks and the
// field and record end marks).
bool IsFieldLine(QStringView line);

// Data of a data field that stands in no subfield, which no ISO file can hold as it stands: the field has
// no "$" at all while it holds more than two indicators that are ASCII letters, digits or blanks, or text
// other than blanks stands between its indicators (the first two characters after the tag, at most, before
// its first "$") and its first "$". The leader line, a control field (001 to 009) and a line without a
// tag have none. The field's end marks and the blanks around the line are no data.
enum class Outside { None, NoSubfield, BeforeFirstSubfield };
Outside DataOutsideSubfields(QStringView line);

enum class TagRead { AsItStands, Trimmed };
// The first and the last line with the tag; -1 when there is none.
qsizetype FirstLine(const QStringList& lines, QStringView tag, TagRead read = TagRead::AsItStands);
qsizetype LastLine(const QStringList& lines, QStringView tag, TagRead read = TagRead::AsItStands);

// ---- subfields ----

// Where the first "$" + code stands in the line (from `from` on); -1 when nowhere.
qsizetype SubfieldAt(QStringView line, QChar code, qsizetype from = 0);
// Where a value that starts at `from` ends: at the next "$" or "%"; with neither, at the line's end,
// short of a record end "&" that closes the line.
qsizetype ValueEnd(QStringView line, qsizetype from);
// Where the field's content ends: the first "%", else a closing "&", else the line's end.
qsizetype FieldEnd(QStringView line);
// The value of the first "$" + code, as it stands (punctuation and blanks kept); a null text when the
// line has no such subfield.
QString SubfieldValue(QStringView line, QChar code);
// Replaces the value of the first "$" + code; false (line unchanged) when the line has none.
bool ReplaceSubfield(QString& line, QChar code, const QString& value);
// Puts "$" + code + value into the line at `at` (kept within the line).
void InsertSubfield(QString& line, qsizetype at, QChar code, const QString& value);
// Replaces the value of the first "$" + code, or adds the subfield before the field end.
void SetSubfield(QString& line, QChar code, const QString& value);

// ---- fields ----

enum class WhenNoneHigher { Append, Skip };
// Puts the field line before the first line whose tag is a greater number (lines whose tag is no
// number are passed over); with none, appends it or (Skip) leaves the lines as they were. Returns
// where it went, -1 when it was not put in or its own tag is no number.
qsizetype InsertField(QStringList& lines, const QString& line, WhenNoneHigher none = WhenNoneHigher::Append);
// Removes every line with the tag; returns how many went.
int RemoveFields(QStringList& lines, QStringView tag, TagRead read = TagRead::AsItStands);
// Puts the lines in tag order (the tag as it stands, case ignored; the leader line "000" first) and
// keeps lines of one tag in the order they had: repeated fields stay in the cataloguer's order.
void SortByTag(QStringList& lines);

// ---- fixed positions ----

// The place of a leader position in the leader line ("000" and leader/05, /06, /07, /17, /18); -1 for a
// position the line does not keep.
qsizetype LeaderIndex(int leaderPosition);
// The place of 008/position in the 008 line (behind the tag, no indicators).
qsizetype Index008(int position);
// Writes the value at the place in the line, only where every character of it falls on the line's
// data (before the field end, the record end and the line's end). False, the line unchanged, when the
// line is too short for it.
bool SetAt(QString& line, qsizetype index, QStringView value);
bool SetLeader(QString& leaderLine, int leaderPosition, QChar value);
bool Set008(QString& line008, int position, QStringView value);

// ---- the record end mark ----

// Takes a record end "&" off the line's end (blanks after it go too); false when it has none.
bool TakeEndMark(QString& line);
// Takes the record end off every line that ends with field end and record end ("%&") and puts one
// at the end of the last line, unless it ends with one already. Nothing happens to an empty list.
void PutEndMarkLast(QStringList& lines);

}  // namespace MarcLines
