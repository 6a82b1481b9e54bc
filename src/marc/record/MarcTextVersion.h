#pragma once
// Which state of a stored record a window read, and the update that writes over that state only: a
// clerk who edits a record another station stored meanwhile is asked before that change is lost.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

#include "platform/SqlConnection.h"

namespace MarcText {

// The state of a stored record: the MD5 of its MARCFILE bytes (NULL as none), in hex; what the server's
// MD5(COALESCE(MARCFILE, '')) gives for the same bytes.
QString VersionOf(const QByteArray& stored);
// Of a record text as the writers store it (UTF-8).
QString VersionOfText(const QString& record);

// The state of each of these stored records (keys that are none are left out).
QHash<qint64, QString> StoredVersions(SqlConnection& db, const QList<qint64>& keys);

// Asked, with 아니오 ready, when the stored record changed since the window read it; where names the row.
QString ChangedMeanwhileText(const QString& where);

// One update of a stored record: "update MARCTEXT set ..." with its values, and the condition that picks
// the record (" where ...") with its own values.
struct RecordUpdate {
  QString set;
  Binds setBinds;
  QString where;
  Binds whereBinds;
};

struct Columns;
// Adds the columns the table keeps beside the record (ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR) to
// the update, so that they follow the record it writes, as every other writer of the table keeps them.
void SetColumnsOf(RecordUpdate& update, const Columns& columns);

enum class Written { Stored, Declined };
// Asks the clerk (아니오 ready) whether to write over another station's change; none: never.
using AskOverwrite = std::function<bool(const QString&)>;
// The question in a box (Dialogs), as the windows ask it.
AskOverwrite AskTheClerk();

// Runs the update only over the state `read` (in the same statement, so that no other station's write
// comes between the look and the write); an empty `read` (the state is not known) updates whatever is
// stored. When the record is there in another state, ask(ChangedMeanwhileText(where)) decides: no leaves
// it (Declined), yes writes over the state just seen (and asks again should it change once more).
// Throws AppError(missingText) when no record matches the condition, SqlError when the database refuses.
Written UpdateOverRead(SqlConnection& db, const RecordUpdate& update, const QString& read, const QString& where,
                       const QString& missingText, const AskOverwrite& ask);

}  // namespace MarcText
