#include "OfficeStatements.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <optional>

#include "app/OfficeTables.h"
#include "support/TestDb.h"

namespace OfficeStatements {

namespace {

QJsonObject RunReader(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          QStringList{TestDb::sourcePath(QStringLiteral("tests/tools/sql_reader.py"))} + args);
  const bool ok = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  const QByteArray out = p.readAllStandardOutput();
  EXPECT_TRUE(ok) << QString::fromUtf8(p.readAllStandardError()).toStdString();
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  return doc.object();
}

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A table as the declaration knows it: the name a condition of the declaration is asked for, the table
// whose rows its rows belong to, and the columns that name an office.
struct Declared {
  QString name;
  QString owner;
  QStringList columns;
};

std::optional<Declared> DeclaredTable(const QString& table) {
  for (const OfficeTables::Table& t : OfficeTables::All()) {
    if (!Same(t.name, table)) continue;
    Declared d{t.name, t.name, {t.officeColumn}};
    if (!t.secondColumn.isEmpty()) d.columns << t.secondColumn;
    return d;
  }
  for (const OfficeTables::OwnedThrough& t : OfficeTables::Through())
    if (Same(t.name, table)) return Declared{t.name, t.owner, {}};
  // The payments read and write the order lines through this view of them.
  if (Same(table, QStringLiteral("OrderDetailMng"))) return DeclaredTable(QStringLiteral("OrderDetailMng_2"));
  return std::nullopt;
}

bool IsExempt(const std::vector<Exempt>& exempt, const QString& file, const QString& function, const QString& table,
              std::set<size_t>* used) {
  for (size_t i = 0; i < exempt.size(); ++i) {
    const Exempt& e = exempt[i];
    if (e.file != file || e.function != function || !Same(e.table, table)) continue;
    if (used) used->insert(i);
    return true;
  }
  return false;
}

// A condition of the declaration keeps a clerk's change to the login office: the write condition, or a
// condition asked for the login office alone (the scoped ones leave the maker's office every office's rows).
bool KeepsToLoginOffice(const QJsonObject& office) {
  if (office.value(QStringLiteral("routine")).toString() == u"WriteCondition") return true;
  static const QRegularExpression loginOffice(QStringLiteral("^\\{(?:[A-Za-z_]\\w*::)*LoginOffice\\}$"));
  return loginOffice.match(office.value(QStringLiteral("scope")).toString()).hasMatch();
}

bool Writes(const QJsonObject& table) {
  const QString role = table.value(QStringLiteral("role")).toString();
  return role == u"update" || role == u"delete" || role == u"replace" || role == u"load" || role == u"truncate" ||
         role == u"call" || table.value(QStringLiteral("upsert")).toBool() ||
         table.value(QStringLiteral("copied")).toBool();
}

}  // namespace

QJsonArray ReadSources() {
  // The reading takes seconds and the sources stay as they are while the tests run.
  static const QJsonArray statements =
      RunReader({TestDb::sourcePath(QStringLiteral("src"))}).value(QStringLiteral("statements")).toArray();
  return statements;
}

std::vector<QJsonArray> ReadCases(const QJsonArray& cases) {
  QTemporaryFile list(QDir::temp().filePath(QStringLiteral("office-cases-XXXXXX.json")));
  EXPECT_TRUE(list.open());
  list.write(QJsonDocument(cases).toJson());
  list.close();
  const QJsonArray read =
      RunReader({QStringLiteral("--cases"), list.fileName(), TestDb::sourcePath(QStringLiteral("src"))})
          .value(QStringLiteral("cases"))
          .toArray();
  std::vector<QJsonArray> out;
  for (const QJsonValue& c : read) out.push_back(c.toObject().value(QStringLiteral("statements")).toArray());
  return out;
}

std::vector<Problem> Problems(const QJsonArray& statements, const std::vector<Exempt>& exempt,
                              std::set<std::pair<QString, QString>>* writes, std::set<size_t>* used) {
  std::vector<Problem> problems;
  for (const QJsonValue& sv : statements) {
    const QJsonObject st = sv.toObject();
    const QString file = st.value(QStringLiteral("file")).toString();
    const QString function = st.value(QStringLiteral("function")).toString();
    const bool generic = st.value(QStringLiteral("generic")).toBool();
    auto refuse = [&](int line, const QString& what) { problems.push_back({file, line, function, what}); };
    for (const QJsonValue& tv : st.value(QStringLiteral("texts")).toArray()) {
      const QJsonObject text = tv.toObject();
      // A part of a statement is judged in the statement it is sent in.
      if (text.value(QStringLiteral("sink")).toString().isEmpty() && text.value(QStringLiteral("covered")).toBool())
        continue;
      const int line = text.value(QStringLiteral("line")).toInt();
      const bool sent = !text.value(QStringLiteral("sink")).toString().isEmpty();
      for (const QJsonValue& vv : text.value(QStringLiteral("variants")).toArray()) {
        const QJsonObject variant = vv.toObject();
        const QString sql = variant.value(QStringLiteral("sql")).toString().simplified().left(200);
        const QJsonArray tables = variant.value(QStringLiteral("tables")).toArray();
        const QJsonArray offices = variant.value(QStringLiteral("offices")).toArray();
        const QJsonArray unread = variant.value(QStringLiteral("unread")).toArray();
        if (sent && !unread.isEmpty()) {
          // Made in a way the reader does not follow (a stream, a macro with parameters): any table, any
          // condition.
          QStringList ways;
          for (const QJsonValue& w : unread) ways << w.toString();
          refuse(line, QStringLiteral("sends a statement made by %1, which cannot be read: %2")
                           .arg(ways.join(QStringLiteral(", ")), sql));
          continue;
        }
        for (const QJsonValue& xv : tables) {
          const QJsonObject t = xv.toObject();
          if (!Writes(t)) continue;
          if (t.value(QStringLiteral("hole")).toBool()) {
            if (!generic) refuse(line, QStringLiteral("changes rows of a table made at run time: ") + sql);
            continue;
          }
          const QString name = t.value(QStringLiteral("name")).toString();
          const std::optional<Declared> declared = DeclaredTable(name);
          if (!declared) continue;
          if (writes) writes->insert({file, declared->owner});
          if (IsExempt(exempt, file, function, declared->name, used)) continue;
          const QString procedure = t.value(QStringLiteral("procedure")).toString();
          if (!procedure.isEmpty()) {
            // The statement's conditions stay outside the procedure: nothing keeps its write to an office.
            refuse(line, QStringLiteral("changes rows of %1 inside the procedure %2: %3").arg(name, procedure, sql));
            continue;
          }
          const QString alias = t.value(QStringLiteral("alias")).toString();
          bool kept = false;
          QString wrong;
          for (const QJsonValue& ov : offices) {
            const QJsonObject office = ov.toObject();
            const QJsonValue of = office.value(QStringLiteral("table"));
            if (!of.isString()) {
              wrong = QStringLiteral("an office condition whose table cannot be read");
              continue;
            }
            const std::optional<Declared> on = DeclaredTable(of.toString());
            if (!on || !Same(on->name, declared->name)) continue;
            const QJsonValue at = office.value(QStringLiteral("alias"));
            const QString given = at.toString();
            if (!at.isString() || !(given.isEmpty() || Same(given, alias) || Same(given, name))) {
              wrong = QStringLiteral("the office condition of another alias");
              continue;
            }
            if (!KeepsToLoginOffice(office)) {
              // Scoped leaves the maker's office every office's rows; a scope the sources do not name cannot be
              // read.
              wrong = QStringLiteral("an office condition not kept to the login office (scope %1)")
                          .arg(office.value(QStringLiteral("scope")).toString());
              continue;
            }
            kept = true;
          }
          if (!kept)
            refuse(line, QStringLiteral("%1 rows of %2 with %3: %4")
                             .arg(t.value(QStringLiteral("copied")).toBool() ? QStringLiteral("copies")
                                                                             : QStringLiteral("changes"),
                                  name,
                                  wrong.isEmpty() ? QStringLiteral("no office condition of the declaration") : wrong,
                                  sql));
        }
        // An office column compared with a value by hand: the text of the condition is not the declaration's.
        for (const QJsonValue& cv : variant.value(QStringLiteral("compares")).toArray()) {
          const QJsonObject c = cv.toObject();
          const QString qualifier = c.value(QStringLiteral("qualifier")).toString();
          const QString column = c.value(QStringLiteral("column")).toString();
          for (const QJsonValue& xv : tables) {
            const QJsonObject t = xv.toObject();
            const QString name = t.value(QStringLiteral("name")).toString();
            if (!qualifier.isEmpty() && !Same(qualifier, t.value(QStringLiteral("alias")).toString()) &&
                !Same(qualifier, name))
              continue;
            const std::optional<Declared> declared = DeclaredTable(name);
            if (!declared || !declared->columns.contains(column, Qt::CaseInsensitive)) continue;
            if (IsExempt(exempt, file, function, declared->name, used)) continue;
            refuse(line, QStringLiteral("writes the office condition of %1 by hand (%2%3 %4): %5")
                             .arg(name, qualifier.isEmpty() ? QString() : qualifier + u'.', column,
                                  c.value(QStringLiteral("op")).toString(), sql));
            break;
          }
        }
      }
    }
    // A table model writes back the rows of its table by their key alone, and lists them all.
    for (const QJsonValue& cv : st.value(QStringLiteral("calls")).toArray()) {
      const QJsonObject call = cv.toObject();
      if (call.value(QStringLiteral("routine")).toString() != u"setTable" || !call.value(QStringLiteral("model")).toBool())
        continue;
      const int line = call.value(QStringLiteral("line")).toInt();
      for (const QJsonValue& tv : call.value(QStringLiteral("tables")).toArray()) {
        if (!tv.isString()) {
          refuse(line, QStringLiteral("sets a table model on a table made at run time: ") +
                           call.value(QStringLiteral("what")).toString());
          continue;
        }
        const std::optional<Declared> declared = DeclaredTable(tv.toString());
        if (!declared) continue;
        if (writes) writes->insert({file, declared->owner});
        if (IsExempt(exempt, file, function, declared->name, used)) continue;
        refuse(line, QStringLiteral("sets a table model on %1: no condition of the declaration keeps it to an office")
                         .arg(tv.toString()));
      }
    }
  }
  // One line for each statement and finding, however many of its variants show it.
  std::vector<Problem> once;
  std::set<QString> seen;
  for (const Problem& p : problems)
    if (seen.insert(Text(p)).second) once.push_back(p);
  return once;
}

QString Text(const Problem& p) {
  return QStringLiteral("%1:%2 [%3] %4").arg(p.file).arg(p.line).arg(p.function, p.what);
}

}  // namespace OfficeStatements
