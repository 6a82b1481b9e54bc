#pragma once
// The single-record creator without widgets: held rows found and read, records saved into the ISO
// record table (MARCFILE) with their search rows (MARCSCH), stored records found, rewritten, marked
// complete and deleted. Every change to the two tables goes to both in one transaction.
#include <QDate>
#include <QString>
#include <QStringList>

#include "app/FormEdit.h"
#include "marc/generate/GenRow.h"
#include "marc/record/MarcTextVersion.h"
#include "marc/record/RecordDoor.h"
#include "platform/Rows.h"
#include "platform/SqlConnection.h"

namespace CreateMarc {

// The items of the group box and their group codes ("1", "2", "3", "4", "6").
const QStringList& GroupNames();
QString GroupCode(int item);

// The look-up keys of every line of an ISBN list (IsbnLookupKeys: its key and its twin where one exists);
// lines without a number left out.
QStringList IsbnValues(const QStringList& lines);

// ---- held rows (INFO_BOOK) ----

// The columns of a held row in the grid: IBNO, group, ISBN, title, author, publisher, year, date,
// title key.
extern const char* const kHeldColumns;
int CountHeldByDate(SqlConnection& db, const QString& group, const QDate& first, const QDate& last);
Rows HeldByDate(SqlConnection& db, const QString& group, const QDate& first, const QDate& last);
int CountHeldByIsbn(SqlConnection& db, const QStringList& values);
Rows HeldByIsbn(SqlConnection& db, const QStringList& values);
// The whole held row the builder reads; AppError when it is gone.
BookRow HeldRow(SqlConnection& db, const QString& ibno);

// ---- saving a built record ----

// What the save takes from the held row the record was built from.
struct SaveRow {
  QString isbn, gubun, title, ititle, author, publisher, pubyear;
};
SaveRow SaveRowOf(const BookRow& held);

// The ISO 2709 form the table keeps: lengths and starts counted in characters (UTF-16 units), stored
// as UTF-8, as every reader of the table reads it back. AppError when the text makes no record.
QByteArray StoredIso(const QString& recordText);

enum class Saved { Inserted, Updated, Duplicate };
// Saves the record (in the ISO form the table keeps, RecordDoor::Iso) under the row's ISBN as its key (one
// without a number is refused with AppError). Under the record-number lock, in one transaction: no stored
// record of the ISBN or its twin inserts one into both tables with the next number; stored ones are
// rewritten (record text, edit date) only when `updateDuplicates`, else nothing changes and Duplicate comes
// back for the caller to ask.
Saved SaveRecord(SqlConnection& db, const SaveRow& row, const RecordDoor::Admitted& record, const QDate& today,
                 bool updateDuplicates, qint64* number = nullptr);

// ---- stored records ----

struct StoredQuery {
  QString condition;
  Binds binds;
};
StoredQuery ByRegDate(const QString& group, const QDate& first, const QDate& last, bool completeOnly);
StoredQuery ByEditDate(const QString& group, const QDate& first, const QDate& last, bool completeOnly);
StoredQuery ByIsbn(const QStringList& values);
// kind: 0 title, author or publisher, 1 title, 2 author, 3 publisher; matched by prefix without blanks.
StoredQuery ByKeyword(const QString& group, int kind, const QString& keyword);
// The query as the user is shown it, values in quotes.
QString ShownCount(const StoredQuery& q);

// The records of the numbers (whole numbers as stored; other texts match none).
StoredQuery ByNumbers(const QStringList& numbers);

// What a list read of a stored record's two rows (FormEdit::Table::MarcSearchRows, IsoRecords): the
// state a delete of the record compares. A row the list found no part of is read as not there.
struct Listed {
  FormEdit::Loaded search;  // MARCSCH
  FormEdit::Loaded record;  // MARCFILE
};
using ListedRecords = QHash<QString, Listed>;  // by number

int CountStored(SqlConnection& db, const StoredQuery& q);
// No, ISBN, complete mark, title, author, publisher, year, registration and edit dates, by number;
// `listed` gets what was read of each record.
Rows Stored(SqlConnection& db, const StoredQuery& q, ListedRecords* listed = nullptr);
// The stored records of an ISBN and its twin (the held row in hand), by the key the search rows keep of each
// stored ISBN (ISBNKEY), however it was stored; so ByIsbn with the look-up keys of a list.
Rows Matching(SqlConnection& db, const QString& isbn, ListedRecords* listed = nullptr);

// The stored record in tagged text form; AppError when there is none. `read` gets the state read
// (MarcText::VersionOf of the stored bytes).
QString StoredRecordText(SqlConnection& db, qint64 no, QString* read = nullptr);
// Rewrites the record and the edit date, with `complete` the complete mark too, in one transaction, only
// over the state `read` (empty: whatever is stored): when another station changed the record since, ask
// decides (no: Declined, nothing changes). AppError when the record is gone.
MarcText::Written UpdateStored(SqlConnection& db, qint64 no, const RecordDoor::Admitted& record, const QDate& today,
                               bool complete = false, const QString& read = {}, const MarcText::AskOverwrite& ask = {});
// What a delete by numbers did.
struct Deleted {
  int deleted = 0;        // records of which a row went
  QStringList declined;   // numbers changed since they were listed, kept on the clerk's 아니오
  QStringList gone;       // numbers listed whose record another station deleted meanwhile
  QString goneText;       // naming those
};
// Deletes the records of the numbers from both tables, each record's two rows in one transaction and only
// over what `listed` holds of it: a record changed since is asked about (one question for all of them,
// 아니오 ready; 아니오 deletes none of them). A number the list never showed is deleted as it stands when
// the delete reads it, since the clerk saw nothing of it; one stored in neither table, or a text that is
// no number, deletes nothing.
Deleted DeleteStored(SqlConnection& db, const QStringList& numbers, const ListedRecords& listed,
                     const FormEdit::Ask& ask);

}  // namespace CreateMarc
