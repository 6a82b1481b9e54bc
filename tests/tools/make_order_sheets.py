#!/usr/bin/python3
"""Writes the order-sheet fixtures of the order desk tests into tests/fixtures/stock/, and the demo
order sheet of "주문도서등록" into db/demo/ (all committed; tests never run this).

Needs Debian's python3-xlsxwriter: /usr/bin/python3 tests/tools/make_order_sheets.py
"""
import os
import xlsxwriter

TITLES = ["간지(관리)번호", "주문처", "등급(구분)", "발주처(거래처)", "재고번호", "주문수량(종수)",
          "(주문)권수", "서명", "저자", "출판사", "커버", "출판년", "ISBN", "화폐단위", "외화가격",
          "(\\)원화가격", "분야", "(%)매입률", "(\\)매입가"]

# None leaves the cell empty; numbers are written as numeric cells, as Excel users type them.
ROWS = [
    ["A-001", "St. Mary's School", "아동", "인터파크", "S-17", 1, 3, "어린 왕자", "생텍쥐페리",
     "열린책들", "HC", "2015", 9788932917245, None, None, 9800, "동화", 70, 6860],
    ["A-002", "St. Mary's School", "유아", "현매_서울서적", None, 1, 2, "Harry's Book",
     "J. K. Rowling", "Bloomsbury", "SC", "2019", "8932917248", "USD", 12.5, 15000, "소설", 80, 12000],
    ["A-003", "하늘초등학교", "아동", "인터파크", None, None, None, "  구름빵  ", "백희나", "한솔수북",
     "HC", "201107", 9791162540640, None, None, 11000, "그림책", 75, 8250],
    ["A-004", "하늘초등학교", "청소년", "교보문고", None, 1, 1, "T" * 250, "저자" * 60, "출판사" * 20,
     "SC", "20200315", "9788936434120", "", "", "", "", "", ""],
    ["A-005", "하늘초등학교", "아동", "인터파크", None, 1, 5, "남는 줄", "누군가", "어딘가",
     "HC", "2021", 9788900000009, None, None, 5000, "동화", 70, 3500],
]


def write(path, rows):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("주문")
    for c, t in enumerate(TITLES):
        ws.write_string(0, c, t)
    for r, row in enumerate(rows, start=1):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, str) and v.startswith("="):
                ws.write_formula(r, c, v, None, "#N/A")
            elif isinstance(v, str):
                ws.write_string(r, c, v)
            else:
                ws.write_number(r, c, v)
    # A second sheet that must never be read.
    wb.add_worksheet("기타").write_string(0, 0, "not this one")
    wb.close()


# The demo sheet: a school's order list whose first two books the demo stock of "haneul" holds, so that
# "재고확인" finds them for the demo admin.
DEMO_ROWS = [
    ["B-001", "하늘초등학교", "아동", "인터파크", None, 1, 2, "어린 왕자", "생텍쥐페리", "열린책들", "HC", "2015",
     9788932917245, None, None, 9800, "동화", 70, 6860],
    ["B-002", "하늘초등학교", "유아", "교보문고", None, 1, 1, "구름빵", "백희나", "한솔수북", "HC", "201107",
     9791162540640, None, None, 11000, "그림책", 75, 8250],
    ["B-003", "하늘초등학교", "청소년", "현매_서울서적", None, 1, 3, "아몬드", "손원평", "창비", "SC", "2017",
     "9788936434267", None, None, 12000, "소설", 72, 8640],
    ["B-004", "하늘초등학교", "청소년", "인터파크", None, 1, 1, "Harry Potter and the Philosopher's Stone",
     "J. K. Rowling", "Bloomsbury", "SC", "1997", 9780747532699, "USD", 12.5, 15000, "소설", 80, 12000],
]


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "stock")
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "order_sheet.xlsx"), ROWS)
    bad = [list(r) for r in ROWS]
    bad[2][6] = "2권"  # copies of the third line are not a number
    write(os.path.join(out, "order_sheet_bad.xlsx"), bad)
    # The third line's price in won holds an error value: reading stops there, after two lines.
    broken = [list(r) for r in ROWS]
    broken[2][15] = "=NA()"
    write(os.path.join(out, "order_sheet_error.xlsx"), broken)
    demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "db", "demo")
    write(os.path.join(demo, "02_order_sheet.xlsx"), DEMO_ROWS)


if __name__ == "__main__":
    main()
