#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords on Wayland: weston headless and weston inside Xvfb, Qt's wayland platform.
# - the real program: app_id "zimbrelpass" (a renamed copy too), fixed 380x280 size hints, a
#   screenshot through weston's screenshooter;
# - wayland_probe: the main, list and About windows maximized as Qt's frame and showMaximized do,
#   then restored; the list and About name the main window as their parent (set_parent); again
#   on GNOME's mutter, headless, where it is installed;
# - the real program in weston on Xvfb, maximized and restored by the compositor's own key
#   (Super+Shift+M), Generate pressed while maximized; screenshots of both states; Copy all of a
#   batch offers both clipboard markers (wl-paste --list-types).
# usage: wayland_e2e.sh <zimbrelpass> <wayland_probe> <qt-plugin-dir> <output-dir>
# Exit 77 = skipped (weston, Qt's wayland platform or wl-clipboard missing).
set -euo pipefail

program=$(realpath "$1")
probe=$(realpath "$2")
plugins=$3
out=$4
mkdir -p "$out"
out=$(realpath "$out")
rm -f "$out"/*.png "$out"/*.log

command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
[ -e "$plugins/platforms/libqwayland-generic.so" ] \
    || { echo "SKIP: Qt's wayland platform (qt6-wayland) is not installed"; exit 77; }

# shellcheck source=SCRIPTDIR/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

has_line() { grep -qE "$2" "$1" 2>/dev/null; }
alive() { kill -0 "$1" 2>/dev/null; }
watch_pid=
skipped=0

# Polls for a condition with no time limit, as the X session's waits do; a run that hangs is
# ended by ctest's TIMEOUT.
wait_until() { # description command...
    local what=$1
    shift
    until "$@"; do
        # A program that ended will not answer: say so at once.
        if [ -n "${watch_pid:-}" ] && ! alive "$watch_pid"; then
            fail "the client ended while waiting for $what: $(grep -v '^\[' "$watch_log" | tail -n 2)"
        fi
        sleep 0.05
    done
}

# A compositor of our own in a runtime folder of its own. Sets wl_env (the client environment)
# and wl_pid.
start_weston() { # log backend-args...
    local log=$1 rt
    shift
    xs_tempdir rt
    chmod 700 "$rt"
    # No animations, so a screenshot shows the committed frame and not a fade towards it.
    printf '[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n' \
        >"$rt/weston.ini"
    XDG_RUNTIME_DIR=$rt weston --config="$rt/weston.ini" --socket=wl-zimbrel --idle-time=0 \
        --debug "$@" >"$log" 2>&1 &
    wl_pid=$!
    xs_track_pid "$wl_pid"
    wait_until "weston's socket (see $log)" test -S "$rt/wl-zimbrel"
    # Sanitizer builds: full stacks, so that the suppressions find Mesa's frames (tools/lsan.supp).
    wl_env=(env -u DISPLAY -u LANGUAGE XDG_RUNTIME_DIR="$rt" WAYLAND_DISPLAY=wl-zimbrel
            QT_QPA_PLATFORM=wayland LC_ALL=C.UTF-8 LANG=C.UTF-8 WAYLAND_DEBUG=client
            ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0")
}
stop_weston() {
    kill "$wl_pid" 2>/dev/null || true
    wait "$wl_pid" 2>/dev/null || true
}

# Start a client; its protocol log (WAYLAND_DEBUG) lands in the given file. Sets app_pid.
launch() { # log program [args...]
    local log=$1 dir
    shift
    xs_tempdir dir
    (cd "$dir" && exec "${wl_env[@]}" "$@") >"$log.out" 2>"$log" &
    app_pid=$!
    xs_track_pid "$app_pid"
    watch_pid=$app_pid
    watch_log=$log
}

# weston's own picture of what it shows: the frames committed so far, whatever the backend.
screenshot() { # file
    local dir
    xs_tempdir dir
    (cd "$dir" && timeout 60 "${wl_env[@]}" WAYLAND_DEBUG= weston-screenshooter) \
        || fail "weston-screenshooter failed"
    mv "$dir"/*.png "$1"
    echo "screenshot: $1"
}

# Its first toplevel has been configured and a frame committed after the acknowledgement.
first_frame() { # log
    awk '/ack_configure/{acked=1} acked && /wl_surface@[0-9]+\.commit\(\)/{found=1} END{exit !found}' "$1"
}

# ---- the real program on weston headless ---------------------------------------------------
start_weston "$out/weston-headless.log" --backend=headless-backend.so --use-pixman --width=1024 --height=640
launch "$out/program.log" "$program"
wait_until "the program's first frame" first_frame "$out/program.log"
has_line "$out/program.log" 'xdg_toplevel@[0-9]+\.set_app_id\("zimbrelpass"\)' \
    || fail "app_id is not zimbrelpass: $(grep -o 'set_app_id([^)]*)' "$out/program.log")"
has_line "$out/program.log" 'set_min_size\(380, 280\)' || fail "no minimum size 380x280"
has_line "$out/program.log" 'set_max_size\(380, 280\)' || fail "no maximum size 380x280"
screenshot "$out/wayland-main.png"
alive "$app_pid" || fail "the program ended: $(tail -n 3 "$out/program.log")"
kill "$app_pid"

# A renamed copy is still the same application to the desktop.
copy_dir=
xs_tempdir copy_dir
cp "$program" "$copy_dir/renamed-passwords"
launch "$out/renamed.log" "$copy_dir/renamed-passwords"
wait_until "the renamed copy's first frame" first_frame "$out/renamed.log"
has_line "$out/renamed.log" 'set_app_id\("zimbrelpass"\)' \
    || fail "a renamed copy reports $(grep -o 'set_app_id([^)]*)' "$out/renamed.log")"
kill "$app_pid"

# ---- the three windows maximized and restored ----------------------------------------------
launch "$out/probe.log" "$probe"
watch_pid=
set +e
wait "$app_pid"
rc=$?
set -e
cat "$out/probe.log.out"
[ $rc = 0 ] || fail "wayland_probe exit status $rc: $(grep -v '^\[' "$out/probe.log" | tail -n 3)"
# The main window's toplevel is the first one made; list and About name it as their parent.
main_toplevel=$(grep -oE 'get_toplevel\(new id xdg_toplevel@[0-9]+\)' "$out/probe.log" | head -n1 \
    | grep -oE 'xdg_toplevel@[0-9]+')
parents=$(grep -cE "set_parent\($main_toplevel\)" "$out/probe.log" || true)
[ "$parents" = 2 ] || fail "$parents windows name $main_toplevel as their parent, not 2"
stop_weston

# ---- the same on GNOME's mutter, headless, where it is installed ----------------------------
if command -v mutter >/dev/null && command -v dbus-run-session >/dev/null; then
    mutter_rt=
    xs_tempdir mutter_rt
    chmod 700 "$mutter_rt"
    set +e
    # shellcheck disable=SC2016 # expanded by the inner shell
    env -u DISPLAY -u LANGUAGE XDG_RUNTIME_DIR="$mutter_rt" LC_ALL=C.UTF-8 LANG=C.UTF-8 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" \
        dbus-run-session -- bash -c '
            mutter --headless --wayland --no-x11 --wayland-display=wl-zimbrel \
                --virtual-monitor 1024x768 >"$1" 2>&1 &
            until [ -S "$XDG_RUNTIME_DIR/wl-zimbrel" ]; do
                kill -0 %1 2>/dev/null || break
                sleep 0.05
            done
            WAYLAND_DISPLAY=wl-zimbrel QT_QPA_PLATFORM=wayland "$2"
            rc=$?
            kill %1
            exit $rc' _ "$out/mutter.log" "$probe" >"$out/probe-mutter.log" 2>&1
    rc=$?
    set -e
    grep -E '^(ok|FAIL|PASS)' "$out/probe-mutter.log" | sed 's/^/mutter: /'
    [ $rc = 0 ] || fail "on mutter, wayland_probe exit status $rc: $(tail -n 3 "$out/probe-mutter.log")"
else
    echo "NOTE: mutter is not installed, so the windows were maximized on weston only"
fi

# ---- weston in Xvfb: the compositor's own maximize key -------------------------------------
xs_start_x "$out/xvfb.log"
start_weston "$out/weston-x11.log" --backend=x11-backend.so --use-pixman --width=1000 --height=700
launch "$out/keys.log" "$program"
wait_until "the program's first frame in weston on X" first_frame "$out/keys.log"
commits() { grep -cE 'wl_surface@[0-9]+\.commit\(\)' "$out/keys.log" || true; }
configured() { # width-regex: the last configure has that width, acknowledged, a frame after it
    awk -v w="^($1)\$" 'match($0, /xdg_toplevel@[0-9]+\.configure\([0-9]+,/) {
                             last = substr($0, RSTART, RLENGTH); sub(/.*\(/, "", last)
                             sub(/,/, "", last); acked = 0; found = 0 }
                         /ack_configure/ { acked = 1 }
                         acked && /wl_surface@[0-9]+\.commit\(\)/ { found = 1 }
                         END { exit !(found && last ~ w) }' "$out/keys.log"
}
more_commits() { [ "$(commits)" -gt "$1" ]; }

# weston gives new windows the keyboard; its key is Super+Shift+M. Each time, Generate, and the
# program alive afterwards.
by_key() { # state width-regex
    local before
    xdotool key super+shift+m
    wait_until "the $1 configure" configured "$2"
    before=$(commits)
    xdotool key alt+g
    # Two frames: the button pressed, then released with the new password.
    wait_until "the frames of Generate" more_commits "$((before + 1))"
    screenshot "$out/weston-$1.png"
    alive "$app_pid" \
        || fail "$1 by the compositor, the program ended: $(grep -v '^\[' "$out/keys.log" | tail -n 2)"
}
by_key maximized '[1-9][0-9]*'
by_key restored '0'

# A batch of three, and Copy all in its list: the clipboard offers the passwords with both
# markers that keep clipboard managers from storing them.
if command -v wl-paste >/dev/null; then
    toplevels() { grep -cE 'get_toplevel\(new id' "$out/keys.log" || true; }
    more_toplevels() { [ "$(toplevels)" -gt "$1" ]; }
    before=$(toplevels)
    xdotool key alt+n ctrl+a 3 alt+g
    wait_until "the list window" more_toplevels "$before"
    list_focused() { # the keyboard entered a surface after the list's toplevel was made
        awk -v n="$before" '/get_toplevel\(new id/ {made++}
                            made > n && /wl_keyboard@[0-9]+\.enter\(/ {found=1}
                            END {exit !found}' "$out/keys.log"
    }
    wait_until "the keyboard in the list" list_focused
    xdotool key alt+o
    offered() {
        timeout 30 "${wl_env[@]}" WAYLAND_DEBUG= wl-paste --list-types >"$out/types.txt" 2>&1 \
            && grep -qx 'x-kde-passwordManagerHint' "$out/types.txt"
    }
    wait_until "the copy on the clipboard (offered: $(cat "$out/types.txt" 2>/dev/null))" offered
    grep -qx 'application/x-copyq-hidden' "$out/types.txt" \
        || fail "the copy lacks application/x-copyq-hidden: $(cat "$out/types.txt")"
    grep -qx 'text/plain;charset=utf-8' "$out/types.txt" \
        || fail "the copy is not plain text: $(cat "$out/types.txt")"
else
    echo "SKIP: wl-clipboard is not installed, so the clipboard check did not run"
    skipped=1
fi
kill "$app_pid"
stop_weston
echo "PASS: app_id, fixed size, parents, maximize by frame, widget and compositor, clipboard markers"
[ $skipped = 0 ] || exit 77
