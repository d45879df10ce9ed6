#!/usr/bin/env bash
# Checks a systemd user unit as systemd would load it: systemd-analyze verify, failing on any
# complaint (unknown keys are only warned about). Skips (77) where systemd-analyze is missing.
#   verify-user-unit.sh UNIT_FILE
set -euo pipefail
unit=$1
command -v systemd-analyze >/dev/null || { echo "no systemd-analyze: skipped"; exit 77; }
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
complaints=$(cd "$runtime" && XDG_RUNTIME_DIR=$runtime systemd-analyze verify --user --man=no \
    "$unit" 2>&1) || { echo "$complaints"; exit 1; }
[ -z "$complaints" ] || { echo "$complaints"; exit 1; }
echo "$unit: verified"
