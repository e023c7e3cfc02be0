#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need, then configures and
# builds the suite into build/ (or $QUARLEN_BUILD_DIR). Safe to run again: installed packages are skipped.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUARLEN_BUILD_DIR:-$here/build}

packages=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins libgl-dev
  libqcustomplot-dev libeigen3-dev
  libfreexl-dev libgsf-1-dev libzip-dev libexpat1-dev libdeflate-dev libisal-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev
  fonts-dejavu-core
  python3 python3-numpy python3-scipy python3-openpyxl python3-pandas
  qt6-svg-dev poppler-utils
  dpkg-dev file lintian appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QUARLEN_BUILD_TYPE:-RelWithDebInfo}" "$@"
cmake --build "$build" -j"$(nproc)"
