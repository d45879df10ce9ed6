#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build (desktop included),
# then the core and CLI under ThreadSanitizer and under AddressSanitizer with
# UndefinedBehaviorSanitizer, then a short run of every fuzz program, then the Windows build
# under Wine when its libraries are there (scripts/windows/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
scripts/build.sh build -DREGSNIPER_GUI=ON
(cd build && ctest --output-on-failure --parallel "$jobs" --timeout 300)

# ThreadSanitizer needs fixed memory mappings; without ASLR it works on every kernel.
scripts/build.sh build-tsan -DREGSNIPER_GUI=OFF -DREGSNIPER_BENCH=OFF -DREGSNIPER_TSAN=ON
suppressions="$PWD/tests/tsan.supp"
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$suppressions" \
    setarch "$(uname -m)" -R ctest --output-on-failure --parallel "$jobs" --timeout 600)
scripts/check-package.sh build

# Memory errors, leaks and undefined behaviour end the test that caused them.
leaks="$PWD/tests/lsan.supp"
scripts/build.sh build-asan -DREGSNIPER_GUI=OFF -DREGSNIPER_BENCH=OFF -DREGSNIPER_ASAN=ON
(cd build-asan &&
    ASAN_OPTIONS="detect_leaks=1" LSAN_OPTIONS="suppressions=$leaks" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --output-on-failure --parallel "$jobs" --timeout 600)

scripts/fuzz.sh 30

scripts/windows/test.sh build
