#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: a real clipboard manager keeps no password copied from the dialogs.
# Debian's CopyQ runs under Xvfb with a configuration of its own. A password is copied with the
# copy button and with Ctrl+C and Ctrl+Insert in the result field, a row of a batch with a click
# and the next with Ctrl+C, and the batch with Copy all; plain copies made with xclip before and
# after must be stored, which shows that CopyQ was watching the whole time.
# usage: copyq_e2e.sh <zimbrelpass> <output-dir>
set -euo pipefail

program=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.txt

command -v copyq >/dev/null || { echo "SKIP: copyq is not installed"; exit 77; }

# shellcheck source=SCRIPTDIR/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
xs_start_x "$out/xvfb.log"
xs_start_wm "$out/openbox.log"

# CopyQ's settings, history and server socket stay in this run's own folders.
xs_tempdir home
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
export XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export COPYQ_SESSION_NAME=zimbrel$$
copyq_() { env -u LANGUAGE LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb copyq "$@"; }
copyq_ >"$out/copyq.log" 2>&1 &
xs_track_pid $!
for _ in $(seq 100); do
    copyq_ count >/dev/null 2>&1 && break
    sleep 0.1
done
copyq_ count >/dev/null 2>&1 || fail "the CopyQ server did not start; see $out/copyq.log"

items() { copyq_ count; }
wait_items() { # n: CopyQ's history holds n items within five seconds
    local _
    for _ in $(seq 50); do
        [ "$(items)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
plain_copy() { # text: an ordinary copy, as any program makes one
    printf %s "$1" | xclip -selection clipboard -loops 0 &
    xs_track_pid $!
}
clipboard() { xclip -selection clipboard -o; }

[ "$(items)" = 0 ] || fail "CopyQ's new history is not empty"
first="plain copy before $$"
plain_copy "$first"
wait_items 1 || fail "CopyQ did not store a plain copy: is it watching the clipboard?"

xs_launch "$out/program.log" "$program"
main=$(xs_wait_window " Zimbrel Passwords") || fail "the main dialog did not appear"
sleep 0.5
copied=()

# The copy button, right of the result field.
xs_keys "$main" alt+g
sleep 0.3
xdotool mousemove --window "$main" 329 233 click 1
sleep 0.5
password=$(clipboard)
[ ${#password} = 8 ] || fail "the copy button did not copy a password: '$password'"
copied+=("$password")

# Qt's own copy keys in the result field, each of a new password: Ctrl+C, then Ctrl+Insert.
previous=$password
for keys in ctrl+c ctrl+Insert; do
    xs_keys "$main" alt+g
    sleep 0.3
    xdotool mousemove --window "$main" 215 233 click 1
    xs_keys "$main" ctrl+a "$keys"
    sleep 0.5
    field=$(clipboard)
    [ ${#field} = 8 ] && [ "$field" != "$previous" ] \
        || fail "$keys in the result field did not copy the new password: '$field'"
    copied+=("$field")
    previous=$field
done

# A row of a batch, the next row with Ctrl+C, then the whole batch.
xs_keys "$main" alt+n ctrl+a 3 alt+g
list=$(xs_wait_window "Password List") || fail "no window titled Password List"
sleep 0.5
xdotool mousemove --window "$list" 40 13 click 1
sleep 0.5
row=$(clipboard)
[ ${#row} = 8 ] && [ "$row" != "$password" ] || fail "a click on a row did not copy it: '$row'"
copied+=("$row")
xs_keys "$list" Down ctrl+c
sleep 0.5
next=$(clipboard)
[ ${#next} = 8 ] && [ "$next" != "$row" ] || fail "Ctrl+C on the next row did not copy it: '$next'"
copied+=("$next")
xs_keys "$list" alt+o
sleep 0.5
all=$(clipboard)
[ "$(wc -l <<<"$all")" = 3 ] || fail "Copy all did not copy three lines"
grep -qx -- "$row" <<<"$all" || fail "Copy all does not hold the clicked row"
[ "$(sed -n 2p <<<"$all")" = "$next" ] || fail "Ctrl+C did not copy the second row"
copied+=("$all")
import -window root "$out/copies.png"
xs_keys "$list" alt+c

# CopyQ must have seen our copies go by and stored none of them.
last="plain copy after $$"
plain_copy "$last"
wait_items 2 || fail "CopyQ holds $(items) items, not the two plain copies"
sleep 1
count=$(items)
: >"$out/history.txt"
for ((i = 0; i < count; i++)); do
    copyq_ read "$i" >"$out/item-$i.txt"
    { cat "$out/item-$i.txt"; echo; } >>"$out/history.txt"
done
[ "$count" = 2 ] || fail "CopyQ holds $count items; see $out/history.txt"
[ "$(cat "$out/item-0.txt")" = "$last" ] || fail "the newest item is not the last plain copy"
[ "$(cat "$out/item-1.txt")" = "$first" ] || fail "the oldest item is not the first plain copy"
for secret in "${copied[@]}"; do
    for ((i = 0; i < count; i++)); do
        ! grep -qF -- "${secret%%$'\n'*}" "$out/item-$i.txt" \
            || fail "CopyQ stored a password in item $i"
    done
done
echo "CopyQ history: $count plain copies, none of ${#copied[@]} password copies"
echo "PASS"
