#!/usr/bin/env bash
# Builds the Windows programs in BUILD_DIR (default build-win/) and packs them into
# BUILD_DIR/package/: regsniper-<version>-win64.zip (one folder: the two programs, the DLLs they
# load and nothing else, the Windows platform and style plugins, Qt's Chinese translation and
# the shared files) and the installer regsniper-<version>-win64-setup.exe; prints both paths.
#
#   scripts/windows/package.sh [BUILD_DIR]        JOBS=n sets the parallel build jobs (default 4)
#
# The libraries, Qt for Windows included, come from scripts/windows/deps.sh --with-qt.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
dir=$(realpath -m "${1:-build-win}")
prefix=${REGSNIPER_MINGW_PREFIX:-/opt/regsniper-mingw}

fail() {
    echo "package.sh: $*" >&2
    exit 1
}
[ -f "$prefix/stamps/qtbase" ] ||
    fail "no Qt for Windows in $prefix: run scripts/windows/deps.sh --with-qt first"
scripts/windows/setup.sh >&2

cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DREGSNIPER_MINGW_PREFIX="$prefix" -DREGSNIPER_GUI=ON -DREGSNIPER_BENCH=OFF >/dev/null
cmake --build "$dir" --parallel "${JOBS:-4}" --target regsniper regsniper-cli settings_db >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
name=regsniper-$version-win64
out=$dir/package
stage=$out/$name
rm -rf "$out"
cmake --install "$dir" --prefix "$stage" >/dev/null

source "$root/scripts/windows/dlls.sh"
ship "$stage/regsniper.exe" "$stage" "$stage"
ship "$stage/regsniper-cli.exe" "$stage" "$stage"
# The plugins Qt loads by name: the Windows platform, and the style that draws the controls as
# Windows does (without it Qt falls back to its plain Windows 95 look).
mkdir -p "$stage/platforms" "$stage/styles"
ship "$prefix/plugins/platforms/qwindows.dll" "$stage/platforms" "$stage"
ship "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles" "$stage"

# Without their debugging data, as the Debian package has them (what Windows loads stays).
find "$stage" \( -iname '*.exe' -o -iname '*.dll' \) \
    -exec "$mingw_host-strip" --strip-unneeded {} +

(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")

# The uninstaller removes what was installed, files first, then the folders deepest first.
files=$out/uninstall-files.nsh
(cd "$stage" && {
    find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|RMDir "$INSTDIR\\&"|'
}) >"$files"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" \
    -DOUTFILE="$out/$name-setup.exe" "$root/resources/windows/installer.nsi" >&2
echo "$out/$name.zip"
echo "$out/$name-setup.exe"
