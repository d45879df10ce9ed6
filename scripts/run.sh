#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program in its own working
# directory (run/ beside the sources, or the directory given), where system.mdb and skin/ are
# put on the first run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh
scripts/build.sh build-app -DREGSNIPER_GUI=ON -DREGSNIPER_TESTS=OFF -DREGSNIPER_BENCH=OFF
workdir=$(realpath -m "${1:-run}")
mkdir -p "$workdir"
[ -e "$workdir/system.mdb" ] || cp build-app/system.mdb "$workdir/system.mdb"
if [ -d resources/skin ]; then
    mkdir -p "$workdir/skin"
    cp -n resources/skin/* "$workdir/skin/" 2>/dev/null || true
fi
cd "$workdir"
exec "$root/build-app/src/gui/regsniper"
