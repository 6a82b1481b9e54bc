#!/usr/bin/python3
"""Code list extraction from the cataloguing reference text.

Writes one UTF-8 file per code picker of the MARC editors, named after the picker
(TForm36.tsv ...), one row per line: the code, a tab, the meaning. Rows keep the order
the reference gives. The reference prints the short lists as two-column tables and the
long ones as a list of every code followed by the meanings of some rows; a code whose
meaning the reference does not give gets an empty meaning.

Run once, by hand, when the reference changes:
    tests/tools/extract_code_lists.py REFERENCE.md src/marc/editor/codelists
The written files are what the program compiles in; this script is not part of the build.
"""
import re
import sys
from pathlib import Path

PICKER = re.compile(r"`(TForm\d+)`")
# A short list's heading line: `TForm36` ("레코드상태", leader/05):
SHORT_HEAD = re.compile(r'^`(TForm\d+)` \(".*"\, .*\):$')
# A long list's heading line: **Countries (`TForm42`)**
LONG_HEAD = re.compile(r"^\*\*.* \(`(TForm\d+)`\)\*\*$")
TABLE_ROW = re.compile(r'^\| "(.*)" \| "(.*)" \|$')
ALL_CODES = re.compile(r"^All (\d+) codes, in grid order:$")
QUOTED = re.compile(r'"([^"]*)"')
MEANING = re.compile(r'^- "([^"]*)": (?:"(.*)"|empty meaning)$')


def section(lines, first_title, end_title):
    """The lines from the heading that ends with first_title up to the one that ends with end_title."""
    start = next(i for i, l in enumerate(lines) if l.startswith("# ") and l.endswith(first_title))
    end = next(i for i, l in enumerate(lines) if i > start and l.startswith("# ") and l.endswith(end_title))
    return lines[start:end]


def extract(text):
    lines = section(text.splitlines(), ": Code pickers", ": KORMARC record checker")
    lists = {}      # picker -> [(code, meaning)]
    declared = {}   # picker -> count the list line announces
    current = None
    expect_codes = False
    for line in lines:
        m = SHORT_HEAD.match(line) or LONG_HEAD.match(line)
        if m:
            current = m.group(1)
            if current in lists:
                raise SystemExit(f"{current}: listed twice")
            lists[current] = []
            continue
        if current is None:
            continue
        if expect_codes and line.strip():
            codes = QUOTED.findall(line)
            lists[current] = [(c, None) for c in codes]
            expect_codes = False
            continue
        m = ALL_CODES.match(line)
        if m:
            declared[current] = int(m.group(1))
            expect_codes = True
            continue
        m = TABLE_ROW.match(line)
        if m:
            lists[current].append((m.group(1), m.group(2)))
            continue
        m = MEANING.match(line)
        if m and current in declared:
            code, meaning = m.group(1), m.group(2) or ""
            rows = lists[current]
            at = [i for i, (c, _) in enumerate(rows) if c == code]
            if len(at) != 1:
                raise SystemExit(f"{current}: meaning for unknown code {code!r}")
            if rows[at[0]][1] is not None:
                raise SystemExit(f"{current}: two meanings for {code!r}")
            rows[at[0]] = (code, meaning)
    for picker, count in declared.items():
        if len(lists[picker]) != count:
            raise SystemExit(f"{picker}: {len(lists[picker])} codes, {count} announced")
    return lists


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    lists = extract(Path(sys.argv[1]).read_text(encoding="utf-8"))
    out = Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    total_empty = 0
    for picker in sorted(lists, key=lambda p: int(p[5:])):
        rows = lists[picker]
        for code, meaning in rows:
            if "\t" in code or "\n" in code or (meaning and ("\t" in meaning or "\n" in meaning)):
                raise SystemExit(f"{picker}: tab or line break in {code!r}")
        empty = sum(1 for _, m in rows if not m)
        total_empty += empty
        body = "".join(f"{code}\t{meaning or ''}\n" for code, meaning in rows)
        (out / f"{picker}.tsv").write_text(body, encoding="utf-8", newline="\n")
        print(f"{picker}: {len(rows)} codes, {empty} without meaning")
    print(f"{len(lists)} lists, {total_empty} codes without meaning")


if __name__ == "__main__":
    main()
