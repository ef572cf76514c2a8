#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One user's journey through the Windows program under Wine, driven from outside like a user
# at the keyboard: on a Wine prefix made anew, the installer (from scripts/package-windows.sh)
# puts the program and the stand-in document server in place, pennaroc-admin.exe makes the
# demo workgroup, and pennaroc.exe, on a display of its own, chooses a project, finds the
# workgroup's documents, checks them out for a named user and in again, saves the text report
# and the workbook, and exits. Then, from outside: the registry value the run switches (1 while
# the window is open, as before after it), the reservations (the named user's after the
# check-out, none after the check-in), the text report's rows and the workbook (openpyxl).
# Every wait is bounded; on a failure a screenshot is kept and its place printed. Usage:
# windows-journey.sh [build folder, default build/windows]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/private-display.sh
source scripts/private-display.sh
BUILD=$(realpath "${1:-build/windows}")
SETUP=$(compgen -G "$BUILD/package/Pennaroc-*-setup.exe" | head -n1 || true)
[[ -n $SETUP ]] || {
    echo "journey: no installer in $BUILD/package: run scripts/package-windows.sh first" >&2
    exit 1
}
WORK=$BUILD/journey
rm -rf "$WORK"
mkdir -p "$WORK"
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset PENNAROC_PLATFORM_HOME
USER_NAME=journey.user
SETTING_KEY='HKCU\Software\Tessold\Corvane\RegistryVersion12.0\System\Preferences\File'
SETTING=EnableSharedSemiIsolatedCreate
STEP=start
SHOTS=0
DISPLAY_PID=
WM_PID=
PROGRAM_PID=

screenshot() {
    [[ -n ${DISPLAY:-} ]] || return 0
    SHOTS=$((SHOTS + 1))
    local shot
    shot=$WORK/$(printf '%02d' "$SHOTS")-${1// /-}.png
    import -display "$DISPLAY" -window root "$shot" 2>/dev/null && echo "$shot"
}

fail() {
    echo "journey: $STEP: $*" >&2
    local shot
    shot=$(screenshot "failure $STEP" || true)
    [[ -z $shot ]] || echo "journey: the screen at the failure: $shot" >&2
    exit 1
}

finish() {
    [[ -z $PROGRAM_PID ]] || kill "$PROGRAM_PID" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    [[ -z $WM_PID ]] || kill "$WM_PID" 2>/dev/null || true
    [[ -z $DISPLAY_PID ]] || kill "$DISPLAY_PID" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap finish EXIT

step() {
    STEP=$1
    echo "-- $STEP"
}

# Polls the command every fifth of a second until it succeeds, for at most the seconds given.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || fail "no $what after ${seconds}s"
        sleep 0.2
    done
}

# The visible window whose whole title is the one given (an extended regular expression).
window_titled() {
    xdotool search --onlyvisible --name "^($1)\$" 2>/dev/null | tail -n1
}
has_window() { [[ -n $(window_titled "$1") ]]; }
no_window() { [[ -z $(window_titled "$1") ]]; }

# Waits for the window, brings it to the front and gives it the keys (xdotool's key names).
keys_to() {
    local title=$1
    shift
    wait_for 30 "window \"$title\"" has_window "$title"
    local window
    window=$(window_titled "$title")
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key --delay 80 "$@"
}

# Types text into the focused field of the window.
type_to() {
    local title=$1 text=$2
    keys_to "$title" ctrl+a
    xdotool type --delay 30 "$text"
}

MAIN='Corvane Pennaroc - .*'
BOX='Corvane Pennaroc'

# A message box of the program: kept as a screenshot, answered with the key given.
answer_box() {
    local key=$1
    wait_for 60 "message box" has_window "$BOX"
    screenshot "$STEP box" >/dev/null
    keys_to "$BOX" "$key"
    wait_for 30 "end of the message box" no_window "$BOX"
}

wine_quiet() { wine "$@" 2>/dev/null | tr -d '\r'; }
admin() { wine_quiet "$PROGRAMS\\pennaroc-admin.exe" "$@"; }
setting() {
    wine_quiet reg query "$SETTING_KEY" /v "$SETTING" | sed -n "s/^ *$SETTING *REG_DWORD *//p"
}
reservations_of() { admin reservations --user "$USER_NAME" --json; }
count_paths() { grep -c '"path"' || true; }
# Every document the search lists, but those the demo's other users hold.
holds_the_rest() { (($(reservations_of | count_paths) == FOUND - OTHERS)); }
holds_none() { [[ $(reservations_of) == '[]' ]]; }
nobody_holds() { [[ $(admin reservations --json) == '[]' ]]; }

step "fresh Wine prefix"
wineboot --init >/dev/null 2>&1
wineserver --wait

step "display"
# shellcheck disable=SC2119 # as this user
start_private_display || fail "no display"
DISPLAY_PID=$PRIVATE_DISPLAY_PID
export DISPLAY=$PRIVATE_DISPLAY
openbox >/dev/null 2>&1 &
WM_PID=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_for 10 "window manager" wm_running

step "install with the stand-in server"
wine "$SETUP" /S /STANDIN
wineserver --wait
PROGRAMS=$(wine_quiet cmd /c 'echo %LOCALAPPDATA%')\\Programs\\Pennaroc
[[ -f $(winepath -u "$PROGRAMS\\pennaroc.exe" 2>/dev/null) ]] ||
    fail "pennaroc.exe is not in $PROGRAMS"

step "demo workgroup"
DEMO='C:\Demo'
admin demo "$DEMO" >"$WORK/demo.log" || fail "pennaroc-admin demo failed"
WORKGROUP="$DEMO\\Workgroup"
admin documents "$WORKGROUP" >"$WORK/documents.txt"
# What the search lists: the documents that can be read, outside hidden folders (".archive").
FOUND=$(grep -v 'cannot be opened' "$WORK/documents.txt" | grep -vc '\\\.' || true)
((FOUND > 0)) || fail "no documents in the demo workgroup"
OTHERS=$(admin reservations --json | count_paths)
((OTHERS > 0)) || fail "the demo has no reservations by other users"
# The value the run must give back, set to something else than the run's own 1.
wine_quiet reg add "$SETTING_KEY" /v "$SETTING" /t REG_DWORD /d 0 /f >/dev/null
[[ $(setting) == 0x0 ]] || fail "the setting could not be prepared: $(setting)"

step "start"
wine "$PROGRAMS\\pennaroc.exe" >"$WORK/pennaroc.log" 2>&1 &
PROGRAM_PID=$!
wait_for 60 "main window" has_window "$MAIN"
screenshot "main window" >/dev/null
[[ $(setting) == 0x1 ]] || fail "$SETTING is $(setting) while the window is open, not 0x1"

step "choose the shared project"
# From the list, the drop-down is one Shift+Tab back. Its last entry (the demo registers
# Kaverel.kpj last) is refused with a box; the second is Shared.kpj, after the server's own
# default project.
keys_to "$MAIN" shift+Tab End
answer_box Return
# The box gave the focus back to the list.
keys_to "$MAIN" shift+Tab Home Down

step "find over the workgroup"
FIND='Select Directory for search Corvane Files:'
keys_to "$MAIN" ctrl+f
# First the reminder that the search belongs in the active project's scope.
answer_box Return
type_to "$FIND" "$WORKGROUP"
keys_to "$FIND" Return
wait_for 30 "end of the folder browser" no_window "$FIND"
# The demo has one document that cannot be read: the search ends by naming the error log.
answer_box Return
screenshot "found" >/dev/null

step "check out for $USER_NAME"
keys_to "$MAIN" alt+f u
type_to "$BOX" "$USER_NAME"
keys_to "$BOX" Return
wait_for 30 "end of the input box" no_window "$BOX"
keys_to "$MAIN" ctrl+a alt+f s
# Some documents are held by the demo's other users: the summary asks whether to keep the
# details; No.
answer_box n
wait_for 30 "reservations by $USER_NAME of all $((FOUND - OTHERS)) documents free" holds_the_rest
screenshot "checked out" >/dev/null

step "check in"
# The check-in gives back every selected document, also those of other holders (each one
# audited as a check-in for its holder): no summary, as nothing is left over.
keys_to "$MAIN" ctrl+a alt+f i
wait_for 30 "check-in of every document of $USER_NAME" holds_none
wait_for 30 "check-in of the other users' documents" nobody_holds
screenshot "checked in" >/dev/null

step "save the workbook"
REPORTS='C:\Reports'
mkdir -p "$(winepath -u "$REPORTS")"
SAVE='Save As'
keys_to "$MAIN" alt+f a
type_to "$SAVE" "$REPORTS\\journey-book"
keys_to "$SAVE" Return
wait_for 30 "end of the save dialog" no_window "$SAVE"
BOOK=$(winepath -u "$REPORTS\\journey-book.xlsx")
wait_for 60 "workbook $BOOK" test -s "$BOOK"

step "save the text report"
keys_to "$MAIN" alt+f a
type_to "$SAVE" "$REPORTS\\journey-text"
# The file type is the field after the name: the second filter, the text report.
keys_to "$SAVE" Tab Down Return
wait_for 30 "end of the save dialog" no_window "$SAVE"
TEXT=$(winepath -u "$REPORTS\\journey-text.txt")
wait_for 60 "text report $TEXT" test -s "$TEXT"
screenshot "saved" >/dev/null

step "exit"
keys_to "$MAIN" alt+f e
wait_for 60 "end of the program" no_window "$MAIN"
wait_for 30 "end of pennaroc.exe" bash -c "! kill -0 $PROGRAM_PID 2>/dev/null"
PROGRAM_PID=
wineserver --wait

step "the setting given back"
[[ $(setting) == 0x0 ]] || fail "$SETTING is $(setting) after the run, not 0x0 as before"

step "the reports"
# The system's Python, which has the openpyxl that install-deps.sh installs.
/usr/bin/python3 - "$TEXT" "$BOOK" "$WORK/documents.txt" <<'EOF' || fail "the reports"
import sys

import openpyxl

text_path, book_path, listing_path = sys.argv[1:]
with open(text_path, encoding="utf-8", newline="") as f:
    text = f.read()
lines = text.split("\r\n")
assert lines[-1] == "", "the text report does not end with a line end"
rows = [line.split("|") for line in lines[:-1]]
assert all(len(row) == 10 for row in rows), "a row of the text report has not ten fields"
holders = {row[0] for row in rows}
assert holders == {"available"}, f"after the check-in the report shows holders: {holders}"


def path_of(row):
    folder, name = row[9], row[8]
    return folder if folder.lower().endswith(name.lower()) else folder.rstrip("\\") + "\\" + name


# The search lists each document it can read, outside the hidden folders (".archive").
with open(listing_path, encoding="utf-8") as f:
    listed = [line.rstrip("\r\n").split("\t") for line in f if line.strip()]
expected = sorted(p.lower() for p, *rest in listed if "cannot be opened" not in "".join(rest)
                  and not any(part.startswith(".") for part in p.split("\\")))
found = sorted(path_of(row).lower() for row in rows)
assert found == expected, f"the text report's documents: {found}, not {expected}"

sheet = openpyxl.load_workbook(book_path).active
cells = [["" if c is None else str(c) for c in row] for row in sheet.iter_rows(values_only=True)]
assert cells[0] == ["Checked Out By", "Checked Out Time", "Checked Out Version", "Dirty",
                    "Health", "Version first created", "Version last saved", "Browser Name",
                    "File Name", "File Path"], f"the workbook's headers: {cells[0]}"
assert sorted(cells[1:]) == sorted(rows), "the workbook's rows are not the text report's"
print(f"reports: {len(rows)} rows in the text report and the workbook")
EOF

echo "journey passed: $(basename "$SETUP"), the demo's documents found, checked out and in for" \
    "$USER_NAME, both reports saved, $SETTING given back"
