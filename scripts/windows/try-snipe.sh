#!/usr/bin/env bash
# Snipes a domain with the Windows regsniper-cli under Wine against the fake registrar on
# 127.0.0.1 (the Linux build's serve_fake_registrar: Wine programs share the machine's loopback):
#   scripts/windows/try-snipe.sh WINDOWS_BUILD LINUX_BUILD
# Fails unless the snipe succeeds and the fake saw exactly the one order.
set -euo pipefail
cd "$(dirname "$0")/../.."
win_build=$1
linux_build=$2
wine=${REGSNIPER_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
cmake --build "$linux_build" --target serve_fake_registrar >/dev/null
source scripts/fake-registrar.sh

fail() {
    echo "try-snipe: $*" >&2
    exit 1
}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export WINEPREFIX=${WINEPREFIX:-$root/wine} WINEDEBUG=-all
workdir=$root/work
mkdir -p "$workdir"
cp "$win_build/system.mdb" "$workdir/"
cli() { "$wine" "$win_build/src/cli/regsniper-cli.exe" --workdir "$(winepath -w "$workdir" 2>/dev/null)" "$@"; }

start_fake_registrar "$PWD/$linux_build/tests/support/serve_fake_registrar" "$root" "result=ok"
# A new folder has no system.xml yet: the add says so on stderr, as on Linux, and makes it.
added=$(cli interfaces add fake --url "$fake_url/reg?domain=\$DOMAIN\$" --success result=ok \
    --failure taken 2>&1) || fail "interfaces add failed: $added"
status=0
reply=$(cli snipe --domain example.com --interface fake --interval 1000 --max-attempts 3 2>&1) ||
    status=$?
stop_fake_registrar
[ "$status" -eq 0 ] || fail "snipe exited with $status: $reply"
grep -q '成功' <<<"$reply" || fail "the snipe did not succeed: $reply"
[ "$fake_requests" = "/reg?domain=example.com" ] || fail "the registrar saw: $fake_requests"
echo "try-snipe: the Windows regsniper-cli caught example.com under Wine"
