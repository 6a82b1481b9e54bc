#pragma once
// Which state of a stored record a window read: a clerk who edits a record another station stored
// meanwhile is asked before that change is lost (RecordDoor writes only over the state read).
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

// What became of a write over the state read.
enum class Written { Stored, Declined };
// Asks the clerk (아니오 ready) whether to write over another station's change; none: never.
using AskOverwrite = std::function<bool(const QString&)>;
// The question in a box (Dialogs), as the windows ask it.
AskOverwrite AskTheClerk();

}  // namespace MarcText
