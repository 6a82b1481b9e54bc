#!/usr/bin/env python3
"""The record door's check passes the tree as it is, and fails once a window writes a record's text by
a statement of its own, whichever way the statement is put together; writes that leave the text alone pass.

Each case copies src/ into a temporary folder, adds a small function to one window's file and runs the
check on the copy.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_record_door.py")
TARGET = "marc/workbench/BenchApply.cpp"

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
        target = os.path.join(copy, TARGET)
        with open(target, encoding="utf-8") as fh:
            original = fh.read()
        for refused, cases in ((True, REFUSED), (False, PASSED)):
            for what, snippet in cases:
                with open(target, "w", encoding="utf-8") as fh:
                    fh.write(original + "\n" + snippet + "\n")
                r = run(copy)
                if refused and (r.returncode == 0 or "src/" + TARGET not in r.stdout):
                    failures.append(f"not refused: {what}\n{r.stdout}")
                if not refused and r.returncode != 0:
                    failures.append(f"refused: {what}\n{r.stdout}")
    for f in failures:
        print(f)
    if failures:
        return 1
    print(f"record door check: {len(REFUSED)} writes refused, {len(PASSED)} passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
