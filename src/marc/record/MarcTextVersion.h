#pragma once
// Which state of a stored record a window read: a clerk who edits a record another station stored
// meanwhile is asked before that change is lost (RecordDoor writes only over the state read).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class SqlConnection;

namespace MarcText {

// The state of a stored record: the MD5 of its MARCFILE bytes (NULL as none), in hex; what the server's
// MD5(COALESCE(MARCFILE, '')) gives for the same bytes.
QString VersionOf(const QByteArray& stored);
// Of a record text as the writers store it (UTF-8).
QString VersionOfText(const QString& record);

// The states copies kept without one (rows of a named list or a project saved by an earlier version) are
// taken in: each copy (texts[i] of stored record keys[i]) is read as taken in its own text. Where the stored
// record is that text but for the blanks and line breaks a copy's table cuts from its ends, that is the
// stored record's state (nothing changed it since); otherwise the state of the copy's text, which no stored
// record is in, so that a store from the copy asks first.
QStringList VersionsOfCopies(SqlConnection& db, const QList<qint64>& keys, const QStringList& texts);

// Asked, with 아니오 ready, when the stored record changed since the window read it; where names the row.
QString ChangedMeanwhileText(const QString& where);
// The same for a row holding a copy kept in a named list or a project: the record changed since the copy
// was saved, which may be by an apply from the copy itself.
QString CopyChangedText(const QString& where);
// The same when the change now stored was stored by the asking window itself: `by` names where ("이 창의
// 1행", "마크수정 창", "마크다운로드 창의 1행").
QString ChangedHereText(const QString& where, const QString& by);

// What became of a write over the state read.
enum class Written { Stored, Declined };
// Asks the clerk (아니오 ready) whether to write over another station's change; none: never.
using AskOverwrite = std::function<bool(const QString&)>;
// The question in a box (Dialogs), as the windows ask it.
AskOverwrite AskTheClerk();

}  // namespace MarcText
