#!/usr/bin/env bash
# Runs the whole suite while stress-ng keeps every core busy: the normal build, then the core and
# CLI under ThreadSanitizer. A test that waits for time instead of for what it expects fails
# here first. scripts/test-under-load.sh [--parallel N] (tests at once; default: the cores)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
if [ "${1:-}" = --parallel ]; then
    jobs=$2
fi
scripts/build.sh build -DREGSNIPER_GUI=ON
scripts/build.sh build-tsan -DREGSNIPER_GUI=OFF -DREGSNIPER_BENCH=OFF -DREGSNIPER_TSAN=ON

# One busy worker per core for as long as the tests run.
stress-ng --cpu "$(nproc)" --cpu-method matrixprod --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null || true' EXIT
uptime

status=0
(cd build && ctest --output-on-failure --parallel "$jobs" --timeout 300) || status=1
suppressions="$PWD/tests/tsan.supp"
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$suppressions" \
    setarch "$(uname -m)" -R ctest --output-on-failure --parallel "$jobs" --timeout 600) || status=1
uptime
exit $status
