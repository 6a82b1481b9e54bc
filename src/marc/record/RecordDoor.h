#pragma once
// The one door for every write of a record's text: MARCTEXT's record (column MARCFILE, the tagged text
// form) and the ISO record table's (MARCFILE, column marcfile). Every statement that writes such a text
// stands in RecordDoor.cpp, and a check of the tests (tests/tools/check_record_door.py) refuses one
// anywhere else, so that no window passes the door's rules by:
//  - text a clerk typed or pasted enters the text form by the typed-text rule (MarcTypedToText);
//  - a record without a field line whose data holds something beyond indicators, subfield codes and
//    blanks of any script, with a line that does not begin with a tag, or (made text) with a line whose
//    field end has text after it, is refused, naming its row and line (typed text has that text joined
//    into the field by the typed-text rule);
//  - the columns MARCTEXT keeps beside the record come from it by the one columns routine, and its stored
//    ISBN stays while it is still one of the record's 020s (an apply that only sorts them moves nothing);
//    when the clerk corrected it, the 020 that replaced it is the record's ISBN;
//  - an update of a record a window read writes only over the state the row or form it came from read (also
//    where that row holds a copy kept from before, which carries the state of when it was taken), and asks,
//    아니오 ready, when the record changed since.
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <functional>

#include "marc/record/MarcTextColumns.h"
#include "marc/record/MarcTextVersion.h"
#include "platform/SqlConnection.h"

namespace RecordDoor {

// Where a record's text comes from.
enum class Source {
  Typed,  // typed or pasted by a clerk (a memo, an entry box): it enters by the typed-text rule
  Made,   // read from a file or a table, or built by the system: taken as it stands
};

// A character that shows nothing: a blank of any script (no-break, ideographic, the Hangul fillers), a
// zero-width or other format character, a control.
bool IsBlank(char16_t c);
// Whether a line is a field whose data holds something: a character beyond its tag, a data field's two
// indicators, subfield marks with their codes, field and record ends, and blanks (IsBlank). The leader line
// ("000") and a line without a tag hold none.
bool HoldsData(QStringView line);

// What the door finds of a record text.
struct Inspection {
  enum class Fault { None, NoField, TaglessLine, FieldEndInside };
  QString text;  // the text as it would be stored: typed text entered, an ISO record as its text form
  Fault fault = Fault::None;
  // TaglessLine: the first line (from 0, among the text's lines) without a tag; FieldEndInside: the first
  // line whose field end has text after it (LinesWithFieldEndInside)
  int line = -1;
  QString lineText;  // that line
  bool ok() const { return fault == Fault::None; }
};
// No line holding data (HoldsData) is the first fault; then a line, not blank, that does not begin with a
// tag; then a line whose field end "%" has text after it (which the writers would join into the field: made
// text is not stored so, and typed text never holds one, since the typed-text rule joins it). Lines empty
// but for blanks up to U+0020 are passed over.
Inspection Inspect(const QString& record, Source source);

// The refusal, after where (the row, e.g. "3행(NO 7)") when it is not empty, ending with `done` (what did
// not happen).
QString RefusedText(const Inspection& inspection, const QString& where,
                    const QString& done = QStringLiteral("저장하지 않았습니다."));

// The fields of a record in the tagged text form whose data stands outside their subfields
// (MarcLines::DataOutsideSubfields), each trimmed, in the record's order. No ISO file holds that data.
QStringList FieldsWithDataOutside(const QString& text);
// The question asked, 아니오 ready, before a record holding such fields is stored or applied: after where (e.g.
// "3행") when it is not empty, the fields as the window shows them (`shown`), named by the mark the window
// shows before a subfield code, ending with what is asked ("이대로 저장하시겠습니까?").
QString DataOutsideQuestion(const QString& where, const QStringList& shown, QChar subfieldMark, const QString& asked);

// The question asked, 아니오 ready, before text typed in the tagged text form whose lines hold a "%" that more of
// the field follows (LinesWithPercentInside) is stored or applied: after where when it is not empty, the lines,
// saying that 예 keeps each such "%" as data (WithPercentInsideAsData), ending with what is asked.
QString PercentInsideQuestion(const QString& where, const QStringList& lines, const QString& asked);
// Where the typed record goes, as the question names it: stored ("저장하시겠습니까?"), put into its row from a memo
// ("행에 적용하시겠습니까?"), or kept in the record cell it was typed into ("행의 마크로 두시겠습니까?").
enum class TypedInto { Store, Row, Cell };
// Asks that question (Dialogs, 아니오 ready) when text typed in the tagged text form holds such lines. True when
// it holds none or the clerk agreed, and then `typed` holds each such "%" as data; false leaves it as it was.
// Every window that takes a record typed in that form asks so before it reads the text (Inspect, Admit),
// which would join such a line at its first "%" and drop the sign.
bool AgreedToPercentInside(QString& typed, const QString& where, TypedInto into);

// A record the door let in: its text as the tables keep it, and the columns it gives MARCTEXT.
class Admitted {
 public:
  const QString& text() const { return text_; }
  const QByteArray& bytes() const { return bytes_; }  // UTF-8
  const MarcText::Columns& columns() const { return derived().columns; }
  // The ISBNs the record may be stored under (MarcText::StoredIsbnsOfLines); columns().isbn first.
  const QStringList& isbns() const { return derived().isbns; }

 private:
  Admitted() = default;
  friend Admitted Admit(const Inspection&, const QString&);
  // Made from the text when first asked for: a bulk store that brings the columns of its own rows never
  // reads the record's lines for them.
  struct Derived {
    MarcText::Columns columns;
    QStringList isbns;
  };
  const Derived& derived() const;
  QString text_;
  QByteArray bytes_;
  mutable std::optional<Derived> derived_;
};

// Throws AppError(RefusedText(inspection, where)) when the inspection found a fault.
Admitted Admit(const Inspection& inspection, const QString& where);
Admitted Admit(const QString& record, Source source, const QString& where);

// ---- MARCTEXT ----
// Further columns are bound by the table's own column names (":EDITDATE"); any other name, MARCFILE among
// them, throws AppError before anything is written.

// The update of one stored record over the state its writer read.
struct Update {
  qint64 no = 0;
  QString condition;        // what else the row must meet, e.g. " and COMPANY = :userCom"
  Binds conditionBinds;
  Binds set;                // further columns (":EDITDATE", ":GUBUN")
  QString read;             // the state read (MarcText::VersionOf); empty: not known, whatever is stored
  // The state read was kept with a copy (a named list, a project's work row): the question says the record
  // changed since the copy was saved (MarcText::CopyChangedText), not that another station changed it.
  bool readFromCopy = false;
  QString where;            // the row, as the question names it
  QString missingText;      // said when no row meets the condition
  MarcText::AskOverwrite ask;
  bool unusableIsbnAsZero = false;  // an 020 ▼a written that holds no whole ISBN is stored as "0"
  // Who stored the record in the state given (MarcText::VersionOf), when it was the window that writes now
  // (another of its rows, its editor): named so in the question (MarcText::ChangedHereText); empty when
  // the window does not know that state as its own.
  std::function<QString(const QString& version)> storedBy;
  // Gets the ISBN the record is stored under after the update (as the table holds it), when it stored.
  QString* isbnWritten = nullptr;
  // When given, runs right before each try of the write, under the lock every writer of MARCTEXT numbers
  // its keys under (so that no record is stored between what it looks at and the write): false writes
  // nothing and the update is Declined.
  std::function<bool()> stillWanted;
};
// Writes the record, the columns it gives and `set` over the stored record, only over the state read (in
// the same statement): when another station changed it since, ask decides (no: Declined; yes writes over
// the state just seen, and asks again should it change once more). The stored ISBN is IsbnAfterUpdate's.
// Throws AppError: OtherOfficeText when the record is there but another office's (the condition keeps it
// from this one), missingText when it is not there.
MarcText::Written UpdateRecord(SqlConnection& db, const Admitted& record, const Update& u);
// Whether the record still holds the book a stored key names: the same key, or its twin (SameIsbn), on any
// of its 020s. An ISBN-10 whose check character is wrong names no book but itself.
bool KeepsKey(const Admitted& record, const QString& stored);
// The ISBN the record is stored under when it no longer holds the book of the stored key `stored` (its text as
// stored `storedText`): the ISBN of the line that held the key, as the clerk corrected it, found by what the
// line holds besides its number (the line is known by the book it named, not by its place among the 020s);
// else, when no line of the stored text held the key, the first valid ISBN the stored text did not hold; else
// the record's own. An 020 whose book the stored text held already never becomes the key.
QString KeyReplacement(const Admitted& record, const Update& u, const QString& stored, const QString& storedText);
// The ISBN the update would store over a stored record whose ISBN column holds `stored`: that one while the
// record holds its book (KeepsKey), else KeyReplacement.
QString IsbnAfterUpdate(const Admitted& record, const Update& u, const QString& stored, const QString& storedText);
// The refusal of an update of a record (where names the row) kept by the office named: it is another office's.
QString OtherOfficeText(const QString& where, const QString& office);

// Stores a new record numbered largest plus one, under the lock every writer of MARCTEXT numbers its keys
// under, with the columns it gives and `set` (":REGDATE", ":GUBUN", ":COMPANY"; a column the record gives,
// named in `set`, is taken from `set`). stillWanted, when given, runs under the lock first: false stores
// nothing and returns 0.
qint64 InsertRecord(SqlConnection& db, const Admitted& record, const Binds& set,
                    const std::function<bool()>& stillWanted = {});

// A new row of a batch: the record and the values of the inserter's columns, in their order.
struct NewRow {
  Admitted record;
  QVariantList values;
};
// New records of a batch numbered on from the largest, with as few statements as the server allows, under
// the key lock, held from construction (so that what a batch finds stored cannot change before it stores).
class Inserter {
 public:
  Inserter(SqlConnection& db, const QStringList& columns);  // the columns besides the record
  Inserter(const Inserter&) = delete;
  Inserter& operator=(const Inserter&) = delete;
  // Returns the first row's key.
  qint64 insertRows(const QList<NewRow>& rows);

 private:
  KeyedInserter keys_;
};

// Writes the record and `set` over every stored record whose ISBN names one of `isbns` (keys, IsbnLookupKeys:
// the ISBN's key, ISBNKEY, is one of them, however the ISBN was stored) and that meets `condition`; returns
// how many. For writers whose clerk chose to write over what is stored
// under the ISBN (the import's overwrite, the conversion of uploaded rows, the new-record form).
int UpdateByIsbn(SqlConnection& db, const Admitted& record, const QStringList& isbns, const Binds& set,
                 const QString& condition = {}, const Binds& conditionBinds = {});

// ---- the ISO record table (MARCFILE) ----
namespace Iso {

// The record in the ISO 2709 form the table keeps: lengths counted in UTF-16 units, as UTF-8 bytes. Throws
// AppError when the text makes no ISO record (a field or the record too long).
QByteArray Bytes(const Admitted& record);

// New records numbered largest plus one under the table's key lock, held from construction.
class Inserter {
 public:
  explicit Inserter(SqlConnection& db);
  qint64 insert(const Admitted& record, const QString& isbn, const QString& gubun, const QString& regdate);

 private:
  KeyedInserter keys_;
};

// Writes the record over every record of the table whose ISBN's key (ISBNKEY, however the ISBN was stored) is
// one of `isbns`; returns how many.
int UpdateByIsbn(SqlConnection& db, const Admitted& record, const QStringList& isbns);

// Writes the record over record `no` only over the state read (empty: whatever is stored), asking as
// UpdateRecord does. `alongside`, when given, runs in one transaction with the write (the search row's
// columns); nothing is asked while that transaction is open. Throws AppError(missingText) when the record
// is not there.
MarcText::Written UpdateRecord(SqlConnection& db, qint64 no, const Admitted& record, const QString& read,
                               const QString& where, const QString& missingText, const MarcText::AskOverwrite& ask,
                               const std::function<void()>& alongside = {});

}  // namespace Iso

}  // namespace RecordDoor
