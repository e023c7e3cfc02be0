#!/usr/bin/python3
# Writes the benchmark workbook with openpyxl: 65534 rows x 20 columns, a header row of names and
# 65533 rows of random reals in -1000 .. 1000 with five decimals, as measured data carry (11.6 MB).
import random
import sys

from openpyxl import Workbook

out = sys.argv[1] if len(sys.argv) > 1 else "numeric_65534x20.xlsx"
random.seed(503)
wb = Workbook(write_only=True)
ws = wb.create_sheet("Data")
ws.append(["Канал %d" % (c + 1) for c in range(20)])
for r in range(65533):
    ws.append([round(random.uniform(-1000, 1000), 5) for _ in range(20)])
wb.save(out)
