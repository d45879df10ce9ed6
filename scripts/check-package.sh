#!/usr/bin/env bash
# Checks the Debian package as CI does: its contents, the desktop entry and the AppStream data,
# and the package unpacked into a temporary root (as a relocated install) running the CLI in a
# fresh folder with a fresh home, one registration against a fake registrar on 127.0.0.1
# included: scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
deb=$(scripts/package.sh "$dir")
cmake --build "$dir" --target serve_fake_registrar >/dev/null
fake="$PWD/$dir/tests/support/serve_fake_registrar"
source scripts/fake-registrar.sh

fail() {
    echo "check-package: $*" >&2
    exit 1
}

app=org.regsniper.RegSniper
expected=(
    /usr/bin/regsniper
    /usr/bin/regsniper-cli
    /usr/share/regsniper/system.mdb
    /usr/share/regsniper/skin/积木.she
    "/usr/share/applications/$app.desktop"
    "/usr/share/metainfo/$app.metainfo.xml"
    /usr/share/icons/hicolor/scalable/apps/regsniper.svg
    /usr/share/man/man1/regsniper-cli.1
    /usr/share/bash-completion/completions/regsniper-cli
    /usr/share/zsh/vendor-completions/_regsniper-cli
    /usr/lib/systemd/user/regsniper-watch.service
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x$size/apps/regsniper.png")
done
listing=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\.||')
for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$listing" || fail "$deb lacks $path"
done
depends=$(dpkg-deb --field "$deb" Depends)
for library in libqt6widgets6 libcurl4 libsqlite3-0; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
grep -qxF 'ExecStart=/usr/bin/regsniper-cli watch run' \
    "$root/usr/lib/systemd/user/regsniper-watch.service" || fail "the watch unit runs another CLI"
desktop-file-validate "$root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" >/dev/null ||
    appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml"

# The unpacked CLI in a folder of nothing, for a user who has never run it.
cli="$root/usr/bin/regsniper-cli"
export HOME="$root/home"
unset XDG_DATA_HOME
mkdir -p "$HOME" "$root/elsewhere"
cd "$root/elsewhere"
"$cli" --help | grep -q '^usage: regsniper-cli' || fail "--help printed no usage"
errors=$("$cli" settings 2>&1 >/dev/null) || fail "settings failed: $errors"
[ -z "$errors" ] || fail "settings complained: $errors"
workdir="$HOME/.local/share/regsniper"
[ "$(stat -c %a "$workdir")" = 700 ] || fail "$workdir is not private"

start_fake_registrar "$fake" "$root" "result=ok"
"$cli" interfaces add fake --url "$fake_url/reg?domain=\$DOMAIN\$" --success result=ok \
    --failure taken || fail "interfaces add failed"
reply=$("$cli" register --interface fake example.com) || fail "register failed"
stop_fake_registrar
grep -q '^\*成功\*$' <<<"$reply" || fail "register did not succeed: $reply"
[ "$fake_requests" = "/reg?domain=example.com" ] || fail "the registrar saw: $fake_requests"
[ -z "$(ls -A "$root/elsewhere")" ] || fail "the CLI left files in the folder it ran in"
echo "check-package: $deb is fine"
