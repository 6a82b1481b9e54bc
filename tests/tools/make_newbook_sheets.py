#!/usr/bin/python3
"""Writes the new-book sheet fixtures of the catalogue upload tests into tests/fixtures/stock/.

Needs Debian's python3-xlsxwriter: /usr/bin/python3 tests/tools/make_newbook_sheets.py
"""
import datetime
import os
import xlsxwriter

TITLES = ["no", "ISBN", "서명", "저자", "출판사", "출판일", "가격", "수량", "상태(품절..)", "책소개", "목차", "저자소개"]

DATE = object()  # the publication date written as a date cell

# None leaves the cell empty; numbers are written as numeric cells, as Excel users type them.
ROWS = [
    [1, "9788932917245", "  어린 왕자  ", " 앙투안 드 생텍쥐페리 ", "열린책들", " 2024-06-01 ", 9800, 3, "",
     "사막에 불시착한 비행사와\n어린 왕자의 만남.", "1장 보아뱀 그림\n2장 양을 그려 줘", "프랑스의 작가이자 비행사."],
    [2, 9791162540640, "T" * 201, "가" * 100, "출판사" * 20, None, None, None, "품절", "", "", ""],
    [3, "8932917248", "Harry's Book", "J. K. Rowling", "O'Reilly", DATE, 15000, 0, "절판",
     "<b>마법</b> 학교 이야기", "", ""],
    [4, "9788936434120", "가격이 숫자가 아닌 책", "누군가", "어딘가", "20240610", "1만", 1, "", "", "", ""],
]


def write(path, rows):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("신간")
    when = wb.add_format({"num_format": "yyyy-mm-dd"})
    for c, t in enumerate(TITLES):
        ws.write_string(0, c, t)
    for r, row in enumerate(rows, start=1):
        for c, v in enumerate(row):
            if v is None:
                continue
            if v is DATE:
                ws.write_datetime(r, c, datetime.datetime(2024, 5, 20), when)
            elif isinstance(v, str) and v.startswith("="):
                ws.write_formula(r, c, v, None, "#N/A")
            elif isinstance(v, str):
                ws.write_string(r, c, v)
            else:
                ws.write_number(r, c, v)
    # A second sheet that must never be read.
    wb.add_worksheet("기타").write_string(0, 0, "not this one")
    wb.close()


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "stock")
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "newbooks_sheet.xlsx"), ROWS)
    # The second book's price cell holds an error value: reading stops there.
    broken = [list(r) for r in ROWS[:3]]
    broken[1][6] = "=NA()"
    write(os.path.join(out, "newbooks_sheet_error.xlsx"), broken)


if __name__ == "__main__":
    main()
