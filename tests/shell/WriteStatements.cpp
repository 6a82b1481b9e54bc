#include "WriteStatements.h"

#include <QJsonObject>
#include <QStringList>

namespace WriteStatements {

namespace {

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Where the declaration makes its statement: the table, its columns and its comparison come from the rule.
const QString kDeclarationFile = QStringLiteral("src/app/FormEdit.cpp");
const QString kDeclarationRoutine = QStringLiteral("FormEdit::WriteOnce");
// The record door writes a record's text only over the state its writer read.
const QString kDoorFile = QStringLiteral("src/marc/record/RecordDoor.cpp");
const QStringList kRecordTables{QStringLiteral("MARCTEXT"), QStringLiteral("MARCFILE")};

// The routines that write the table their caller names (the reader's GENERIC): those that insert new rows,
// and the one that updates through the declaration (AdminShared::UpdateByNo calls FormEdit::Update; a
// statement of its own would be judged where it stands).
const QStringList kInserting{QStringLiteral("KeyedInserter"), QStringLiteral("insertWithNextKey"),
                             QStringLiteral("insertRows"), QStringLiteral("InsertWithNextNo"),
                             QStringLiteral("StoreInChunks")};
const QStringList kThroughTheDeclaration{QStringLiteral("UpdateByNo")};

// Whether a table of a statement has a stored row written over (or taken away). A plain insert adds a new
// row and puts back nothing a window showed, and so does a load of a file that does not replace rows; a
// table an insert copies from is only read.
bool Overwrites(const QJsonObject& table) {
  const QString role = table.value(QStringLiteral("role")).toString();
  if (role == u"update" || role == u"delete" || role == u"replace" || role == u"truncate" || role == u"call")
    return true;
  return (role == u"insert" || role == u"load") && table.value(QStringLiteral("upsert")).toBool();
}

}  // namespace

std::vector<OfficeStatements::Problem> Problems(const QJsonArray& statements, const QList<FormEdit::Unshown>& unshown,
                                                std::set<qsizetype>* used) {
  std::vector<OfficeStatements::Problem> problems;
  // The writes an entry of the unshown writes may declare, judged once every statement has been read.
  struct Write {
    OfficeStatements::Problem at;  // where it stands, what is said if nothing declares it
    QString sender, table, sql;
    QString place;                 // the statement it is a variant of
    QString placeViaSender;        // the same, where an entry names the routine that sends it
  };
  std::vector<Write> writes;
  for (const QJsonValue& sv : statements) {
    const QJsonObject st = sv.toObject();
    const QString file = st.value(QStringLiteral("file")).toString();
    const QString function = st.value(QStringLiteral("function")).toString();
    auto refuse = [&](int line, const QString& what) { problems.push_back({file, line, function, what}); };
    for (const QJsonValue& tv : st.value(QStringLiteral("texts")).toArray()) {
      const QJsonObject text = tv.toObject();
      // A part of a statement is judged in the statement it is sent in.
      const QString sink = text.value(QStringLiteral("sink")).toString();
      if (sink.isEmpty() && text.value(QStringLiteral("covered")).toBool()) continue;
      const int line = text.value(QStringLiteral("line")).toInt();
      const QJsonObject sender = text.value(QStringLiteral("sender")).toObject();
      const QString sentIn = sender.isEmpty() ? file : sender.value(QStringLiteral("file")).toString();
      const QString sentBy = sender.isEmpty() ? function : sender.value(QStringLiteral("function")).toString();
      QStringList shown;
      for (const QJsonValue& vv : text.value(QStringLiteral("variants")).toArray())
        shown << vv.toObject().value(QStringLiteral("sql")).toString().simplified();
      const QString place = QStringLiteral("%1:%2:%3").arg(file).arg(line).arg(function);
      const QString placeViaSender = sender.isEmpty() ? place : sentIn + u':' + sentBy + u':' + shown.join(u'|');
      for (const QJsonValue& vv : text.value(QStringLiteral("variants")).toArray()) {
        const QJsonObject variant = vv.toObject();
        const QString sql = variant.value(QStringLiteral("sql")).toString().simplified();
        const QJsonArray unread = variant.value(QStringLiteral("unread")).toArray();
        if (!sink.isEmpty() && !unread.isEmpty()) {
          // A statement built in a way the reader does not follow may write any table.
          QStringList ways;
          for (const QJsonValue& w : unread) ways << w.toString();
          refuse(line, QStringLiteral("sends a statement made by %1, which cannot be read: %2")
                           .arg(ways.join(QStringLiteral(", ")), sql));
          continue;
        }
        for (const QJsonValue& xv : variant.value(QStringLiteral("tables")).toArray()) {
          const QJsonObject t = xv.toObject();
          if (!Overwrites(t)) continue;
          if (sentIn == kDeclarationFile && sentBy == kDeclarationRoutine) continue;
          const QString name = t.value(QStringLiteral("name")).toString();
          if (t.value(QStringLiteral("hole")).toBool()) {
            refuse(line,
                   QStringLiteral("writes over rows of a table (or through a procedure) made at run time: ") + sql);
            continue;
          }
          if (sentIn == kDoorFile && kRecordTables.contains(name, Qt::CaseInsensitive)) continue;
          const QString procedure = t.value(QStringLiteral("procedure")).toString();
          writes.push_back(
              {{file, line, function,
                QStringLiteral("writes over rows of %1%2 without the declaration, and FormEdit::UnshownWrites "
                               "does not name it: %3")
                    .arg(name, procedure.isEmpty() ? QString() : QStringLiteral(" (in the procedure %1)").arg(procedure),
                         sql)},
               sender.isEmpty() ? QString() : sentBy, name, sql, place, placeViaSender});
        }
      }
    }
    for (const QJsonValue& cv : st.value(QStringLiteral("calls")).toArray()) {
      const QJsonObject call = cv.toObject();
      const QString routine = call.value(QStringLiteral("routine")).toString();
      const int line = call.value(QStringLiteral("line")).toInt();
      if (kInserting.contains(routine) || kThroughTheDeclaration.contains(routine)) continue;
      if (routine == u"setTable") {
        if (!call.value(QStringLiteral("model")).toBool()) continue;
        // A table model writes back what its grid shows by the row's key, comparing nothing. It sends no
        // statement of its own: an entry names it by "setTable".
        for (const QJsonValue& tv : call.value(QStringLiteral("tables")).toArray()) {
          if (tv.isString()) {
            bool declared = false;
            for (qsizetype i = 0; i < unshown.size() && !declared; ++i)
              if (unshown[i].function == function && Same(unshown[i].table, tv.toString()) &&
                  Same(unshown[i].statement.simplified(), QStringLiteral("setTable"))) {
                declared = true;
                if (used) used->insert(i);
              }
            if (declared) continue;
          }
          refuse(line, QStringLiteral("sets a table model on %1: it writes back the rows it shows, comparing nothing")
                           .arg(tv.isString() ? tv.toString() : call.value(QStringLiteral("what")).toString()));
        }
        continue;
      }
      refuse(line, QStringLiteral("hands %1 to %2, which may write over its rows")
                       .arg(call.value(QStringLiteral("what")).toString(), routine));
    }
  }

  // Each write is named by the entry of its function (or of the routine that sends it) and table whose
  // statement its text begins with, the longest where several do.
  std::vector<qsizetype> namedBy(writes.size(), -1);
  std::vector<std::set<QString>> places(unshown.size());
  for (size_t w = 0; w < writes.size(); ++w) {
    const Write& x = writes[w];
    qsizetype best = -1;
    bool viaSender = false;
    for (qsizetype i = 0; i < unshown.size(); ++i) {
      const FormEdit::Unshown& u = unshown[i];
      const QString statement = u.statement.simplified();
      const bool byFunction = u.function == x.at.function, bySender = !x.sender.isEmpty() && u.function == x.sender;
      if ((!byFunction && !bySender) || !Same(u.table, x.table) || statement.isEmpty() ||
          !x.sql.startsWith(statement, Qt::CaseInsensitive))
        continue;
      if (best < 0 || statement.size() > unshown[best].statement.simplified().size()) {
        best = i;
        viaSender = !byFunction;
      }
    }
    namedBy[w] = best;
    if (best >= 0) places[best].insert(viaSender ? x.placeViaSender : x.place);
  }
  for (size_t w = 0; w < writes.size(); ++w) {
    OfficeStatements::Problem p = writes[w].at;
    const qsizetype i = namedBy[w];
    if (i >= 0 && places[i].size() == 1) {
      if (used) used->insert(i);
      continue;
    }
    if (i >= 0)
      p.what = QStringLiteral("FormEdit::UnshownWrites names it (%1, \"%2\"), and %3 other statements alike: each "
                              "entry names one statement: %4")
                   .arg(unshown[i].function, unshown[i].statement)
                   .arg(places[i].size() - 1)
                   .arg(writes[w].sql);
    problems.push_back(p);
  }
  std::vector<OfficeStatements::Problem> once;
  std::set<QString> seen;
  for (const OfficeStatements::Problem& p : problems)
    if (seen.insert(OfficeStatements::Text(p)).second) once.push_back(p);
  return once;
}

}  // namespace WriteStatements
