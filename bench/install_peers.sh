#!/usr/bin/env bash
# Installs the programs the speed table compares against, from Debian's packages: data.table (fread,
# fwrite) and readxl for R, matplotlib for Python, LibreOffice Calc without a display, KST and the X
# server Xvfb for the whole starts. Not part of the
# quick start: only the benchmarks need them. Safe to run again.
set -euo pipefail
packages=(r-base-core r-cran-data.table r-cran-readxl python3 python3-numpy python3-scipy python3-matplotlib
          python3-openpyxl python3-pandas libreoffice-calc-nogui kst xvfb xauth)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
