#!/usr/bin/env bash
# Zimbrel Passwords: start-up to first paint of the main dialog against a bare dialog with the
# same widgets, as whole processes, offscreen and under Xvfb. Usage: bench/startup.sh [BUILD_DIR]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$here/build}")
runs=${RUNS:-40}
cmake --build "$build" --target zimbrel-bench-startup >/dev/null
bin=$build/bench/zimbrel-bench-startup
work=$(mktemp -d)
xvfb=
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The program's own start-up looks for a catalogue in the working directory: give it none.
cd "$work"
export LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_LOGGING_RULES='*.warning=false'
unset LANGUAGE

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    grep -q '^[0-9]' "$work/display" 2>/dev/null && break
    sleep 0.05
done
xdisplay=":$(head -n1 "$work/display")"

# Median peak resident set of a few runs, in KiB.
peak_rss() {
    for _ in 1 2 3 4 5 6 7; do
        /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n1
    done | sort -n | sed -n 4p
}

results=$work/results
: >"$results"
for platform in offscreen xcb; do
    for mode in main bare; do
        envs=(env QT_QPA_PLATFORM=$platform)
        [ $platform = xcb ] && envs+=(DISPLAY="$xdisplay")
        command=$(printf '%q ' "${envs[@]}" "$bin" "$mode")
        hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/h.json" "$command" \
            >/dev/null 2>&1
        wall=$(python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]; print("%.1f %.1f" % (r["mean"]*1e3, r["stddev"]*1e3))' "$work/h.json")
        rss=$(peak_rss "${envs[@]}" "$bin" "$mode")
        echo "$platform $mode $wall $rss" >>"$results"
    done
done

python3 - "$results" "$runs" <<'PY'
import sys
rows = [l.split() for l in open(sys.argv[1])]
by = {(p, m): (float(w), float(sd), int(r)) for p, m, w, sd, r in rows}
print(f"Start-up to first paint, {sys.argv[2]} runs each (hyperfine), peak RSS median of 7 (/usr/bin/time)")
print(f"{'platform':<10}{'dialog':<8}{'wall ms':>16}{'peak RSS MiB':>14}")
for (p, m), (w, sd, r) in by.items():
    print(f"{('Xvfb' if p == 'xcb' else p):<10}{m:<8}{w:>9.1f} ± {sd:<4.1f}{r / 1024:>14.1f}")
for p in ("offscreen", "xcb"):
    (wm, _, rm), (wb, _, rb) = by[(p, "main")], by[(p, "bare")]
    print(f"ratio main/bare {('Xvfb' if p == 'xcb' else p)}: wall {wm / wb:.2f}x, peak RSS {rm / rb:.2f}x")
PY
