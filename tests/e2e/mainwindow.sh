#!/usr/bin/env bash
# Zimbrel Passwords: the real program on its own X server: title, fixed 380x280 size, Alt+X exits 0.
# Usage: mainwindow.sh PROGRAM OUTDIR. Leaves zimbrelpass-main.png in OUTDIR. Exit 77 = skipped part.
set -euo pipefail

program=$(realpath "$1")
outdir=$(realpath "$2")
mkdir -p "$outdir"
work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A display of our own: -displayfd lets parallel runs pick free numbers without racing.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
    grep -q '^[0-9]' "$work/display" 2>/dev/null && break
    sleep 0.05
done
export DISPLAY=":$(head -n1 "$work/display")"
[ "$DISPLAY" != ":" ] || fail "Xvfb did not start"

# A window manager is what keeps a fixed-size window fixed when something asks to resize it.
have_wm=0
if command -v openbox >/dev/null; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    have_wm=1
fi

# English texts, and a working directory without a catalogue.
cd "$work"
# Sanitizer builds: the session bus library keeps a buffer until exit, which is not ours.
echo "leak:libdbus-1.so" >"$work/lsan.supp"
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp
env -u LANGUAGE LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app=$!
pids+=($app)

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ Zimbrel Passwords$' | head -n1) \
    || fail "no window titled ' Zimbrel Passwords'"
size() { xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
[ "$(size)" = 380x280 ] || fail "window is $(size), not 380x280"
hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
grep -q 'minimum size: 380 by 280' <<<"$hints" || fail "no minimum size hint: $hints"
grep -q 'maximum size: 380 by 280' <<<"$hints" || fail "no maximum size hint: $hints"

sleep 1 # let the first paint land before the picture
import -window root "$outdir/zimbrelpass-main.png"
echo "screenshot: $outdir/zimbrelpass-main.png"

skipped=0
if [ $have_wm = 1 ]; then
    # No --sync: it would wait for a change that a fixed-size window never makes.
    xdotool windowsize "$wid" 500 400
    sleep 0.5
    [ "$(size)" = 380x280 ] || fail "window became $(size) when asked to resize"
else
    echo "SKIP: no window manager (openbox), so the resize check did not run"
    skipped=1
fi

if [ $have_wm = 1 ]; then
    xdotool windowactivate --sync "$wid"
else
    xdotool windowfocus --sync "$wid"
fi
xdotool key --clearmodifiers alt+x
for _ in $(seq 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$app" 2>/dev/null && fail "Alt+X did not end the program"
set +e
wait "$app"
rc=$?
set -e
[ $rc = 0 ] || fail "exit code $rc after Alt+X; log: $(cat "$work/app.log")"
echo "PASS: title, 380x280, fixed size, Alt+X exit code 0"
[ $skipped = 0 ] || exit 77
