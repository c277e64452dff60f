#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: the real zimbrelpass.exe from the unpacked portable zip, under Wine and Xvfb,
# driven with xdotool and read with xclip, as a Windows user would use it.
# usage: e2e_wine.sh ZIP LINUX-CLI ABOUT-REFERENCE.EXE FONTPROBE.EXE OUT-DIR WINE-DIR DLL-DIR...
set -euo pipefail

zip=$1 cli=$2 reference=$3 fontprobe=$4 out=$5 winedir=$6
shift 6
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/../e2e/xsession.sh
. "$here/../e2e/xsession.sh"
# shellcheck source=SCRIPTDIR/../../tools/windows/wineprefix.sh
. "$here/../../tools/windows/wineprefix.sh"

[ -f "$zip" ] || fail "$zip is missing: make the packages first (cpack in the build folder)"
[ -x "$cli" ] || fail "the Linux zimbrelpass-cli ($cli) is needed to compare the Repeat password"
rm -rf "$out"
mkdir -p "$out"
unzip -q "$zip" -d "$out/unpacked"
app=$(echo "$out"/unpacked/*/)
app=${app%/}
[ -f "$app/zimbrelpass.exe" ] || fail "no zimbrelpass.exe in the zip's folder"

zw_prefix "$winedir"
xs_on_exit 'wineserver -k 2>/dev/null || true'
xs_start_x "$out/xvfb.log"
xs_start_wm "$out/openbox.log"
dllpath=$(IFS=';'; for d in "$@"; do printf '%s;' "$(zw_winpath "$d")"; done)

# The screenshots show what a Windows user sees only with fonts of Windows' metrics: Tahoma for
# the dialogs, and for Arial (the About title) a font of its metrics, not a serif substitute.
WINEPATH=$dllpath wine "$fontprobe" | tr -d '\r' >"$out/fonts.txt" || fail "the font probe failed"
cat "$out/fonts.txt"
grep -qx 'default=Tahoma' "$out/fonts.txt" || fail "the dialogs' default font is not Tahoma"
grep -qx 'Tahoma=Tahoma' "$out/fonts.txt" || fail "Tahoma is not installed in the prefix"
grep -qxE 'Arial=(Arial|Liberation Sans)' "$out/fonts.txt" || fail "Arial has no metric match"

# The program in its own folder, as from Explorer: the catalogue lies beside it.
launch() { # log locale
    (cd "$app" && exec env LANG="$2" LC_ALL="$2" wine ./zimbrelpass.exe) >"$1" 2>&1 &
    xs_app_pid=$!
    xs_track_pid "$xs_app_pid"
}
shot() { # window name
    xs_painted "$1" || fail "the program ended"
    import -window root "$out/$2.png"
    read -r x y w h <<<"$(xs_geometry "$1")"
    convert "$out/$2.png" -crop "$((w + 40))x$((h + 60))+$((x - 20))+$((y - 40))" +repage \
        "$out/$2.png"
}

# English -----------------------------------------------------------------------------------
launch "$out/program.log" C.UTF-8
app_pid=$xs_app_pid
main=$(xs_find_window --name '^ Zimbrel Passwords$') || fail "the main dialog did not appear"
read -r _ _ w h <<<"$(xs_geometry "$main")"
[ "${w}x$h" = 380x280 ] || fail "main dialog is ${w}x$h, not 380x280"
xs_painted "$main" || fail "the program ended"

# Repeat mode, then a date and a keyword typed into their fields. Day and month are equal, so
# the date means the same in every date order.
date=2029-11-11 keyword=Wine-Zimbrel
xdotool mousemove --window "$main" 35 65 click 1 # "Repeat"
xs_keys "$main" alt+d 1 1 1 1 2 0 2 9
xs_focus "$main"
xdotool key --clearmodifiers alt+k ctrl+a
xdotool type --delay 40 "$keyword"
xs_generate "$main"
shot "$main" main_dialog
expected=$("$cli" --repeat --date "$date" --keyword "$keyword")

# Copy: the password alone, with the markers that keep it out of every history.
xdotool mousemove --window "$main" 328 233 click 1
xs_until xclip -selection clipboard -o >"$out/copied.txt" 2>/dev/null || fail "nothing copied"
copied=$(cat "$out/copied.txt")
echo "Windows program: $copied, Linux zimbrelpass-cli: $expected"
[ "$copied" = "$expected" ] || fail "Repeat password $copied differs from Linux's $expected"
xclip -selection clipboard -o -t TARGETS >"$out/targets.txt"
target() { xclip -selection clipboard -o -t "$1" | od -An -tx1 | tr -d ' \n'; }
[ "$(target x-kde-passwordManagerHint)" = "$(printf secret | od -An -tx1 | tr -d ' \n')" ] \
    || fail "no x-kde-passwordManagerHint = secret on the clipboard"
for format in ExcludeClipboardContentFromMonitorProcessing CanIncludeInClipboardHistory \
    CanUploadToCloudClipboard; do
    grep -qx "$format" "$out/targets.txt" || fail "the clipboard lacks the Windows format $format"
    [ "$(target "$format")" = 00000000 ] || fail "$format is not a DWORD 0"
done

# About: its version row against renderings of the same dialog by the same Qt under this Wine.
xdotool mousemove --window "$main" 362 262 click 1
about=$(xs_find_window --name '^About\.\.\.$') || fail "no About window"
owner=$(xprop -id "$about" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)
[ "$((owner))" = "$((main))" ] || fail "About's owner is '$owner', not the main window $main"
read -r _ _ w h <<<"$(xs_geometry "$about")"
[ "${w}x$h" = 340x180 ] || fail "About window is ${w}x$h, not 340x180"
shot "$about" about_dialog
import -window "$about" "$out/about_window.png"
for version in 1.1.2 1.0; do
    WINEPATH=$dllpath wine "$reference" "$version" "$(zw_winpath "$out")\\ref_$version.png" \
        >>"$out/reference.log" 2>&1 || fail "the reference rendering failed"
done
row=150x18+211+51 # right of the caption, the version's row
differ() { # a b -> number of pixels of the version row that differ
    convert "$1" -crop $row +repage "$out/row_a.png"
    convert "$2" -crop $row +repage "$out/row_b.png"
    local n
    n=$(compare -metric AE -fuzz 10% "$out/row_a.png" "$out/row_b.png" null: 2>&1 || true)
    n=${n%% *}
    [[ $n =~ ^[0-9]+$ ]] && echo "$n" || echo 999999
}
same=$(differ "$out/about_window.png" "$out/ref_1.1.2.png")
other=$(differ "$out/about_window.png" "$out/ref_1.0.png")
echo "About version row: $same pixels differ from 1.1.2, $other from 1.0"
[ "$same" -le 3 ] || fail "the About dialog does not show 1.1.2 ($same pixels differ)"
[ "$other" -gt 20 ] || fail "the comparison cannot tell 1.1.2 from 1.0"
xs_keys "$about" Escape
xs_window_gone "$about"

# A batch of five in the list dialog.
xs_keys "$main" alt+n ctrl+a 5 alt+g
list=$(xs_find_window --name '^Password List$') || fail "no Password List window"
# Owned by the main window, which Wine tells the X window manager as WM_TRANSIENT_FOR.
owner=$(xprop -id "$list" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)
[ "$((owner))" = "$((main))" ] || fail "the list's owner is '$owner', not the main window $main"
shot "$list" list_dialog
xs_keys "$list" alt+o
# The clipboard held one password before; Copy all puts five lines there.
copy_all_done() { [ "$(xclip -selection clipboard -o 2>/dev/null | wc -l)" -ge 5 ]; }
xs_until copy_all_done || fail "Copy all copied nothing"
lines=$(xclip -selection clipboard -o | grep -c '^[A-Za-z0-9]\{8\}$' || true)
[ "$lines" = 5 ] || fail "Copy all gave $lines passwords of 8 symbols, not 5"
xs_keys "$list" alt+c
xs_window_gone "$list"

xs_keys "$main" alt+x
# Until it ends: a program that Exit leaves running is ended by ctest's TIMEOUT.
wait "$app_pid" || fail "the program ended with $?"

# German: the catalogue beside the program, found from the working directory ---------------
launch "$out/program_de.log" de_DE.UTF-8
# xdotool matches names in the locale's encoding; the exact title is read back as UTF-8.
# xprop prints non-ASCII titles as escapes unless its locale is UTF-8.
utf8_name() { LC_ALL=C.UTF-8 xprop -id "$1" -notype _NET_WM_NAME | sed 's/^_NET_WM_NAME = "//; s/"$//'; }
main=$(xs_find_window --name "^ Zimbrel Passw.*rter\$") \
    || { import -window root "$out/failure.png"; fail "no German main dialog (screen: failure.png)"; }
[ "$(utf8_name "$main")" = " Zimbrel Passwörter" ] || fail "main title: $(utf8_name "$main")"
shot "$main" main_dialog_de
xdotool mousemove --window "$main" 362 262 click 1
about=$(xs_find_window --name '^.*ber\.\.\.$') || fail "no German About window"
[ "$(utf8_name "$about")" = "Über..." ] || fail "About title: $(utf8_name "$about")"
shot "$about" about_dialog_de
echo "PASS (screenshots in $out)"
