#!/usr/bin/python3
"""Writes the workbooks of the bibliographic upload and holdings check tests into
tests/fixtures/bookimport/, and the demo workbooks into db/demo/ (all committed; tests never run this).

Needs Debian's python3-xlwt and python3-xlsxwriter: /usr/bin/python3 tests/tools/make_bookimport_sheets.py

Upload sheets: unless listed below, the cell in sheet row r (1 = titles) and sheet column c (1 = A)
holds the text "r-c", so a test can tell which sheet cell reached which table column.
"""
import os
import re

import xlsxwriter
import xlwt

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
out = os.path.join(root, "tests", "fixtures", "bookimport")


def captions(layout):
    """The caption row of a layout, read from the column table of the upload logic."""
    src = open(os.path.join(root, "src", "bookimport", "TALVERNBookLogic.cpp"), encoding="utf-8").read()
    rows = re.findall(r'\{"\w+", (-?\d+), (-?\d+), (?:u"([^"]*)"|nullptr), (?:u"([^"]*)"|nullptr)\}', src)
    caps = {}
    for kor, us, kcap, ucap in rows:
        col = int(kor) if layout == "kormarc" else int(us)
        if col >= 0:
            caps[col] = kcap if layout == "kormarc" else (ucap or kcap)
    return [caps[c] for c in range(len(caps))]


# (sheet row, sheet column) -> value; None leaves the cell empty.
KORMARC_SPECIAL = {
    (2, 1): 1, (3, 1): 1, (4, 1): 2,                  # 국가구분 as numbers
    (2, 3): 9788912345678,                            # numeric ISBN: all its digits
    (3, 3): "  8912345678 \t",                        # blanks and a tab around it: trimmed
    (4, 3): None,                                     # no ISBN
    (2, 22): "한글 서명", (3, 22): "Second title",
    (3, 57): "첫 줄\n둘째 줄",                          # a line break inside stays
    (4, 26): "   ",                                   # blanks only: the empty text
    (2, 91): 15000, (2, 92): "\\",
}
USMARC_SPECIAL = {
    (2, 1): 2, (3, 1): 2, (4, 1): 2,
    (2, 3): "0451524934",
    (2, 24): "Nineteen eighty-four", (2, 35): "George Orwell.",
    (2, 108): 12.5, (2, 109): "USD",
    (2, 118): "beyond the layout",                    # column DN: read by no layout
}


def upload_rows(layout, special, books, columns):
    rows = []
    for r in range(2, books + 2):
        row = []
        for c in range(1, columns + 1):
            row.append(special.get((r, c), "%d-%d" % (r, c)))
        rows.append(row)
    return [captions(layout)[:columns]] + rows


def write_xlsx(path, rows, sheet="Sheet1", error=None):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet(sheet)
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, str):
                ws.write_string(r, c, v)
            else:
                ws.write_number(r, c, v)
    if error:
        ws.write_formula(error[0], error[1], "=NA()", None, "#N/A")
    wb.add_worksheet("기타").write_string(0, 0, "never read")
    wb.close()


def write_xls(path, rows, sheet="Sheet1"):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet(sheet)
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if v is not None:
                ws.write(r, c, v)
    wb.add_sheet("기타").write(0, 0, "never read")
    wb.save(path)


INFO_TITLES = ["국가구분", "ISBN", "부가기호", "세트ISBN", "서명", "부서명", "원서명", "저자", "출판사", "가격",
               "화폐", "발행년", "발행지", "페이지", "크기", "삽화", "판사항", "참고문헌", "KDC", "KDC판", "DDC",
               "DDC판", "본문언어", "원서언어", "분류기호", "저자기호", "권차기호", "읽지 않는 열"]


def info_rows():
    rows = [INFO_TITLES]
    for r in range(2, 5):
        rows.append(["%d-%d" % (r, c) for c in range(1, 29)])
    rows[1][0] = 1
    rows[1][1] = 9788936434120
    rows[1][4] = "  구름빵  "       # stored with its blanks
    rows[2][1] = "8932917248"
    rows[3][9] = 12000
    return rows


HOLDINGS = [
    ["번호", "ISBN", "서명", "저자", "비고"],
    [1, "1118008189", "Professional C++", "Marc Gregoire", "11로 시작하는 ISBN-10, 978 쌍둥이로 찾음"],
    [2, 8932917248, "어린 왕자", "생텍쥐페리", "978 쌍둥이로 찾음"],
    [3, "9788936434120", "아몬드", "손원평", "10자리로 보관"],
    [4, "9788912345678", "세트 도서", "여러 저자", "앞부분이 같은 ISBN"],
    [5, "978%", "와일드카드", "", "%는 글자 그대로"],
    [6, None, "ISBN 없음", "", ""],
    [7, "12'34", "따옴표", "O'Brien", ""],
    [8, "89-1234567", "쌍둥이 없음", "", "0으로 시작하는 ISBN과 무관"],
    [9, "9791198765432", "Ősz a faluban", "줄\n바꿈", "CP949에 없는 글자"],
    [10, "_788932917245", "밑줄", "", "_도 글자 그대로"],
]


def main():
    os.makedirs(out, exist_ok=True)
    write_xlsx(os.path.join(out, "kormarc_3.xlsx"), upload_rows("kormarc", KORMARC_SPECIAL, 3, 100))
    write_xls(os.path.join(out, "usmarc_3.xls"), upload_rows("usmarc", USMARC_SPECIAL, 3, 118))
    write_xlsx(os.path.join(out, "titles_only.xlsx"), [captions("kormarc")[:100]])
    # Row 4 (the third book) holds an error value in column E.
    write_xlsx(os.path.join(out, "kormarc_bad.xlsx"), upload_rows("kormarc", KORMARC_SPECIAL, 3, 100), error=(3, 4))
    write_xlsx(os.path.join(out, "info_book.xlsx"), info_rows())
    write_xlsx(os.path.join(out, "info_book_bad.xlsx"), info_rows(), error=(3, 4))
    write_xlsx(os.path.join(out, "holdings.xlsx"), HOLDINGS, sheet="복본")
    write_demo()


DEMO_BOOKS = [
    # nation, ISBN, title, first author, publisher, year, pages, price, 700 author
    (1, "9788936434120", "아몬드", "손원평 지음", "창비", "2017", "264", 12000, "손원평"),
    (1, "9791162540640", "구름빵", "백희나 글·그림", "한솔수북", "2011", "40", 11000, "백희나"),
    (1, "9788932917245", "어린 왕자", "생텍쥐페리 지음", "열린책들", "2015", "144", 9800, "생텍쥐페리"),
    (1, "9788937460449", "데미안", "헤르만 헤세 지음", "민음사", "2000", "229", 8000, "헤세"),
]


def write_demo():
    demo = os.path.join(root, "db", "demo")
    cap = captions("kormarc")[:100]
    rows = [cap]
    for nation, isbn, title, auth, pub, year, pages, price, added in DEMO_BOOKS:
        row = [None] * 100
        row[0], row[1], row[2] = nation, "a", isbn
        row[14], row[15] = "813.7", "6"
        row[21], row[25], row[44], row[45], row[46] = title, auth, pub, year, pages
        row[43] = "서울"
        row[77] = added
        row[90], row[91] = price, "\\"
        rows.append(row)
    write_xlsx(os.path.join(demo, "04_bookimport_kormarc.xlsx"), rows, sheet="서지")
    holdings = [["번호", "ISBN", "서명"]] + [[i + 1, b[1], b[2]] for i, b in enumerate(DEMO_BOOKS)]
    holdings.append([len(DEMO_BOOKS) + 1, "9788901234567", "보관하지 않은 책"])
    write_xlsx(os.path.join(demo, "04_holdings_check.xlsx"), holdings, sheet="복본")


if __name__ == "__main__":
    main()
