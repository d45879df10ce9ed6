#!/usr/bin/env bash
# The CI's Windows stage: cross-builds the core, regsniper-cli and the test programs that build
# for Windows, runs those tests under Wine through ctest, and snipes against the fake registrar
# with the Windows CLI under Wine.
#   scripts/windows/test.sh LINUX_BUILD      (the Linux build tree, for the fake registrar)
# The libraries come from REGSNIPER_MINGW_PREFIX (default /opt/regsniper-mingw), or from a
# prefix tarball regsniper-mingw*.tar.xz in ../shared/windows/, unpacked to a temporary folder.
# With neither, the stage says so on one line and is skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_build=$1
prefix=${REGSNIPER_MINGW_PREFIX:-/opt/regsniper-mingw}

if [ ! -f "$prefix/MANIFEST" ]; then
    tarball=$(ls ../shared/windows/regsniper-mingw*.tar.xz 2>/dev/null | head -n 1 || true)
    if [ -z "$tarball" ]; then
        echo "Windows stage skipped: no MinGW prefix at $prefix and no" \
            "regsniper-mingw*.tar.xz in ../shared/windows/ (scripts/windows/deps.sh makes both)"
        exit 0
    fi
    unpacked=$(mktemp -d)
    trap 'rm -rf "$unpacked"' EXIT
    tar -xf "$tarball" -C "$unpacked"
    prefix=$(find "$unpacked" -mindepth 2 -maxdepth 2 -name MANIFEST -printf '%h\n' | head -n 1)
    [ -n "$prefix" ] || { echo "Windows stage: $tarball holds no prefix" >&2; exit 1; }
fi

scripts/windows/setup.sh
start=$(date +%s)
jobs=$(nproc)
scripts/build.sh build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DREGSNIPER_MINGW_PREFIX="$prefix" -DREGSNIPER_GUI=OFF -DREGSNIPER_BENCH=OFF
# A Wine configuration of the build tree's own, made on the first run, and one Wine server for
# the whole stage: test programs started at once must not each start a server of their own
# (their process ids would meet).
export WINEPREFIX=$PWD/build-win/wine WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
wineserver --kill 2>/dev/null || true
wineserver --persistent
wineboot --init >/dev/null 2>&1
trap 'wineserver --kill; [ -z "${unpacked:-}" ] || rm -rf "$unpacked"' EXIT
(cd build-win && ctest --output-on-failure --parallel "$jobs" --timeout 300)
scripts/windows/try-snipe.sh build-win "$linux_build"
echo "Windows stage: $(($(date +%s) - start)) s with the prefix $prefix"
