#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program and starts it on the embedded default: the stand-in platform with the
# demo workgroup, in a platform home inside the build folder (made once).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target pennaroc pennaroc-admin

export PENNAROC_PLATFORM_HOME="$PWD/$BUILD/demo-home"
if [[ ! -d "$PENNAROC_PLATFORM_HOME/demo" ]]; then
    echo "Making the demo workgroup in $PENNAROC_PLATFORM_HOME/demo"
    "$BUILD/pennaroc-admin" demo "$PENNAROC_PLATFORM_HOME/demo"
fi
exec "$BUILD/pennaroc" "$@"
