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
host=x86_64-w64-mingw32

fail() {
    echo "package.sh: $*" >&2
    exit 1
}
[ -f "$prefix/stamps/qtbase" ] ||
    fail "no Qt for Windows in $prefix: run scripts/windows/deps.sh --with-qt first"
command -v makensis >/dev/null || fail "makensis is missing: run scripts/windows/deps.sh"

cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DREGSNIPER_MINGW_PREFIX="$prefix" -DREGSNIPER_GUI=ON -DREGSNIPER_BENCH=OFF >/dev/null
cmake --build "$dir" --parallel "${JOBS:-4}" --target regsniper regsniper-cli settings_db >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
name=regsniper-$version-win64
out=$dir/package
stage=$out/$name
rm -rf "$out"
cmake --install "$dir" --prefix "$stage" >/dev/null

# Where the DLLs a program loads come from: Qt and the libraries of the prefix, the compiler's
# runtime, MinGW's own (winpthread, zlib). A name found in none of them is Windows' own.
gcc_runtime=$(dirname "$($host-g++-posix -print-libgcc-file-name)")
search=("$prefix/bin" "$gcc_runtime" "/usr/$host/lib")
find_dll() {
    local folder found
    for folder in "${search[@]}"; do
        found=$(find "$folder" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
        if [ -n "$found" ]; then
            echo "$found"
            return
        fi
    done
}
# Copies `file` to `destination` and, once each, every DLL it needs, theirs too.
declare -A shipped=()
ship() {
    local file=$1 destination=$2 dll found
    [ "$(dirname "$file")" -ef "$destination" ] || cp "$file" "$destination"
    while read -r dll; do
        [ -n "${shipped[${dll,,}]:-}" ] && continue
        shipped[${dll,,}]=1
        found=$(find_dll "$dll")
        if [ -n "$found" ]; then
            ship "$found" "$stage/"
        fi
    done < <($host-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
}
ship "$stage/regsniper.exe" "$stage/"
ship "$stage/regsniper-cli.exe" "$stage/"
# The plugins Qt loads by name: the Windows platform, and the style that draws the controls as
# Windows does (without it Qt falls back to its plain Windows 95 look).
mkdir -p "$stage/platforms" "$stage/styles"
ship "$prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
ship "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# Without their debugging data, as the Debian package has them (what Windows loads stays).
find "$stage" \( -iname '*.exe' -o -iname '*.dll' \) -exec $host-strip --strip-unneeded {} +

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
