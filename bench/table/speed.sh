#!/usr/bin/env bash
# Reading and writing tables beside data.table (R, one thread) on the same data in the same run:
#   open_qsdb_window  a 65535 x 20 .qsdb from the workbench's command line until the window has painted,
#                     beyond a bare start (time on the clock from the window's own part of the start,
#                     as fread is timed; processor time on standard error; see open_window_bench.cpp)
#                                                                 peer: fread of the same values as CSV
#   open_qsdb_reader  the data base reader alone, into the grid's model     peer: the same fread
#   convert_qsdb      the converter's Convert to .qsdb of that table, click to "Converting completed"
#                                                                 peer: fwrite of the table as CSV
#   open_text_window  a text file of a name and 65534 values through the window, as open_qsdb_window
#                                                                 peer: fread of the same column as CSV
# Ours and theirs run in turns, ROUNDS times (default 5); each figure is the median over the rounds of
# the median within a round. Prints one line per task: TASK <TAB> ours ms <TAB> peer ms, and the
# details on standard error. For a 2-core machine: taskset -c 0,1 bench/table/speed.sh BUILD
# Usage: bench/table/speed.sh [BUILD]   (BUILD: a release build with benchmarks, default build-release)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/bench/median.sh"
build=${1:-$here/build-release}
rounds=${ROUNDS:-5}
export QT_QPA_PLATFORM=offscreen
cmake --build "$build" --target bench_open_table bench_open_window bench_convert >/dev/null
bin=$build/bench/bin
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin/bench_open_table" --make "$data"

peer() {
  Rscript --vanilla - "$data" <<'R'
suppressMessages(library(data.table))
setDTthreads(1)
dir <- commandArgs(TRUE)[1]
reps <- 9
time <- function(f) {
  f()
  x <- numeric(reps)
  for (i in seq_len(reps)) {
    s <- Sys.time(); f(); x[i] <- as.numeric(difftime(Sys.time(), s, units = "secs"))
  }
  median(x) * 1000
}
table <- file.path(dir, "table.csv"); column <- file.path(dir, "column.csv")
d <- fread(table, nThread = 1)
stopifnot(nrow(d) == 65534, ncol(d) == 20)
read <- time(function() fread(table, nThread = 1))
write <- time(function() fwrite(d, file.path(dir, "peer.csv"), nThread = 1))
col <- time(function() fread(column, nThread = 1))
cat(sprintf("%.3f %.3f %.3f\n", read, write, col))
R
}

declare -A ours theirs
add() { ours[$1]+="$2 "; theirs[$1]+="$3 "; }

for round in $(seq "$rounds"); do
  reader=$("$bin/bench_open_table" --data "$data" --benchmark_filter=BM_OpenDataBaseIntoModel 2>/dev/null |
           awk '/BM_OpenDataBaseIntoModel.*_median/ {print $2 * ($3 == "us" ? 0.001 : 1)}')
  read -r fread fwrite fcolumn < <(peer)
  # A start varies by several ms: the small cost of the text file gets more pairs of starts.
  window=$({ "$bin/bench_open_window" 25 "$data/table.qsdb"; "$bin/bench_open_window" 60 "$data/column.txt"; } \
           2> >(grep -F ': added' >&2))
  runs=$("$bin/bench_convert" "$data/table.qsdb" "$data/converted.qsdb" 9 qsdb 2>/dev/null |
         awk -F'\t' '$1 == "convert_ms" {print $2}')
  convert=$(median $runs)
  table=$(awk -F'\t' 'NR == 1 {print $2}' <<<"$window"); text=$(awk -F'\t' 'NR == 2 {print $2}' <<<"$window")
  add open_qsdb_window "$table" "$fread"
  add open_qsdb_reader "$reader" "$fread"
  add convert_qsdb "$convert" "$fwrite"
  add open_text_window "$text" "$fcolumn"
  echo "round $round: window $table ms (text $text ms), reader $reader ms, convert $convert ms;" \
       "fread $fread ms, fwrite $fwrite ms, fread column $fcolumn ms" >&2
done
cmp -s <(tail -c +1 "$data/table.qsdb") "$data/converted.qsdb" || echo "note: the converted file differs from the source" >&2

for task in open_qsdb_window open_qsdb_reader convert_qsdb open_text_window; do
  o=$(median ${ours[$task]}); t=$(median ${theirs[$task]})
  printf '%s\t%s\t%s\n' "$task" "$o" "$t"
  awk -v o="$o" -v t="$t" -v n="$task" 'BEGIN {printf "  %-18s ours %8.2f ms  peer %8.2f ms  peer/ours %.2f\n", n, o, t, t / o}' >&2
done
