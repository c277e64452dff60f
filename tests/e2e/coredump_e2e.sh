#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Zimbrel Passwords: the real program leaves no core file when it crashes. It turns core dumps
# off itself, first thing, so a shell's "ulimit -c unlimited" changes nothing: a crash with a
# keyword typed used to write the whole memory, keyword included, into the working folder.
# Usage: coredump_e2e.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
# shellcheck source=SCRIPTDIR/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
work=$(mktemp -d)
xs_track_path "$work"
xs_start_x "$work/xvfb.log"

ulimit -c unlimited
xs_launch "$work/app.log" "$program"
app=$xs_app_pid
dir=$(readlink "/proc/$app/cwd")
xs_wait_window ' Zimbrel Passwords' >/dev/null || fail "no main window; log: $(cat "$work/app.log")"

limits=$(grep '^Max core file size' "/proc/$app/limits")
[[ $limits =~ ^Max\ core\ file\ size\ +0\ +0\ + ]] || fail "core file size not 0: $limits"
echo "PASS: $limits"
# Not dumpable: the kernel then gives the process's /proc files to root. Only visible to a
# user other than root.
if [ "$(id -u)" -ne 0 ]; then
    owner=$(stat -c %u "/proc/$app/status")
    [ "$owner" -eq 0 ] || fail "the process is dumpable: /proc/$app/status belongs to $owner"
    echo "PASS: not dumpable"
fi

kill -SEGV "$app"
set +e
wait "$app"
code=$?
set -e
# 139 for the signal; a sanitizer build's own handler reports it and exits with 1.
[ "$code" -ne 0 ] || fail "exit code 0 after SIGSEGV"
cores=$(find "$dir" -maxdepth 1 -name 'core*')
[ -z "$cores" ] || fail "core file written: $cores"
echo "PASS: SIGSEGV with ulimit -c unlimited wrote no core file into $dir"
