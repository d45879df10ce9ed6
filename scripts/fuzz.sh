#!/usr/bin/env bash
# Runs every libFuzzer program of tests/fuzz for SECONDS each (default 60), as many at once as
# there are cores, each on a fresh copy of its seed corpus: scripts/fuzz.sh [SECONDS]
# Builds the clang fuzz tree build-fuzz first when it is missing or out of date. Prints per
# program the inputs run, the coverage reached and the findings; exits 1 when any program found
# a crash, a sanitizer report, a leak, a time-out or an out-of-memory. The inputs that found
# something are kept in build-fuzz/findings/<program>/ (replay: build-fuzz/fuzz/fuzz_<program>
# FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DREGSNIPER_FUZZ=ON \
        -DREGSNIPER_TESTS=OFF -DREGSNIPER_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target fuzzers --parallel "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# One program: its row of the table goes to $work/NAME/row, its findings to build-fuzz/findings.
fuzz_one() {
    local name=$1
    local corpus="$work/$name/corpus" artifacts="$work/$name/artifacts/" log="$work/$name/log"
    mkdir -p "$corpus" "$artifacts"
    cp tests/fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1 -artifact_prefix="$artifacts")
    [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
    local status=0
    "$build/fuzz/fuzz_$name" "${options[@]}" "$corpus" >"$log" 2>&1 || status=$?

    local runs coverage cov ft findings
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    coverage=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$coverage")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$coverage")
    findings=$(find "$artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o \
        -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    printf '%-16s %12s %8s %8s %9s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$findings" \
        >"$work/$name/row"
    if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
        mkdir -p "$build/findings/$name"
        cp "$artifacts"* "$build/findings/$name/" 2>/dev/null || true
        cp "$log" "$build/findings/$name/log"
        {
            echo "--- fuzz_$name (exit $status); inputs kept in $build/findings/$name/"
            grep -E -A 30 'ERROR: |runtime error|==ERROR|deadly signal|Timeout|out-of-memory' \
                "$log" | head -n 60 || tail -n 40 "$log"
        } >"$work/$name/failure"
    fi
}

names=()
for source in tests/fuzz/*.cpp; do
    names+=("$(basename "$source" .cpp)")
done
for name in "${names[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
        wait -n || true
    done
    fuzz_one "$name" &
done
wait

failed=0
printf '%-16s %12s %8s %8s %9s\n' program inputs cov ft findings
for name in "${names[@]}"; do
    cat "$work/$name/row"
done
for name in "${names[@]}"; do
    if [ -f "$work/$name/failure" ]; then
        failed=1
        cat "$work/$name/failure"
    fi
done
exit "$failed"
