#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the third-party libraries of the Windows build with the cross compiler, from Debian's
# own source packages, into build/windows-deps/prefix (include/ and lib/), which the Windows
# build finds through PENNAROC_WINDOWS_DEPS. A library already built there is kept. Fetching a
# source needs Debian's source lists: as root this script adds them once
# (/etc/apt/sources.list.d/pennaroc-sources.sources); otherwise it prints what to run.
set -euo pipefail
cd "$(dirname "$0")/.."
DEPS=$PWD/build/windows-deps
PREFIX=$DEPS/prefix
SOURCES_LIST=/etc/apt/sources.list.d/pennaroc-sources.sources
mkdir -p "$DEPS/src" "$PREFIX/include" "$PREFIX/lib"

# The suite of the binary packages the machine installs from, so the sources match them.
debian_suite() {
    . /etc/os-release
    echo "$VERSION_CODENAME"
}

ensure_source_lists() {
    [[ -f $SOURCES_LIST ]] && return
    if [[ $(id -u) -ne 0 ]]; then
        echo "Debian's source lists are missing. Run as root:" >&2
        echo "  bash scripts/windows-deps.sh" >&2
        exit 1
    fi
    local suite
    suite=$(debian_suite)
    cat >"$SOURCES_LIST" <<LIST
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
    apt-get update -qq
}

# Unpacks a source package into $DEPS/src/<package> (once) and prints that folder.
fetch_debian_source() {
    local package=$1 target=$DEPS/src/$1
    if [[ ! -d $target ]]; then
        ensure_source_lists
        local work
        work=$(mktemp -d "$DEPS/src/.fetch.XXXXXX")
        (cd "$work" && apt-get source -qq "$package" >/dev/null 2>&1) || {
            rm -rf "$work"
            echo "apt-get source $package failed" >&2
            exit 1
        }
        mv "$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)" "$target"
        rm -rf "$work"
    fi
    echo "$target"
}

MINGW=x86_64-w64-mingw32
export CC=$MINGW-gcc-posix CXX=$MINGW-g++-posix AR=$MINGW-ar RANLIB=$MINGW-ranlib

# The libraries, each built once into $PREFIX.

# libxlsxwriter, static, with its own minizip (and that one's Win32 file functions) over the
# cross compiler's zlib (libz-mingw-w64-dev). Its sources turn their wide file names off under
# MinGW; built here with them on, so a workbook can be saved where a name is not ASCII.
build_xlsxwriter() {
    [[ -f $PREFIX/lib/libxlsxwriter.a && -f $PREFIX/include/xlsxwriter.h ]] && return
    local source build
    source=$(fetch_debian_source libxlsxwriter)
    build=$DEPS/build/xlsxwriter
    rm -rf "$build"
    mkdir -p "$build/src"
    local file objects=()
    for file in "$source"/src/*.c; do
        sed '/^#ifdef __MINGW32__$/{N;N;/\n#undef _WIN32\n#endif$/d}' "$file" >"$build/src/${file##*/}"
    done
    for file in "$build"/src/*.c "$source"/third_party/minizip/{ioapi,zip,iowin32}.c \
        "$source"/third_party/tmpfileplus/tmpfileplus.c "$source"/third_party/md5/md5.c; do
        local object
        object=$build/$(basename "${file%.c}").o
        $CC -O2 -DNOCRYPT -DNOUNCRYPT -I"$source/include" -I"$source/src" -c "$file" -o "$object"
        objects+=("$object")
    done
    $AR rc "$build/libxlsxwriter.a" "${objects[@]}"
    $RANLIB "$build/libxlsxwriter.a"
    cp -r "$source/include/xlsxwriter" "$source/include/xlsxwriter.h" "$PREFIX/include/"
    cp "$build/libxlsxwriter.a" "$PREFIX/lib/"
}

# SQLite: the source package's own make target, run with the host's tools (tclsh), makes the
# single-file amalgamation; the cross compiler builds the static library from it.
build_sqlite() {
    [[ -f $PREFIX/lib/libsqlite3.a && -f $PREFIX/include/sqlite3.h ]] && return
    local source build
    source=$(fetch_debian_source sqlite3)
    build=$DEPS/build/sqlite3
    rm -rf "$build"
    mkdir -p "$build"
    (
        cd "$build"
        env -u CC -u CXX -u AR -u RANLIB "$source/configure" --disable-tcl >configure.log 2>&1
        make sqlite3.c >amalgamation.log 2>&1
        "$CC" -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_SECURE_DELETE -DSQLITE_OMIT_LOAD_EXTENSION \
            -c sqlite3.c -o sqlite3.o
        "$AR" rcs libsqlite3.a sqlite3.o
    ) || {
        echo "building SQLite failed; the logs are in $build" >&2
        exit 1
    }
    install -m 644 "$build/libsqlite3.a" "$PREFIX/lib/"
    install -m 644 "$build/sqlite3.h" "$build/sqlite3ext.h" "$PREFIX/include/"
    rm -rf "$build"
}

build_xlsxwriter
build_sqlite
