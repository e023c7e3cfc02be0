#!/usr/bin/env bash
# The converter's Convert click writing a 65535 x 20 table (the data base file bench/table makes:
# a header row and 65534 rows of reals) as .xlsx, against LibreOffice converting the same values from
# CSV to .xlsx headless. Ours and theirs run interleaved, each round in a fresh process; the medians
# are printed as one line "TASK<TAB>ours_ms<TAB>peer_ms" (peer_ms empty without LibreOffice), the
# single runs go to standard error.
# Usage: bench/converter/speed.sh BUILD [rounds]   (a release build with the benchmarks; rounds >= 5)
# On two cores: taskset -c 0,1 bench/converter/speed.sh BUILD
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../median.sh"
build=${1:?usage: speed.sh BUILD [rounds]}
rounds=${2:-5}
bin=$build/bench/bin
for program in bench_convert bench_open_table; do
  [ -x "$bin/$program" ] || { echo "speed.sh: $bin/$program is missing; build the benchmarks first" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The table as bench/table makes it: table.qsdb for us, table.csv with the same values for LibreOffice.
QUARLEN_BENCH_DATA=$work "$bin/bench_open_table" --benchmark_filter=NONE >/dev/null 2>&1
[ -f "$work/table.qsdb" ] && [ -f "$work/table.csv" ] || { echo "speed.sh: no bench data made" >&2; exit 1; }

soffice=$(command -v soffice || true)
profile=file://$work/profile
convert_lo() { "$soffice" -env:UserInstallation="$profile" --headless --convert-to xlsx --outdir "$work/lo" "$work/table.csv" >/dev/null 2>&1; }
# LibreOffice's first start makes its profile; that start is not timed.
[ -n "$soffice" ] && convert_lo

ours=() theirs=()
for ((i = 1; i <= rounds; ++i)); do
  ms=$("$bin/bench_convert" "$work/table.qsdb" "$work/ours.xlsx" 1 2>/dev/null | awk -F'\t' '$1 == "convert_ms" {print $2}')
  [ -n "$ms" ] || { echo "speed.sh: the converter did not complete" >&2; exit 1; }
  ours+=("$ms")
  if [ -n "$soffice" ]; then
    rm -f "$work/lo/table.xlsx"
    t0=$(date +%s%N); convert_lo; t1=$(date +%s%N)
    [ -f "$work/lo/table.xlsx" ] || { echo "speed.sh: LibreOffice wrote nothing" >&2; exit 1; }
    theirs+=("$(( (t1 - t0) / 1000000 ))")
  fi
  echo "round $i: ours ${ms} ms, LibreOffice ${theirs[-1]:-none} ms" >&2
done
peer=$(median "${theirs[@]+"${theirs[@]}"}")
printf '%s\t%.0f\t%s\n' 'converter: write a 65535 × 20 table as `.xlsx`, from the Convert click to "Converting completed"' \
  "$(median "${ours[@]}")" "${peer:+$(printf %.0f "$peer")}"
