#!/usr/bin/env bash
# Pictures of the desktop program: builds it, starts its main window under Xvfb in a throw-away
# working directory, selects each tab in turn and writes one PNG per tab into the folder given
# (docs/screenshots/ by default): in Chinese and in English, at the program's own size and at a
# larger one, each in a folder of its own (zh_CN-default, zh_CN-large, en-default, en-large).
#
#   scripts/screenshot.sh [--windows] [FOLDER]
#
# With --windows the Windows program (build-win/, see scripts/windows/package.sh) runs under
# Wine in a fresh Wine prefix, with the Chinese font of the host made Wine's Chinese fonts, and
# writes its Chinese window at its own size as windows-<tab>.png into the folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
windows=0
if [ "${1:-}" = "--windows" ]; then
    windows=1
    shift
fi
out=$(realpath -m "${1:-docs/screenshots}")

# A working directory as a first start has it: the settings database, the skin, no interfaces.
new_workdir() {
    local workdir
    workdir=$(mktemp -d)
    cp "$1/system.mdb" "$workdir/"
    mkdir -p "$workdir/skin"
    cp resources/skin/* "$workdir/skin/"
    : >"$workdir/system.xml"
    echo "$workdir"
}

windows_screenshots() {
    local prefix=${REGSNIPER_MINGW_PREFIX:-/opt/regsniper-mingw} host=x86_64-w64-mingw32
    local font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
    [ -f "$font" ] || { echo "screenshot.sh: $font is missing (fonts-wqy-microhei)" >&2; exit 1; }
    cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DREGSNIPER_MINGW_PREFIX="$prefix" -DREGSNIPER_GUI=ON -DREGSNIPER_BENCH=OFF >/dev/null
    cmake --build build-win --parallel "${JOBS:-4}" --target regsniper-screenshot settings_db
    local workdir pictures wine
    workdir=$(new_workdir build-win)
    pictures=$(mktemp -d)
    export WINEPREFIX=$workdir/.wine WINEDEBUG=-all WINEARCH=win64
    # No Mono or Gecko download prompt: the program needs neither.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # Qt, the libraries and the compiler's runtime DLLs, where they are built.
    WINEPATH="$(winepath -w "$prefix/bin");$(winepath -w \
        "$(dirname "$($host-g++-posix -print-libgcc-file-name)")");$(winepath -w "/usr/$host/lib")"
    export WINEPATH
    wine=$(command -v wine64 || command -v wine)
    xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
        set -e
        "$0" wineboot --init
        # Chinese text in the fonts a Chinese Windows has, from the host font copied in.
        cp "$1" "$WINEPREFIX/drive_c/windows/Fonts/"
        for family in SimSun NSimSun "Microsoft YaHei" "MS Shell Dlg" "MS Shell Dlg 2" Tahoma; do
            "$0" reg add "HKCU\\Software\\Wine\\Fonts\\Replacements" /v "$family" /t REG_SZ \
                /d "WenQuanYi Micro Hei" /f >/dev/null
        done
        cd "$2"
        timeout 300 "$0" "$3" "$(winepath -w "$4")" 803x593 zh_CN
        wineserver -w' "$wine" "$font" "$workdir" "$root/build-win/src/gui/regsniper-screenshot.exe" \
        "$pictures"
    mkdir -p "$out"
    for picture in "$pictures"/*.png; do
        cp "$picture" "$out/windows-$(basename "$picture")"
    done
    rm -rf "$workdir" "$pictures"
}

if [ "$windows" -eq 1 ]; then
    windows_screenshots
    exit 0
fi

scripts/build.sh build-app -DREGSNIPER_GUI=ON -DREGSNIPER_TESTS=OFF -DREGSNIPER_BENCH=OFF
for language in zh_CN en; do
    for size in default:803x593 large:1280x800; do
        workdir=$(new_workdir build-app)
        # The real X platform (not offscreen) so the fonts and the skin go through the usual path.
        (cd "$workdir" && timeout 120 xvfb-run -a -s "-screen 0 1600x1200x24" \
            env QT_QPA_PLATFORM=xcb "$root/build-app/src/gui/regsniper-screenshot" \
            "$out/$language-${size%%:*}" "${size#*:}" "$language")
        rm -rf "$workdir"
    done
done
