#pragma once
// One bibliographic record held in its ISO 2709 form (MarcStr) and its tagged text form (RawMarc) at once.
#include <QList>
#include <QString>
#include <QStringView>

// The three structural marks in their three written forms.
namespace MarcMark {
inline constexpr char16_t SubfieldIso = 0x1F, FieldIso = 0x1E, RecordIso = 0x1D;
inline constexpr char16_t SubfieldText = u'$', FieldText = u'%', RecordText = u'&';
inline constexpr char16_t SubfieldDisplay = u'▼', FieldDisplay = u'▲', RecordDisplay = u'↔';
}  // namespace MarcMark

// 0x1F -> "$", 0x1E -> "%", 0x1D -> "&".
QString MarcCtrlToText(QString text);
// The digits of the number with zeros in front up to the width (all digits when there are more).
QString ZeroPad(qint64 number, int width);
// A value as it goes into the tagged text form: "$", "%", "&" (which the form holds as marks) as the
// full-width "＄", "％", "＆", each line break (CR LF, CR, LF, U+2028, U+2029) as "|", since a field is one
// line, and no control character (C0 and DEL, the ISO form's marks 0x1D, 0x1E, 0x1F among them), no
// U+FEFF and no half of a surrogate pair. The ISO writers write the three signs back as
// "$", "%", "&", and a subfield value taken out of the text form (GetTagItem) holds them so again. Every
// place where data enters the text form (a sheet cell, a typed cell, a built field) goes through it; ISO
// records read into the text form get the same signs and bars.
QString MarcDataToText(QStringView value);
// A piece of text as a clerk typed or pasted it (into a line of a memo, an entry cell): its marks "$",
// "%", "&" and its line breaks stay as they were typed, and every stretch between them enters as data
// does (MarcDataToText): no control character, each line or paragraph separator a "|".
QString MarcTypedPieceToText(QStringView text);
// A record text as a clerk typed or pasted it (the work bench's memo, the editors' memo, a record cell):
// entered as a piece (MarcTypedPieceToText), its lines then joined at their field ends (JoinFieldEnds),
// since the text after a field's end is what the clerk typed into that field.
QString MarcTypedToText(QStringView text);
// A field's end is the end of its line. A line whose field holds a field end "%" with text after it (typed
// behind the end, pasted with it, or a line ending in several ends) has that text joined into the field
// before its end, as the ISO writers write it: "650 8$a소설% 2" becomes "650 8$a소설 2%", "260  $a서울,$c2000.%$e2쇄"
// becomes "260  $a서울,$c2000.$e2쇄%", "500  $a주기%%" becomes "500  $a주기%". A record end "&" right behind
// such an end goes to the line's end on the last line and is left out elsewhere. Other lines stay as they
// are, character for character.
QString JoinFieldEnds(const QString& text);
// The lines (from 0, among all the text's lines) that JoinFieldEnds would join.
QList<qsizetype> LinesWithFieldEndInside(QStringView text);
// "$" -> "▼", "%" -> "▲", "&" -> "↔" (for the editors' memos).
QString RawMarcToDisplay(QString text);
// "▼" -> "$", "▲" -> "%", "↔" -> "&".
QString DisplayToRawMarc(QString text);
// Text of the editors' on-screen form, where "▼" stands before each subfield code and "▲" at each field's
// end, in the tagged text form: a "$" or "%" the clerk typed or pasted there is data (the clerk of these
// windows sees them as a dollar and a percent sign), held as the full-width "＄", "％" as a typed cell holds
// it (the ISO writers write them back as "$", "%"); then "▼", "▲", "↔" become "$", "%", "&".
QString DisplayTypedToRawMarc(QString text);
// A line of the tagged text form as the editors show it: the marks as "▼", "▲" (and a record end as "↔"
// where withRecordEnd), the data's full-width "＄", "％" as the "$", "%" the clerk typed.
QString RawMarcLineToDisplay(QString line, bool withRecordEnd);

// What the text-based record classes share: both forms, the error of the ISO layout, and the field look-ups.
class MarcRecordText {
 public:
  const QString& MarcStr() const { return FMarcStr; }
  const QString& RawMarc() const { return FRawMarc; }
  const QString& MarcStrInsTag() const { return FRawMarc; }
  // Why a record given as text has no ISO form (a field or the record too long for the directory's
  // digits, ...): a text to show the user; empty when the ISO form was built.
  const QString& IsoError() const { return FIsoError; }

  // The first line of the tag, whole; with lOffSub its data with each subfield mark and code as one blank.
  QString GetTagItem(const QString& Tag, bool lOffSub) const;
  // The value of the first subfield sSub of the first field Tag, without ISBD punctuation, with the data's
  // "$", "%", "&" as those signs (not as the text form's full-width ones). A value that goes back into a
  // record text goes through MarcDataToText again.
  QString GetTagItem(const QString& Tag, const QString& sSub, bool lStdSub) const;
  // A subfield code without the flag would silently pick the line look-up.
  QString GetTagItem(const QString&, const char*) const = delete;

 protected:
  MarcRecordText() = default;
  // From either form; the ISO form built from text counts what `measure` counts. Never throws.
  void build(const QString& text, qsizetype (*measure)(QStringView), bool asciiHeader);
  void buildInsertTag(const QString& text);
  QString FMarcStr;
  QString FRawMarc;
  QString FIsoError;
};

// Lengths and positions of the ISO form count UTF-16 code units.
class TMARC : public MarcRecordText {
 public:
  TMARC() = default;
  // From either form: five digits and a lower-case letter start the ISO form, and so does a record whose
  // own numbers agree with its units (whatever leader/05 holds); anything else is text. Never throws.
  explicit TMARC(const QString& cStr);
  // The tagged text of an ISO record with one field put in: "iso|tag|ind1|ind2|data". Never throws.
  static TMARC CreateInsertTag(const QString& cStr);
};
