#!/usr/bin/env bash
# Pictures of the desktop program: builds it, starts its main window under Xvfb in a throw-away
# working directory, selects each tab in turn and writes one PNG per tab into the folder given
# (docs/screenshots/ by default): in Chinese and in English, at the program's own size and at a
# larger one, each in a folder of its own (zh_CN-default, zh_CN-large, en-default, en-large).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-docs/screenshots}")
scripts/build.sh build-app -DREGSNIPER_GUI=ON -DREGSNIPER_TESTS=OFF -DREGSNIPER_BENCH=OFF
for language in zh_CN en; do
    for size in default:803x593 large:1280x800; do
        workdir=$(mktemp -d)
        cp build-app/system.mdb "$workdir/"
        mkdir -p "$workdir/skin"
        cp resources/skin/* "$workdir/skin/"
        : >"$workdir/system.xml"
        # The real X platform (not offscreen) so the fonts and the skin go through the usual path.
        (cd "$workdir" && timeout 120 xvfb-run -a -s "-screen 0 1600x1200x24" \
            env QT_QPA_PLATFORM=xcb "$root/build-app/src/gui/regsniper-screenshot" \
            "$out/$language-${size%%:*}" "${size#*:}" "$language")
        rm -rf "$workdir"
    done
done
