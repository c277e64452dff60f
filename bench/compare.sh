#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: zimbrelpass-cli side by side with pwgen, keepassxc-cli, a plain Qt Core
# program and the floor. On demand only (also from bench/run.sh):  bash bench/compare.sh [build-dir]
# BASE_CLI=/path/to/an/earlier/zimbrelpass-cli adds its --seed run beside this one's.
#
# Wall time: hyperfine, in ROUNDS rounds (at least 9) that take turns, every command once or a
# few times in each; a ratio is the median of the rounds' ratios, with their spread (lowest to
# highest round).
# Instructions: callgrind, which stays steady on a noisy machine. Bulk counts are per password
# (the difference of two counts, so start-up drops out); one-per-process counts are whole runs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
rounds=${ROUNDS:-9}
[ "$rounds" -ge 9 ] || { echo "compare.sh: ROUNDS must be at least 9" >&2; exit 2; }
bulk_runs=${BULK_RUNS:-1}      # per command and round; pwgen alone takes five seconds a run
single_runs=${SINGLE_RUNS:-5}
bulk=${BULK:-1000000}
cg_count=${CG_COUNT:-20000}
big=${BIG:-10000000}     # the memory check
base_cli=${BASE_CLI:-}

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"
    elif command -v sudo >/dev/null; then sudo "$@"
    else echo "compare.sh: need root to run: $*" >&2; return 1
    fi
}
updated=
need() { # command package
    command -v "$1" >/dev/null && return
    # Another apt-get or dpkg at work: wait for it rather than fail.
    local wait=(-o DPkg::Lock::Timeout=1800)
    if [ -z "$updated" ]; then
        until as_root apt-get "${wait[@]}" update -qq; do sleep 5; done
        updated=1
    fi
    as_root env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y -qq \
        --no-install-recommends "$2" >/dev/null
}
need pwgen pwgen
need keepassxc-cli keepassxc
need hyperfine hyperfine
need valgrind valgrind
need python3 python3

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIMBREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target zimbrelpass-cli zimbrel-floor zimbrel-bareqt >/dev/null

cli=$build/bin/zimbrelpass-cli
floor=$build/bench/zimbrel-floor
bareqt=$build/bench/zimbrel-bareqt
kpx=$(command -v keepassxc-cli)
pwgen=$(command -v pwgen)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# keepassxc-cli wants no display, but some builds look for one; keep it off the screen.
export QT_QPA_PLATFORM=offscreen

# name|command with @N@ for the number of passwords
bulk_cmds=(
    "floor|$floor @N@ 16"
    "zimbrelpass-cli|$cli -n @N@ -l 16 -s -x ''"
    "bare Qt Core|$bareqt @N@"
    "pwgen|$pwgen -s -cny 16 @N@"
)
seed_cmds=("zimbrelpass-cli --seed|$cli --seed 1 -n @N@")
[ -z "$base_cli" ] || seed_cmds+=("baseline --seed|$base_cli --seed 1 -n @N@")
single_cmds=(
    "pwgen|$pwgen -s -cny 16 1"
    "bare Qt Core|$bareqt 1"
    "zimbrelpass-cli|$cli -l 16 -s -x ''"
    "keepassxc-cli|$kpx generate -L 16 -l -U -n -s"
)

timeit() { # group count runs warmups commands...
    local group=$1 count=$2 runs=$3 warmup=$4; shift 4
    local args=() entry
    for entry in "$@"; do args+=(-n "${entry%%|*}" "${entry#*|}"); done
    args=("${args[@]//@N@/$count}")
    local round
    for round in $(seq "$rounds"); do
        echo "  $group: round $round of $rounds" >&2
        hyperfine -N --style none --warmup "$warmup" --runs "$runs" \
            --export-json "$work/$group-$round.json" "${args[@]}" >/dev/null 2>&1
    done
}

instructions() { # command line (eval'd, for the quoted empty exclusions)
    eval "valgrind --tool=callgrind --callgrind-out-file=/dev/null $1" >/dev/null 2>"$work/cg.log"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/cg.log" | tail -1
}

count_instructions() { # group counts(1 or 2) commands...
    local group=$1 per=$2; shift 2
    local entry name cmd a b
    for entry in "$@"; do
        name=${entry%%|*}; cmd=${entry#*|}
        echo "  $group: callgrind $name" >&2
        if [ "$per" = per-password ]; then
            a=$(instructions "${cmd//@N@/$cg_count}")
            b=$(instructions "${cmd//@N@/$((2 * cg_count))}")
            echo "$group|$name|$(( (b - a) / cg_count ))" >>"$work/instructions"
        else
            echo "$group|$name|$(instructions "$cmd")" >>"$work/instructions"
        fi
    done
}

echo "Timing (a few minutes, most of it pwgen)..." >&2
: >"$work/instructions"
timeit bulk "$bulk" "$bulk_runs" 0 "${bulk_cmds[@]}"
timeit single 1 "$single_runs" 3 "${single_cmds[@]}"
timeit seed "$bulk" "$bulk_runs" 1 "${seed_cmds[@]}"
count_instructions bulk per-password "${bulk_cmds[@]}"
count_instructions seed per-password "${seed_cmds[@]}"
count_instructions single whole "${single_cmds[@]}"

rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
rss_small=$(rss "$cli" -n 1000 -l 16 -s -x '')
rss_big=$(rss "$cli" -n "$big" -l 16 -s -x '')

python3 - "$work" "$bulk" "$cg_count" "$big" "$rss_small" "$rss_big" <<'PY'
import glob, json, os, statistics, sys
work, bulk, cg, big, rss_small, rss_big = sys.argv[1:]
times = {}   # group -> command -> every run
rounds = {}  # group -> command -> the median of each round
for path in sorted(glob.glob(os.path.join(work, "*.json"))):
    group = os.path.basename(path).rsplit("-", 1)[0]
    for r in json.load(open(path))["results"]:
        times.setdefault(group, {}).setdefault(r["command"], []).extend(r["times"])
        rounds.setdefault(group, {}).setdefault(r["command"], []).append(
            statistics.median(r["times"]))
instr = {}
for line in open(os.path.join(work, "instructions")):
    group, name, value = line.strip().split("|")
    instr.setdefault(group, {})[name] = int(value)

def ratio(group, name, base):
    """The median of the rounds' ratios, and the lowest and highest."""
    per_round = sorted(a / b for a, b in zip(rounds[group][name], rounds[group][base]))
    return statistics.median(per_round), per_round[0], per_round[-1]

def table(group, base, title, unit):
    med = {name: statistics.median(t) * 1000 for name, t in times[group].items()}
    runs = min(len(t) for t in times[group].values())
    count = min(len(t) for t in rounds[group].values())
    print(f"{title} (median of {runs} runs in {count} interleaved rounds; ratio: median of the "
          f"rounds' ratios [lowest-highest]; instructions: {unit})")
    print(f"  {'program':<24}{'median ms':>11}{'x ' + base[:14]:>25}{'instructions':>15}"
          f"{'x ' + base[:14]:>17}")
    for name, m in med.items():
        i = instr[group][name]
        r, lo, hi = ratio(group, name, base)
        spread = f"{r:.2f} [{lo:.2f}-{hi:.2f}]"
        print(f"  {name:<24}{m:>11.2f}{spread:>25}{i:>15,}{i / instr[group][base]:>17.2f}")
    return med, instr[group]

print()
med, ins = table("bulk", "floor", f"Bulk: {int(bulk):,} passwords of 16 symbols",
                 f"per password, from {int(cg):,} and {2 * int(cg):,}")
r = ratio("bulk", "zimbrelpass-cli", "floor")[0]
p = ratio("bulk", "pwgen", "zimbrelpass-cli")[0]
print(f"  goal zimbrelpass-cli <= 1.5x floor (aim 1.2x): {r:.2f}x "
      f"({'met' if r <= 1.5 else 'NOT met'}); "
      f"pwgen / zimbrelpass-cli = {p:.1f} (goal > 15: {'met' if p > 15 else 'NOT met'})")
print()
med, ins = table("single", "bare Qt Core", "One password per process", "whole run")
r = ratio("single", "zimbrelpass-cli", "bare Qt Core")[0]
k = ratio("single", "keepassxc-cli", "zimbrelpass-cli")[0]
print(f"  goal zimbrelpass-cli <= 1.3x bare Qt Core: {r:.2f}x "
      f"({'met' if r <= 1.3 else 'NOT met'}); "
      f"keepassxc-cli / zimbrelpass-cli = {k:.1f} (goal >= 5: {'met' if k >= 5 else 'NOT met'})")
print()
med, ins = table("seed", "zimbrelpass-cli --seed", f"Seeded: {int(bulk):,} passwords, defaults",
                 f"per password, from {int(cg):,} and {2 * int(cg):,}")
if "baseline --seed" in med:
    r = ratio("seed", "zimbrelpass-cli --seed", "baseline --seed")[0]
    print(f"  goal zimbrelpass-cli --seed <= 1.5x the baseline: {r:.2f}x "
          f"({'met' if r <= 1.5 else 'NOT met'})")
print()
growth = int(rss_big) - int(rss_small)
print(f"Memory: zimbrelpass-cli max RSS {int(rss_small):,} KiB for 1,000 passwords, "
      f"{int(rss_big):,} KiB for {int(big):,}: {growth:+,} KiB "
      f"(goal flat, within 1 MiB: {'met' if growth <= 1024 else 'NOT met'})")
PY
