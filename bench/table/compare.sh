#!/usr/bin/env bash
# Opening a 65535 x 20 table: our data base reader into the grid's model against pandas read_csv on the
# same values. Usage: bench/table/compare.sh [build-dir]   (a release build is best)
set -euo pipefail
build=${1:-build}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
QUARLEN_BENCH_DATA=$data "$build/bench/bin/bench_open_table" --benchmark_format=console | tee "$data/ours.txt"
ours=$(awk '/BM_OpenDataBaseIntoModel.*_median/ {print $2}' "$data/ours.txt")
theirs=$(/usr/bin/python3 - "$data/table.csv" <<'PY'
import statistics, sys, time
import pandas
times = []
for _ in range(5):
    t = time.perf_counter(); pandas.read_csv(sys.argv[1]); times.append((time.perf_counter() - t) * 1000)
print(f"{statistics.median(times):.1f}")
PY
)
printf '\n%-40s %10s %10s %8s %s\n' task ours_ms theirs_ms ratio target
printf '%-40s %10s %10s %8.2f %s\n' "open 65535x20 table (pandas read_csv)" "$ours" "$theirs" \
  "$(echo "$theirs / $ours" | bc -l)" "<= 100 ms"
