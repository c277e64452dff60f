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
copyq_pid=$!
xs_track_pid "$copyq_pid"

# The waits poll with no time limit, as the X session's do, and stop when CopyQ or the program
# has ended.
copyq_up() { # command...: it, once CopyQ is known to run
    kill -0 "$copyq_pid" 2>/dev/null || fail "CopyQ ended; see $out/copyq.log"
    "$@"
}
until_() { # command...: until it succeeds
    xs_until copyq_up "$@" || fail "the program ended; see $out/program.log"
}
server_answers() { copyq_ count >/dev/null 2>&1; }
until_ server_answers

items() { copyq_ count; }
holds() { [ "$(items)" = "$1" ]; } # n
newest_is() { [ "$(copyq_ read 0)" = "$1" ]; } # text
plain_copy() { # text: an ordinary copy, as any program makes one
    printf %s "$1" | xclip -selection clipboard -loops 0 &
    xs_track_pid $!
}
clipboard() { xclip -selection clipboard -o 2>/dev/null; }
# The clipboard holds a password of 8 symbols other than $1; it lands in $copy.
copy=
new_password() { # previous
    copy=$(clipboard) || return 1
    [ ${#copy} = 8 ] && [ "$copy" != "$1" ]
}

[ "$(items)" = 0 ] || fail "CopyQ's new history is not empty"
# CopyQ keeps nothing that was copied before its clipboard monitor, a process of its own,
# began to watch, and that may be after the server answers. So copies are offered, a new one
# every half second, until one is stored; the monitor then sees every later copy, and they are
# stored in order. Once the last offer is stored, the history is emptied again.
offers=0
offer() {
    offers=$((offers + 1))
    plain_copy "offer $offers of $$"
}
tick=0
offered_and_stored() { # a new offer every tenth poll
    ((tick++ % 10 != 0)) || offer
    [ "$(items)" != 0 ]
}
until_ offered_and_stored
until_ newest_is "offer $offers of $$"
emptied() {
    [ "$(items)" = 0 ] || { copyq_ remove 0 && false; }
}
until_ emptied

first="plain copy before $$"
plain_copy "$first"
until_ holds 1
newest_is "$first" || fail "CopyQ did not store the plain copy as it was made"

xs_launch "$out/program.log" "$program"
main=$(xs_wait_window " Zimbrel Passwords") || fail "the main dialog did not appear"
xs_painted "$main" || fail "the main dialog ended before it was painted"
copied=()

# The copy button, right of the result field, copies the password that Generate shows. The
# clipboard still holds the first plain copy, so a new password there is the button's.
xs_generate "$main"
xdotool mousemove --window "$main" 329 233 click 1
until_ new_password "$first"
password=$copy
copied+=("$password")

# Qt's own copy keys in the result field, each of a new password: Ctrl+C, then Ctrl+Insert.
previous=$password
for keys in ctrl+c ctrl+Insert; do
    xs_generate "$main"
    xdotool mousemove --window "$main" 215 233 click 1
    xs_keys "$main" ctrl+a "$keys"
    until_ new_password "$previous"
    copied+=("$copy")
    previous=$copy
done

# A row of a batch, the next row with Ctrl+C, then the whole batch.
xs_keys "$main" alt+n ctrl+a 3
xs_generate "$main"
list=$(xs_wait_window "Password List") || fail "no window titled Password List"
xs_painted "$list" || fail "the list ended before it was painted"
xdotool mousemove --window "$list" 40 13 click 1
until_ new_password "$previous"
row=$copy
copied+=("$row")
xs_keys "$list" Down ctrl+c
until_ new_password "$row"
next=$copy
copied+=("$next")
xs_keys "$list" alt+o
three_lines() { all=$(clipboard) && [ "$(wc -l <<<"$all")" = 3 ]; }
until_ three_lines
grep -qx -- "$row" <<<"$all" || fail "Copy all does not hold the clicked row"
[ "$(sed -n 2p <<<"$all")" = "$next" ] || fail "Ctrl+C did not copy the second row"
copied+=("$all")
import -window root "$out/copies.png"
xs_keys "$list" alt+c

# CopyQ must have seen our copies go by and stored none of them. It takes the clipboard's
# changes in the order they come, so once it has stored the last plain copy it has dealt with
# every copy before it.
last="plain copy after $$"
plain_copy "$last"
until_ newest_is "$last"
count=$(items)
: >"$out/history.txt"
for ((i = 0; i < count; i++)); do
    copyq_ read "$i" >"$out/item-$i.txt"
    { cat "$out/item-$i.txt"; echo; } >>"$out/history.txt"
done
[ "$count" = 2 ] || fail "CopyQ holds $count items; see $out/history.txt"
[ "$(cat "$out/item-1.txt")" = "$first" ] || fail "the oldest item is not the first plain copy"
for secret in "${copied[@]}"; do
    for ((i = 0; i < count; i++)); do
        ! grep -qF -- "${secret%%$'\n'*}" "$out/item-$i.txt" \
            || fail "CopyQ stored a password in item $i"
    done
done
echo "CopyQ history: $count plain copies, none of ${#copied[@]} password copies"
echo "PASS"
