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
// none of the above; a write whose table, or whose procedure, cannot be read is one. used, when given,
// receives the index of each unshown entry that left a statement out.
std::vector<OfficeStatements::Problem> Problems(const QJsonArray& statements, const QList<FormEdit::Unshown>& unshown,
                                                std::set<qsizetype>* used = nullptr);

}  // namespace WriteStatements
