#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: a batch of five from the real program under Xvfb, copied with Copy all.
# usage: batch_e2e.sh <zimbrelpass> <output-dir>
set -euo pipefail

program=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png "$out"/clipboard.txt

# shellcheck source=SCRIPTDIR/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
xs_start_x "$out/xvfb.log"
xs_launch "$out/program.log" "$program"

main=$(xs_wait_window " Zimbrel Passwords") || fail "the main dialog did not appear"

# Alt+N moves to the count; select what it holds and type the new value.
xs_keys "$main" alt+n ctrl+a 5
xs_keys "$main" alt+g
list=$(xs_wait_window "Password List") || fail "no window titled Password List"
# The window manager keeps the list above the window it blocks.
owner=$(xprop -id "$list" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)
[ "$((owner))" = "$((main))" ] || fail "the list's WM_TRANSIENT_FOR is '$owner', not the main window $main"
xs_painted "$list" || fail "the program ended"
import -window root "$out/password_list.png"

xs_keys "$list" alt+o
xs_until xclip -selection clipboard -o >"$out/clipboard.txt" 2>/dev/null \
    || fail "nothing on the clipboard"
targets=$(xclip -selection clipboard -o -t TARGETS)
grep -qx 'x-kde-passwordManagerHint' <<<"$targets" || fail "copy is not marked secret: $targets"

python3 - "$out/clipboard.txt" <<'PY' || fail "the clipboard does not hold five default passwords"
import sys
data = open(sys.argv[1], "rb").read().decode("utf-8")
assert data.endswith("\n"), repr(data)
lines = data.split("\n")[:-1]
assert len(lines) == 5, lines
allowed = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") - set("0O1l|qg")
for line in lines:
    assert len(line) == 8 and set(line) <= allowed, line
    assert any(c.islower() for c in line), line
    assert any(c.isupper() for c in line), line
    assert any(c.isdigit() for c in line), line
print("clipboard:", " ".join(lines))
PY

# While the list is open the main dialog takes no keys: Exit must not close it. The program
# handles its keys in order, so once Close has closed the list, Exit has been refused or taken.
xs_keys "$main" alt+x

# Close goes down and the list is gone; the main dialog works again.
xs_keys "$list" alt+c
xs_window_gone "$list"
xdotool search --onlyvisible --name "^ Zimbrel Passwords\$" >/dev/null \
    || fail "the main dialog took a key while the list was open"
import -window root "$out/after_close.png"
echo "PASS"
