#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Zimbrel Passwords: start-up and About openings with hostile catalogues of up to 1 MiB in the
# working directory, against none. Rounds take turns (none, then each catalogue), so the
# machine's load falls on all alike. Usage: bench/hostile.sh [BUILD_DIR]   (ROUNDS, default 11)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$here/build}")
rounds=${ROUNDS:-11}
cmake --build "$build" --target zimbrel-bench-hostile >/dev/null
bin=$build/bench/zimbrel-bench-hostile
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='*.warning=false' LC_ALL=C.UTF-8
"$bin" write "$work/catalogues" >"$work/sizes"
mkdir -p "$work/catalogues/none"
names=(none $(cut -d' ' -f1 "$work/sizes"))

results=$work/results
: >"$results"
for ((round = 1; round <= rounds; round++)); do
    for name in "${names[@]}"; do
        cd "$work/catalogues/$name"
        start=$(date +%s%N)
        "$bin" start
        end=$(date +%s%N)
        about=$("$bin" about 5 | sed -n 's/^about_ms //p')
        echo "$name $(((end - start) / 1000)) $about" >>"$results"
    done
done

/usr/bin/python3 - "$results" "$work/sizes" "$rounds" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1])]
sizes = dict(l.split() for l in open(sys.argv[2]))
start, about = {}, {}
for name, us, ms in rows:
    start.setdefault(name, []).append(int(us) / 1000)
    about.setdefault(name, []).append(float(ms))
def summary(values):
    m = statistics.median(values)
    return m, min(values), max(values)
print(f"{sys.argv[3]} interleaved rounds; start-up: the process to the main dialog's first paint;")
print("About: the median of 5 openings to their first paint in each round. median [min-max]")
print(f"{'catalogue':<24}{'bytes':>9}{'start-up ms':>26}{'ratio':>7}{'About ms':>24}{'ratio':>7}")
base_s, base_a = statistics.median(start["none"]), statistics.median(about["none"])
worst = None
for name in start:
    s, a = summary(start[name]), summary(about[name])
    rs, ra = s[0] / base_s, a[0] / base_a
    if name != "none" and (worst is None or max(rs, ra) > worst[1]):
        worst = (name, max(rs, ra))
    print(f"{name:<24}{sizes.get(name, '0'):>9}{s[0]:>10.1f} [{s[1]:.1f}-{s[2]:.1f}]{'':>3}"
          f"{rs:>6.2f}x{a[0]:>10.2f} [{a[1]:.2f}-{a[2]:.2f}]{ra:>6.2f}x")
print(f"worst: {worst[0]}, {worst[1]:.2f}x no catalogue")
PY
