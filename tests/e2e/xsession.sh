# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: a private X session for the tests that drive the real program.
# Source it from bash; it starts nothing by itself. Functions are prefixed xs_.
# shellcheck shell=bash

xs_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Sanitizer builds: third-party libraries keep buffers until exit that are none of ours.
xs_lsan_supp=$xs_root/tools/lsan.supp
case ":${LSAN_OPTIONS:-}:" in
*":suppressions=$xs_lsan_supp:"*) ;;
*) export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$xs_lsan_supp ;;
esac

# A script may define its own fail before or after sourcing this file.
if ! declare -F fail >/dev/null; then
    fail() {
        echo "FAIL: $*" >&2
        exit 1
    }
fi

xs_pids=()     # ended at exit, the last started first
xs_paths=()    # removed at exit
xs_at_exit=()  # commands of the sourcing script, run at exit after the above
xs_have_wm=0

xs_cleanup() {
    local i
    for ((i = ${#xs_pids[@]} - 1; i >= 0; i--)); do
        kill "${xs_pids[i]}" 2>/dev/null || true
    done
    [ ${#xs_paths[@]} -eq 0 ] || rm -rf "${xs_paths[@]}"
    for i in "${xs_at_exit[@]}"; do
        eval "$i"
    done
}
trap xs_cleanup EXIT

xs_track_pid() { xs_pids+=("$@"); }
xs_track_path() { xs_paths+=("$@"); }
xs_on_exit() { xs_at_exit+=("$1"); }

# A directory removed at exit; the name lands in the named variable.
xs_tempdir() { # variable
    local _xs_made
    _xs_made=$(mktemp -d)
    xs_track_path "$_xs_made"
    printf -v "$1" %s "$_xs_made"
}

# Our own server: -displayfd lets parallel runs pick free displays without racing. Without
# -noreset the server resets whenever its last client leaves, and remakes its sockets while it
# does: a client that connects then, such as the program after the accessibility bus's launcher
# has left, cannot connect at all.
xs_start_x() { # xvfb-log
    local dir pid _
    xs_tempdir dir
    Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$1" &
    pid=$!
    xs_track_pid "$pid"
    until grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null || fail "Xvfb did not start; see $1"
    DISPLAY=":$(head -n1 "$dir/display")"
    export DISPLAY
}

# A window manager, where one is installed; sets xs_have_wm to 1 when it runs.
xs_start_wm() { # log
    command -v openbox >/dev/null || return 0
    openbox --sm-disable >"$1" 2>&1 &
    xs_track_pid $!
    local pid=$!
    # Activation through the window manager needs its _NET_SUPPORTED list, which openbox sets
    # after its check window.
    until xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW; do
        kill -0 "$pid" 2>/dev/null || fail "openbox ended; see $1"
        sleep 0.05
    done
    xs_have_wm=1
}

# The program in English from an empty working directory, so it finds no catalogue. Sets
# xs_app_pid, the program's own process, a child of this shell that `wait` can reap.
xs_launch() { # log program [args...]
    local log=$1 dir
    shift
    case $1 in
    /*) ;;
    */*) set -- "$PWD/$1" "${@:2}" ;; # it starts from another directory
    esac
    xs_tempdir dir
    (cd "$dir" && exec env -u LANGUAGE LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$@") \
        >"$log" 2>&1 &
    xs_app_pid=$!
    xs_track_pid "$xs_app_pid"
}

# The waits below poll until what they wait for happens, with no time limit: a limit would fail
# slow or busy machines only, and a wait that never ends is a failure that ctest's TIMEOUT
# reports. They give up early when the program they wait on (xs_app_pid, if set) has ended.
xs_app_running() {
    [ -z "${xs_app_pid:-}" ] || kill -0 "$xs_app_pid" 2>/dev/null
}

xs_until() { # command...: until it succeeds
    until "$@"; do
        xs_app_running || return 1
        sleep 0.05
    done
}

# The first visible window that xdotool search finds with the given criteria, polled.
xs_find_window() { # search-args... -> window id
    local id
    for (( ; ; )); do
        id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        xs_app_running || return 1
        sleep 0.05
    done
}

xs_wait_window() { # title-regex (anchored here) -> window id
    xs_find_window --name "^$1\$"
}

xs_window_gone() { # id: no longer mapped
    while xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; do
        sleep 0.05
    done
}

# Once a window has painted: two captures in a row alike, and of more than one colour.
xs_painted() { # id
    local dir now previous=
    xs_tempdir dir
    for (( ; ; )); do
        now=$(import -window "$1" "$dir/shot.png" 2>/dev/null \
            && identify -format '%k %#' "$dir/shot.png" 2>/dev/null || true)
        [ -n "$now" ] && [ "$now" = "$previous" ] && [ "${now%% *}" -gt 1 ] && return 0
        previous=$now
        xs_app_running || return 1
        sleep 0.05
    done
}

# Input focus to a window: through the window manager where one runs, else directly.
xs_focus() { # id
    if [ "$xs_have_wm" = 1 ]; then
        xdotool windowactivate --sync "$1"
    else
        xdotool windowfocus --sync "$1"
    fi
}

# A click on the main dialog's Generate button. Its Alt+G would make the password only after
# the button's 100 ms pressed look, so a click on the copy button right after could miss it.
xs_generate() { # main-id [scale]
    xdotool mousemove --window "$1" $((140 * ${2:-1})) $((263 * ${2:-1})) click 1
}

# Real key events, as from the keyboard, to the focused window.
xs_keys() { # id keys...
    xs_focus "$1"
    shift
    xdotool key --clearmodifiers --delay 50 "$@"
}

xs_geometry() { # id -> "x y w h"
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
                            /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
