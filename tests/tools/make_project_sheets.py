#!/usr/bin/python3
"""Writes the customer book lists of the joint-work project tests into tests/fixtures/workbench/ and the
demo list into db/demo/ (all committed; tests never run this).

Needs Debian's python3-xlwt and python3-xlsxwriter: /usr/bin/python3 tests/tools/make_project_sheets.py

Each list is a first sheet with titles in row 1 and one book a row, columns A to H: a number, an ISBN
(numeric or text; ISBN-13, ISBN-10 with and without a leading zero, one with no stored record, one too
short, one empty), title, author, publisher, year, price (a number or a text with a comma) and the
currency unit. A second sheet must never be read. project_badno.xlsx has a word in column A of row 4.
"""
import os

import xlsxwriter
import xlwt

TITLES = ["no", "ISBN", "서명", "저자", "출판사", "출판년도", "가격", "화폐단위"]
ROWS = [
    [1, 9788932917245, "어린 왕자", "생텍쥐페리", "열린책들", 2015, 9800, "원"],
    [2, "8936434128", "엄마를 부탁해", "신경숙", "창비", "2008", 10000, "원"],
    [3, "9788990000002", "없는 책", "김없음", "없는출판", "2020", "12,000", "원"],
    [4, "12345", "짧은 ISBN", "이짧음", "짧은출판", "2021", 5000, "원"],
    [5, None, "ISBN 없음", "박없음", "없음출판", "2022", 7000, "원"],
    [6, "0060935464", "To kill a mockingbird", "Harper Lee", "Perennial Classics", "2002", 15.5, "USD"],
]

DEMO_ROWS = [
    [1, 9788932917245, "어린 왕자", "생텍쥐페리", "열린책들", 2015, 9800, "원"],
    [2, "8936434128", "엄마를 부탁해", "신경숙", "창비", 2008, 10000, "원"],
    [3, "0060935464", "To kill a mockingbird", "Harper Lee", "Perennial Classics", 2002, 15.5, "USD"],
    [4, "9780262033848", "Introduction to algorithms", "Cormen", "MIT Press", 2009, 80, "USD"],
    [5, "9791190000005", "봄날의 책방", "김하늘", "하늘출판", 2024, 16800, "원"],
]


def write_xlsx(path, rows):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("목록")
    for c, t in enumerate(TITLES):
        ws.write_string(0, c, t)
    for r, row in enumerate(rows, start=1):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, str):
                ws.write_string(r, c, v)
            else:
                ws.write_number(r, c, v)
    wb.add_worksheet("기타").write_string(0, 0, "not this one")
    wb.close()


def write_xls(path, rows):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("목록")
    for c, t in enumerate(TITLES):
        ws.write(0, c, t)
    for r, row in enumerate(rows, start=1):
        for c, v in enumerate(row):
            if v is not None:
                ws.write(r, c, v)
    wb.add_sheet("Other").write(0, 0, "not this one")
    wb.save(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "fixtures", "workbench")
    os.makedirs(out, exist_ok=True)
    write_xlsx(os.path.join(out, "project.xlsx"), ROWS)
    write_xls(os.path.join(out, "project.xls"), ROWS)
    bad = [list(r) for r in ROWS]
    bad[2][0] = "셋"
    write_xlsx(os.path.join(out, "project_badno.xlsx"), bad)
    write_xlsx(os.path.join(here, "..", "..", "db", "demo", "07_project_list.xlsx"), DEMO_ROWS)


if __name__ == "__main__":
    main()
