#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the code (formatting, includes, clang-tidy), then builds everything and passes every
# test: the normal build, then the whole suite again in the sanitizer build, then every
# benchmark once at a tiny size. Fails on a skipped or disabled test. Then the Windows build
# (MinGW-w64) and its tests under Wine, in a private prefix in the build folder, the installer
# and the zip with a silent install and uninstall, and one user's journey through the
# installed program (scripts/windows-journey.sh). Started as root, it builds as root and runs
# every test as an unprivileged user, since root passes permission checks that the tests rely
# on being refused. With --windows it runs only the Windows part.
set -euo pipefail
WINDOWS_ONLY=
case ${1:-} in
--windows) WINDOWS_ONLY=1 ;;
"") ;;
*)
    echo "usage: $0 [--windows]" >&2
    exit 2
    ;;
esac
cd "$(dirname "$0")/.."
ROOT=$PWD
# shellcheck source=scripts/private-display.sh
source scripts/private-display.sh
bash scripts/install-deps.sh

JOBS=$(nproc)
export QT_QPA_PLATFORM=offscreen
export GTEST_ALSO_RUN_DISABLED_TESTS=1
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1"
unset DISPLAY

TEST_USER=pennaroc-test
if [[ $(id -u) -eq 0 ]]; then
    id "$TEST_USER" >/dev/null 2>&1 ||
        useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$TEST_USER"
    if setpriv --reuid="$TEST_USER" --regid="$TEST_USER" --init-groups test -r "$ROOT/CMakeLists.txt"
    then
        TEST_HOME=$(mktemp -d)
        chown "$TEST_USER:" "$TEST_HOME"
        trap 'rm -rf "$TEST_HOME"' EXIT
    else
        echo "warning: $TEST_USER cannot reach $ROOT; the tests run as root, so the permission" \
            "cases are not really exercised" >&2
        TEST_USER=
    fi
fi

# Runs a command as the test user when started as root, as is otherwise. The prefix execs the
# command, so a command started in the background is $! itself.
AS_TESTER=()
if [[ -n $TEST_USER && $(id -u) -eq 0 ]]; then
    AS_TESTER=(setpriv --reuid="$TEST_USER" --regid="$TEST_USER" --init-groups
        env HOME="$TEST_HOME" XDG_DATA_HOME="$TEST_HOME/.local/share"
        XDG_STATE_HOME="$TEST_HOME/.local/state")
fi
as_tester() {
    "${AS_TESTER[@]}" "$@"
}

build_tree() {
    local build=$1
    shift
    cmake -S . -B "$build" -G Ninja "$@" >/dev/null
    cmake --build "$build" -j "$JOBS"
    [[ -z $TEST_USER || $(id -u) -ne 0 ]] || chown -R "$TEST_USER:" "$build"
}

run_ctest() {
    local build=$1
    shift
    local log="$build/ctest.log"
    (cd "$build" && as_tester ctest --output-on-failure -j "$JOBS" --timeout 300 "$@") 2>&1 |
        tee "$log"
    if grep -Eq '\(Skipped\)|\(Disabled\)|Not Run|\[  SKIPPED \]' "$log"; then
        echo "A test was skipped or disabled; that counts as a failure." >&2
        exit 1
    fi
    if ! grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' "$log"; then
        echo "No test ran." >&2
        exit 1
    fi
}

run_suite() {
    build_tree "$@"
    run_ctest "$1"
}

# The Windows build and its tests under Wine: headless, no Mono or Gecko, a prefix of the
# test user's own (Wine refuses a prefix that another user owns), made at the first run.
run_windows() {
    local build=build/windows
    bash scripts/windows-deps.sh
    build_tree "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENNAROC_WINDOWS_DEPS="$ROOT/build/windows-deps/prefix"
    export WINEPREFIX="$ROOT/$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
        as_tester wineboot --init
        as_tester wineserver --wait
    fi
    # Wine links the user's folders of a new prefix (Desktop, Documents, ...) into the home of
    # the run that made it, which is gone at the next run, and the shell's dialogs crash on such
    # a link: they become folders of the prefix's own.
    as_tester find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -type l \
        -exec sh -c 'rm "$1" && mkdir "$1"' _ {} \;
    run_ctest "$build" -LE view
    # The native view's tests make real windows: a display of their own, for them only.
    start_private_display "${AS_TESTER[@]}" || {
        echo "Xvfb did not start for the view's tests." >&2
        exit 1
    }
    VIEW_DISPLAY_PID=$PRIVATE_DISPLAY_PID
    trap 'kill "$VIEW_DISPLAY_PID" 2>/dev/null || true; rm -rf "${TEST_HOME:-}"' EXIT
    # With no window manager on it, Wine would wait two seconds at each window's unmapping for
    # one to answer; unmanaged windows wait for none.
    as_tester wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
        >/dev/null
    # A Wine session still running from the tests above has its desktop without a display.
    as_tester wineserver --wait
    DISPLAY=$PRIVATE_DISPLAY run_ctest "$build" -L view
    as_tester wineserver --wait
    kill "$VIEW_DISPLAY_PID" 2>/dev/null || true
    wait "$VIEW_DISPLAY_PID" 2>/dev/null || true

    echo "== Windows installer and portable zip; silent install and uninstall under Wine"
    bash scripts/package-windows.sh "$build"
    local setup
    setup=$(compgen -G "$build/package/Pennaroc-*-setup.exe")
    as_tester bash scripts/check-installer.sh "$setup" "$ROOT/$build/installer-prefix"
    echo "== Windows journey: the installed program driven on a display of its own"
    as_tester bash scripts/windows-journey.sh "$build"
}

if [[ -n $WINDOWS_ONLY ]]; then
    echo "== Windows build and tests under Wine"
    run_windows
    echo "All Windows tests passed."
    exit 0
fi

echo "== code checks: formatting, includes, clang-tidy"
JOBS=$JOBS bash scripts/check-code.sh build/release

echo "== build and tests"
run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== sanitizer build and tests"
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DPENNAROC_SANITIZE=ON -DPENNAROC_BENCH=OFF

echo "== benchmarks, once at a tiny size"
export PENNAROC_BENCH_TINY=1
for bench in build/release/bench/bench_*; do
    [[ -x "$bench" ]] || continue
    echo "-- $bench"
    as_tester "$bench" --benchmark_min_time=0.001 >/dev/null
done

echo "== Windows build and tests under Wine"
run_windows
echo "All tests and benchmarks passed."
