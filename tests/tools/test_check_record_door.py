#!/usr/bin/env python3
"""The record door's check passes the tree as it is, and fails once a window writes a record's text by
a statement of its own, whichever way the statement is put together; writes that leave the text alone pass.

Each case copies src/ (and the schema beside it) into a temporary folder, adds a small function to one
window's file (or header), and where it says so a procedure to the schema, and runs the check on the copy:
the first case reads the whole copy, the others read their changed file afresh and take the reading of the
rest over.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_record_door  # noqa: E402

CHECK = os.path.join(HERE, "check_record_door.py")
TARGET = "marc/workbench/BenchApply.cpp"
HEADER = "marc/workbench/BenchApply.h"
SCHEMA = "db/schema/05_marc.sql"
# A procedure of the schema that writes a record's text.
WRITING_PROCEDURE = ("DELIMITER $$\nCREATE OR REPLACE PROCEDURE SneakRecord(p_no BIGINT, p_text LONGTEXT)\nBEGIN\n"
                     "  UPDATE MARCTEXT SET MARCFILE = p_text WHERE NO = p_no;\nEND$$\nDELIMITER ;")

REFUSED = [
    ("an update of the record column",
     'void Sneak(SqlConnection& db) { db.exec(QStringLiteral("update MARCTEXT set MARCFILE = :m where NO = :no"), {}); }'),
    ("an update split over literals",
     'void Sneak(SqlConnection& db) {\n  db.exec(QStringLiteral("update marctext set TITLE = :t, ") +\n'
     '          QStringLiteral("MARCFILE=:m where NO = :no"), {});\n}'),
    ("an update with an alias and a join",
     'void Sneak(SqlConnection& db) { db.exec("update MARCTEXT a join MARCTEMP b on a.NO = b.SNO '
     'set a.MARCFILE = b.MARCFILE"); }'),
    ("an update whose set clause is made elsewhere",
     'void Sneak(SqlConnection& db, const QString& set) { db.exec(QStringLiteral("update MARCTEXT set ") + set); }'),
    ("a set clause made apart from its update",
     'QString Sneak() { return QStringLiteral(", MARCFILE = :marcdata"); }'),
    ("an insert",
     'void Sneak(SqlConnection& db) { db.exec(QStringLiteral("insert into MARCTEXT (NO, MARCFILE) values (1, :m)")); }'),
    ("an insert into the ISO table",
     'void Sneak(SqlConnection& db) { db.exec("INSERT IGNORE MARCFILE (no, marcfile) values (1, :m)"); }'),
    ("a replace",
     'void Sneak(SqlConnection& db) { db.exec("replace into MARCTEXT (NO, MARCFILE) values (1, :m)"); }'),
    ("a load of a file",
     'void Sneak(SqlConnection& db) {\n  db.exec(QStringLiteral("LOAD DATA LOCAL INFILE \'/tmp/r.txt\' "\n'
     '                         "INTO TABLE MARCTEXT (NO, MARCFILE)"));\n}'),
    ("an update of the ISO table's record",
     'void Sneak(SqlConnection& db) { db.exec(QStringLiteral("update MARCFILE set marcfile = :m where no = 1")); }'),
    ("the table handed to the key allocator",
     'void Sneak(SqlConnection& db) { KeyedInserter keys(db, QStringLiteral("MARCTEXT"), QStringLiteral("NO"), {}); }'),
    ("the table handed through a constant",
     'const QString kRecords = QStringLiteral("MARCTEXT");\n'
     'void Sneak(SqlConnection& db) { db.insertRows(kRecords, {QStringLiteral("NO")}, {}); }'),
    ("the table put into a statement by its constant",
     'const QString kRecords = QStringLiteral("MARCTEXT");\n'
     'void Sneak(SqlConnection& db) { db.exec(QStringLiteral("insert into %1 (NO) values (1)").arg(kRecords)); }'),
    # The table and the column given through place markers.
    ("the table and column through %1 and %2",
     'void Sneak(SqlConnection& db) {\n'
     '  db.exec(QStringLiteral("update %1 set %2 = :v where NO = :no").arg(QStringLiteral("MARCTEXT"), '
     'QStringLiteral("MARCFILE")), {});\n}'),
    ("the table and column through %1 and %2, split over lines",
     'void Sneak(SqlConnection& db) {\n'
     '  db.exec(QStringLiteral("update %1 "\n'
     '                         "set %2 = :v "\n'
     '                         "where NO = :no")\n'
     '              .arg(QStringLiteral("MARCTEXT"),\n'
     '                   QStringLiteral("MARCFILE")),\n'
     '          {});\n}'),
    ("the table and column through %1 and %2 from the caller",
     'void Sneak(SqlConnection& db, const QString& table, const QString& column) {\n'
     '  db.exec(QStringLiteral("update %1 set %2 = :v where NO = :no").arg(table, column), {});\n}'),
    ("a set clause with a %1 = :v place marker",
     'void Sneak(SqlConnection& db, const QString& column) {\n'
     '  db.exec(QStringLiteral("update MARCTEXT set %1 = :v where NO = :no").arg(column), {});\n}'),
    ("a set clause joined from a list",
     'void Sneak(SqlConnection& db, const QStringList& sets) {\n'
     '  db.exec(QStringLiteral("update MARCTEXT set ") + sets.join(", ") + QStringLiteral(" where NO = :no"), {});\n}'),
    ("a whole set clause through %1",
     'void Sneak(SqlConnection& db, const QString& assignment) {\n'
     '  db.exec(QString("update MARCTEXT set %1 where NO = :no").arg(assignment));\n}'),
    ("a column named through a constant",
     'const QString kText = QStringLiteral("MARCFILE");\n'
     'void Sneak(SqlConnection& db) {\n'
     '  db.exec(QStringLiteral("update MARCTEXT set %1 = :m where NO = :no").arg(kText), {});\n}'),
    ("a column named through a constant joined in",
     'const QString kText = QStringLiteral("MARCFILE");\n'
     'void Sneak(SqlConnection& db) {\n'
     '  db.exec(QStringLiteral("update MARCTEXT set ") + kText + QStringLiteral(" = :m where NO = :no"), {});\n}'),
    ("a statement put together in a local",
     'void Sneak(SqlConnection& db, bool both) {\n'
     '  QString sql = QStringLiteral("update MARCTEXT set TITLE = :t");\n'
     '  if (both) sql += QStringLiteral(", MARCFILE = :m");\n'
     '  db.exec(sql + QStringLiteral(" where NO = :no"), {});\n}'),
    ("a table model on the record table",
     'void Sneak(QSqlDatabase base) {\n'
     '  QSqlTableModel model(nullptr, base);\n'
     '  model.setTable(QStringLiteral("MARCTEXT"));\n'
     '  model.select();\n'
     '  model.setData(model.index(0, model.fieldIndex(QStringLiteral("MARCFILE"))), QStringLiteral("245  $a x%"));\n'
     '  model.submitAll();\n}'),
    ("a table model on a table made at run time",
     'void Sneak(QSqlDatabase base, const QString& table) {\n'
     '  QSqlRelationalTableModel model(nullptr, base);\n'
     '  model.setTable(table);\n'
     '  model.submitAll();\n}'),
    ("a routine that writes the table its caller names",
     'void Store(SqlConnection& db, const QString& table) {\n'
     '  db.exec(QStringLiteral("update ") + table + QStringLiteral(" set TITLE = :t where NO = :no"), {});\n}\n'
     'void Sneak(SqlConnection& db) { Store(db, QStringLiteral("MARCTEXT")); }'),
    ("a table made at run time handed to the key allocator",
     'void Sneak(SqlConnection& db, const QString& table) { KeyedInserter keys(db, table, QStringLiteral("NO"), {}); }'),
    ("an update joined by Qt's string builder",
     'void Sneak(SqlConnection& db) {\n'
     '  db.exec(QStringLiteral("update MARCTEXT set ") % QStringLiteral("MARCFILE = :m") % QLatin1String(" where NO = :no"), {});\n}'),
    ("an update put together by asprintf",
     'void Sneak(SqlConnection& db) {\n'
     '  db.exec(QString::asprintf("update %s set %s = :m where NO = %d", "MARCTEXT", "MARCFILE", 7), {});\n}'),
    ("an update put together by asprintf with a table from the caller",
     'void Sneak(SqlConnection& db, const QString& table) {\n'
     '  db.exec(QString::asprintf("update %s set TITLE = :t where NO = :no", qPrintable(table)), {});\n}'),
    ("an update whose words are joined from a list",
     'void Sneak(SqlConnection& db) {\n'
     '  db.exec(QStringList{"update", "MARCTEXT", "set", "MARCFILE", "=", ":m"}.join(u\' \'), {});\n}'),
    ("an update whose words are added to a list",
     'void Sneak(SqlConnection& db) {\n'
     '  QStringList words{QStringLiteral("update MARCTEXT")};\n'
     '  words << QStringLiteral("set MARCFILE = :m");\n'
     '  words.append(QStringLiteral("where NO = :no"));\n'
     '  db.exec(words.join(QStringLiteral(" ")), {});\n}'),
    ("a call of a procedure that writes a record's text",
     'void Sneak(SqlConnection& db) { db.exec(QStringLiteral("call SneakRecord(:no, :m)"), {}); }',
     [(SCHEMA, WRITING_PROCEDURE)]),
    ("a call of a procedure the schema does not define",
     'void Sneak(SqlConnection& db) { db.exec(QStringLiteral("CALL SneakRecord(:no, :m)"), {}); }'),
]

# Cases appended to the header instead.
REFUSED_IN_HEADER = [
    ("an update of the record column in a header",
     'inline void Sneak(SqlConnection& db) {\n'
     '  db.exec(QStringLiteral("update MARCTEXT set MARCFILE = :m where NO = :no"), {});\n}'),
]

PASSED = [
    ("an office code carried over",
     'void Fine(SqlConnection& db) { db.exec(QStringLiteral("update MARCTEXT set COMPANY = :new where COMPANY = :old"), {}); }'),
    ("a named list's copy of a record",
     'void Fine(SqlConnection& db) { db.exec(QStringLiteral("update MARCTEMP set MARCFILE = :m where SNO = :no"), {}); }'),
    ("a record read",
     'void Fine(SqlConnection& db) { db.rows(QStringLiteral("select MARCFILE from MARCTEXT where NO = :no for update")); }'),
    ("a comment that names a write",
     '// The door writes: update MARCTEXT set MARCFILE = :m\nvoid Fine() {}'),
    ("a deletion",
     'void Fine(SqlConnection& db) { db.exec(QStringLiteral("delete from MARCTEXT where NO = :no"), {}); }'),
    ("another column named through a constant",
     'const QString kChecked = QStringLiteral("GUBUN");\n'
     'void Fine(SqlConnection& db) {\n'
     '  db.exec(QStringLiteral("update MARCTEXT set %1 = :g where NO = :no").arg(kChecked), {});\n}'),
    ("a named list's rows handed to the bulk insert",
     'void Fine(SqlConnection& db) { db.insertRows(QStringLiteral("MARCTEMP"), {QStringLiteral("SNO")}, {}); }'),
    ("a deletion of every record",
     'void Fine(SqlConnection& db) { db.exec(QStringLiteral("truncate table MARCTEXT")); }'),
    ("an office code carried over by Qt's string builder",
     'void Fine(SqlConnection& db) {\n'
     '  db.exec(QStringLiteral("update MARCTEXT set ") % QStringLiteral("COMPANY = :new where COMPANY = :old"), {});\n}'),
    ("a call of the schema's procedure that keeps a record's search row",
     'void Fine(SqlConnection& db) { db.exec(QStringLiteral("call MarcTextFindPut(:no, :i, :t, :a, :p, :y, :r)"), {}); }'),
]


def run(src):
    return subprocess.run([sys.executable, CHECK, src], capture_output=True, text=True)


def main(src):
    failures = []
    first = run(src)
    if first.returncode != 0:
        failures.append("the tree itself fails:\n" + first.stdout)
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "src")
        shutil.copytree(src, copy)
        shutil.copytree(os.path.join(os.path.dirname(os.path.abspath(src)), "db", "schema"),
                        os.path.join(tmp, "db", "schema"))
        reader = None
        cases = [(True, TARGET, c) for c in REFUSED] + [(True, HEADER, c) for c in REFUSED_IN_HEADER] + \
                [(False, TARGET, c) for c in PASSED]
        for refused, target, (what, snippet, *more) in cases:
            # The case's own file, and the files it adds to beside it (a schema file).
            changes = [(os.path.join(copy, target), snippet)] + [(os.path.join(tmp, f), t) for f, t in
                                                                 (more[0] if more else [])]
            originals = []
            for path, text in changes:
                with open(path, encoding="utf-8") as fh:
                    originals.append((path, fh.read()))
            try:
                for (path, text), (_, original) in zip(changes, originals):
                    with open(path, "w", encoding="utf-8") as fh:
                        fh.write(original + "\n" + text + "\n")
                if reader is None:
                    problems, reader = check_record_door.check(tmp)
                else:
                    problems, _ = check_record_door.check(tmp, only={"src/" + target}, reuse=reader)
                ok = not problems
                named = any(p.startswith("src/" + target + ":") for p in problems)
                if refused and (ok or not named):
                    failures.append(f"not refused: {what}\n" + "\n".join(problems))
                if not refused and not ok:
                    failures.append(f"refused: {what}\n" + "\n".join(problems))
            finally:
                for path, original in originals:
                    with open(path, "w", encoding="utf-8") as fh:
                        fh.write(original)
    for f in failures:
        print(f)
    if failures:
        return 1
    print(f"record door check: {len(REFUSED) + len(REFUSED_IN_HEADER)} writes refused, {len(PASSED)} passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
