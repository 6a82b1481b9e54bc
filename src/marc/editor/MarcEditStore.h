#pragma once
// What the MARC editors read and write in the database: the update of an edited record, the store of a
// new record, and the DDC/LC/subject look-up.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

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

// Writes the edited record over the row with that number, when the row belongs to the login office (or to
// none), and only over the state `read` of it that the editor's row was read in (empty: not
// known, whatever is stored; readFromCopy: kept with a copy in a list or a project); when another station
// changed it meanwhile, ask decides, as it does before the record takes another record's ISBN
// (UpdateAskingIsbn); a change the window that opened the editor stored itself is named by storedBy
// (RecordDoor::Update::storedBy). Returns whether it was stored, the state it stored in storedVersion and
// the ISBN the record is stored under now in storedIsbn; throws AppError when no such row is there, or it is
// another office's, the maker's too (RecordDoor::OtherOfficeText).
bool UpdateEditedRecord(SqlConnection& db, const TLoginContext& login, qint64 no, const QString& record,
                        const QString& gubun, const QDateTime& now, const QString& read = {},
                        const MarcText::AskOverwrite& ask = {}, bool readFromCopy = false,
                        const std::function<QString(const QString&)>& storedBy = {}, QString* storedVersion = nullptr,
                        QString* storedIsbn = nullptr);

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
// A stored record of an ISBN, as the new-record form names it before it replaces it.
struct RecordOfIsbn {
  qint64 no = 0;
  QString title;     // TITLE as stored
  QString office;    // COMPANY
  QString version;   // the state it is in (MarcText::VersionOf)
  bool own = false;  // a record the login office may replace: its own or one of no office
};
// The stored records of an ISBN (under its key or the key's twin, as CountByIsbn counts them), of every
// office, in the order of their numbers.
QList<RecordOfIsbn> RecordsOfIsbn(SqlConnection& db, const TLoginContext& login, const QString& isbn);
// The question asked (아니오 ready) before the new record replaces the stored records of its ISBN (`now`, as
// just read): the form's own sentence, then each record it would replace by number and title, one that is
// not among `seen` (read when the save began) or not in the state read then named as changed or stored
// elsewhere since, and the other offices' records, which it leaves alone.
QString ReplaceQuestionText(const QList<RecordOfIsbn>& now, const QList<RecordOfIsbn>& seen);
// The refusal when only other offices' records hold the ISBN.
QString OthersOnlyText(const QString& isbn, const QList<RecordOfIsbn>& others);
// What became of the records the question named.
struct Replaced {
  QList<RecordOfIsbn> done;     // replaced
  QList<RecordOfIsbn> kept;     // left as they were: changed elsewhere since and the clerk said no, or gone
  QList<RecordOfIsbn> arrived;  // the office's records of the ISBN stored elsewhere after the question, untouched
};
// Replaces each of the office's records among `named` with the new record, only over the state it was named
// in (in the same statement); one another station changed since is asked about by ask (RecordDoor's
// question, naming it by number and title; no, or no ask: kept). NO, REGDATE and COMPANY stay.
Replaced ReplaceRecordsOfIsbn(SqlConnection& db, const TLoginContext& login, const NewRecordRow& row,
                              const QList<RecordOfIsbn>& named, const QDateTime& now,
                              const MarcText::AskOverwrite& ask = {});
// "업데이트완료" when every named record was replaced and none arrived; else what was and was not replaced.
QString ReplacedText(const Replaced& r);

// The look-up panel: its grid columns and the column searched.
enum PanelColumn { kPanelNo = 0, kPanelDdc = 1, kPanelLc = 2, kPanelSubject = 3, kPanelColumnCount = 4 };
const QStringList& PanelTitles();
enum class PanelSearch { Ddc = 0, Lc = 1, Subject = 2 };
// Rows of CONVERT_DDC_LC whose DDC or LC begins with the text, or whose subject contains it; typed "%"
// and "_" act as wildcards. Columns in the grid's order.
Rows SearchDdcLc(SqlConnection& db, PanelSearch by, const QString& text);

}  // namespace MarcEdit
