#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs and uninstalls the Windows package silently in a fresh Wine prefix and checks that
# the installer put the program, the admin tool, the stand-in server (registered for this user
# only), the Start-menu entry and the uninstall entry in place, and that the uninstaller took
# all of it away again: the prefix's files and the user's registry are as before. Usage:
# check-installer.sh <setup.exe> <prefix folder, made anew>
set -euo pipefail
SETUP=$(realpath "$1")
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver --wait

fail() {
    echo "installer check: $*" >&2
    exit 1
}
windows_folder() {
    winepath -u "$(wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r')"
}
# The files of the prefix's drive, without the temporary folders Wine and NSIS use.
drive_files() {
    (cd "$WINEPREFIX/drive_c" && find . -path '*/Temp' -prune -o -print | sort)
}
# The user's registry keys that name the program, as Wine keeps them on disk.
our_keys() {
    wineserver --wait
    grep -iE '^\[.*(pennaroc|corvane)' "$WINEPREFIX/user.reg" | sed 's/\] [0-9]*$/]/' || true
}

INSTALL=$(windows_folder LOCALAPPDATA)/Programs/Pennaroc
MENU="$(windows_folder APPDATA)/Microsoft/Windows/Start Menu/Programs/Corvane Pennaroc"
before_files=$(drive_files)
before_keys=$(our_keys)

wine "$SETUP" /S /STANDIN
wineserver --wait
for file in pennaroc.exe pennaroc-admin.exe pennaroc-standin.dll uninstall.exe; do
    [[ -f $INSTALL/$file ]] || fail "$file was not installed in $INSTALL"
done
[[ -f "$MENU/Corvane Pennaroc.lnk" ]] || fail "no Start-menu entry in $MENU"
keys=$(our_keys)
grep -q 'Uninstall\\\\Pennaroc\]' <<<"$keys" || fail "no uninstall entry: $keys"
grep -qi 'Software\\\\Classes\\\\' <<<"$keys" || fail "the stand-in server was not registered"
! grep -qiE '^\[.*(pennaroc|corvane)' "$WINEPREFIX/system.reg" ||
    fail "the installer wrote to the machine's registry"

wine "$INSTALL/uninstall.exe" /S
wineserver --wait
[[ ! -e $INSTALL ]] || fail "the uninstaller left $INSTALL: $(ls -A "$INSTALL")"
[[ ! -e $MENU ]] || fail "the uninstaller left the Start-menu folder"
[[ $(drive_files) == "$before_files" ]] ||
    fail "files left behind: $(diff <(echo "$before_files") <(drive_files) || true)"
[[ $(our_keys) == "$before_keys" ]] ||
    fail "registry keys left behind: $(diff <(echo "$before_keys") <(our_keys) || true)"
echo "installer check passed: silent install and uninstall, nothing left behind"
