#!/usr/bin/env bash
# Reading the 65534 x 20 numeric workbook (make_workbook.py, openpyxl), the same values as .xls
# (converted by LibreOffice) and a workbook of full-precision reals (make_workbook.py --full), ours
# against readxl's read_excel on the same files, interleaved round by round. Ours: the reader alone (workbook_read_once) and through the workbench window, the file named
# on its command line (workbook_open_window: the time the file adds to making and showing the window).
# readxl: one R process that times each read_excel call inside R.
# Prints one line per task, the medians of ROUNDS rounds:
#   TASK<TAB>ours_ms<TAB>peer_ms<TAB>extra_memory_ratio
# extra_memory_ratio: the memory the read needs beyond the table it yields, over the file's size.
# Usage: speed.sh BUILD [ROUNDS]   (BUILD a release build with the benchmarks; ROUNDS defaults to 5)
# Environment: QUARLEN_CPUS, the processors to run on (default 0,1: a 2-core machine; "" for all).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../median.sh"
build=$(cd "${1:?usage: speed.sh BUILD [ROUNDS]}" && pwd)
rounds=${2:-5}
cpus=${QUARLEN_CPUS-0,1}
bin=$build/bench/bin
data=$build/bench/workbook
py=/usr/bin/python3
pin=()
[ -n "$cpus" ] && command -v taskset >/dev/null && pin=(taskset -c "$cpus")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window stores its settings on closing: keep them out of the user's.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

xlsx=$data/numeric_65534x20.xlsx
xls=$data/numeric_65534x20.xls
full=$data/full_65534x20.xlsx
mkdir -p "$data"
[ -f "$xlsx" ] || $py "$here/make_workbook.py" "$xlsx" >&2
[ -f "$full" ] || $py "$here/make_workbook.py" --full "$full" >&2
if [ ! -f "$xls" ]; then
  soffice -env:UserInstallation=file://"$work"/profile --headless --convert-to xls --outdir "$data" "$xlsx" >&2
fi

# readxl as a coprocess: a path on its input, the milliseconds of one read_excel of it on its output.
coproc READXL { "${pin[@]}" Rscript -e '
suppressMessages(library(readxl))
input <- file("stdin"); open(input)
while (length(path <- readLines(input, n = 1)) > 0) {
  start <- proc.time()[["elapsed"]]
  table <- suppressMessages(read_excel(path))
  cat(sprintf("%.1f\n", 1000 * (proc.time()[["elapsed"]] - start))); flush(stdout())
}'; }
readxl() { echo "$1" >&"${READXL[1]}"; local ms; read -r ms <&"${READXL[0]}"; echo "$ms"; }

declare -A samples
add() { samples[$1]+="$2 "; }

for file in "$xlsx" "$xls" "$full"; do readxl "$file" >/dev/null; done # R's first call loads what it needs
for ((i = 0; i < rounds; i++)); do
  for kind in xlsx xls full; do
    file=${!kind}
    read -r ms extra _ < <("${pin[@]}" "$bin/workbook_read_once" "$file")
    add "$kind.read" "$ms"
    add "$kind.extra" "$(awk -v e="$extra" -v s="$(stat -c %s "$file")" 'BEGIN {printf "%.3f", e * 1024 / s}')"
    add "$kind.window" "$("${pin[@]}" "$bin/workbook_open_window" "$file")"
    add "$kind.readxl" "$(readxl "$file")"
  done
done
exec {READXL[1]}>&-
wait

for kind in xlsx xls full; do
  size=$(awk -v s="$(stat -c %s "${!kind}")" 'BEGIN {printf "%.1f MB", s / 1048576}')
  name=.$kind; [ $kind = full ] && name=".xlsx of full-precision reals"
  printf 'read a 65534 x 20 %s (%s) into a table\t%s\t%s\t%s\n' "$name" "$size" \
    "$(median ${samples[$kind.read]})" "$(median ${samples[$kind.readxl]})" "$(median ${samples[$kind.extra]})"
  printf 'open a 65534 x 20 %s (%s) in the workbench window\t%s\t%s\t-\n' "$name" "$size" \
    "$(median ${samples[$kind.window]})" "$(median ${samples[$kind.readxl]})"
done
