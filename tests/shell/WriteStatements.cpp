#include "WriteStatements.h"

#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <map>
#include <utility>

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

// One word of a statement as compared: a quoted text as it stands, anything else in lower case; blanks
// between words are no part of it. from and to place it in the text it was read from.
struct Word {
  QString compared;
  qsizetype from = 0, to = 0;
};

bool InWord(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u':' || c == u'$' || c == u'@' || c == u'.'; }

// The words of a statement, as the reader spells it (a hole of the sources as one word: «...»).
QList<Word> Words(const QString& sql) {
  QList<Word> words;
  qsizetype i = 0;
  const qsizetype n = sql.size();
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    qsizetype j = i + 1;
    bool asItStands = false;
    if (c == u'\'' || c == u'"' || c == u'`') {
      // To the closing quote (a doubled or escaped one stays inside).
      while (j < n) {
        if (sql[j] == u'\\' && j + 1 < n) {
          j += 2;
          continue;
        }
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      asItStands = c != u'`';
    } else if (c == QChar(0x00AB)) {
      while (j < n && sql[j - 1] != QChar(0x00BB)) ++j;
    } else if (InWord(c)) {
      while (j < n && InWord(sql[j])) ++j;
    }
    const QString word = sql.mid(i, j - i);
    words.push_back({asItStands ? word : word.toLower(), i, j});
    i = j;
  }
  return words;
}

bool SameWords(const QList<Word>& a, const QList<Word>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i].compared != b[i].compared) return false;
  return true;
}

// How far two statements agree: the words they share at the start, and at the end after those.
std::pair<qsizetype, qsizetype> Agreement(const QList<Word>& a, const QList<Word>& b) {
  qsizetype head = 0;
  while (head < a.size() && head < b.size() && a[head].compared == b[head].compared) ++head;
  qsizetype tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail].compared == b[b.size() - 1 - tail].compared)
    ++tail;
  return {head, tail};
}

// The text of words [from, to) as the statement spells them; empty for none.
QString Spelled(const QString& text, const QList<Word>& words, qsizetype from, qsizetype to) {
  if (from >= to) return {};
  return text.mid(words[from].from, words[to - 1].to - words[from].from);
}

// Where a statement differs from an entry's: what it has in place of what the entry has, and after what.
QString Difference(const QString& sql, const QString& entry) {
  const QList<Word> a = Words(sql), b = Words(entry);
  auto [head, tail] = Agreement(a, b);
  // Words one of them adds are said from where they begin: ", b" after "a", not "b ," after "a ,".
  const QList<Word>& longer = a.size() > b.size() ? a : b;
  if (std::min(a.size(), b.size()) == head + tail) {
    while (head > 0 && longer[head - 1].compared == longer[longer.size() - tail - 1].compared) {
      --head;
      ++tail;
    }
  }
  const QString has = Spelled(sql, a, head, a.size() - tail);
  const QString instead = Spelled(entry, b, head, b.size() - tail);
  const QString where = head > 0 ? QStringLiteral(" (after \"%1\")").arg(Spelled(sql, a, head - 1, head))
                                 : QStringLiteral(" (at the start)");
  if (instead.isEmpty()) return QStringLiteral("the statement has \"%1\" where the entry has nothing%2").arg(has, where);
  if (has.isEmpty()) return QStringLiteral("the statement lacks the entry's \"%1\"%2").arg(instead, where);
  return QStringLiteral("the statement has \"%1\" where the entry has \"%2\"%3").arg(has, instead, where);
}

}  // namespace

std::vector<OfficeStatements::Problem> Problems(const QJsonArray& statements, const QList<FormEdit::Unshown>& unshown,
                                                std::set<qsizetype>* used) {
  std::vector<OfficeStatements::Problem> problems;
  // The writes an entry of the unshown writes may declare, judged once every statement has been read.
  struct Write {
    OfficeStatements::Problem at;  // where it stands, what is said if nothing declares it
    QString sender, table, sql;
    QString procedure;             // the stored procedure it writes in, if any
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
      const bool cut = text.value(QStringLiteral("cut")).toBool();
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
          if (cut) {
            refuse(line, QStringLiteral("writes over rows of %1 in more ways than the reader follows (its variants "
                                        "were cut short): %2")
                             .arg(name, sql));
            continue;
          }
          writes.push_back({{file, line, function, {}},
                            sender.isEmpty() ? QString() : sentBy,
                            name,
                            sql,
                            t.value(QStringLiteral("procedure")).toString(),
                            place,
                            placeViaSender});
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

  // Each write is named by the entry of its function (or of the routine that sends it) and table that holds
  // the same statement, whole: its table, columns and conditions, blanks and letter case aside.
  std::vector<QList<Word>> entryWords;
  for (const FormEdit::Unshown& u : unshown) entryWords.push_back(Words(u.statement));
  std::vector<qsizetype> namedBy(writes.size(), -1);
  // The places each entry names, each with how it is said (file and line).
  std::vector<std::map<QString, QString>> places(unshown.size());
  for (size_t w = 0; w < writes.size(); ++w) {
    const Write& x = writes[w];
    const QList<Word> words = Words(x.sql);
    qsizetype near = -1;
    std::pair<qsizetype, qsizetype> nearest{-1, -1};
    for (qsizetype i = 0; i < unshown.size(); ++i) {
      const FormEdit::Unshown& u = unshown[i];
      const bool byFunction = u.function == x.at.function, bySender = !x.sender.isEmpty() && u.function == x.sender;
      if ((!byFunction && !bySender) || !Same(u.table, x.table) || entryWords[i].isEmpty()) continue;
      if (SameWords(words, entryWords[i])) {
        namedBy[w] = i;
        places[i].emplace(byFunction ? x.place : x.placeViaSender,
                          QStringLiteral("%1:%2").arg(x.at.file).arg(x.at.line));
        break;
      }
      const auto agreed = Agreement(words, entryWords[i]);
      if (agreed.first + agreed.second > nearest.first + nearest.second) {
        near = i;
        nearest = agreed;
      }
    }
    if (namedBy[w] >= 0) continue;
    // Not named: said with the entry of its function and table nearest to it, and where the two differ.
    OfficeStatements::Problem p = x.at;
    const QString in = x.procedure.isEmpty() ? QString() : QStringLiteral(" (in the procedure %1)").arg(x.procedure);
    if (near < 0)
      p.what = QStringLiteral("writes over rows of %1%2 without the declaration, and FormEdit::UnshownWrites does "
                              "not name it: %3")
                   .arg(x.table, in, x.sql);
    else
      p.what = QStringLiteral("writes over rows of %1%2 without the declaration, and the entry of "
                              "FormEdit::UnshownWrites for %3 and %4 declares another statement, \"%5\": %6: %7")
                   .arg(x.table, in, unshown[near].function, unshown[near].table, unshown[near].statement,
                        Difference(x.sql, unshown[near].statement), x.sql);
    problems.push_back(p);
  }
  // An entry declares one statement, written once: the same statement written again (in its function, or
  // in another of the same name) is declared by none.
  for (size_t w = 0; w < writes.size(); ++w) {
    const qsizetype i = namedBy[w];
    if (i < 0) continue;
    if (places[i].size() == 1) {
      if (used) used->insert(i);
      continue;
    }
    OfficeStatements::Problem p = writes[w].at;
    QStringList where;
    for (const auto& [place, said] : places[i])
      if (!where.contains(said)) where << said;
    p.what = QStringLiteral("the entry of FormEdit::UnshownWrites for %1 and %2 (\"%3\") names this statement and %4 "
                            "more alike (%5): an entry declares one statement, written once: %6")
                 .arg(unshown[i].function, unshown[i].table, unshown[i].statement)
                 .arg(places[i].size() - 1)
                 .arg(where.join(QStringLiteral(", ")), writes[w].sql);
    problems.push_back(p);
  }
  std::vector<OfficeStatements::Problem> once;
  std::set<QString> seen;
  for (const OfficeStatements::Problem& p : problems)
    if (seen.insert(OfficeStatements::Text(p)).second) once.push_back(p);
  return once;
}

}  // namespace WriteStatements
