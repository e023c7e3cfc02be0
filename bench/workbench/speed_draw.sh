#!/usr/bin/env bash
# Drawing at once beside numpy / scipy + matplotlib on the same data, interleaved: ROUNDS rounds, each
# one run of ours (bench_draw_at_once: Construct to the finished repaint) and one of the peer
# (bench/workbench/draw_peer.py: fit and a line figure of the chart's size drawn by Agg). Prints one
# line per task: TASK <TAB> our median ms <TAB> the peer's median ms.
# Usage: bench/workbench/speed_draw.sh [BUILD] [ROUNDS]   (BUILD defaults to build-release, ROUNDS to 5)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$here/build-release}
rounds=${2:-5}
py=/usr/bin/python3
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bench=$build/bench/bin/bench_draw_at_once
[ -x "$bench" ] || { echo "no $bench: build the benchmarks first" >&2; exit 1; }

walk=$(mktemp --suffix=.txt)
trap 'rm -f "$walk"' EXIT
# One random walk of 65534 values with four decimals, the form the workbench's table holds.
$py -c "
import numpy as np
np.savetxt('$walk', np.cumsum(np.random.default_rng(7).random(65534) - 0.5), fmt='%.4f')"
export QUARLEN_BENCH_WALK=$walk

# ours NAME: one run of the benchmark program on NAME (the median of its repetitions), "ms width height"
ours() {
  "$bench" --benchmark_filter="^$1(/|\$)" --benchmark_format=json 2>/dev/null |
    $py -c '
import json, sys
runs = json.load(sys.stdin)["benchmarks"]
b = ([b for b in runs if b.get("aggregate_name") == "median"] or runs)[0]
scale = {"ms": 1, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
print("%.2f %d %d" % (b["real_time"] * scale, b["chart_w"], b["chart_h"]))'
}
median() { $py -c 'import statistics, sys; print("%.1f" % statistics.median(map(float, sys.argv[1:])))' "$@"; }

for task in schedule:BM_ScheduleLsm10AtOnce schedule-derivative:BM_ScheduleLsm10DerivativeAtOnce \
            portrait:BM_SplinePortraitAtOnce; do
  peer=${task%%:*} name=${task#*:}
  mine=() theirs=()
  for _ in $(seq "$rounds"); do
    read -r ms w h < <(ours "$name")
    mine+=("$ms")
    theirs+=("$($py "$here/bench/workbench/draw_peer.py" "$peer" "$walk" "$w" "$h")")
  done
  printf '%s\t%s\t%s\n' "$peer" "$(median "${mine[@]}")" "$(median "${theirs[@]}")"
done
