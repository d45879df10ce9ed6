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

# The Windows program as it ships (the zip's folder), with the screenshot tool and the DLLs
# only it needs added, in a fresh Wine prefix on Xvfb.
windows_screenshots() {
    local prefix=${REGSNIPER_MINGW_PREFIX:-/opt/regsniper-mingw}
    local font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
    [ -f "$font" ] || { echo "screenshot.sh: $font is missing (fonts-wqy-microhei)" >&2; exit 1; }
    local made zip scratch workdir
    mapfile -t made < <(scripts/windows/package.sh build-win)
    zip=${made[0]}
    cmake --build build-win --parallel "${JOBS:-4}" --target regsniper-screenshot
    scratch=$(mktemp -d)
    cp -r "${zip%.zip}" "$scratch/app"
    source scripts/windows/dlls.sh
    ship build-win/src/gui/regsniper-screenshot.exe "$scratch/app" "$scratch/app"
    workdir=$(new_workdir build-win)
    mkdir "$scratch/pictures"
    export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEARCH=win64
    # No Mono or Gecko download prompt: the program needs neither.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
        set -e
        wine=$(command -v wine64 || command -v wine)
        "$wine" wineboot --init
        # Chinese text in the fonts a Chinese Windows has, from the host font copied in.
        cp "$0" "$WINEPREFIX/drive_c/windows/Fonts/"
        for family in SimSun NSimSun "Microsoft YaHei" "MS Shell Dlg" "MS Shell Dlg 2" Tahoma; do
            "$wine" reg add "HKCU\\Software\\Wine\\Fonts\\Replacements" /v "$family" \
                /t REG_SZ /d "WenQuanYi Micro Hei" /f >/dev/null
        done
        cd "$1"
        timeout 300 "$wine" "$2/regsniper-screenshot.exe" "$(winepath -w "$3")" 803x593 zh_CN
        wineserver -w' "$font" "$workdir" "$scratch/app" "$scratch/pictures"
    mkdir -p "$out"
    for picture in "$scratch/pictures"/*.png; do
        cp "$picture" "$out/windows-$(basename "$picture")"
    done
    rm -rf "$workdir" "$scratch"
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
