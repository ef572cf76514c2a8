#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checks of the code itself, which need no build: the formatting (.clang-format) of every
# source file, every #include against the libraries (scripts/check-includes.py), and
# clang-tidy (.clang-tidy) over src/ and tools/ with any warning an error. Stops at the first
# check that fails. Configures the build folder for its compile_commands.json.
# Usage: scripts/check-code.sh [BUILD_DIR]   (default build/release; JOBS=N for clang-tidy)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${1:-build/release}
JOBS=${JOBS:-$(nproc)}

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

echo "-- formatting"
mapfile -d '' sources < <(find src tests bench tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
    sort -z)
clang-format --dry-run -Werror "${sources[@]}" ||
    fail "the lines above are not formatted as .clang-format says; run clang-format -i on" \
        "those files (or: cmake --build $BUILD --target format)"

echo "-- includes"
python3 scripts/check-includes.py ||
    fail "the includes above do not agree with the libraries declared in CMakeLists.txt"

echo "-- clang-tidy"
if [[ -f $BUILD/CMakeCache.txt ]]; then
    cmake -S . -B "$BUILD" >/dev/null
else
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
mapfile -t units < <(python3 - "$BUILD/compile_commands.json" "$ROOT" <<'EOF'
import json, sys
root = sys.argv[2]
files = {entry["file"] for entry in json.load(open(sys.argv[1]))}
for name in sorted(files):
    if name.startswith((root + "/src/", root + "/tools/")):
        print(name)
EOF
)
[[ ${#units[@]} -gt 0 ]] || fail "no file of src/ or tools/ in $BUILD/compile_commands.json"
started=$SECONDS
# One file a process; a file's findings are printed together, without the count of the
# warnings in system headers that were left out.
tidy_one() {
    local out
    out=$(clang-tidy -p "$1" --quiet --warnings-as-errors='*' "$2" 2>&1) && return 0
    grep -Ev '^[0-9]+ warnings? generated\.$' <<<"$out" >&2
    return 1
}
export -f tidy_one
printf '%s\0' "${units[@]}" | xargs -0 -n 1 -P "$JOBS" bash -c 'tidy_one "$@"' _ "$BUILD" ||
    fail "clang-tidy found the above; fix it, or where a check is noise for this code base," \
        "disable that check in .clang-tidy with the reason"
echo "clang-tidy: ${#units[@]} files clean in $((SECONDS - started)) s on $JOBS jobs"
