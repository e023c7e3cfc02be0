#!/usr/bin/env bash
# The side-by-side speed table: builds the benchmarks in release mode, lets each topic's benchmark or
# comparison script make its data and run ours beside the comparison programs on the same data
# (pandas, numpy, scipy, openpyxl, LibreOffice when installed), and prints one table: task, our
# median, theirs, the ratio theirs / ours, and the target.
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

step "Opening a table (bench/table) ..."
out=$(run bash "$here/bench/table/compare.sh" "$build" || true)
line=$(grep -E '^open 65535x20' <<<"$out" || true)
ours=$(awk '{print $(NF-5)}' <<<"$line"); theirs=$(awk '{print $(NF-4)}' <<<"$line")
row "open a 65535 × 20 \`.qsdb\` (1.3 M cells) into the grid's model" "${ours:+$ours ms}" \
    "${theirs:+pandas \`read_csv\`: $theirs ms}" "$(ratio "$ours" "$theirs")" "≤ 100 ms"
rss=$(grep -oE 'resident size added [0-9.]+ MB' <<<"$out" | grep -oE '[0-9.]+' || true)
row "resident size the open table adds" "${rss:+$rss MB}" "" "" "≤ 40 MB"

step "Reading a CSV file (bench/csv) ..."
out=$(run "$bin/bench_csv" || true)
read -r ours theirs < <(grep -E '^read 65534x20 CSV' <<<"$out" | awk -F'\t' '{print $2, $3}') || true
row "read a 65534 × 20 CSV file (1.3 M cells) into a table" "${ours:+$ours ms}" \
    "${theirs:+our \`.qsdb\` reader, same values: $theirs ms}" "$(ratio "${ours:-}" "${theirs:-}")" "≥ 1 ×"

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

step "Drawing at once (bench/workbench) ..."
json=$(run "$bin/bench_draw_at_once" --benchmark_format=json || true)
ours=$(median BM_ScheduleLsm10AtOnce <<<"$json" || true)
row "Construct at once on \"Schedule\": 65535 values, LSM degree 10, to the finished replot" \
    "${ours:+$ours ms}" "" "" "≤ 30 ms"
ours=$(median BM_SplinePortraitAtOnce <<<"$json" || true)
row "spline phase portrait of 1311 values (65500 points) at once" "${ours:+$ours ms}" "" "" "≤ 40 ms"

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

if [ -f "$here/bench/workbook/compare.sh" ]; then
  step "Workbook import (bench/workbook) ..."
  out=$(run bash "$here/bench/workbook/compare.sh" "$build" || true)
  line=$(grep -E '^BM_XlsxToGrid' <<<"$out" | head -1 || true)
  ours=$(awk '{for (i = 2; i < NF; ++i) if ($(i + 1) == "ms") { printf "%.2f", $i / 1000; exit }
                                       else if ($(i + 1) == "s") { printf "%.2f", $i; exit }}' <<<"$line")
  per=$(grep -oE 'peak_per_file_size=[0-9.]+' <<<"$line" | cut -d= -f2 | xargs -r printf '%.2f' || true)
  size=$(grep -oE 'file_MB=[0-9.]+' <<<"$line" | cut -d= -f2 | xargs -r printf '%.1f MB' || true)
  theirs=""
  best=""
  for who in LibreOffice openpyxl pandas; do
    t=$(grep -E "^$who" <<<"$out" | grep -oE '[0-9]+\.[0-9]+ s' | grep -oE '[0-9.]+' || true)
    [ -n "$t" ] || continue
    theirs+="${theirs:+, }$who $t s"
    [ -z "$best" ] && best=$t
  done
  row "read a 65534 × 20 numeric \`.xlsx\` written by openpyxl (${size:-?}) into the grid" "${ours:+$ours s}" \
      "$theirs" "$(ratio "${ours:-}" "${best:-}")" "≤ 1.0 s"
  row "peak memory of that read above the idle program" "${per:+$per × the file size}" "" "" "≤ 3 ×"
fi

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
