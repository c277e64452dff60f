#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Zimbrel Passwords: every benchmark in one go, each printing its table of figures and ratios,
# under a line that names the machine. On demand only; the test command only compiles them.
# Usage: bash bench/run.sh [build-dir]   (a Release build of its own, default build-bench)
# Takes about a quarter of an hour; progress goes to stderr. compare.sh installs the programs it compares
# with when they are missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIMBREL_BUILD_TESTS=OFF \
    >/dev/null
cmake --build "$build" --target benchmarks zimbrelpass-cli >/dev/null

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -n1)
echo "Machine: ${cpu:-unknown CPU}, $(nproc) cores; $(date -u '+%Y-%m-%d %H:%M UTC'); $(git -C "$root" describe --always --dirty 2>/dev/null || echo 'no git')"

section() { printf '\n== %s\n' "$1"; }

if [ -x "$build/bench/bench_generator" ]; then
    section "bench/bench_generator: the core, ns per password"
    "$build/bench/bench_generator" 2>/dev/null | sed -n '/^per password/,$p'
else
    section "bench/bench_generator: not built (needs libbenchmark-dev)"
fi

section "zimbrel-bench-batch: Generate to the painted list, 9999 passwords"
"$build/bench/zimbrel-bench-batch" 2>/dev/null

section "zimbrel-bench-batch-rounds: first and later batches, and Cancel, on Qt Concurrent"
"$build/bench/zimbrel-bench-batch-rounds" 2>/dev/null

section "zimbrel-bench-uniform: Random mode against the floor and the seeded procedure"
"$build/bench/zimbrel-bench-uniform" 2>/dev/null

section "zimbrel-bench-soak: memory across batches"
"$build/bench/zimbrel-bench-soak" 2>/dev/null | tail -n1

section "bench/startup.sh: start-up to the first paint"
bash "$root/bench/startup.sh" "$build"

section "bench/hostile.sh: hostile catalogues against none"
bash "$root/bench/hostile.sh" "$build"

section "bench/compare.sh: zimbrelpass-cli beside other programs"
bash "$root/bench/compare.sh" "$build"
