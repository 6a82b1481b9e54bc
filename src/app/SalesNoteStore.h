#pragma once
// The sales notes about offices (FOLIOARK_USER_HISTORY).
#include <QList>
#include <optional>

#include "app/AdminShared.h"
#include "app/FormEdit.h"
#include "app/SameRow.h"

namespace SalesNoteStore {

// List columns.
enum Column { kNo, kOfficeDept, kInsDate, kHistory, kEditDate, kOfficeCode, kColumnCount };
const QStringList& Titles();
// Search fields and orders, in their combos' order.
const QStringList& SearchFields();
const QStringList& Orders();

// The notes of one office, or of every office when the code is blank, newest first; with loaded, each note
// as listed (what an edit of it writes over), by its number.
Rows NotesOf(SqlConnection& db, const QString& officeCode, FormEdit::LoadedRows* loaded = nullptr);
// Every office's notes whose name (field 0) or text (field 1) contains the keyword (none when it is
// blank), in the chosen order (index into Orders(); none chosen: newest first).
Rows Search(SqlConnection& db, int field, const QString& keyword, int order, FormEdit::LoadedRows* loaded = nullptr);

// One note as the list shows it, by its number, with its state as listed (loaded); empty when there is none.
std::optional<Row> NoteRow(SqlConnection& db, const QString& no, FormEdit::Loaded* loaded = nullptr);

// Whether notes of the office hold exactly this text (SameRow::Table::SalesNotes; a note filed again is
// asked about first), the note `self` (its number: the note being edited) left out. A text of blanks only
// cannot be looked for.
SameRow::Found SameNotes(SqlConnection& db, const QString& officeCode, const QString& text, const QString& self = {});
// Adds a note registered now; the text is kept exactly as typed. Returns the key the server gave.
// sameSeen false (the clerk was told the office holds no note of this text): the note is filed in the
// office's turn and refused (StoredMeanwhileText) when another station filed one meanwhile.
qint64 Add(SqlConnection& db, const QString& officeDept, const QString& officeCode, const QString& text,
           std::optional<bool> sameSeen = std::nullopt);
// Replaces a note's text and stamps its edit time, only over the note as it was loaded (FormEdit::Save:
// another station's change since is asked about, ask); throws AppError when no note has the number.
// sameSeen as for Add, over the notes of officeCode.
FormEdit::Written Edit(SqlConnection& db, const QString& no, const QString& text, FormEdit::Loaded& loaded,
                       const FormEdit::Ask& ask = {}, const QString& officeCode = {},
                       std::optional<bool> sameSeen = std::nullopt);
QString StoredMeanwhileText();
// Deletes the note, only over the note as the window showed it (listed: as its memo loaded it;
// FormEdit::Save: another station's change since is asked about, ask). Throws AppError when no note has the number
// (FormEdit::GoneBeforeDeleteText).
FormEdit::Written Remove(SqlConnection& db, const QString& no, FormEdit::Loaded& listed, const FormEdit::Ask& ask = {});
// An edit (or, `remove`, a delete) after this window deleted the note itself: "수정할 영업 메모이(가) 없습니다:
// NO 5 「한빛서점」. 이 자리에서 삭제했습니다. 아무것도 저장하지 않았습니다.".
QString DeletedHereText(const FormEdit::Loaded& note, bool remove);
// The question before a delete of the note a memo shows (loaded, with its text as stored) while the list's
// current row is another note or none.
QString DeleteShownNoteQuestion(const FormEdit::Loaded& note, const QString& text);

}  // namespace SalesNoteStore
