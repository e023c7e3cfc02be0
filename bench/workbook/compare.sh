#!/usr/bin/env bash
# Side by side: reading the 65534 x 20 numeric workbook (make_workbook.py, openpyxl) into a table,
# by XlsToGrid (workbook_bench), LibreOffice's headless conversion to CSV, openpyxl in read-only
# mode and pandas.read_excel. Usage: compare.sh <build dir> [workbook]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: compare.sh <build dir> [workbook]}
book=${2:-$build/bench/workbook/numeric_65534x20.xlsx}
py=/usr/bin/python3
[ -f "$book" ] || $py "$here/make_workbook.py" "$book"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N); echo "$t1 - $t0" | bc; }

echo "workbook: $book ($(du -k "$book" | cut -f1) kB)"
QUARLEN_BENCH_XLSX="$book" "$build/bench/bin/workbook_bench" --benchmark_filter=XlsxToGrid \
  --benchmark_format=console 2>/dev/null | grep BM_
if command -v soffice >/dev/null; then
  printf 'LibreOffice --convert-to csv  %6.2f s\n' \
    "$(seconds soffice -env:UserInstallation=file://"$work"/profile --headless --convert-to csv --outdir "$work" "$book")"
else
  echo "LibreOffice: not installed (libreoffice-calc-nogui)"
fi
printf 'openpyxl read-only            %6.2f s\n' "$(seconds $py -c '
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]
n = sum(1 for row in ws.iter_rows(values_only=True) for v in row if v is not None)
' "$book")"
printf 'pandas.read_excel             %6.2f s\n' "$(seconds $py -c '
import sys, pandas
pandas.read_excel(sys.argv[1], header=None)
' "$book")"
