#pragma once
// The account table USER_INFO_C as the account console searches, loads and writes it.
#include <QList>
#include <optional>

#include "app/AdminShared.h"
#include "app/FormEdit.h"

namespace AccountStore {

// The columns the console writes, in statement order (LASTLOGIN and LASTLOGIN_D are never written).
const QStringList& WrittenColumns();

// The list's columns.
enum ListColumn { kNo, kId, kName, kOfficeDept, kRegDate, kRegDateD, kMonthlyPay, kListColumnCount };
const QStringList& ListTitles();

// Accounts whose column for the search field (index into AdminShared::SearchFields()) contains the
// keyword, ordered by office code, then registration date newest first, as list rows. The password
// is not read.
Rows Search(SqlConnection& db, int field, const QString& keyword);

// One account as a row of the list, by its key; empty when there is none.
std::optional<Row> ListRow(SqlConnection& db, const QString& no);

// One account by its key as the panel shows it; the password comes back masked. With loaded, the account
// as this read found it, which a save from the panel writes over.
std::optional<ColumnValues> Load(SqlConnection& db, const QString& no, FormEdit::Loaded* loaded = nullptr);

// The first required value missing, or a fee that is no whole number (AdminShared::FeeProblem), as its
// message; empty when the panel may be saved. A new
// account needs a password; an existing one keeps its stored password when none is typed.
QString Check(const ColumnValues& values, bool isNew);

// The refusal of an ID another account holds.
QString IdTakenText(const QString& id);
// Writes the panel over the account, only over the account as the panel loaded it (FormEdit::Save: another
// station's change since is asked about, ask); an empty password keeps the stored one. Values are trimmed.
// Throws AppError when no account has that key.
FormEdit::Written Update(SqlConnection& db, qint64 no, const ColumnValues& values, FormEdit::Loaded& loaded,
                         const FormEdit::Ask& ask = {});
// Adds the panel as a new account with the largest key plus one; returns the key. Both refuse an ID
// another account holds (IdTakenText), under the lock the keys are numbered by.
qint64 Insert(SqlConnection& db, const ColumnValues& values);

}  // namespace AccountStore
