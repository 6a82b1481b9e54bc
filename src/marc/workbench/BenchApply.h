#pragma once
// The apply step of the work bench: the record of a page's memo goes into a row (its view columns
// taken again from it) and, when asked, into MARCTEXT: the stored record of the row is updated, or a
// new one is stored and its key written into the row, so that the next apply updates it.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "marc/record/MarcTextVersion.h"
#include "marc/record/RecordDoor.h"
#include "marc/workbench/RecordRows.h"
#include "platform/SqlConnection.h"

struct TLoginContext;

namespace Bench {

struct ApplyResult {
  // NotApplied: the clerk said no to a record holding data outside its subfields; the row and the table
  // keep what they had.
  enum Outcome { RowOnly, Updated, Inserted, NotApplied } outcome = RowOnly;
  qint64 no = 0;     // the stored record's key (Updated, Inserted)
  QString status;    // for the status panel
  QString notice;    // said to the user as well, when not empty
  bool declined = false;  // asked before storing, the clerk said no: only the row took the record
  QStringList agreed;     // the fields with data outside their subfields the clerk agreed to
};

// "수정처리, but DB업데이트는 안됨. " and "수정 및 DB업데이트 완료.".
QString RowOnlyText();
QString StoredText();
// Said when the memo's record belongs to no row of the grid (it was filled anew, or the row is gone).
QString NoMemoRowText();
// Said when the memo holds no field (row counted from 0: its memo is empty, or holds blanks, marks or a
// leader alone): applied, it would empty the row and, stored, wipe the record another clerk catalogued.
QString EmptyMemoText(int row);
// Said of a line of the memo (line counted from 0 as the memo shows them) that does not begin with a tag:
// stored, it would make a record that no export can write.
QString TaglessLineText(int row, int line, const QString& text);
// The memo's text as an apply to the row takes it: entered as typed text enters the text form
// (MarcTypedToText), lines empty but for blanks left out, the rest sorted. Throws AppError before anything
// changes: EmptyMemoText when no line is a field, TaglessLineText for the first line without a tag.
QString AppliedRecordText(const QString& memoText, int row);
// The question, 아니오 ready, before row `row` (counted from 0) takes a record holding fields whose data stands
// outside their subfields (named as the memo shows them): stored with it (store), or put into the row.
QString DataOutsideQuestionText(int row, const QStringList& fields, bool store);
// What the status panel says when the clerk said no to it.
QString DataOutsideDeclinedText(int row);
// Asks (DataOutsideQuestionText) when the record (tagged text form) holds fields whose data stands outside
// their subfields, other than those of `unasked` (one each: agreed to before, or made by the window itself).
// True when there is none or the clerk agreed; *agreed, when given, gets the fields agreed to.
bool AgreedToDataOutside(int row, const QString& record, bool store, const QStringList& unasked = {},
                         QStringList* agreed = nullptr);
// What the status panel says when the clerk said no to the question about a memo whose lines hold a "%" that
// more of the field follows up to the "%" closing the line (RecordDoor::PercentInsideQuestion).
QString PercentInsideDeclinedText(int row);
// Asks that question about row `row` (counted from 0), the record to be stored with it (store) or put into the
// row, when the typed text holds such lines (RecordDoor::AgreedToPercentInside). True when it holds none or the
// clerk agreed, and then `typed` holds each such "%" as data; false leaves it as it was.
bool AgreedToPercentInside(int row, QString& typed, bool store);
// What the status panel says after an apply of row `row` (counted from 0) was refused or failed: why, on one
// line, naming the row ("3행: …") where why does not begin with it already.
QString NotAppliedStatusText(int row, const QString& why);
// How the row is named where a stored record is asked about: "3행(NO 7)".
QString RowAndKeyText(int row, qint64 no);

// The question asked before a row without a stored record (row counted from 0) stores a new one while
// `stored` records of its ISBN (bySecond: without ISBN, of its title key, author, publisher and year) are
// there already.
QString StoreAgainText(int row, const QString& isbn, int stored, bool bySecond = false);
// The question asked before a record that holds neither ISBN nor title is stored as a new one.
QString StoreUnfindableText(int row);
// Stores a new record of a row that has none (with `set` besides the columns it gives) and returns its
// key; 0 when the clerk declined. Records the table holds of it already (SameRow::Table::Records) are found
// first and the clerk is asked (StoreAgainText, 아니오 ready); they are looked up again under the lock every
// writer of MARCTEXT numbers its keys under, and one stored since the question (by another station) is
// asked about before anything is stored. A record no key can find is asked about as such
// (StoreUnfindableText).
qint64 InsertRecordOfRow(SqlConnection& db, const RecordDoor::Admitted& record, const Binds& set, int row);

// Applies the memo's text to the row: the lines sorted, the row refreshed and ticked. A memo whose lines hold a
// "%" that more of the field follows is asked about first (AgreedToPercentInside), then a record holding fields
// whose data stands outside their subfields (but those of `unasked`) (AgreedToDataOutside); no changes nothing
// (NotApplied, the status saying which). With store, the
// row's stored record is written: updated by column 2 (level 9 any office's, else the login office's
// only), inserted when column 2 is empty or "0" (InsertRecordOfRow: when the clerk declines, the row
// alone takes the record, as without store). The update writes only over the stored record as this row
// read it (TRecordRows::readStateOf); when another station (or another row of the same record) changed it
// meanwhile, ask decides (no: only the row took the record), as it does before the record takes another
// stored record's ISBN (MarcEdit::UpdateAskingIsbn). A row that is not a MARCTEXT row (foreign) is never
// stored by its number.
// Throws AppError: a memo without fields or with a line without a tag (AppliedRecordText, before anything
// changes), a column 2 that is no whole number (after the row was refreshed; named by its row and
// column), an update that found no row it may change, a database error.
ApplyResult ApplyRecord(SqlConnection& db, const TLoginContext& login, TRecordRows& rows, int row,
                        const QString& memoText, bool store, bool foreign, const QDateTime& now,
                        const MarcText::AskOverwrite& ask = {}, const QStringList& unasked = {});

}  // namespace Bench
