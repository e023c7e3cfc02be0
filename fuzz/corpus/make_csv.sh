#!/usr/bin/env bash
# Makes the CSV seeds of fuzz/corpus/csv with the programs users write such files with: LibreOffice
# (the tests' workbooks saved as CSV with commas and with semicolons, UTF-8 and Windows-1251), pandas,
# R's data.table and Python's csv module. Usage: bash fuzz/corpus/make_csv.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$here/csv
fixtures=$here/../../tests/workbook/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# LibreOffice's CSV filter options: separator, quote, character set (76 UTF-8, 34 Windows-1251), first line.
# The large xlwt workbook only once, so that the fuzzer's inputs stay small.
convert() {
  HOME=$work soffice --headless --convert-to "csv:Text - txt - csv (StarCalc):$2" \
    --outdir "$work/lo" "$fixtures/$1" >/dev/null 2>&1
  mv "$work/lo/${1%.*}.csv" "$out/libreoffice-${1%.*}-${2%%,*}.csv"
}
for book in libreoffice.xlsx openpyxl.xlsx; do
  for options in "44,34,76,1" "59,34,34,1" "9,34,76,1"; do
    convert "$book" "$options"
  done
done
convert xlwt.xls "44,34,76,1"

/usr/bin/python3 - "$out" <<'PY'
import csv, sys
import pandas
out = sys.argv[1]
frame = pandas.DataFrame({
    "Time, s": [0.0, 0.5, 1.0, 1.5],
    "U; V": [1.25, -2.5, 3e-5, 1e15],
    'Name "q"': ["a", "multi\nline", " lead", "Время"],
})
frame.to_csv(f"{out}/pandas-comma.csv", index=False)
frame.to_csv(f"{out}/pandas-semicolon-decimal-comma.csv", index=False, sep=";", decimal=",")
frame.to_csv(f"{out}/pandas-tab.tsv", index=False, sep="\t", encoding="utf-8-sig")
with open(f"{out}/python-quote-all.csv", "w", newline="", encoding="cp1252") as f:
    w = csv.writer(f, quoting=csv.QUOTE_ALL)
    w.writerows([["A", "B", "C"], ["1,5", 'say "hi"', ""], ["", "x\r\ny", "Größe"]])
PY

Rscript -e 'library(data.table); d <- data.table(t = c(0, 0.5, 1), u = c("a,b", "c\"d", NA)); fwrite(d, commandArgs(TRUE)[1]); fwrite(d, commandArgs(TRUE)[2], sep = ";", dec = ",")' \
  "$out/r-fwrite.csv" "$out/r-fwrite-semicolon.csv"
