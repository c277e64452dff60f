#!/usr/bin/env bash
# Zimbrel Passwords: a real clipboard manager keeps no password copied from the dialogs.
# Debian's CopyQ runs under Xvfb with a configuration of its own. A password is copied with the
# copy button, a row of a batch with a click, and the batch with Copy all; plain copies made with
# xclip before and after must be stored, which shows that CopyQ was watching the whole time.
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
xs_app_pid=$!
copyq_pid=$xs_app_pid
xs_track_pid "$copyq_pid"
xs_until copyq_ count >/dev/null 2>&1 || fail "the CopyQ server did not start; see $out/copyq.log"

items() { copyq_ count; }
holds_items() { [ "$(items)" = "$1" ]; }
wait_items() { # n: until CopyQ's history holds n items
    xs_until holds_items "$1"
}
plain_copy() { # text: an ordinary copy, as any program makes one
    printf %s "$1" | xclip -selection clipboard -loops 0 &
    xs_track_pid $!
}
clipboard() { xclip -selection clipboard -o; }
clipboard_is_not() { [ "$(clipboard 2>/dev/null)" != "$1" ]; }

[ "$(items)" = 0 ] || fail "CopyQ's new history is not empty"
first="plain copy before $$"
plain_copy "$first"
wait_items 1 || fail "CopyQ did not store a plain copy: is it watching the clipboard?"

xs_launch "$out/program.log" "$program"
main=$(xs_wait_window " Zimbrel Passwords") || fail "the main dialog did not appear"
xs_painted "$main"
copied=()

# The copy button, right of the result field. The program takes its clicks in order, so the
# second finds the password made.
xs_generate "$main"
xdotool mousemove --window "$main" 329 233 click 1
xs_until clipboard_is_not "$first"
password=$(clipboard)
[ ${#password} = 8 ] || fail "the copy button did not copy a password: '$password'"
copied+=("$password")

# A row of a batch, then the whole batch.
xs_keys "$main" alt+n ctrl+a 3 alt+g
list=$(xs_wait_window "Password List") || fail "no window titled Password List"
xs_painted "$list"
xdotool mousemove --window "$list" 40 13 click 1
xs_until clipboard_is_not "$password"
row=$(clipboard)
[ ${#row} = 8 ] && [ "$row" != "$password" ] || fail "a click on a row did not copy it: '$row'"
copied+=("$row")
xs_keys "$list" alt+o
xs_until clipboard_is_not "$row"
all=$(clipboard)
[ "$(wc -l <<<"$all")" = 3 ] || fail "Copy all did not copy three lines"
grep -qx -- "$row" <<<"$all" || fail "Copy all does not hold the clicked row"
copied+=("$all")
import -window root "$out/copies.png"
xs_keys "$list" alt+c

# CopyQ must have seen our copies go by and stored none of them.
last="plain copy after $$"
plain_copy "$last"
# CopyQ takes the clipboard's changes in order: once it holds the last one, it has passed on
# or stored every copy before.
xs_app_pid=$copyq_pid
newest_is_last() { [ "$(copyq_ read 0 2>/dev/null)" = "$last" ]; }
xs_until newest_is_last || fail "CopyQ did not store the last plain copy"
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
