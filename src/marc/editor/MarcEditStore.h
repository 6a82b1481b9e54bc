#pragma once
// What the MARC editors read and write in the database: the update of an edited record, the store of a
// new record, and the DDC/LC/subject look-up.
#include <QDateTime>
#include <functional>
#include <QString>
#include <QStringList>

#include "marc/editor/MarcEditLogic.h"
#include "marc/record/MarcTextVersion.h"
#include "marc/record/RecordDoor.h"
#include "platform/Rows.h"

class SqlConnection;
struct TLoginContext;

namespace MarcEdit {

// The question asked (아니오 ready) before an edit of a stored record (where names it) gives it an ISBN that
// other stored records (their keys) hold already.
QString IsbnOfOthersText(const QString& where, const QString& isbn, const QStringList& others);
// Writes an edit of a stored record as RecordDoor::UpdateRecord does. When the write would change the
// record's stored ISBN to one that other stored records hold (SameRow::Table::Records, of every office),
// ask decides first, naming them (IsbnOfOthersText): no, or no ask, stores nothing (Declined). They are
// looked up again under the lock every writer of MARCTEXT numbers its keys under, right before the write:
// one stored since the question is asked about before anything is written.
MarcText::Written UpdateAskingIsbn(SqlConnection& db, const RecordDoor::Admitted& record, RecordDoor::Update u);

// Writes the edited record over the row with that number, when the row belongs to the login office or to
// the maker's office, and only over the state `read` of it that the editor's row was read in (empty: not
// known, whatever is stored; readFromCopy: kept with a copy in a list or a project); when another station
// changed it meanwhile, ask decides, as it does before the record takes another record's ISBN
// (UpdateAskingIsbn); a change the window that opened the editor stored itself is named by storedBy
// (RecordDoor::Update::storedBy). Returns whether it was stored, and the state it stored in storedVersion;
// throws AppError when no such row is there, or it is another office's (RecordDoor::OtherOfficeText).
bool UpdateEditedRecord(SqlConnection& db, const TLoginContext& login, qint64 no, const QString& record,
                        const QString& gubun, const QDateTime& now, const QString& read = {},
                        const MarcText::AskOverwrite& ask = {}, bool readFromCopy = false,
                        const std::function<QString(const QString&)>& storedBy = {}, QString* storedVersion = nullptr);

// The columns a new record is stored with.
struct NewRecordRow {
  QString isbn;  // 020 ▼a, a ten-character one in its 13-digit form
  QString title, titleKey, author, publisher, pubyear;
  RecordKind kind = kKormarc;
  QString record;
};
NewRecordRow NewRecordRowOf(const QString& record, RecordKind kind);
// A ten-character ISBN that has no 13-digit form comes out as "0": no ISBN to store a record under.
bool IsUnusableIsbn(const NewRecordRow& row);

// The stored records of an ISBN: those under its key or the key's twin (IsbnLookupKeys), however it was
// written; none for a text that holds no number.
int CountByIsbn(SqlConnection& db, const QString& isbn);
// A new row of the login office, numbered largest plus one; returns its number. The records of its ISBN
// are counted again under the lock every writer of MARCTEXT numbers its keys under: when one was stored
// meanwhile (by another station), nothing is stored and 0 is returned.
qint64 InsertNewRecord(SqlConnection& db, const TLoginContext& login, const NewRecordRow& row, const QDateTime& now);
// Writes the record over the login office's rows of its ISBN (and those of no office); throws AppError
// when there is none any more, naming another office's rows when only those hold the ISBN.
void UpdateByIsbn(SqlConnection& db, const TLoginContext& login, const NewRecordRow& row, const QDateTime& now);

// The look-up panel: its grid columns and the column searched.
enum PanelColumn { kPanelNo = 0, kPanelDdc = 1, kPanelLc = 2, kPanelSubject = 3, kPanelColumnCount = 4 };
const QStringList& PanelTitles();
enum class PanelSearch { Ddc = 0, Lc = 1, Subject = 2 };
// Rows of CONVERT_DDC_LC whose DDC or LC begins with the text, or whose subject contains it; typed "%"
// and "_" act as wildcards. Columns in the grid's order.
Rows SearchDdcLc(SqlConnection& db, PanelSearch by, const QString& text);

}  // namespace MarcEdit
