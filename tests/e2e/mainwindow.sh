#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: the real program on its own X server: title, fixed 380x280 size, Alt+X exits 0.
# Usage: mainwindow.sh PROGRAM OUTDIR. Leaves zimbrelpass-main.png in OUTDIR. Exit 77 = skipped part.
set -euo pipefail

program=$(realpath "$1")
outdir=$(realpath "$2")
mkdir -p "$outdir"
# shellcheck source=SCRIPTDIR/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
work=$(mktemp -d)
xs_track_path "$work"
xs_start_x "$work/xvfb.log"
# A window manager is what keeps a fixed-size window fixed when something asks to resize it.
xs_start_wm "$work/openbox.log"
xs_launch "$work/app.log" "$program"
app=$xs_app_pid

wid=$(xs_wait_window ' Zimbrel Passwords') || fail "no window titled ' Zimbrel Passwords'"
size() {
    local w h
    read -r _ _ w h <<<"$(xs_geometry "$wid")"
    echo "${w}x$h"
}
[ "$(size)" = 380x280 ] || fail "window is $(size), not 380x280"
hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
grep -q 'minimum size: 380 by 280' <<<"$hints" || fail "no minimum size hint: $hints"
grep -q 'maximum size: 380 by 280' <<<"$hints" || fail "no maximum size hint: $hints"

xs_painted "$wid" || fail "the program ended"
import -window root "$outdir/zimbrelpass-main.png"
echo "screenshot: $outdir/zimbrelpass-main.png"

skipped=0
if [ "$xs_have_wm" = 1 ]; then
    # No --sync: it would wait for a change that a fixed-size window never makes. A move the
    # window manager handles after it, in order, tells when it has answered the resize.
    read -r x y _ _ <<<"$(xs_geometry "$wid")"
    xdotool windowsize "$wid" 500 400
    xdotool windowmove --sync "$wid" $((x + 10)) $((y + 10))
    [ "$(size)" = 380x280 ] || fail "window became $(size) when asked to resize"
else
    echo "SKIP: no window manager (openbox), so the resize check did not run"
    skipped=1
fi

xs_keys "$wid" alt+x
# Until it ends: a program that Alt+X leaves running is ended by ctest's TIMEOUT.
set +e
wait "$app"
rc=$?
set -e
[ $rc = 0 ] || fail "exit code $rc after Alt+X; log: $(cat "$work/app.log")"
echo "PASS: title, 380x280, fixed size, Alt+X exit code 0"
[ $skipped = 0 ] || exit 77
