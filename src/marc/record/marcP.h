#pragma once
// One bibliographic record held in its ISO 2709 form (MarcStr) and its tagged text form (RawMarc) at once.
#include <QList>
#include <QString>
#include <QStringList>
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
// A record text as a clerk typed or pasted it where the tagged text form is used (the work bench's memo, a
// record cell): its lines in the editors' on-screen form read in it (DisplayLinesToRawMarc), entered as a
// piece (MarcTypedPieceToText), its lines then joined at their field ends (JoinFieldEnds), since the text
// after a field's end is what the clerk typed into that field.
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

// ---- the two notations a clerk types records in ----
// The tagged text form, as the work bench's memos and the record cells show it: "$" before each subfield
// code, "%" at a field's end, "&" at the record's end; a "$", "%", "&" of the data is the full-width "＄",
// "％", "＆", and "▼", "▲", "↔" are data.
// The on-screen form of the editors: "▼" before each subfield code, "▲" at a field's end, "↔" at the
// record's end; a "$" or "%" there is data (the text form's "＄", "％"), and so is an "&" (kept as it is). A
// "▼", "▲" or "↔" of the data is shown after a "\" ("\▲"), and so is a "\" of the data that stands right
// before a mark or another such pair ("\\"); any other "\" is shown as it is. So every text form line
// shows as one on-screen line that reads back as it was.

// A line of the tagged text form as the editors show it; withRecordEnd: an "&" that ends the line is the
// record's end ("↔").
QString RawMarcLineToDisplay(QString line, bool withRecordEnd);
// A line of the on-screen form in the tagged text form.
QString DisplayLineToRawMarc(QStringView line);
// Where a line typed in the tagged text form holds a "%" that more of its field follows, up to the "%" that
// closes the line ("500  $a50% 할인%"): the sign reads both as data ("50%") and as the field's end with text
// typed after it, which the typed-text rule (JoinFieldEnds) would join into the field, dropping the sign. Such
// a line is asked about before it is stored, never read one way unasked. The position of the first such "%" in
// the line, -1 when there is none. Blanks, further ends and a record end are no more of the field ("500
// $a주기%%", "650 8$a소설%&"), and a line that does not close with a "%" ("650 8$a소설% 2") has text typed after
// its end, which joins it.
qsizetype PercentInsideField(QStringView line);
// The line with every such "%" as data (the full-width "％"); the others as they were.
QString PercentInsideAsData(QStringView line);
// The lines of a typed text that hold such a "%", trimmed, in order.
QStringList LinesWithPercentInside(const QString& text);
// The text with the "%"s inside its lines as data, line breaks and other lines as they were.
QString WithPercentInsideAsData(const QString& text);
// Whether a line (blanks around it aside) spells a field in the tagged text form: a tag, then for a data
// field at most two indicators and "$" with a code, and a single "%" that ends the line (an "&" may follow
// it); a line whose "%" more of the field follows (PercentInsideField) is none. Such a line typed or pasted
// where the on-screen form is used is read in the tagged text form.
bool SpellsRawMarcLine(QStringView line);
// Whether a line (blanks around it aside) spells a field in the on-screen form: a tag, then for a data
// field at most two indicators and "▼" (no "$" before it), or for a control field (001 to 009) a "▲" at its
// end; and no "%" ending it, as the text form's lines end. Such a line typed or pasted where the tagged text
// form is used is read in the on-screen form.
bool SpellsDisplayLine(QStringView line);
// The text of the editors' memo in the tagged text form, line by line, line breaks as they are: a line
// that spells a field in the tagged text form (SpellsRawMarcLine: pasted from the work bench's memo) as it
// stands, every other line read in the on-screen form (DisplayLineToRawMarc).
QString DisplayTypedToRawMarc(QString text);
// Text typed or pasted where the tagged text form is used, line by line: a line that spells a field in the
// on-screen form (SpellsDisplayLine: pasted from an editor) read in it, every other line as it stands.
QString DisplayLinesToRawMarc(const QString& text);
// Text pasted into an editor's memo, line by line: a line that spells a field in the tagged text form shown
// in the on-screen form (its "&" at the end as the record's end), every other line as it stands.
QString RawMarcLinesToDisplay(const QString& text);

// What the text-based record classes share: both forms, the error of the ISO layout, and the field look-ups.
class MarcRecordText {
 public:
  const QString& MarcStr() const { return FMarcStr; }
  const QString& RawMarc() const { return FRawMarc; }
  const QString& MarcStrInsTag() const { return FRawMarc; }
  // Why a record given as text has no ISO form (a field or the record too long for the directory's
  // digits, ...): a text to show the user; empty when the ISO form was built.
  const QString& IsoError() const { return FIsoError; }
  // What the ISO form built from text holds otherwise than the text, so that every reader takes it without
  // a warning: a field left out (a tag that is no three letters or digits, a data field without subfield),
  // text before a data field's first subfield, an indicator written as a blank. One text to show the user
  // for each; a field without data, left out too, is not named.
  const QStringList& IsoNotes() const { return FIsoNotes; }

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
  QStringList FIsoNotes;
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
