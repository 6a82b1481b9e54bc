#pragma once
// The statements of the sources that write over a stored row, read statement by statement (as
// OfficeStatements reads them) and judged against the form-edit declaration (app/FormEdit): each is made by
// the declaration's own routine, which compares in the statement itself what the window showed; or is a
// record text written by the record door, which writes only over the state its writer read; or is declared
// in FormEdit::UnshownWrites as putting back nothing a window showed.
#include <QJsonArray>
#include <QList>
#include <set>
#include <vector>

#include "OfficeStatements.h"
#include "app/FormEdit.h"

namespace WriteStatements {

// Each statement that writes over a stored row (update, delete, replace, an insert that updates the row of
// its key, truncate, a load that replaces, a call of a procedure that writes one, a table model) and is
// none of the above; a write whose table, or whose procedure, cannot be read is one, and so is every
// statement sent whose text is made in a way the reader does not follow (a stream, a macro with parameters,
// an edit in place other than appending or replacing a literal). An entry of the unshown writes declares
// the one statement of its function and table that is its statement whole (table, columns and conditions;
// blanks and letter case aside, quoted texts as they stand): a statement widened in place is refused, named
// with the entry and where the two differ, and so is the entry's statement written twice (in its function,
// or in another of the same name). used, when given, receives the index of each unshown entry that left a
// statement out.
std::vector<OfficeStatements::Problem> Problems(const QJsonArray& statements, const QList<FormEdit::Unshown>& unshown,
                                                std::set<qsizetype>* used = nullptr);

}  // namespace WriteStatements
