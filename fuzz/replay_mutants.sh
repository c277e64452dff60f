#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes damaged copies of each seed catalogue and runs the fuzz target over all of them.
#   replay_mutants.sh REPLAY MUTATOR OUTDIR COUNT SEED.qm...
set -euo pipefail
replay=$1 mutator=$2 out=$3 count=$4
shift 4
rm -rf "$out"
n=0
for seed in "$@"; do
    n=$((n + 1))
    /usr/bin/python3 "$mutator" "$seed" "$out/$n" "$count" "$n"
done
dirs=()
for ((i = 1; i <= n; i++)); do dirs+=("$out/$i"); done
"$replay" "$@" "${dirs[@]}"
