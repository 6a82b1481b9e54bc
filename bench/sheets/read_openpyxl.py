#!/usr/bin/python3
"""The reference: openpyxl in read-only mode reads the first sheet and visits every cell's value
(as Python values, not turned into text: the cheapest use of it).  Usage: read_openpyxl.py FILE"""
import sys

from openpyxl import load_workbook

wb = load_workbook(sys.argv[1], read_only=True)
ws = wb.worksheets[0]
rows = cells = 0
for row in ws.iter_rows(values_only=True):
    rows += 1
    for v in row:
        if v is not None:
            cells += 1
wb.close()
print("%d rows, %d cells" % (rows, cells))
