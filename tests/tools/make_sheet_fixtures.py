#!/usr/bin/python3
# Makes the small workbooks under tests/fixtures/sheets/ once (they are committed; tests never run
# this). Needs Debian's python3-xlwt and python3-xlsxwriter: run with /usr/bin/python3.
#
# Both workbooks hold the same first sheet "주문": titles in row 1, an empty row 2 inside the used
# range, Korean text, numeric and text ISBNs, dates, empty cells, a boolean, and in row 7 column J an
# error value. A second sheet must never be read. offset.* starts its used range at B3; formulas.*
# holds the last results of formulas.
import datetime
import os
import struct
import sys

import xlsxwriter
import xlwt

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.normpath(os.path.join(here, "..", "fixtures", "sheets"))

TITLES = ["간지번호", "ISBN", "서명", "저자", "가격", "출판일", "메모", "재고", "비고"]
D = datetime.datetime
# (row, col) counted from 0 -> value; row 1 (the second row) stays empty.
CELLS = {
    (2, 0): "A-001", (2, 1): 9788912345678, (2, 2): "한글 제목", (2, 3): "홍길동",
    (2, 4): 15000, (2, 5): D(2024, 3, 5), (2, 7): 1.5,
    (3, 0): "A-002", (3, 1): "0123456789", (3, 2): "Title: 영문 & <기호>", (3, 4): 12500.75,
    (3, 5): D(2024, 3, 5, 14, 30, 15), (3, 6): "메모 있음", (3, 7): True,
    (4, 1): 8912345678, (4, 2): "빈 셀 뒤", (4, 4): 0.1, (4, 7): -3,
    (5, 0): "A-004", (5, 1): "979-11-5678-901-2", (5, 8): 123456789012345678,
    (6, 0): "A-005", (6, 7): False,
}
ERROR_CELL = (6, 9)  # J7


def write_xls(path, sheets_first_name):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet(sheets_first_name)
    date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    stamp = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
    for c, t in enumerate(TITLES):
        ws.write(0, c, t)
    for (r, c), v in CELLS.items():
        if isinstance(v, D):
            ws.write(r, c, v, stamp if v.hour else date)
        elif isinstance(v, bool):
            ws.row(r).set_cell_boolean(c, v)
        else:
            ws.write(r, c, v)
    ws.row(ERROR_CELL[0]).set_cell_error(ERROR_CELL[1], 0x2A)  # #N/A
    other = wb.add_sheet("Other")
    other.write(0, 0, "never read")
    wb.save(path)


def write_xlsx(path, sheets_first_name):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet(sheets_first_name)
    date = wb.add_format({"num_format": "yyyy-mm-dd"})
    stamp = wb.add_format({"num_format": "yyyy-mm-dd hh:mm:ss"})
    for c, t in enumerate(TITLES):
        ws.write_string(0, c, t)
    for (r, c), v in CELLS.items():
        if isinstance(v, D):
            ws.write_datetime(r, c, v, stamp if v.hour else date)
        elif isinstance(v, bool):
            ws.write_boolean(r, c, v)
        elif isinstance(v, str):
            ws.write_string(r, c, v)
        else:
            ws.write_number(r, c, v)
    ws.write_formula(ERROR_CELL[0], ERROR_CELL[1], "=NA()", None, "#N/A")
    other = wb.add_worksheet("Other")
    other.write_string(0, 0, "never read")
    wb.close()


def write_offset():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sheet1")
    ws.write(2, 1, "a")
    ws.write(4, 2, "b")
    wb.save(os.path.join(out, "offset.xls"))
    wb = xlsxwriter.Workbook(os.path.join(out, "offset.xlsx"))
    ws = wb.add_worksheet("Sheet1")
    ws.write_string(2, 1, "a")
    ws.write_string(4, 2, "b")
    wb.close()


def write_formulas():
    """A1 =1+2 (3), B1 =1>0 (TRUE), C1 =DATE(2024,3,5) shown as a date, D1 =1/0 (#DIV/0!).
    xlwt stores no results, so the .xls gets them patched into its FORMULA records."""
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sheet1")
    date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    ws.write(0, 0, xlwt.Formula("1+2"))
    ws.write(0, 1, xlwt.Formula("1>0"))
    ws.write(0, 2, xlwt.Formula("DATE(2024;3;5)"), date)
    ws.write(0, 3, xlwt.Formula("1/0"))
    path = os.path.join(out, "formulas.xls")
    wb.save(path)
    results = {
        0: struct.pack("<d", 3.0),
        1: bytes([1, 0, 1, 0, 0, 0, 0xFF, 0xFF]),
        2: struct.pack("<d", 45356.0),
        3: bytes([2, 0, 0x07, 0, 0, 0, 0xFF, 0xFF]),
    }
    data = bytearray(open(path, "rb").read())
    pos = 0
    while True:
        pos = data.find(b"\x06\x00", pos)
        if pos < 0:
            break
        length, row, col = struct.unpack_from("<HHH", data, pos + 2)
        if row == 0 and col in results and 20 <= length < 200 and data[pos + 10:pos + 18] == \
                struct.pack("<Q", 0xFFFF000000000003):
            data[pos + 10:pos + 18] = results.pop(col)
        pos += 2
    assert not results, "formula records not found"
    open(path, "wb").write(bytes(data))

    wb = xlsxwriter.Workbook(os.path.join(out, "formulas.xlsx"))
    ws = wb.add_worksheet("Sheet1")
    ws.write_formula(0, 0, "=1+2", None, 3)
    ws.write_formula(0, 1, "=1>0", None, True)
    ws.write_formula(0, 2, "=DATE(2024,3,5)", wb.add_format({"num_format": "yyyy-mm-dd"}), 45356)
    ws.write_formula(0, 3, "=1/0", None, "#DIV/0!")
    wb.close()


def main():
    if not sys.executable.startswith("/usr/bin/"):
        print("run with /usr/bin/python3", file=sys.stderr)
    os.makedirs(out, exist_ok=True)
    write_xls(os.path.join(out, "orders.xls"), "주문")
    write_xlsx(os.path.join(out, "orders.xlsx"), "주문")
    write_offset()
    write_formulas()


if __name__ == "__main__":
    main()
