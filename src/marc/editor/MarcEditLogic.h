#pragma once
// The MARC editors without widgets: the fixed-field boxes, the boxes and memo lines read from a stored
// record, and the record composition that turns boxes and memo back into a record text.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace MarcEdit {

// The record kind of the editors' "마크구분" box and the GUBUN stored for it.
enum RecordKind { kKormarc = 0, kUsmarc = 1 };
QString KindCode(RecordKind kind);  // "1", "2"
// The box entry for a stored GUBUN: "2" is USMARC; everything else (the national classes of imported
// records, an empty cell) opens as KORMARC.
RecordKind KindOfCode(const QString& gubun);
// The GUBUN an edited record is saved with: the stored one while the box still shows the kind it opened
// as (a national class such as "3" or "4" is kept), else the code of the kind the box shows.
QString GubunToStore(const QString& stored, RecordKind shown);

// The texts of the fixed-field boxes by box number: Edit1 .. Edit28 (index 0 is not used).
struct FixedBoxes {
  std::array<QString, 29> text;
  QString& operator[](int box) { return text[box]; }
  const QString& operator[](int box) const { return text[box]; }
  bool operator==(const FixedBoxes&) const = default;
};

// One box of the fixed-field group, in the order the group shows them.
struct BoxSpec {
  int box;             // EditN
  QString label;       // the caption beside it
  QString designText;  // what it holds until a record is loaded
  int maxLength;       // binds typing only
  bool picker;         // a double click opens its code picker
  bool captionButton;  // the caption is a button that does nothing
  bool readOnly;
};
const std::vector<BoxSpec>& BoxSpecs();
// Every box with its design text.
FixedBoxes DesignBoxes();

// The leader boxes in leader order: /05, /06, /07, /17, /18 (saved) and /19 (shown only).
inline constexpr std::array<int, 6> kLeaderBoxes = {1, 12, 24, 21, 2, 25};
// The box holding 008/00-05 as "yy.mm.dd", and the one holding the 005 date as "yyyy.mm.dd".
inline constexpr int kDateEnteredBox = 27;
inline constexpr int kTransactionBox = 28;
inline constexpr int kControlNumberBox = 26;

// What the memo shows of a record, and what it sets aside.
struct MemoView {
  QStringList lines;   // fields of tag 020 and above, trimmed, in the on-screen form (RawMarcLineToDisplay): the
                       // record's end ending the last line as "↔", the data's "＄", "％" as the "$", "%" typed
  QStringList hidden;  // fields below 020 other than leader, 001, 005 and 008, as stored (trimmed)
};
// The memo's view of a record in tagged text form. A line whose first three characters are no whole
// number throws AppError with the conversion message. Blank lines are no fields and are passed over.
MemoView MemoOf(const QString& raw);
// The same, except that such a line stays in the memo (so that the user can mend it) and its message goes
// into error.
MemoView MemoOfLenient(const QString& raw, QString& error);

// A stored record as the editors show it.
struct RecordView {
  FixedBoxes boxes;  // leader, 008, 001 and the two dates from the record; the rest as designed
  MemoView memo;
  QString error;     // a line whose tag is no number (the memo still shows it)
};
// From either form of a record (ISO 2709 or tagged text).
RecordView ReadRecord(const QString& recordText);

struct ComposeOptions {
  bool timeIn005 = false;  // 005 with the time of day; else the date and "000000"
  bool sortAgain = false;  // sort once more after the lines are adjusted
};

struct Composition {
  QString record;   // tagged text, every line followed by CR LF; empty when a box failed
  QString failure;  // the message of the box that failed
  int failedBox = 0;
  bool ok() const { return failedBox == 0; }
};

// Builds the record text from the boxes, the memo lines (on-screen form) and the fields the memo does not
// show. The boxes are normalised in place as far as the composition gets, and the memo's blank lines are
// removed from memoLines, so that the editor shows both as the save leaves them. The date entered of 008
// is the one the date box shows, or today's when it shows none. Text typed after a field's end joins
// that field (JoinFieldEnds).
Composition ComposeRecord(FixedBoxes& boxes, QStringList& memoLines, const QStringList& hidden, const QDateTime& now,
                          const ComposeOptions& options);

// The memo lines with a subject heading added as a 650 field, sorted as the save sorts.
QStringList WithSubjectHeading(QStringList memoLines, const QString& subject);

}  // namespace MarcEdit
