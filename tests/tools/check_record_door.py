#!/usr/bin/env python3
"""Fails when a statement outside the record door writes a record's text.

A record's text lives in MARCTEXT (column MARCFILE, the tagged text form) and in the ISO record table
MARCFILE (column marcfile). Every write of it goes through src/marc/record/RecordDoor.cpp, which enters
typed text, refuses a record without a field holding data and writes only over the state its writer read.

Every statement of every source and header is read as the program joins it (sql_reader.py: literals,
".arg(...)", constants, locals, what a function of the sources returns). Outside the door this check refuses:
  - an insert, replace or LOAD DATA into MARCTEXT or MARCFILE;
  - an update of MARCTEXT or MARCFILE that sets the record's column, or whose tables or set clause the
    sources do not show as text (a table, column or clause made at run time);
  - an assignment of a bound value to a MARCFILE column in a text that is no statement of its own and names
    no other table (a set clause built apart from its "update");
  - a write whose table is made at run time, anywhere but in the generic routines that write the table their
    caller names (sql_reader.GENERIC_HOMES);
  - MARCTEXT or MARCFILE handed to one of those routines (sql_reader.GENERIC), or a table the sources do not
    show handed to one outside them;
  - a table model set on a record table (setTable), or on a table made at run time in a file that uses a
    table model;
  - a call of a stored procedure that writes a record table (db/schema defines the procedures), or of one
    the schema does not define or that is named at run time.
Other writes of MARCTEXT (an office code carried over, say) and deletions (a truncate too) pass.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sql_reader  # noqa: E402

DOOR = "src/marc/record/RecordDoor.cpp"
TABLES = ("MARCTEXT", "MARCFILE")
RECORD_COLUMN = "MARCFILE"
BOUND_RECORD = re.compile(r'(?:\b\w+\s*\.\s*)?`?\bMARCFILE`?\s*=\s*[:?]', re.I)
OTHER_TABLE = re.compile(r'\b(?:MARCTEMP|project_tmpMarc)\b', re.I)
WRITES = ("update", "insert", "replace", "load", "call")


def is_record_table(name):
    return name is not None and name.strip("`").upper() in TABLES


def variant_problems(variant):
    """What a variant of a statement's text does to a record's text outside the door."""
    read = variant.sql_read()
    problems = []
    for t in read.tables:
        if t.get("procedure") and is_record_table(t["name"]) and t["role"] in WRITES:
            problems.append("writes the record table %s through the procedure %s" % (t["name"], t["procedure"]))
    # What a procedure writes is judged above; the rest as the statement's own text shows it.
    tables = [t for t in read.tables if not t.get("procedure")]
    for t in tables:
        if t["role"] in ("insert", "replace") and is_record_table(t["name"]):
            problems.append("inserts into the record table %s" % t["name"])
        elif t["role"] == "load" and is_record_table(t["name"]):
            problems.append("loads data into the record table %s" % t["name"])
    updated = [t for t in tables if t["role"] == "update"]
    if any(is_record_table(t["name"]) for t in updated):
        aliases = {(t["alias"] or t["name"] or "").upper(): t["name"] for t in tables if t["name"]}
        aliases.update({(t["name"] or "").upper(): t["name"] for t in tables if t["name"]})
        if any(t["hole"] for t in tables):
            problems.append("updates a record table in a statement whose tables are made at run time")
        if not read.sets or any(s["column"] is None or s["holes"] for s in read.sets):
            problems.append("updates a record table with a set clause made at run time")
        for s in read.sets:
            if s["column"] and s["column"].strip("`").upper() == RECORD_COLUMN:
                owner = aliases.get(s["qualifier"].upper()) if s["qualifier"] else None
                if owner is None or is_record_table(owner):
                    problems.append("writes a record's text column")
    if any(t["hole"] and t["role"] in WRITES for t in tables):
        problems.append("writes a table made at run time")
    if not read.verbs and BOUND_RECORD.search(variant.sql) and not OTHER_TABLE.search(variant.sql):
        problems.append("sets a MARCFILE column in a set clause made apart from its statement")
    return problems


def statement_problems(st, uses_model):
    problems = []
    for text in st.texts:
        # A routine's statement read at its call is the routine's own, read in its own file.
        if text.sink and text.sink.startswith("via "):
            continue
        for variant in text.variants:
            for p in variant_problems(variant):
                if p == "writes a table made at run time" and st.generic_home:
                    continue
                problems.append((text.line, p, variant.shown))
    for routine, val, line in st.calls:
        tables = sql_reader.call_tables(val)
        if routine == "setTable":
            if any(is_record_table(t) for t in tables):
                problems.append((line, "sets a table model on a record table", val.what()))
            elif uses_model and None in tables:
                problems.append((line, "sets a table model on a table made at run time", val.what()))
            continue
        if any(is_record_table(t) for t in tables):
            problems.append((line, "hands a record table to %s" % routine, val.what()))
        elif None in tables and not st.generic_home:
            problems.append((line, "hands a table made at run time to %s" % routine, val.what()))
    return problems


def check(root, only=None, reuse=None):
    """The problems of the tree under root (only: of those files) and the reader that read it."""
    statements, reader = sql_reader.read_sources(root, only=only, reuse=reuse)
    found = []
    for st in statements:
        if st.file == DOOR:
            continue
        for line, what, sql in statement_problems(st, st.models):
            found.append("%s:%d: %s outside the record door: %s" % (st.file, line, what, " ".join(sql.split())[:200]))
    return sorted(set(found)), reader


def main(src):
    root = os.path.dirname(os.path.abspath(src))
    problems, _ = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} write(s) of a record's text outside {DOOR}")
        return 1
    print("record door ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
