# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that show windows: start_private_display [command prefix...] starts
# Xvfb (under the prefix, a command such as setpriv that execs it) on a display that no other
# server answers, and sets PRIVATE_DISPLAY (":N") and PRIVATE_DISPLAY_PID (Xvfb's own). Xvfb's
# own choice (-displayfd) is not enough where servers with a /tmp of their own share the
# host's abstract sockets: it takes a number whose lock file it does not see, then finds that
# socket taken and goes on, and the windows made there go to the other server. So a number is
# kept only where Xvfb listens.
start_private_display() {
    local ready log n tries
    ready=$(mktemp)
    log=$(mktemp)
    for ((tries = 0, n = 100 + RANDOM % 800; tries < 20; tries++, n++)); do
        [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]] || continue
        : >"$ready"
        "$@" Xvfb ":$n" -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$ready" 2>"$log" &
        PRIVATE_DISPLAY_PID=$!
        local waited=0
        while [[ ! -s $ready ]] && kill -0 "$PRIVATE_DISPLAY_PID" 2>/dev/null &&
            ((waited++ < 100)); do
            sleep 0.1
        done
        if [[ -s $ready ]] && ! grep -q 'already running' "$log"; then
            # shellcheck disable=SC2034 # for the caller
            PRIVATE_DISPLAY=":$n"
            rm -f "$ready" "$log"
            return 0
        fi
        kill "$PRIVATE_DISPLAY_PID" 2>/dev/null || true
        wait "$PRIVATE_DISPLAY_PID" 2>/dev/null || true
    done
    echo "no display of its own for Xvfb after $tries tries: $(cat "$log")" >&2
    rm -f "$ready" "$log"
    return 1
}
