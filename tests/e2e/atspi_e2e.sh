#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: the main dialog read through AT-SPI, as a screen reader reads it, in English
# and German. The trees land in the output folder.
# usage: atspi_e2e.sh <zimbrelpass> <catalogue-dir> <output-dir>
set -euo pipefail

program=$(realpath "$1")
catalogues=$(realpath "$2")
out=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$out"
rm -f "$out"/tree-*.txt

for tool in dbus-launch /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: no pyatspi"; exit 77; }

# shellcheck source=SCRIPTDIR/xsession.sh
. "$here/xsession.sh"
xs_start_x "$out/xvfb.log"

# A session bus of our own, and the accessibility bus on it.
eval "$(dbus-launch --sh-syntax)"
xs_track_pid "$DBUS_SESSION_BUS_PID"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$out/at-spi.log" 2>&1 &
xs_app_pid=$!
xs_track_pid "$xs_app_pid"
xs_until dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null 2>&1 || fail "no accessibility bus; see $out/at-spi.log"

read_tree() { # locale title expected...
    local locale=$1 title=$2 dir
    shift 2
    xs_tempdir dir
    cp "$catalogues"/zimbrelpass_*.qm "$dir"/
    (cd "$dir" && exec env -u LANGUAGE -u LC_ALL LANG="$locale.UTF-8" QT_QPA_PLATFORM=xcb \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program") >"$out/program-$locale.log" 2>&1 &
    local pid=$!
    xs_app_pid=$pid
    xs_track_pid "$pid"
    xs_find_window --pid "$pid" >/dev/null || fail "$locale: no window"
    /usr/bin/python3 "$here/atspi_tree.py" "$out/tree-$locale.txt" "$title" "$@" \
        || fail "$locale: the screen reader's tree is incomplete (see $out/tree-$locale.txt)"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

read_tree en_US " Zimbrel Passwords" \
    "Copy password=push button" "About=push button" "Password strength=slider" \
    "New password=text" "Date=spin button" "Keyword=text" "Length:=spin button" \
    "Num.=spin button" "Pattern=text" "Exclude=text" "Generate=push button" \
    "Random=radio button" "Repeat=radio button" "Letters=check box" "Letters=panel"
read_tree de_DE " Zimbrel Passwörter" \
    "Passwort kopieren=push button" "Über=push button" "Passwortstärke=slider" \
    "Neues Passwort=text" "Datum=spin button" "Schlüsselwort=text" "Länge:=spin button" \
    "Anzahl=spin button" "Muster=text" "Ausschließen=text" "Generieren=push button" \
    "Wiederholbar=radio button" "Buchstaben=panel"
cat "$out/tree-en_US.txt"
echo "PASS"
