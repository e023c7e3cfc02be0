#!/usr/bin/env bash
# The side-by-side speed table: builds the benchmarks in release mode, lets each topic's benchmark or
# comparison script make its data and run ours beside the comparison programs on the same data
# (data.table's fread and fwrite, readxl, numpy, scipy, matplotlib, LibreOffice: bench/install_peers.sh
# installs them; a missing one is named in the table), and prints one table: task, our median, theirs,
# the ratio theirs / ours, and the goal. The side-by-side runs are pinned to two processors
# (QUARLEN_CPUS, default 0,1).
# Usage: bench/speed_table.sh [--quick] [BUILD]   (BUILD defaults to build-release)
#   --quick   leaves out the two animation runs, which take about 70 s each
# The topic scripts' own output goes to BUILD/speed_table.log.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
quick=0
if [ "${1:-}" = "--quick" ]; then quick=1; shift; fi
build=${1:-$here/build-release}
py=/usr/bin/python3
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARLEN_BUILD_TESTS=OFF \
  -DQUARLEN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" >/dev/null
build=$(cd "$build" && pwd)
bin=$build/bench/bin
log=$build/speed_table.log
: >"$log"
rows=$(mktemp)
helper=$(mktemp)
trap 'rm -f "$rows" "$helper"' EXIT

# row TASK OURS THEIRS RATIO TARGET ("" for none), one tab-separated line each
row() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >>"$rows"; }
ratio() { [ -n "$1" ] && [ -n "$2" ] && $py -c "print('%.1f ×' % ($2 / $1))" || true; }
run() { echo "== $*" >>"$log"; "$@" 2>>"$log" | tee -a "$log"; }
step() { echo "$*" >&2; }

# Ratio rows: each side-by-side script prints "TASK<TAB>ours_ms<TAB>peer_ms[<TAB>extra]" lines; peer_rows
# reads them and, for each task it knows, adds a row with the peer's name and the goal (peer ÷ ours).
peer_rows() { # peer_rows SCRIPT-OUTPUT, then triples of: TASK-PATTERN LABEL PEER GOAL
  local out=$1 line ours theirs
  shift
  while [ $# -ge 4 ]; do
    line=$(grep -E "^$1" <<<"$out" | head -1 || true)
    ours=$(cut -f2 <<<"$line"); theirs=$(cut -f3 <<<"$line")
    if [ -n "$theirs" ]; then
      row "$2" "${ours:+$ours ms}" "$3: $theirs ms" "$(ratio "${ours:-}" "${theirs:-}")" "$4"
    else
      row "$2" "${ours:+$ours ms}" "$3: not installed" "" "$4"
    fi
    shift 4
  done
}
# QUARLEN_CPUS: the two processors to pin to (default 0,1; "" for no pinning); the workbook script reads it too.
export QUARLEN_CPUS=${QUARLEN_CPUS-0,1}
pin=()
[ -n "$QUARLEN_CPUS" ] && command -v taskset >/dev/null && pin=(taskset -c "$QUARLEN_CPUS")

step "Whole starts under Xvfb beside a bare Qt window and KST (bench/start/speed.py) ..."
out=$(run "$py" "$here/bench/start/speed.py" "$build" || true)
start() { grep -E "^$1"$'\t' <<<"$out" | cut -f2 | head -1 || true; }
bare=$(start start_bare); kst=$(start kst_curve)
for task in start_empty start_table; do
  ours=$(start $task)
  label=$([ $task = start_empty ] && echo "no file" || echo "a 65535 × 20 \`.qsdb\` named on the command line")
  row "exec to the main window's first paint, \`--no-splash\`, $label (fresh process, Xvfb)" \
      "${ours:+$ours ms}" "bare Qt 6 window (QMainWindow + QLabel): ${bare:-?} ms" "$(ratio "${ours:-}" "${bare:-}")" "≥ 0.5 ×"
done
ours=$(start start_curve)
row "exec to a project's first curve on screen, one raw curve of 65534 values, \`--no-splash\`" "${ours:+$ours ms}" \
    "KST 2 \`kst2 file.tsv -x INDEX -y 2 --png\`, whole run: ${kst:-not installed}${kst:+ ms}" \
    "$(ratio "${ours:-}" "${kst:-}")" "≥ 3 ×"

step "Tables beside data.table (bench/table/speed.sh) ..."
out=$(run "${pin[@]}" bash "$here/bench/table/speed.sh" "$build" || true)
peer_rows "$out" \
  'open_qsdb_window' "open a 65535 × 20 \`.qsdb\` from the command line until the window shows it (added to a bare start)" \
    'data.table `fread`, one thread, same values as CSV' "≥ 2 ×" \
  'open_qsdb_reader' "the data base reader alone, into the grid's model" 'the same `fread`' "≥ 3 ×" \
  'open_text_window' "open a one-column text file of 65534 values until the window shows it" \
    '`fread` of the same column' "≥ 2 ×" \
  'convert_qsdb' "converter: write the 65535 × 20 table as \`.qsdb\`, Convert click to \"Converting completed\"" \
    'data.table `fwrite`, one thread, as CSV' "≥ 3 ×"

step "Writing a data base file beside a copy of its bytes (bench/converter/write_qsdb_bench.cpp) ..."
written=$(mktemp -d)
"$bin/bench_open_table" --make "$written" >/dev/null 2>&1 || true
out=$(run "${pin[@]}" "$bin/bench_write_qsdb" "$written/table.qsdb" 15 || true)
rm -rf "$written"
peer_rows "$out" 'write_qsdb' \
  "the data base writer alone: the 65535 × 20 table read from a \`.qsdb\` and written again, fdatasync and rename included" \
  'a copy of the same bytes from memory, fdatasync and rename included' "≥ 0.67 × (within 1.5 × of the copy)"

step "Reading a CSV file (bench/csv) ..."
out=$(run "${pin[@]}" "$bin/bench_csv" || true)
peer_rows "$out" 'read 65534x20 CSV' "read a 65534 × 20 CSV file (1.3 M cells) into a table" \
  'our `.qsdb` reader, same values' "≥ 1 ×"

step "Workbooks beside readxl (bench/workbook/speed.sh) ..."
out=$(run bash "$here/bench/workbook/speed.sh" "$build" || true)
for kind in xlsx xls; do
  line=$(grep -E "^read a 65534 x 20 \.$kind " <<<"$out" | head -1 || true)
  extra=$(cut -f4 <<<"$line")
  peer_rows "$out" \
    "read a 65534 x 20 \\.$kind " "read a 65534 × 20 \`.$kind\` ($kind written by $([ $kind = xlsx ] && echo openpyxl || echo LibreOffice)) into a table" \
      'readxl `read_excel`' "≥ 4 ×" \
    "open a 65534 x 20 \\.$kind " "… the same file from the command line until the window shows it" \
      'readxl `read_excel`' "≥ 4 ×"
  row "… memory the $kind read needs beyond the table it yields" "${extra:+$extra × the file size}" "" "" "≤ 2 ×"
done
peer_rows "$out" \
  "read a 65534 x 20 \\.xlsx of full" "read a 65534 × 20 \`.xlsx\` of full-precision reals (17 digits, 1e-8 … 1e20, openpyxl) into a table" \
    'readxl `read_excel`' "≥ 4 ×" \
  "open a 65534 x 20 \\.xlsx of full" "… the same file from the command line until the window shows it" \
    'readxl `read_excel`' "≥ 4 ×"

step "Writing a workbook beside LibreOffice (bench/converter/speed.sh) ..."
out=$(run "${pin[@]}" bash "$here/bench/converter/speed.sh" "$build" 5 || true)
peer_rows "$out" 'converter: write' \
  "converter: write a 65535 × 20 table as \`.xlsx\`, Convert click to \"Converting completed\"" \
  'LibreOffice headless, CSV → xlsx' "≥ 6 ×"

step "Drawing at once beside matplotlib (bench/workbench/speed_draw.sh) ..."
out=$(run "${pin[@]}" bash "$here/bench/workbench/speed_draw.sh" "$build" 5 || true)
peer_rows "$out" \
  $'schedule\t' "Construct at once on \"Schedule\": 65534 values, LSM degree 10, to the finished repaint" \
    'numpy `Polynomial.fit` drawn by matplotlib (Agg)' "≥ 5 ×" \
  'schedule-derivative' "… the same with the derivative" 'numpy fit + derivative, matplotlib' "≥ 5 ×" \
  'portrait' "spline phase portrait of 1311 values (65500 points) at once" \
    'scipy `CubicSpline` drawn by matplotlib' "≥ 5 ×"

step "Analysis kernels (bench/analysis) ..."
out=$(run "$py" "$here/bench/analysis/compare.py" "$bin/bench_analysis" || true)
# Each kernel's line is followed by the same kernel writing into the previous call's arrays, the way
# the workbench calls it.
kernel() { # kernel PATTERN LABEL THEIRS TARGET
  local pair ours into theirs
  pair=$(grep -A1 -E "^$1" <<<"$out" || true)
  read -r ours theirs < <(head -1 <<<"$pair" | awk '{print $(NF-2), $(NF-1)}') || true
  into=$(sed -n 2p <<<"$pair" | awk '{print $(NF-2)}')
  row "$2" "${ours:+$ours ms}" "${theirs:+$3: $theirs ms}" "$(ratio "${ours:-}" "${theirs:-}")" "$4"
  row "… the same into the previous call's arrays, as the workbench calls it" "${into:+$into ms}" "" \
      "$(ratio "${into:-}" "${theirs:-}")" "$4"
}
kernel 'LSM degree 10' "least squares of degree 10 on 65535 values, values and derivative" \
  'numpy `Polynomial.fit`' "≤ 8 ms"
kernel 'natural spline' "natural spline of 1311 values, 65500 samples and derivatives" \
  'scipy `CubicSpline`' "≤ 0.8 ms"

# Reads Google Benchmark's JSON on standard input: "median NAME" gives the median (or the only run) of
# NAME in milliseconds, "counter NAME KEY" a counter of it.
cat >"$helper" <<'PY'
import json, sys
what, name = sys.argv[1], sys.argv[2]
scale = {"ms": 1, "us": 1e-3, "ns": 1e-6, "s": 1e3}
for b in json.load(sys.stdin)["benchmarks"]:
    # "BM_X", or the median of repetitions: "BM_X/repeats:5_median" with aggregate_name "median"
    if b["name"].split("/")[0] == name and b.get("aggregate_name", "median") == "median":
        if what == "median":
            print("%.1f" % (b["real_time"] * scale[b["time_unit"]]))
        else:
            print(("{:,.0f}".format(b[sys.argv[3]])).replace(",", " "))
        break
PY
median() { $py "$helper" median "$1"; }

if [ $quick = 0 ]; then
  for what in schedule five; do
    step "Animation against its clock: $what ..."
    out=$(run "$bin/bench_animation_clock" "$what" || true)
    ours=$(grep -oE ': [0-9.]+ s \(target' <<<"$out" | grep -oE '[0-9.]+' || true)
    pause=$(grep -oE 'pause [0-9]+ ms' <<<"$out" | grep -oE '[0-9]+' || true)
    label=$([ $what = schedule ] && echo "one curve on \"Schedule\"" || echo "five charts on \"5 Schedules\"")
    row "animation of 65534 points at 1 ms/p, $label (longest pause of the window: ${pause:-?} ms)" \
        "${ours:+$ours s}" "" "" "≤ 72.1 s"
  done
fi

step "Plotwright (bench/graphmaker) ..."
json=$(run "$bin/graphmaker_bench" --benchmark_filter=BM_EvaluateSeries --benchmark_format=json || true)
ours=$($py "$helper" counter BM_EvaluateSeries points_per_s <<<"$json" || true)
row "Plotwright: 2x+sin x^2 over 100 000 points, end to end" "${ours:+$ours points/s}" "" "" \
    "≥ 100 000 points/s"

echo
$py - "$rows" <<'PY'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="utf-8")]
print("| task | ours | theirs | ratio | target |")
print("|---|---|---|---|---|")
for task, ours, theirs, ratio, target in rows:
    print(f"| {task} | {ours or 'failed'} | {theirs} | {ratio} | {target} |")
PY
echo
echo "Ratio: their time over ours (the first comparison named). Details: $log"
