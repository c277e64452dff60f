#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the catalogue fuzz target with clang and libFuzzer and runs it for a fixed budget:
# a million inputs from a fixed seed, or two minutes, whichever comes first. Inputs go up to
# 256 KiB, room for texts nested thousands deep. Any crash or sanitizer report fails the run and
# leaves the input in the output folder.
#   fuzz/run_fuzz.sh [RUNS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZIMBREL_FUZZ_BUILD_DIR:-$here/build-fuzz}
runs=${1:-1000000}
jobs=$(nproc 2>/dev/null || echo 2)

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DZIMBREL_FUZZ=ON \
    -DZIMBREL_BUILD_TESTS=OFF -DZIMBREL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target zimbrel-catalogue-fuzzer -j "$jobs"

# New inputs go into a scratch folder; the corpus in the tree stays as it is.
out=$build/fuzz/run
rm -rf "$out"
mkdir -p "$out/corpus" "$out/artifacts"
cd "$out"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS=suppressions=$here/tools/lsan.supp \
    "$build/fuzz/zimbrel-catalogue-fuzzer" -seed=1 -runs="$runs" -max_total_time=120 \
    -max_len=262144 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/artifacts/" \
    "$out/corpus" "$here/fuzz/corpus" "$here/fuzz/regressions" 2>&1 | tee fuzz.log | tail -8
grep -q '^stat::number_of_executed_units' fuzz.log
