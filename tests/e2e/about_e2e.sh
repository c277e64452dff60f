#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: the About button of the real program under Xvfb.
# usage: about_e2e.sh <zimbrelpass> <about_reference> <output-dir>
set -euo pipefail

program=$1
reference=$2
out=$3
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.ppm

# shellcheck source=SCRIPTDIR/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
xs_start_x "$out/xvfb.log"
xs_launch "$out/program.log" "$program"
app_pid=$xs_app_pid

main=$(xs_wait_window " Zimbrel Passwords") || fail "the main dialog did not appear"
# A password first, so that the copy button shows its picture enabled.
xs_generate "$main"
xs_painted "$main" || fail "the program ended"
import -window root "$out/main_dialog.png"
read -r _ _ mw mh <<<"$(xs_geometry "$main")"
[ "${mw}x$mh" = 380x280 ] || fail "main dialog is ${mw}x${mh}"

# The window icon the desktop gets: the amber letter.
xprop -id "$main" -notype 32c _NET_WM_ICON >"$out/wm_icon.txt" || fail "no window icon"
python3 - "$out/wm_icon.txt" "$out/window_icon.ppm" <<'PY' || fail "window icon is not the letter"
import re, sys
values = [int(v) for v in re.findall(r"\d+", open(sys.argv[1]).read().split("=", 1)[1])]
w, h = values[0], values[1]
pixels = values[2:2 + w * h]
assert w == h and w >= 16 and len(pixels) == w * h, (w, h)
with open(sys.argv[2], "wb") as f:
    f.write(b"P6 %d %d 255\n" % (w, h))
    f.write(bytes(c for p in pixels for c in ((p >> 16) & 255, (p >> 8) & 255, p & 255)))
amber = sum(1 for p in pixels if abs(((p >> 16) & 255) - 240) < 24
            and abs(((p >> 8) & 255) - 180) < 24 and (p & 255) < 60)
assert amber > w * h // 5, amber
print("window icon", w, "x", h, "amber pixels", amber)
PY
convert "$out/window_icon.ppm" "$out/window_icon.png"

open_about() {
    xdotool mousemove --window "$main" 362 262 click 1
    xs_wait_window "About\\.\\.\\." || fail "no About window after a click on the About button"
}

about=$(open_about)
xs_painted "$about" || fail "the program ended"
import -window root "$out/about_dialog.png"
read -r _ _ aw ah <<<"$(xs_geometry "$about")"
[ "${aw}x$ah" = 340x180 ] || fail "About window is ${aw}x${ah}"
# The window manager keeps About above the window it blocks.
owner=$(xprop -id "$about" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)
[ "$((owner))" = "$((main))" ] || fail "About's WM_TRANSIENT_FOR is '$owner', not the main window $main"
import -window "$about" "$out/about_window.png"

# Which version does it show? Compare the version row with renderings of the same dialog.
{ "$reference" 1.1.2 "$out/ref_1.1.2.png" && "$reference" 1.0 "$out/ref_1.0.png"; } \
    || fail "reference rendering failed"
row=150x18+211+51 # right of the 70 pixel caption, first row of the text block
crop() { convert "$1" -crop $row +repage "$2"; }
pixels_differ() { # a b -> number of differing pixels
    local n
    n=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true) # exits 1 when they differ
    n=${n%% *}
    [[ $n =~ ^[0-9]+$ ]] && echo "$n" || echo 999999
}
diff_to() {
    crop "$out/about_window.png" "$out/row_shown.png"
    crop "$1" "$out/row_expected.png"
    pixels_differ "$out/row_shown.png" "$out/row_expected.png"
}
same=$(diff_to "$out/ref_1.1.2.png")
other=$(diff_to "$out/ref_1.0.png")
echo "version row: $same pixels differ from 1.1.2, $other from 1.0"
[ "$same" -le 3 ] || fail "the version row does not show 1.1.2 ($same pixels differ)"
[ "$other" -gt 20 ] || fail "the comparison cannot tell 1.1.2 from 1.0"

# Application-modal: while it is up, the main dialog's About button does nothing. The program
# handles its input in order, so once Enter has closed this one, a second would be up.
xdotool mousemove --window "$main" 362 262 click 1

xs_keys "$about" Return
xs_window_gone "$about"
count=$(xdotool search --onlyvisible --name '^About\.\.\.$' | wc -l || true)
[ "$count" = 0 ] || fail "another About window opened: the first one is not application-modal"

# A second About shows the same content.
about2=$(open_about)
xs_painted "$about2" || fail "the program ended"
import -window "$about2" "$out/about_window_2.png"
second=$(pixels_differ "$out/about_window.png" "$out/about_window_2.png")
[ "$second" -le 40 ] || fail "the second About window looks different ($second pixels)"
xs_keys "$about2" Escape
xs_window_gone "$about2"
kill -0 "$app_pid" || fail "the program ended"
echo "PASS"
