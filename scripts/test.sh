#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs every test with CTest.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUARLEN_BUILD_DIR:-$here/build}
bash "$here/scripts/setup.sh"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
