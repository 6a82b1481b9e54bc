#!/usr/bin/python3
"""Writes the worksheets of registration numbers and prices into tests/fixtures/workbench/ (committed;
tests never run this).

Needs Debian's python3-xlwt and python3-xlsxwriter: /usr/bin/python3 tests/tools/make_regnum_sheets.py

Both workbooks hold the same first sheet: titles in row 1, then per copy a number, an ISBN (numeric or
text, ISBN-10 or ISBN-13, once empty, once with no record to pair with, once repeated), a title, an
acquisition number, a price (a number shown with grouped thousands, a text with commas and a currency
sign), a registration number and a shelf mark. A second sheet must never be read.
"""
import os

import xlsxwriter
import xlwt

TITLES = ["no", "ISBN", "도서명", "수서번호", "가격", "등록번호", "별치기호"]
# None leaves the cell empty; numbers are numeric cells.
ROWS = [
    [1, 9788932917245, "어린 왕자", "A-001", 12000, "EM0001", "R"],
    [2, "8936434128", "구름빵", "A-002", "15,000", "EM0002", None],
    [3, None, "ISBN 없음", "A-003", 9000, "EM0003", "R"],
    [4, "9788990000002", "짝 없음", "A-004", 5000, "EM0004", None],
    [5, "9791162540640", "나무", None, None, "EM0005", None],
    [6, "9788932917245", "어린 왕자 두번째", None, "\\13,000", "EM0006", None],
]


def write_xlsx(path):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("등록번호")
    grouped = wb.add_format({"num_format": "#,##0"})
    for c, t in enumerate(TITLES):
        ws.write_string(0, c, t)
    for r, row in enumerate(ROWS, start=1):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, str):
                ws.write_string(r, c, v)
            else:
                ws.write_number(r, c, v, grouped if c == 4 else None)
    wb.add_worksheet("기타").write_string(0, 0, "not this one")
    wb.close()


def write_xls(path):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("등록번호")
    grouped = xlwt.easyxf(num_format_str="#,##0")
    for c, t in enumerate(TITLES):
        ws.write(0, c, t)
    for r, row in enumerate(ROWS, start=1):
        for c, v in enumerate(row):
            if v is None:
                continue
            if c == 4 and not isinstance(v, str):
                ws.write(r, c, v, grouped)
            else:
                ws.write(r, c, v)
    wb.add_sheet("Other").write(0, 0, "not this one")
    wb.save(path)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "workbench")
    os.makedirs(out, exist_ok=True)
    write_xlsx(os.path.join(out, "regnum.xlsx"))
    write_xls(os.path.join(out, "regnum.xls"))


if __name__ == "__main__":
    main()
