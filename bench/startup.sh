#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: start-up to first paint of the main dialog against a bare dialog with the
# same widgets, as whole processes, offscreen and under Xvfb.
# Usage: bench/startup.sh [--display :N] [BUILD_DIR]
# The X server runs on display :N (default $STARTUP_DISPLAY, else :91), with -noreset so that
# it does not reset between the runs' connections. ROUNDS (at least 9) rounds take turns, each
# timing main and bare RUNS times in a row; a ratio is the median of the rounds' ratios, with
# their spread (lowest to highest round).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
xdisplay=${STARTUP_DISPLAY:-:91}
if [ "${1:-}" = --display ]; then
    xdisplay=$2
    shift 2
fi
[[ $xdisplay =~ ^:[0-9]+$ ]] || { echo "startup.sh: the display must look like :91" >&2; exit 2; }
build=$(realpath "${1:-$here/build}")
rounds=${ROUNDS:-9}
runs=${RUNS:-3}
[ "$rounds" -ge 9 ] || { echo "startup.sh: ROUNDS must be at least 9" >&2; exit 2; }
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

Xvfb "$xdisplay" -noreset -screen 0 1024x768x24 -nolisten tcp 2>"$work/xvfb.log" &
xvfb=$!
until xdpyinfo -display "$xdisplay" >/dev/null 2>&1; do
    kill -0 "$xvfb" 2>/dev/null \
        || { echo "startup.sh: no X server on $xdisplay (in use?):" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.05
done

# Median peak resident set of a few runs, in KiB.
peak_rss() {
    for _ in 1 2 3 4 5 6 7; do
        /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n1
    done | sort -n | sed -n 4p
}

for platform in offscreen xcb; do
    envs=(env QT_QPA_PLATFORM=$platform)
    [ $platform = xcb ] && envs+=(DISPLAY="$xdisplay")
    commands=()
    for mode in main bare; do
        commands+=(-n "$mode" "$(printf '%q ' "${envs[@]}" "$bin" "$mode")")
        echo "$platform $mode $(peak_rss "${envs[@]}" "$bin" "$mode")" >>"$work/rss"
    done
    for round in $(seq "$rounds"); do
        echo "  $platform: round $round of $rounds" >&2
        hyperfine -N --style none --warmup 1 --runs "$runs" \
            --export-json "$work/$platform-$round.json" "${commands[@]}" >/dev/null 2>&1
    done
done

python3 - "$work" "$runs" <<'PY'
import glob, json, os, statistics, sys
work, runs = sys.argv[1], sys.argv[2]
rss = {(p, m): int(r) for p, m, r in (l.split() for l in open(os.path.join(work, "rss")))}
print(f"Start-up to first paint: {runs} runs of each dialog in each of the interleaved rounds "
      "(hyperfine); ratio: median of the rounds' ratios [lowest-highest]; peak RSS median of 7")
print(f"{'platform':<10}{'dialog':<8}{'median ms':>11}{'peak RSS MiB':>14}")
for platform in ("offscreen", "xcb"):
    every, per_round = {}, {}
    for path in glob.glob(os.path.join(work, f"{platform}-*.json")):
        for r in json.load(open(path))["results"]:
            every.setdefault(r["command"], []).extend(r["times"])
            per_round.setdefault(r["command"], []).append(statistics.median(r["times"]))
    name = "Xvfb" if platform == "xcb" else platform
    for mode in ("main", "bare"):
        print(f"{name:<10}{mode:<8}{statistics.median(every[mode]) * 1e3:>11.1f}"
              f"{rss[(platform, mode)] / 1024:>14.1f}")
    ratios = sorted(a / b for a, b in zip(per_round["main"], per_round["bare"]))
    print(f"ratio main/bare {name}: wall {statistics.median(ratios):.2f}x "
          f"[{ratios[0]:.2f}-{ratios[-1]:.2f}] over {len(ratios)} rounds, "
          f"peak RSS {rss[(platform, 'main')] / rss[(platform, 'bare')]:.2f}x")
PY
