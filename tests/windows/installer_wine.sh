#!/usr/bin/env bash
# Zimbrel Passwords: the NSIS installer under Wine. It installs silently for the machine, the
# program starts from its Start-menu shortcut, and the uninstaller takes everything away again.
# usage: installer_wine.sh SETUP.EXE OUT-DIR WINE-DIR
set -euo pipefail

setup=$1 out=$2 winedir=$3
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
for f in zimbrelpass.exe zimbrelpass_de.qm Qt6Core.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll libstdc++-6.dll Uninstall.exe; do
    [ -f "$folder/$f" ] || fail "not installed: $f"
done

entry=$(query)
echo "$entry" >"$out/registry.txt"
value() { awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }' <<<"$entry"; }
[ "$(value DisplayName)" = "Zimbrel Passwords" ] || fail "DisplayName: '$(value DisplayName)'"
[ "$(value DisplayVersion)" = 1.1.2 ] || fail "DisplayVersion: '$(value DisplayVersion)'"
[ "$(value Publisher)" = Quorvan ] || fail "Publisher: '$(value Publisher)'"
[[ $(value UninstallString) == *'Zimbrel Passwords\Uninstall.exe'* ]] \
    || fail "UninstallString: '$(value UninstallString)'"

# The shortcut: the program, started in the installation folder where its catalogue lies.
lnk="$menu/Zimbrel Passwords.lnk"
[ -f "$lnk" ] || fail "no Start-menu shortcut (all users): $lnk"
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
while [ -e "$folder" ] || [ -e "$menu" ]; do
    sleep 0.1
done
[ ! -e "$folder" ] || fail "the uninstaller left $(find "$folder" | head -5)"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu folder"
[ -z "$(query)" ] || fail "the uninstaller left the registry entry"
echo PASS
