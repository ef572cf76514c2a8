#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build, the checks, the tests and the program need. As
# root it runs apt-get itself; otherwise it prints the exact command and stops.
set -euo pipefail

PACKAGES=(
    cmake ninja-build make g++ pkg-config
    qt6-base-dev libpugixml-dev libxlsxwriter-dev libsqlite3-dev
    fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev unzip
    python3-openpyxl clang-format clang-tidy tcl
    g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 googletest nsis zip
    libz-mingw-w64-dev xvfb
    # the journey under Wine: a window manager, the keys sent, the screenshots, xprop
    openbox xdotool imagemagick x11-utils
    # the platform's IDL files (oaidl.idl and what it imports), for widl's type libraries
    libwine-dev
)

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

command=(apt-get install -y --no-install-recommends "${missing[@]}")
if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get update && ${command[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
"${command[@]}"
