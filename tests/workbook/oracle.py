#!/usr/bin/python3
# The grid that openpyxl (python3-openpyxl) sees in a workbook's first worksheet, in the cell text
# rules of the ru_RU locale: numbers in the 15-digit general form with a decimal comma, dates
# dd.MM.yyyy, times HH:mm (HH:mm:ss where the format shows seconds), True/False, error texts.
# Prints JSON: {"columns": C, "rows": R + 2, "cells": [[column, row, text], ...]}.
import datetime
import json
import re
import sys
import warnings

import openpyxl

warnings.simplefilter("ignore")


def general(x):
    if x == 0:
        return "0"
    mantissa, exponent = ("%.14e" % abs(x)).split("e")
    exponent = int(exponent)
    digits = mantissa.replace(".", "").rstrip("0") or "0"
    sign = "-" if x < 0 else ""
    if exponent < -4 or exponent >= 15:
        return sign + digits[0] + ("," + digits[1:] if len(digits) > 1 else "") + "E" + str(exponent)
    if exponent < 0:
        return sign + "0," + "0" * (-exponent - 1) + digits
    whole, frac = digits[: exponent + 1], digits[exponent + 1:]
    return sign + whole.ljust(exponent + 1, "0") + ("," + frac if frac else "")


def shown(fmt):
    bare = re.sub(r'"[^"]*"|\\.|\[[^\]]*\]', "", fmt.split(";")[0]).lower()
    return ("d" in bare or "y" in bare), ("h" in bare or "s" in bare), "s" in bare


def text(cell):
    v = cell.value
    if isinstance(v, bool):
        return "True" if v else "False"
    if isinstance(v, datetime.datetime):
        date, time, seconds = shown(cell.number_format)
        parts = []
        if date or not time:
            parts.append(v.strftime("%d.%m.%Y"))
        if time:
            parts.append(v.strftime("%H:%M:%S" if seconds else "%H:%M"))
        return " ".join(parts)
    if isinstance(v, datetime.time):
        return v.strftime("%H:%M:%S" if shown(cell.number_format)[2] else "%H:%M")
    if isinstance(v, datetime.date):
        return v.strftime("%d.%m.%Y")
    if isinstance(v, (int, float)):
        return general(v)
    return str(v)


ws = openpyxl.load_workbook(sys.argv[1], data_only=True).worksheets[0]
cells, last_col, last_row = [], 0, 0
for row in ws.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        last_col, last_row = max(last_col, cell.column), max(last_row, cell.row)
        cells.append([cell.column - 1, cell.row - 1, text(cell)])
print(json.dumps({"columns": max(last_col, 1), "rows": max(last_row, 1) + 2, "cells": cells}, ensure_ascii=False))
