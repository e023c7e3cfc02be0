#!/usr/bin/env bash
# Runs the libFuzzer programs of a fuzz build in parallel, each for SECONDS, and sums up what they found.
# Usage: fuzz/run.sh [BUILD] [SECONDS] [TARGET...]   (defaults: build-fuzz, 600, every target)
#   BUILD/fuzz/corpus/NAME     the growing corpus of each target (seeded from its seed folders)
#   BUILD/fuzz/artifacts/NAME  crashes, hangs (timeout-*), leaks and out-of-memory inputs
#   BUILD/fuzz/logs/NAME.log   libFuzzer's output
#   BUILD/fuzz/run-NAME.PID    the folder the program runs from (a link to it), its own for each run
# Each program runs in libFuzzer's fork mode and goes on after a crash, a hang or running out of memory,
# so that one bug does not end the run; every such input lands in the artifacts. Leaks that
# tests/lsan.supp names (libraries of the system) are not reported.
# Environment: FUZZ_FLAGS adds libFuzzer flags (for example -max_len=65536).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$here/build-fuzz}" && pwd)
seconds=${2:-600}
shift 2 2>/dev/null || shift $#
manifest=$build/fuzz/targets.txt
[ -f "$manifest" ] || { echo "no $manifest: configure and build with -DQUARLEN_FUZZ=ON first" >&2; exit 2; }

# Seeds larger than this are left out of the corpus (libFuzzer would cut them at -max_len anyway).
max_seed=$((256 * 1024))
pids=()
names=()
while read -r name program dict seeds; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  if [ $# -gt 0 ] && [[ ! " $* " =~ " $name " ]]; then continue; fi
  corpus=$build/fuzz/corpus/$name
  artifacts=$build/fuzz/artifacts/$name
  mkdir -p "$corpus" "$artifacts" "$build/fuzz/logs"
  IFS='|' read -ra folders <<<"$seeds"
  for f in "${folders[@]}"; do
    pattern='*'
    if [[ "$f" == */\** ]]; then pattern=${f##*/}; f=${f%/*}; fi
    [ -d "$f" ] || continue
    find "$f" -maxdepth 1 -type f -name "$pattern" ! -name '.*' -size -${max_seed}c -exec cp -n {} "$corpus/" \;
  done
  flags=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -artifact_prefix="$artifacts/"
         -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  [ "$dict" != "-" ] && flags+=(-dict="$dict")
  # The program runs from a folder of this run's own (the language target writes beside itself, so
  # that runs side by side would share its file), through a hard link, or a copy where none can be.
  folder=$build/fuzz/run-$name.$$  # as deep as the program's own: its library path is relative
  rm -rf "$folder" && mkdir -p "$folder"
  ln "$program" "$folder/" 2>/dev/null || cp "$program" "$folder/"
  (cd "$folder" && LSAN_OPTIONS=suppressions=$here/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS} \
     exec "$folder/$(basename "$program")" "${flags[@]}" ${FUZZ_FLAGS:-} "$corpus") \
    >"$build/fuzz/logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done <"$manifest"

status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
  rm -rf "$build/fuzz/run-${names[$i]}.$$"
done
# The last status line of fork mode: "#EXECS: cov: N ft: N corp: N exec/s N oom/timeout/crash: a/b/c time: Ns".
printf '\n%-10s %10s %8s %8s %8s %s\n' target execs cov corpus seconds oom/timeout/crash
for name in "${names[@]}"; do
  last=$(grep -E '^#[0-9]+: cov:' "$build/fuzz/logs/$name.log" | tail -1)
  execs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
  cov=$(grep -oE 'cov: [0-9]+' <<<"$last" | grep -oE '[0-9]+')
  found=$(grep -oE 'crash: [0-9/]+' <<<"$last" | cut -d' ' -f2)
  time=$(grep -oE ' time: [0-9]+' <<<"$last" | grep -oE '[0-9]+')
  files=$(find "$build/fuzz/corpus/$name" -type f | wc -l)
  printf '%-10s %10s %8s %8s %8s %s\n' "$name" "${execs:-?}" "${cov:-?}" "$files" "${time:-?}" "${found:-?}"
done
exit $status
