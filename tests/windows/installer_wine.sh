#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: the NSIS installer under Wine. It installs silently for the machine, the
# program starts from its Start-menu shortcut, and the uninstaller takes everything away again,
# the vendor's registry key too. Then once more through the installer's pages: the GPL on the
# licence page, the program started from the last page, the same shortcuts as the silent one.
# usage: installer_wine.sh SETUP.EXE OUT-DIR WINE-DIR VENDOR BUILT-CATALOGUE...
set -euo pipefail

setup=$1 out=$2 winedir=$3 vendor=$4
shift 4
[ $# -gt 0 ] || fail "no built catalogues given"
catalogues=()
for catalogue in "$@"; do
    catalogues+=("$(basename "$catalogue")")
done
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/../e2e/xsession.sh
. "$here/../e2e/xsession.sh"
# shellcheck source=SCRIPTDIR/../../tools/windows/wineprefix.sh
. "$here/../../tools/windows/wineprefix.sh"

[ -f "$setup" ] || fail "$setup is missing: make the packages first (cpack in the build folder)"
# A fresh prefix each time: an installation left from an earlier run would hide a failing one.
rm -rf "$out" "$winedir"
mkdir -p "$out"
zw_prefix "$winedir"
xs_on_exit 'wineserver -k 2>/dev/null || true'
xs_start_x "$out/xvfb.log"
xs_start_wm "$out/openbox.log"

drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/Zimbrel Passwords"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Zimbrel Passwords"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zimbrel Passwords'
# The installer is a 32-bit program: its registry entries may land in the 32-bit view.
query() { # -> the uninstall entry of either registry view, or nothing
    local view
    for view in 64 32; do
        wine reg query "$key" "/reg:$view" 2>/dev/null | tr -d '\r' | grep REG_ && return 0
    done
    return 0
}
(cd "$out" && wine "$setup" /S) >"$out/setup.log" 2>&1 || fail "the installer failed ($?)"
for f in zimbrelpass.exe "${catalogues[@]}" Qt6Core.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll libstdc++-6.dll Uninstall.exe LICENSE.txt licenses/NOTICE.txt \
    licenses/Qt-LGPL-3.0.txt licenses/GCC-RUNTIME-LIBRARY-EXCEPTION.txt \
    licenses/MinGW-w64-copyright.txt; do
    [ -f "$folder/$f" ] || fail "not installed: $f"
done

entry=$(query)
echo "$entry" >"$out/registry.txt"
value() { awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }' <<<"$entry"; }
[ "$(value DisplayName)" = "Zimbrel Passwords" ] || fail "DisplayName: '$(value DisplayName)'"
[ "$(value DisplayVersion)" = 1.1.2 ] || fail "DisplayVersion: '$(value DisplayVersion)'"
[ "$(value Publisher)" = "$vendor" ] || fail "Publisher: '$(value Publisher)', expected '$vendor'"
[[ $(value UninstallString) == *'Zimbrel Passwords\Uninstall.exe'* ]] \
    || fail "UninstallString: '$(value UninstallString)'"

# The shortcut: the program, started in the installation folder where its catalogue lies. A
# silent installation makes the same shortcuts as one through the pages: these two.
lnk="$menu/Zimbrel Passwords.lnk"
[ -f "$lnk" ] || fail "no Start-menu shortcut (all users): $lnk"
shortcuts=$(cd "$menu" && find . -type f | sort | tr '\n' ' ')
[ "$shortcuts" = "./Uninstall.lnk ./Zimbrel Passwords.lnk " ] || fail "Start-menu shortcuts: $shortcuts"
{ read -r target; read -r workdir; } < <(/usr/bin/python3 "$here/read_lnk.py" "$lnk" | tr -d '\r')
echo "shortcut: $target in $workdir"
[ "${target,,}" = 'c:\program files\zimbrel passwords\zimbrelpass.exe' ] \
    || fail "shortcut target: $target"
[ "${workdir,,}" = 'c:\program files\zimbrel passwords' ] \
    || fail "shortcut working directory: $workdir"

# Started as the shortcut starts it, in German: the title comes from the installed catalogue.
(cd "$drive/${workdir:3}" 2>/dev/null || cd "$folder"
 exec env LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 wine "$target") >"$out/program.log" 2>&1 &
app_pid=$!
xs_app_pid=$app_pid
xs_track_pid "$app_pid"
main=$(xs_find_window --name '^ Zimbrel Passw.*rter$') || fail "the installed program did not start"
xs_painted "$main" || fail "the installed program ended"
import -window root "$out/installed_program.png"
xs_keys "$main" alt+b # "&Beenden"
# Until it ends: a program that Exit leaves running is ended by ctest's TIMEOUT.
wait "$app_pid" 2>/dev/null || true
xs_app_pid=

# The uninstaller copies itself away and returns at once; wait for it to finish its work.
wine "$folder/Uninstall.exe" /S >"$out/uninstall.log" 2>&1 || fail "the uninstaller failed"
uninstalled() { [ ! -e "$folder" ] && [ ! -e "$menu" ]; }
xs_until uninstalled
[ ! -e "$folder" ] || fail "the uninstaller left $(find "$folder" | head -5)"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu folder"
[ -z "$(query)" ] || fail "the uninstaller left the registry entry"
# Nor the vendor's key, which held only the program's key.
for view in 64 32; do
    ! wine reg query "HKLM\\Software\\$vendor" "/reg:$view" >/dev/null 2>&1 \
        || fail "the uninstaller left HKLM\\Software\\$vendor ($view-bit view)"
done

# Through the pages, with the keyboard: Welcome, the licence (the GPL, read back through the
# clipboard), the folder, the Start-menu folder, then the last page, whose "Run Zimbrel
# Passwords" box is ticked: Finish starts the program.
(cd "$out" && wine "$setup") >"$out/setup-pages.log" 2>&1 &
xs_track_pid $!
xs_app_pid=$!
setup_window=$(xs_find_window --name '^Zimbrel Passwords Setup$') || fail "no installer window"
xs_keys "$setup_window" Return Tab ctrl+a ctrl+c
licence=
licence_copied() {
    licence=$(xclip -o -selection clipboard 2>/dev/null | head -n 2 | tr -d '\r' | xargs) || true
    [ -n "$licence" ]
}
xs_until licence_copied || fail "the installer ended on the licence page"
[ "$licence" = "GNU GENERAL PUBLIC LICENSE Version 3, 29 June 2007" ] \
    || fail "the licence page does not show the GPL: '$licence'"
xs_keys "$setup_window" Return Return Return # I Agree, Next, Install
# The files are copied in the installer's own thread, and Return does nothing until the page
# is done; so it is pressed once a second until Finish has started the program.
started=
for (( ; ; )); do
    started=$(xdotool search --onlyvisible --name '^ Zimbrel Passwords$' 2>/dev/null | head -n1 || true)
    [ -n "$started" ] && break
    xs_app_running || break
    xs_keys "$setup_window" Return 2>/dev/null || true
    sleep 1
done
# The installer has ended by now; the waits below are on the program it started.
xs_app_pid=
[ -n "$started" ] || fail "Finish with \"Run Zimbrel Passwords\" ticked did not start the program"
import -window root "$out/run_from_finish_page.png"
xs_keys "$started" alt+x # "E&xit"
xs_window_gone "$started" # Exit ends the program; if not, ctest's TIMEOUT reports it
[ -f "$folder/LICENSE.txt" ] || fail "the installation through the pages lacks LICENSE.txt"
pages_shortcuts=$(cd "$menu" && find . -type f | sort | tr '\n' ' ')
[ "$pages_shortcuts" = "$shortcuts" ] \
    || fail "shortcuts through the pages: $pages_shortcuts; silently: $shortcuts"
wine "$folder/Uninstall.exe" /S >"$out/uninstall-pages.log" 2>&1 || fail "the uninstaller failed"
xs_until uninstalled
[ ! -e "$folder" ] && [ ! -e "$menu" ] || fail "the uninstaller left the installation through the pages"
echo PASS
