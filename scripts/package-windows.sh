#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Windows installer and the portable zip from a Windows build (default
# build/windows, made by `bash scripts/test.sh --windows`), into <build>/package:
#   Pennaroc-<version>-setup.exe     per-user installer (NSIS); silent: /S, with /STANDIN for
#                                    the stand-in document server
#   Pennaroc-<version>-portable.zip  the same files, to run from any folder
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/windows}
PROGRAMS=(pennaroc.exe pennaroc-admin.exe)
STANDIN=pennaroc-standin.dll
MINGW=x86_64-w64-mingw32

for file in "${PROGRAMS[@]}" "$STANDIN"; do
    [[ -f $BUILD/$file ]] || {
        echo "$BUILD/$file is missing: build the Windows programs first" >&2
        exit 1
    }
done
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
[[ -n $VERSION ]] || {
    echo "no project version in $BUILD/CMakeCache.txt" >&2
    exit 1
}

OUT=$BUILD/package
PAYLOAD=$OUT/payload
rm -rf "$OUT"
mkdir -p "$PAYLOAD"
cp "${PROGRAMS[@]/#/$BUILD/}" "$BUILD/$STANDIN" "$PAYLOAD/"

# The cross compiler's runtime DLLs that the programs import (none when linked statically).
RUNTIME_DIRS=(/usr/lib/gcc/$MINGW/*-posix /usr/$MINGW/lib /usr/$MINGW/bin)
runtime=()
for dll in $($MINGW-objdump -p "$PAYLOAD"/*.exe "$PAYLOAD/$STANDIN" |
    sed -n 's/^\s*DLL Name: //p' | sort -u); do
    for dir in "${RUNTIME_DIRS[@]}"; do
        if [[ -f $dir/$dll ]]; then
            cp "$dir/$dll" "$PAYLOAD/"
            runtime+=("$dll")
            break
        fi
    done
done

{
    echo "!macro InstallProgramFiles"
    for file in "${PROGRAMS[@]}" "${runtime[@]}"; do
        echo "    File \"\${PAYLOAD}\\$file\""
    done
    echo "!macroend"
    echo "!macro RemoveProgramFiles"
    for file in "${PROGRAMS[@]}" "${runtime[@]}"; do
        echo "    Delete \"\$INSTDIR\\$file\""
    done
    echo "!macroend"
} >"$PAYLOAD/files.nsh"

makensis -V2 -NOCD -DVERSION="$VERSION" -DPAYLOAD="$(realpath "$PAYLOAD")" \
    -DOUTFILE="$(realpath "$OUT")/Pennaroc-$VERSION-setup.exe" packaging/pennaroc.nsi
(cd "$PAYLOAD" && zip -q -X "../Pennaroc-$VERSION-portable.zip" \
    "${PROGRAMS[@]}" "$STANDIN" "${runtime[@]}")
echo "$OUT/Pennaroc-$VERSION-setup.exe"
echo "$OUT/Pennaroc-$VERSION-portable.zip"
