#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs every test with CTest.
#   scripts/test.sh              the normal build: build/ (or $QUARLEN_BUILD_DIR)
#   scripts/test.sh --sanitize   then the whole suite again, built with AddressSanitizer and
#                                UndefinedBehaviorSanitizer into build-asan/ (or $QUARLEN_ASAN_BUILD_DIR),
#                                without benchmarks, at -O1; CI runs this
# Both passes run even when the first fails; the script fails when either does.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUARLEN_BUILD_DIR:-$here/build}
sanitize=0
case "${1:-}" in
  --sanitize) sanitize=1 ;;
  "") ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac

status=0
bash "$here/scripts/setup.sh"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" || status=1

if [ $sanitize = 1 ]; then
  asan=${QUARLEN_ASAN_BUILD_DIR:-$here/build-asan}
  echo "== The same tests under AddressSanitizer and UndefinedBehaviorSanitizer ($asan)"
  QUARLEN_BUILD_DIR=$asan QUARLEN_BUILD_TYPE=Debug bash "$here/scripts/setup.sh" \
    -DQUARLEN_SANITIZE=ON -DQUARLEN_BUILD_BENCH=OFF -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
  # Leaks of Qt, fontconfig and the other libraries at exit are suppressed by tests/lsan.supp; a leak
  # in the project's own code is never suppressed there.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$here/tests/lsan.supp:print_suppressions=0 \
    ctest --test-dir "$asan" --output-on-failure -j"$(nproc)" || status=1
fi
exit $status
