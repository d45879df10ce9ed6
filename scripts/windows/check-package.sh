#!/usr/bin/env bash
# Checks the Windows zip and installer that scripts/windows/package.sh makes: the zip's contents
# (the programs, the plugin, Qt's translation, the shared files, and no DLL that nothing in it
# loads) and its CLI starting under Wine; then, in a fresh Wine prefix, a silent install, its
# files, Start-menu entries and uninstall entry, the installed CLI and desktop program starting,
# a silent uninstall and that all of it is gone again: scripts/windows/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
host=x86_64-w64-mingw32
mapfile -t made < <(scripts/windows/package.sh "$@")
zip=${made[0]}
setup=${made[1]}
name=$(basename "$zip" .zip)

fail() {
    echo "check-package: $*" >&2
    exit 1
}
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko download prompt: neither program needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$scratch"' EXIT
wine=$(command -v wine64 || command -v wine)

# The CLI answers --help; `folder` is a Windows path.
cli_starts() {
    local folder=$1 help
    help=$(cd "$scratch" && "$wine" "$folder\\regsniper-cli.exe" --help 2>&1) ||
        fail "regsniper-cli.exe in $folder did not start: $help"
    grep -q "regsniper-cli" <<<"$help" || fail "regsniper-cli.exe in $folder printed: $help"
}

expected=(regsniper.exe regsniper-cli.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll
    platforms/qwindows.dll styles/qwindowsvistastyle.dll qt.conf translations/qtbase_zh_CN.qm system.mdb "skin/积木.she")
has_files() {
    local file
    for file in "${expected[@]}"; do
        [ -f "$1/$file" ] || fail "$file is missing in $1"
    done
}

"$wine" wineboot --init >/dev/null 2>&1
(cd "$scratch" && cmake -E tar xf "$zip")
unpacked=$scratch/$name
has_files "$unpacked"
imports=$(find "$unpacked" \( -iname '*.exe' -o -iname '*.dll' \) -exec $host-objdump -p {} \; |
    sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u)
while read -r dll; do
    grep -qxF "${dll,,}" <<<"$imports" || fail "$dll is in the zip, but nothing in it loads it"
done < <(find "$unpacked" -maxdepth 1 -iname '*.dll' -printf '%f\n')
cli_starts "$(winepath -w "$unpacked")"
echo "check-package: the zip holds $(find "$unpacked" -type f | wc -l) files, the CLI starts"

"$wine" "$setup" /S
wineserver -w
installed="$WINEPREFIX/drive_c/Program Files/RegSniper"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/RegSniper"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\RegSniper'
has_files "$installed"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
for link in RegSniper.lnk "RegSniper 命令行.lnk" "卸载 RegSniper.lnk"; do
    [ -f "$menu/$link" ] || fail "the Start menu has no $link"
done
"$wine" reg query "$uninstall_key" /v UninstallString 2>/dev/null | grep -q 'uninstall.exe' ||
    fail "no uninstall entry"
cli_starts 'C:\Program Files\RegSniper'
# The desktop program starts from the install, in a working folder of its own, on Xvfb: a window
# named as the program appears once Qt, its plugins and the program's start have gone through.
mkdir "$scratch/work"
wineserver -k 2>/dev/null || true # a Wine session started without a display shows no windows
(cd "$scratch/work" && xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$0" "C:\Program Files\RegSniper\regsniper.exe" >/dev/null 2>&1 &
    # xdotool matches names in any case; Qt names its box of a failed start "regsniper".
    window=$(timeout 120 xdotool search --sync --name "^RegSniper\$" | head -n 1)
    name=$(xdotool getwindowname "$window" 2>/dev/null)
    wineserver -k
    [ "$name" = RegSniper ]' "$wine") || fail "the installed regsniper.exe showed no window"
echo "check-package: installed $(find "$installed" -type f | wc -l) files and the Start menu;" \
    "the desktop program and the CLI start"

"$wine" 'C:\Program Files\RegSniper\uninstall.exe' /S
wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller left: $(find "$installed" | head -5)"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu folder"
if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then
    fail "the uninstaller left its uninstall entry"
fi
echo "check-package: uninstalled; $(basename "$zip") and $(basename "$setup") are fine"
