#!/usr/bin/env bash
# Pictures of the desktop program: builds it, starts its main window under Xvfb in a throw-away
# working directory, selects each tab in turn and writes one PNG per tab into the folder given
# (screenshots/ by default).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-screenshots}")
scripts/build.sh build-app -DREGSNIPER_GUI=ON -DREGSNIPER_TESTS=OFF -DREGSNIPER_BENCH=OFF
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
cp build-app/system.mdb "$workdir/"
mkdir -p "$workdir/skin"
cp resources/skin/* "$workdir/skin/"
: >"$workdir/system.xml"
cd "$workdir"
# The real X platform (not offscreen) so the fonts and the skin go through the usual path.
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" \
    env QT_QPA_PLATFORM=xcb "$root/build-app/src/gui/regsniper-screenshot" "$out"
