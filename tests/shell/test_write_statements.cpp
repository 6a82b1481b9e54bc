// Every statement of the sources and headers that writes over a stored row, read as the program joins it:
// one that neither goes through the form-edit declaration (nor the record door, for a record's text) nor
// is declared in FormEdit::UnshownWrites as putting back nothing a window showed fails, and so does an
// entry there that names no statement. A new window's write is refused until it is one or the other.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <iterator>
#include <set>
#include <vector>

#include "OfficeStatements.h"
#include "WriteStatements.h"
#include "app/FormEdit.h"

namespace {

// Reads every statement of the sources once. Problems lists each undeclared write over a stored
// row and records in used the index of every unshown entry that matched a statement. Each entry
// must then have been matched and must give a reason.
TEST(WriteStatements, EveryWriteOverAStoredRowIsDeclared) {
  // An empty read would let every check below pass without checking anything, so it stops the
  // test.
  const QJsonArray statements = OfficeStatements::ReadSources();
  ASSERT_FALSE(statements.isEmpty());
  std::set<qsizetype> used;
  // Each problem becomes its own failure, carrying the text OfficeStatements gives it.
  for (const OfficeStatements::Problem& p : WriteStatements::Problems(statements, FormEdit::UnshownWrites(), &used))
    ADD_FAILURE() << OfficeStatements::Text(p).toStdString();
  const QList<FormEdit::Unshown>& unshown = FormEdit::UnshownWrites();
  for (qsizetype i = 0; i < unshown.size(); ++i) {
    const FormEdit::Unshown& u = unshown[i];
    // An entry that matched no statement fails, and the message quotes its function, table and
    // statement.
    EXPECT_TRUE(used.count(i)) << "no such statement: " << u.function.toStdString() << " " << u.table.toStdString()
                               << " \"" << u.statement.toStdString() << "\"";
    // An entry whose reason is empty or only blanks fails too.
    EXPECT_FALSE(u.why.trimmed().isEmpty()) << u.function.toStdString();
  }
}

// Each way of writing over a stored row, added to a window's file on a copy of src/, is refused; new rows,
// reads, the declaration's own write and a write declared as unshown pass. A statement built in steps or by a
// macro is read as the program builds it; one a stream writes or a macro with parameters makes is refused by
// that name. An entry of the unshown writes declares the one statement it names, whole and written once: not
// the statement widened or cut short, not the same written twice, not the others of its function, nor those of
// another function of the same name; blanks and letter case aside, a quoted text as it stands.
TEST(WriteStatementCheck, RefusesANewWindowsUndeclaredWrite) {
  // Unless a case names its own file, its text goes into this window's file. The two files after
  // it hold existing routines that some cases add overloads of, or replace.
  const QString window = QStringLiteral("src/stock/ReleaseMng.cpp");
  const QString receipt = QStringLiteral("src/stock/ReceiptLogic.cpp");
  const QString stock = QStringLiteral("src/stock/VorevAroLogic.cpp");
  // The case text is wrapped in an anonymous namespace, so the function it adds belongs only to
  // the window's file.
  const QString head = QStringLiteral("\nnamespace {\n");
  const QString tail = QStringLiteral("\n}  // namespace\n");
  struct Case {
    const char* what;
    QString text;
    // Cases are refused unless they say otherwise.
    bool refused = true;
    QJsonArray also = {};  // further changes read with it: a procedure added to the schema
    QString file = {};     // the window's file, or this one (the text stands as it is)
    QString says = {};     // what a refusal says of it, where that matters
  };
  // The SneakDeclared cases are judged against the entry added below for that name and table. That
  // is why its write to BALJUCOM is refused while its write to BookOrder passes.
  const std::vector<Case> cases{
      {"an update of a typed cell by the row's key",
       "void SneakCell(SqlConnection& db, const QString& no, const QString& tel) {\n"
       "  db.exec(QStringLiteral(\"update BALJUCOM set tel = :t where no = :n\"), "
       "{{QStringLiteral(\":t\"), tel}, {QStringLiteral(\":n\"), no}});\n}"},
      {"a delete of a listed row",
       "void SneakDelete(SqlConnection& db) {\n"
       "  db.exec(QStringLiteral(\"delete from BookOrder where idx = :i\"));\n}"},
      {"a replace",
       "void SneakReplace(SqlConnection& db) {\n"
       "  db.exec(QStringLiteral(\"replace into BALJUCOM (no, tel) values (:n, :t)\"));\n}"},
      {"an insert that updates the row of its key",
       "void SneakUpsert(SqlConnection& db) {\n"
       "  db.exec(QStringLiteral(\"insert into BALJUCOM (no, tel) values (:n, :t) \"\n"
       "                         \"on duplicate key update tel = :t\"));\n}"},
      {"a truncate",
       "void SneakTruncate(SqlConnection& db) { db.exec(QStringLiteral(\"truncate table BookOrder\")); }"},
      {"a load that replaces rows",
       "void SneakLoad(SqlConnection& db) {\n"
       "  db.exec(QStringLiteral(\"load data local infile '/tmp/b.txt' replace into table BALJUCOM\"));\n}"},
      {"a table model",
       "void SneakModel(QSqlDatabase base) {\n  QSqlTableModel model(nullptr, base);\n"
       "  model.setTable(QStringLiteral(\"BALJUCOM\"));\n  model.select();\n"
       "  model.setData(model.index(0, 1), QStringLiteral(\"02-1\"));\n  model.submitAll();\n}"},
      {"a call of a procedure of the schema that writes",
       "void SneakCall(SqlConnection& db) { db.exec(QStringLiteral(\"call OrderTitleGramsRemove(:i, :t)\")); }"},
      {"a call of a procedure added to the schema",
       "void SneakCall(SqlConnection& db) { db.exec(QStringLiteral(\"call SneakTel(:n)\")); }",
       true,
       {QJsonObject{{"file", "db/schema/02_stock.sql"},
                    {"text",
                     "DELIMITER $$\nCREATE OR REPLACE PROCEDURE SneakTel(p_no INT)\nBEGIN\n"
                     "  IF p_no > 0 THEN\n    UPDATE BALJUCOM SET tel = '' WHERE no = p_no;\n  END IF;\nEND$$\n"
                     "DELIMITER ;"}}}},
      {"a call of a procedure the schema does not define",
       "void SneakCall(SqlConnection& db) { db.exec(QStringLiteral(\"call SneakTel(:n)\")); }"},
      {"a table made at run time",
       "void SneakTable(SqlConnection& db, const QString& table) {\n"
       "  db.exec(QStringLiteral(\"update %1 set tel = :t\").arg(table));\n}"},
      {"words joined from a list",
       "void SneakWords(SqlConnection& db) {\n"
       "  db.exec(QStringList{\"update\", \"BALJUCOM\", \"set tel = :t\"}.join(u' '));\n}"},
      {"a statement handed to a routine that sends it",
       "void Send(SqlConnection& db, const QString& sql) { db.exec(sql); }\n"
       "void SneakHanded(SqlConnection& db) { Send(db, QStringLiteral(\"delete from BALJUCOM where no = :n\")); }"},
      {"a write of another table than the one declared for its function",
       "void SneakDeclared(SqlConnection& db) { db.exec(QStringLiteral(\"update BALJUCOM set tel = '' where no = "
       "1\")); }"},
      {"a new row",
       "void FineInsert(SqlConnection& db) {\n"
       "  db.exec(QStringLiteral(\"insert into BALJUCOM (baljucom, tel) values (:b, :t)\"));\n}",
       false},
      {"new rows copied from a list",
       "void FineCopy(SqlConnection& db) {\n"
       "  db.exec(QStringLiteral(\"insert ignore into BookMng (isbn) select odisbn from "
       "OrderDetailMng_2 where odkey = :k\"));\n}",
       false},
      {"a load of new rows",
       "void FineLoad(SqlConnection& db) {\n"
       "  db.exec(QStringLiteral(\"load data local infile '/tmp/b.txt' into table BookMng\"));\n}",
       false},
      {"a read", "Rows FineRead(SqlConnection& db) { return db.rows(QStringLiteral(\"select tel from BALJUCOM\")); }",
       false},
      {"a write through the declaration",
       "void FineSave(SqlConnection& db, const TLoginContext& login, const FormEdit::Loaded& over, qint64 no) {\n"
       "  FormEdit::Update(db, FormEdit::Table::Suppliers, &login, over, no, {{QStringLiteral(\"tel\"), "
       "QStringLiteral(\"02-1\")}});\n}",
       false},
      {"a write declared as unshown",
       "void SneakDeclared(SqlConnection& db) { db.exec(QStringLiteral(\"update BookOrder set status = '취소' where "
       "idx = 1\")); }",
       false},
      {"a write declared as unshown, built in steps",
       "void SneakDeclared(SqlConnection& db) {\n  QString sql = QStringLiteral(\"update BookOrder \");\n"
       "  sql.append(QStringLiteral(\"set status = '취소' \"));\n  sql.append(\"where idx = 1\");\n  db.exec(sql);\n}",
       false},
      {"another statement in a function whose write is declared",
       "void SneakDeclared(SqlConnection& db) {\n"
       "  db.exec(QStringLiteral(\"update BookOrder set status = '취소' where idx = 1\"));\n"
       "  db.exec(QStringLiteral(\"update BookOrder set orderamount = 0 where idx = 1\"));\n}"},
      {"the declared statement once more in its function, for another row",
       "void SneakDeclared(SqlConnection& db, bool again) {\n"
       "  db.exec(QStringLiteral(\"update BookOrder set status = '취소' where idx = 1\"));\n"
       "  if (again) db.exec(QStringLiteral(\"update BookOrder set status = '취소' where idx = 2\"));\n}"},
      {"the declared statement written twice in its function",
       "void SneakDeclared(SqlConnection& db, bool again) {\n"
       "  db.exec(QStringLiteral(\"update BookOrder set status = '취소' where idx = 1\"));\n"
       "  if (again) db.exec(QStringLiteral(\"update BookOrder set status = '취소' where idx = 1\"));\n}",
       true, {}, {}, "names this statement and 1 more alike"},
      {"the declared statement with a condition more",
       "void SneakDeclared(SqlConnection& db) {\n"
       "  db.exec(QStringLiteral(\"update BookOrder set status = '취소' where idx = 1 or idx > 0\"));\n}",
       true, {}, {}, "the statement has \"or idx > 0\" where the entry has nothing (after \"1\")"},
      {"the declared statement with a column more",
       "void SneakDeclared(SqlConnection& db) {\n"
       "  db.exec(QStringLiteral(\"update BookOrder set status = '취소', orderamount = 0 where idx = 1\"));\n}",
       true, {}, {}, "the statement has \", orderamount = 0\" where the entry has nothing (after \"'취소'\")"},
      {"the declared statement cut short of its condition",
       "void SneakDeclared(SqlConnection& db) { db.exec(QStringLiteral(\"update BookOrder set status = '취소'\")); }",
       true, {}, {}, "the statement lacks the entry's \"where idx = 1\" (after \"'취소'\")"},
      {"the declared statement with a condition more that a branch may clear",
       "void SneakDeclared(SqlConnection& db, bool narrow) {\n"
       "  QString more = QStringLiteral(\" or idx > 0\");\n  if (narrow) more.clear();\n"
       "  db.exec(QStringLiteral(\"update BookOrder set status = '취소' where idx = 1\") + more);\n}",
       true, {}, {}, "the statement has \"or idx > 0\" where the entry has nothing"},
      {"the declared statement in other blanks and letter case",
       "void SneakDeclared(SqlConnection& db) {\n"
       "  db.exec(QStringLiteral(\"UPDATE  bookorder SET status='취소'\\n WHERE idx=1\"));\n}",
       false},
      {"the declared statement with another quoted text",
       "void SneakDeclared(SqlConnection& db) { db.exec(QStringLiteral(\"update BookOrder set status = '취소 ' where "
       "idx = 1\")); }",
       true, {}, {}, "the statement has \"'취소 '\" where the entry has \"'취소'\""},
      {"an absolute write in an overload of a routine whose relative write is declared",
       "namespace Receipt {\nvoid ChangeStock(SqlConnection& db, const QString& idx, int stock, bool) {\n"
       "  db.exec(QStringLiteral(\"update VorevAro set stock = :s where idx = :idx\"),\n"
       "          {{QStringLiteral(\":s\"), stock}, {QStringLiteral(\":idx\"), idx}});\n}\n}  // namespace Receipt",
       true, {}, receipt},
      {"the declared relative write once more in an overload of its routine",
       "namespace Receipt {\nvoid ChangeStock(SqlConnection& db, const TLoginContext& login, const QString& idx, "
       "bool) {\n"
       "  Binds b{{QStringLiteral(\":stock\"), 1}, {QStringLiteral(\":idx\"), idx}};\n"
       "  const QString own = OfficeTables::WriteCondition(login, QStringLiteral(\"VorevAro\"), b);\n"
       "  db.exec(QStringLiteral(\"update VorevAro set stock = stock + :stock where idx = :idx\") + own, b);\n"
       "}\n}  // namespace Receipt",
       true, {}, receipt, "names this statement and 1 more alike"},
      {"another write in a routine whose delete is declared",
       "namespace StockBook {\nvoid DeleteAll(SqlConnection& db, const QString& idx) {\n"
       "  db.exec(QStringLiteral(\"update VorevAro set stock = :s where idx = :idx\"), {{QStringLiteral(\":idx\"), idx}});\n"
       "}\n}  // namespace StockBook",
       true, {}, stock},
      {"a statement appended to in steps",
       "void SneakAppend(SqlConnection& db) {\n  QString sql = QStringLiteral(\"update \");\n"
       "  sql.append(QStringLiteral(\"BALJUCOM set tel = :t\"));\n  sql.append(\" where no = :n\");\n  db.exec(sql);\n}"},
      {"a statement written by a stream",
       "void SneakStream(SqlConnection& db) {\n  QString sql;\n  QTextStream out(&sql);\n"
       "  out << \"update BALJUCOM set tel = '' where no = \" << 7;\n  db.exec(sql);\n}"},
      {"a statement a stream gives",
       "void SneakStream(SqlConnection& db) {\n  std::ostringstream out;\n  out << \"delete from BALJUCOM\";\n"
       "  db.exec(QString::fromStdString(out.str()));\n}"},
      {"a statement of a macro",
       "#define SNEAK_TEL \"update BALJUCOM set tel = :t \" \\\n  \"where no = :n\"\n"
       "void SneakDefine(SqlConnection& db) { db.exec(QStringLiteral(SNEAK_TEL)); }"},
      {"a statement of a macro with parameters",
       "#define SNEAK_CLEAR(table) \"update \" table \" set tel = ''\"\n"
       "void SneakMacro(SqlConnection& db) { db.exec(QStringLiteral(SNEAK_CLEAR(\"BALJUCOM\"))); }"},
      {"a statement changed in place",
       "void SneakInsert(SqlConnection& db) {\n  QString sql = QStringLiteral(\"update  set tel = ''\");\n"
       "  sql.insert(7, QStringLiteral(\"BALJUCOM\"));\n  db.exec(sql);\n}"},
  };
  // The case's own entry beside the declaration's.
  QList<FormEdit::Unshown> unshown = FormEdit::UnshownWrites();
  // The added entry declares one statement of SneakDeclared on BookOrder. It sits alongside the
  // real entries, so the cases test the matching rules rather than the contents of the real list.
  unshown << FormEdit::Unshown{QStringLiteral("SneakDeclared"), QStringLiteral("BookOrder"), QStringLiteral("a case"),
                               QStringLiteral("update BookOrder set status = '취소' where idx = 1")};
  // A case without a file goes into the window's file, wrapped in head and tail. A case with a
  // file is placed in that file exactly as written. Either way, its further changes travel with it
  // under "also".
  QJsonArray asked;
  for (const Case& c : cases)
    asked.append(c.file.isEmpty() ? QJsonObject{{"file", window}, {"text", head + c.text + tail}, {"also", c.also}}
                                  : QJsonObject{{"file", c.file}, {"text", c.text}, {"also", c.also}});
  // One array of statements is read for each asked case, in order, so the size check guards the
  // indexing below.
  const std::vector<QJsonArray> read = OfficeStatements::ReadCases(asked);
  ASSERT_EQ(read.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    QStringList found;
    // Only problems found in the case's own file are counted, so problems from other files do not
    // decide the case. This call passes no used set.
    for (const OfficeStatements::Problem& p : WriteStatements::Problems(read[i], unshown))
      if (p.file == (cases[i].file.isEmpty() ? window : cases[i].file)) found << OfficeStatements::Text(p);
    // A refused case needs at least one problem. A passing case needs none, and on failure it
    // prints the problems that were found.
    if (cases[i].refused) {
      EXPECT_FALSE(found.isEmpty()) << "not refused";
    } else {
      EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }
    // QStringList::filter keeps the texts that contain the given substring, so the expected
    // wording must appear somewhere in at least one problem.
    if (!cases[i].says.isEmpty()) {
      EXPECT_FALSE(found.filter(cases[i].says).isEmpty()) << found.join(u'\n').toStdString();
    }
  }
}

// Each of the declared statements of the sources widened where it stands (a column cleared beside the receipt's
// and its cancel's, a condition appended to a relative stock change, a column cleared beside the creator's
// edit stamp) is refused, naming the function, its entry and what the statement has beyond it.
TEST(WriteStatementCheck, RefusesADeclaredStatementWidenedInPlace) {
  // Each case swaps the first text for the second in one source file. It lists the functions that
  // must then be refused, and the wording of what the widened statement has beyond its entry.
  const struct {
    const char* file;
    const char* replace;
    const char* by;
    QStringList functions;  // each refused
    const char* difference;
  } cases[] = {
      {"src/stock/ReceiptLogic.cpp", "odchulgoamount = 0 \"),", "odchulgoamount = 0 , odpayment = NULL \"),",
       {"Receipt::CancelLocked"}, "the statement has \", odpayment = NULL\" where the entry has nothing (after \"0\")"},
      {"src/stock/ReceiptLogic.cpp", "odipgostock = :ODIPGOSTOCK \");", "odipgostock = :ODIPGOSTOCK , odbaljucom = '' \");",
       {"Receipt::ReceiveLocked"},
       "the statement has \", odbaljucom = ''\" where the entry has nothing (after \":ODIPGOSTOCK\")"},
      {"src/stock/ReceiptLogic.cpp", "where idx = :idx\") + own", "where idx = :idx or stock < 0\") + own",
       {"Receipt::ChangeStock"}, "the statement has \"or stock < 0\" where the entry has nothing (after \":idx\")"},
      {"src/marc/generate/CreateMarcLogic.cpp", "set EDITDATE = :modidate where", "set EDITDATE = :modidate, TITLE = '' where",
       {"CreateMarc::SaveRecord"}, "the statement has \", TITLE = ''\" where the entry has nothing (after \":modidate\")"},
  };
  QJsonArray asked;
  // These cases carry replace and by instead of a whole text, so the rest of the file is read
  // unchanged.
  for (const auto& c : cases) asked.append(QJsonObject{{"file", c.file}, {"replace", c.replace}, {"by", c.by}});
  const std::vector<QJsonArray> read = OfficeStatements::ReadCases(asked);
  ASSERT_EQ(read.size(), std::size(cases));
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(cases[i].by);
    QStringList found;
    // Here the real list of unshown writes is used with no added entry, so the widened statements
    // are measured against their own declarations.
    for (const OfficeStatements::Problem& p : WriteStatements::Problems(read[i], FormEdit::UnshownWrites()))
      if (p.file == QLatin1String(cases[i].file)) found << OfficeStatements::Text(p);
    for (const QString& function : cases[i].functions) {
      // A problem is taken to name this function when its text contains this prefix.
      const QString named = QStringLiteral("[%1] writes over rows of ").arg(function);
      // Filtering twice keeps only the problems that name the function and also carry the
      // difference. If that count equals the count of those that name the function, then no
      // problem names it with any other difference.
      EXPECT_EQ(found.filter(named).filter(QString::fromUtf8(cases[i].difference)).size(), found.filter(named).size())
          << found.join(u'\n').toStdString();
      // The function must also be named at least once, because an empty list would make the count
      // comparison above pass.
      EXPECT_FALSE(found.filter(named).isEmpty()) << "not refused: " << function.toStdString() << "\n"
                                                  << found.join(u'\n').toStdString();
    }
  }
}

}  // namespace
