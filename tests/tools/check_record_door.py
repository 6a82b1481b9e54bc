#!/usr/bin/env python3
"""Fails when a statement outside the record door writes a record's text.

A record's text lives in MARCTEXT (column MARCFILE, the tagged text form) and in the ISO record table
MARCFILE (column marcfile). Every write of it goes through src/marc/record/RecordDoor.cpp, which enters
typed text, refuses a record without a field holding data and writes only over the state its writer read.
Anywhere else under src/ this check refuses:
  - an insert, replace or LOAD DATA into MARCTEXT or MARCFILE;
  - an update of MARCTEXT or MARCFILE that sets the record's column, or whose set clause the statement's
    own text does not show (it is put together elsewhere, so it cannot be told);
  - an assignment of a bound value to a MARCFILE column in a statement that names no other table (a set
    clause built apart from its "update");
  - MARCTEXT or MARCFILE handed as the table to KeyedInserter, insertWithNextKey or insertRows (as a text
    or through a constant of the same file).
Statements are read from the string literals of each C++ statement (up to its ";"), joined as the
program joins them. Other writes of MARCTEXT (an office code carried over, say) pass.
"""
import os
import re
import sys

DOOR = "src/marc/record/RecordDoor.cpp"
TABLES = ("MARCTEXT", "MARCFILE")

TOKEN = re.compile(
    r'//[^\n]*'                                     # line comment
    r'|/\*.*?\*/'                                   # block comment
    r'|(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\((?P<raw>.*?)\)(?P=delim)"'  # raw string
    r'|(?:u8|u|U|L)?"(?P<str>(?:[^"\\\n]|\\.)*)"'  # string
    r"|'(?:[^'\\\n]|\\.)*'"                         # character
    r'|;'
    r'|[A-Za-z_]\w*',
    re.S)

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", '"': '"', "'": "'", "\\": "\\"}


def unescape(s):
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(1)), s)


def statements(text):
    """Yields (line, literals, identifiers, code) for each C++ statement of the text."""
    lits, idents, code, start = [], [], [], None
    for m in TOKEN.finditer(text):
        tok = m.group(0)
        if tok.startswith("//") or tok.startswith("/*") or tok.startswith("'"):
            continue
        if start is None:
            start = text.count("\n", 0, m.start()) + 1
        if tok == ";":
            yield start, lits, idents, code
            lits, idents, code, start = [], [], [], None
            continue
        if m.group("raw") is not None:
            lits.append(m.group("raw"))
            code.append('"')
        elif m.group("str") is not None:
            lits.append(unescape(m.group("str")))
            code.append('"')
        else:
            idents.append(tok)
            code.append(tok)
    if start is not None:
        yield start, lits, idents, code


def table_constants(text):
    """Names a file binds to the text MARCTEXT or MARCFILE (const QString kTable = "MARCTEXT";)."""
    found = set()
    for m in re.finditer(r'\b(?:QString|QLatin1String|QStringView|auto|char\s*\*|char\s+const\s*\*)\s+'
                         r'(?:const\s+)?(\w+)\s*(?:=|\{|\()\s*(?:QStringLiteral|QLatin1String|QString)?\s*\(?\s*'
                         r'(?:u8|u)?"(MARCTEXT|MARCFILE)"', text, re.I):
        found.add(m.group(1))
    return found


RECORD_TABLE_NAMED = re.compile(r'MARCTEXT|MARCFILE', re.I)
TABLE = r'(?:`?(?:\w+`?\.`?)?)(?:MARCTEXT|MARCFILE)\b'
INSERT = re.compile(r'\b(?:insert|replace)\s+(?:(?:low_priority|delayed|high_priority|ignore)\s+)*(?:into\s+)?' + TABLE, re.I)
LOAD = re.compile(r'\bload\s+(?:xml|data)\b.*?\binto\s+table\s+' + TABLE, re.I | re.S)
UPDATE = re.compile(r'\bupdate\s+(?:(?:low_priority|ignore)\s+)*(?P<tables>[^;]*?)\bset\b(?P<set>.*)', re.I | re.S)
TABLE_NAMED = re.compile(r'\b(?:MARCTEXT|MARCFILE)\b', re.I)
SETS_RECORD = re.compile(r'(?:\b\w+\s*\.\s*)?`?\bMARCFILE`?\s*=', re.I)
BOUND_RECORD = re.compile(r'(?:\b\w+\s*\.\s*)?`?\bMARCFILE`?\s*=\s*[:?]', re.I)
PLACEHOLDER_TABLE = re.compile(r'\b(?:(?:insert|replace)\s+(?:ignore\s+)?(?:into\s+)?|update\s+|into\s+table\s+)%\d', re.I)
OTHER_TABLE = re.compile(r'\b(?:MARCTEMP|project_tmpMarc)\b', re.I)
INSERTERS = {"KeyedInserter": 1, "insertWithNextKey": 0, "insertRows": 0}
FINE = re.compile(r'(?:u8|u)?"(?:[^"\\\n]|\\.)*"|[A-Za-z_]\w*|[(){},<>]')


def call_arguments(tokens, at):
    """The arguments (token lists) of the call whose name is tokens[at]: after a variable's name or a
    template's brackets (KeyedInserter keys(...), make_unique<KeyedInserter>(...))."""
    i = at + 1
    while i < len(tokens) and tokens[i] not in ("(", "{"):
        if tokens[i] in (",", ")", "}") or i > at + 3:
            return []
        i += 1
    depth, arg, args = 0, [], []
    for tok in tokens[i:]:
        if tok in ("(", "{"):
            depth += 1
            if depth == 1:
                continue
        elif tok in (")", "}"):
            depth -= 1
            if depth == 0:
                break
        elif tok == "," and depth == 1:
            args.append(arg)
            arg = []
            continue
        arg.append(tok)
    args.append(arg)
    return args


def inserter_problems(rel, text, constants):
    problems = []
    code = strip_comments(text)
    tokens, lines = [], []
    for m in FINE.finditer(code):
        tokens.append(m.group(0))
        lines.append(code.count("\n", 0, m.start()) + 1)
    for at, tok in enumerate(tokens):
        if tok not in INSERTERS:
            continue
        args = call_arguments(tokens, at)
        index = INSERTERS[tok]
        if index >= len(args):
            continue
        for t in args[index]:
            value = t[t.index('"') + 1:-1] if t.endswith('"') else None
            if (value is not None and value.strip().upper() in TABLES) or t in constants:
                problems.append(f"{rel}:{lines[at]}: hands a record table to {tok} outside the record door")
                break
    return problems


def check_file(rel, text):
    problems = []
    constants = table_constants(text)
    for line, lits, idents, _ in statements(text):
        joined = "".join(lits)
        where = f"{rel}:{line}"
        if INSERT.search(joined):
            problems.append(f"{where}: inserts into a record table outside the record door")
        elif LOAD.search(joined):
            problems.append(f"{where}: loads data into a record table outside the record door")
        m = UPDATE.search(joined)
        if m and TABLE_NAMED.search(m.group("tables")):
            shown = m.group("set").strip()
            if SETS_RECORD.search(shown):
                problems.append(f"{where}: writes a record's text column outside the record door")
            elif not re.search(r'=', shown):
                problems.append(f"{where}: updates a record table with a set clause made elsewhere; "
                                "write the record through the record door")
        elif BOUND_RECORD.search(joined) and not OTHER_TABLE.search(joined):
            problems.append(f"{where}: sets a MARCFILE column outside the record door")
        if PLACEHOLDER_TABLE.search(joined):
            named = any(l.strip().upper() in TABLES for l in lits) or any(i in constants for i in idents)
            if named and (not m or SETS_RECORD.search(m.group("set")) or not re.search(r'=', m.group("set"))):
                problems.append(f"{where}: writes a record table named apart from its statement outside the record door")
    problems += inserter_problems(rel, text, constants)
    return problems


def strip_comments(text):
    """The text with its comments blanked (their line breaks kept), literals left whole."""
    def blank(m):
        tok = m.group(0)
        return "\n" * tok.count("\n") if tok.startswith(("//", "/*")) else tok
    return TOKEN.sub(blank, text)


def main(src):
    root = os.path.dirname(os.path.abspath(src))
    problems = []
    for d, _, files in os.walk(src):
        for f in sorted(files):
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(d, f)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel == DOOR:
                continue
            with open(path, encoding="utf-8") as fh:
                text = fh.read()
            # A file that never names a record table writes none (the table is named in the file of its write).
            if RECORD_TABLE_NAMED.search(text):
                problems += check_file(rel, text)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} write(s) of a record's text outside {DOOR}")
        return 1
    print("record door ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
