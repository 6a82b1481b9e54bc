#pragma once
#include <QList>
#include <QString>

namespace FormEdit {

// A write of a stored row that puts back nothing a window showed, so compares nothing: a relative change
// (stock = stock - 1), a change conditioned in its own statement on the state before it (a receipt of a
// line still open), a mark the program keeps itself (a last login, a program's version). Named by the
// function that holds the statement, as the sources name it ("Stock::ReleaseOneCopy"), or by the routine
// that sends it when it is handed to one, the table, and the statement itself, whole, as the sources join it
// ("update VorevAro set stock = stock - 1 where idx = :IDX «OfficeTables::WriteCondition(VorevAro)»": a part
// made at run time as «what makes it»; blanks and letter case aside; each variant of a statement built in
// branches is an entry of its own; a table model, which sends no statement of its own, is named "setTable").
// Each entry names one statement of the sources, written once: the statement widened, another write in the
// function, or the same statement in another function of its name, is not declared by it. A write that still
// puts back what a window showed stands here too until its window goes through the declaration, its why
// saying so.
struct Unshown {
  QString function;
  QString table;
  QString why;
  QString statement;
};
const QList<Unshown>& UnshownWrites();

}  // namespace FormEdit
