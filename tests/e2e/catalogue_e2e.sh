#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: the real program started in a folder that holds a damaged catalogue.
# A copy of the German catalogue with 8 bytes changed, named for de_DE, used to end the program
# at start with SIGSEGV. Now the lookup passes over it: to the German catalogue beside it, or to
# English when there is none.
# Usage: catalogue_e2e.sh PROGRAM GERMAN.qm DAMAGED.qm OUTDIR
set -euo pipefail

program=$(realpath "$1")
german=$(realpath "$2")
damaged=$(realpath "$3")
outdir=$(realpath "$4")
mkdir -p "$outdir"
# shellcheck source=SCRIPTDIR/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
work=$(mktemp -d)
xs_track_path "$work"
xs_start_x "$work/xvfb.log"

check() { # label title [catalogue to put beside the damaged one]
    local label=$1 title=$2 dir=$work/$1 app wid
    mkdir -p "$dir"
    cp "$damaged" "$dir/zimbrelpass_de_DE.qm"
    [ -z "${3:-}" ] || cp "$3" "$dir/zimbrelpass_de.qm"
    (cd "$dir" && exec env -u LANGUAGE -u LC_ALL LANG=de_DE.UTF-8 QT_QPA_PLATFORM=xcb "$program") \
        >"$dir/app.log" 2>&1 &
    app=$!
    xs_app_pid=$app
    xs_track_pid "$app"
    if ! wid=$(xs_wait_window "$title"); then
        set +e
        kill -0 "$app" 2>/dev/null || { wait "$app"; echo "exit code $?"; }
        set -e
        fail "$label: no window titled '$title'; log: $(cat "$dir/app.log")"
    fi
    # The first paint, which looks up every text of the form.
    xs_painted "$wid" || fail "$label: the program ended after showing its window"
    import -window "$wid" "$outdir/$label.png"
    kill "$app"
    wait "$app" 2>/dev/null || true
    echo "PASS: $label: window '$title', still running"
}

# xdotool matches the title's bytes, not its characters.
check german-beside ' Zimbrel Passw.*rter' "$german"
check damaged-only ' Zimbrel Passwords'
