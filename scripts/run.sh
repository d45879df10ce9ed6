#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program in its own working
# directory (run/ beside the sources, or the directory given), where system.mdb, an empty
# interface list (system.xml) and skin/ are put on the first run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh
scripts/build.sh build-app -DREGSNIPER_GUI=ON -DREGSNIPER_TESTS=OFF -DREGSNIPER_BENCH=OFF
workdir=$(realpath -m "${1:-run}")
mkdir -p "$workdir"
[ -e "$workdir/system.mdb" ] || cp build-app/system.mdb "$workdir/system.mdb"
# The file the program writes for no interfaces: a first start then has nothing to complain of.
# An existing system.xml (or a link to one) is never touched.
if [ ! -e "$workdir/system.xml" ] && [ ! -L "$workdir/system.xml" ]; then
    (umask 077 && printf '<SkinIndex>0</SkinIndex>\r\n<InterFaceApiNum>0</InterFaceApiNum>\r\n' \
        >"$workdir/system.xml")
fi
if [ -d resources/skin ]; then
    mkdir -p "$workdir/skin"
    cp -n resources/skin/* "$workdir/skin/" 2>/dev/null || true
fi
cd "$workdir"
exec "$root/build-app/src/gui/regsniper"
