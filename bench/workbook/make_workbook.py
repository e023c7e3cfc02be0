#!/usr/bin/python3
# Writes the benchmark workbook with openpyxl: 65534 rows x 20 columns, a header row of names and
# 65533 rows of random reals in -1000 .. 1000 with five decimals, as measured data carry (11.6 MB).
# With --full the reals carry all their digits (up to 17) at magnitudes from 1e-8 to 1e20, as
# computed values do.
#   make_workbook.py [--full] [OUT.xlsx]
import random
import sys

from openpyxl import Workbook

args = sys.argv[1:]
full = "--full" in args
args = [a for a in args if a != "--full"]
out = args[0] if args else ("full_65534x20.xlsx" if full else "numeric_65534x20.xlsx")
random.seed(503)


def value():
    if full:
        return random.choice((-1, 1)) * random.uniform(1, 10) * 10.0 ** random.randint(-8, 19)
    return round(random.uniform(-1000, 1000), 5)


wb = Workbook(write_only=True)
ws = wb.create_sheet("Data")
ws.append(["Канал %d" % (c + 1) for c in range(20)])
for r in range(65533):
    ws.append([value() for _ in range(20)])
wb.save(out)
