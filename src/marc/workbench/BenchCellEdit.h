#pragma once
// Cell edits carried into the record: a value typed into a subfield column of a record grid rewrites
// its field in the record text (replaced, removed, added, or a new field), with the punctuation the
// cataloguing rules put around it, and the illustration words set 008/18-21. Plain text work on the
// record's lines; the window writes the result back and applies it.
#include <QChar>
#include <QList>
#include <QString>

namespace Bench {

// One edit of the record: a tag and a subfield code (a blank for the illustration codes of 008).
struct CellEditStep {
  QString tag;
  QChar code;
};

// What an edit of a column does, known by the column's title (trimmed): the column whose text is the
// value, and the edits in their order. No edits: the edit stays in the cell.
struct CellEditPlan {
  int valueCol = -1;
  QList<CellEditStep> steps;
  bool needsPartNo = false;  // only with a part number (245 ▼n) in the row
};
CellEditPlan CellEditFor(const QString& title);

// "권차서명은 반드시 권차(245 $n)이 있어야 합니다."
QString PartNameNeedsPartNoText();
// Said when the row holds no record to edit.
QString NoRecordToEditText();

// Said when an ISBN typed into the ISBN cell of row `row` (counted from 0) is put back: the cell shows the
// ISBN the record is stored under, which its 020 gives.
QString TypedIsbnRefusedText(int row, const QString& typed);
// Said when an ISBN typed into a project's work row without a record is kept for the work list.
QString TypedWorkRowIsbnText(int row, const QString& typed);

// The 008/18-21 codes of illustration words: one code for each group of words found anywhere in the
// value, in the groups' order, padded with blanks to four characters and cut there; four blanks when
// none is found.
QString IllustrationCodes(const QString& value);

struct RecordEdit {
  bool carried = false;  // false: the record stays as it was and `why` says why
  QString record;        // the new record text (the old one when not carried)
  QString why;
  // The edited field as it now stands, when the edit put data outside its subfields where there was none
  // (the punctuation a new 300 ▼b or 440 ▼v field begins with, what a removal leaves before the next
  // subfield); empty otherwise.
  QString madeOutside;
};

// Sets the subfield `code` of the first field `tag` to value (trimmed; empty removes it), or the
// illustration codes of 008 for code " ". Then drops the edited field when the edit left it without
// subfield, and any other data field without subfield that holds nothing (tag and indicators alone), and
// sorts the lines by tag, each line followed by CR LF. A data field without subfield that holds data stays
// (the apply asks about it). Not carried: a value the record has no place for (no 008 for the codes, an 008
// too short for them, a 245 with nothing to put a part before), or a line without subfields whose tag is
// no number.
RecordEdit EditRecord(const QString& record, const QString& tag, QChar code, const QString& value);

}  // namespace Bench
