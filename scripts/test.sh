#!/usr/bin/env bash
# Builds everything and passes every test: the normal build, then the whole suite again in
# the sanitizer build, then every benchmark once at a tiny size. Fails on a skipped or
# disabled test.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
bash scripts/install-deps.sh

JOBS=$(nproc)
export QT_QPA_PLATFORM=offscreen
export GTEST_ALSO_RUN_DISABLED_TESTS=1
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1"
unset DISPLAY

run_suite() {
    local build=$1
    shift
    cmake -S . -B "$build" -G Ninja "$@" >/dev/null
    cmake --build "$build" -j "$JOBS"
    local log="$build/ctest.log"
    (cd "$build" && ctest --output-on-failure -j "$JOBS" --timeout 300) 2>&1 | tee "$log"
    if grep -Eq '\(Skipped\)|\(Disabled\)|Not Run|\[  SKIPPED \]' "$log"; then
        echo "A test was skipped or disabled; that counts as a failure." >&2
        exit 1
    fi
    if ! grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' "$log"; then
        echo "No test ran." >&2
        exit 1
    fi
}

echo "== build and tests"
run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== sanitizer build and tests"
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DPENNAROC_SANITIZE=ON -DPENNAROC_BENCH=OFF

echo "== benchmarks, once at a tiny size"
export PENNAROC_BENCH_TINY=1
for bench in build/release/bench/bench_*; do
    [[ -x "$bench" ]] || continue
    echo "-- $bench"
    "$bench" --benchmark_min_time=0.001 >/dev/null
done
echo "All tests and benchmarks passed."
