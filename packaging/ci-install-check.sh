#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: builds the Debian package, installs it with apt, starts the program from its
# menu entry under Xvfb as a desktop would, and removes the package again.
#   packaging/ci-install-check.sh [BUILD_DIR]    (a configured and built tree; default: build)
# Needs root or sudo. A zimbrelpass package installed before is replaced and then removed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-${ZIMBREL_BUILD_DIR:-$here/build}}" && pwd)
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=zimbrelpass_${version}_$arch.deb
desktop=/usr/share/applications/zimbrelpass.desktop
out=$build/deb
passed=0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt_get() {
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@" </dev/null
}

step() {
    passed=$((passed + 1))
    echo "package check: $*"
}

fail() {
    echo "package check FAILED: $*" >&2
    echo "package: $passed passed, 1 failed"
    exit 1
}

# The private X server and window wait of the end-to-end tests; it keeps the fail above.
# shellcheck source=SCRIPTDIR/../tests/e2e/xsession.sh
. "$here/tests/e2e/xsession.sh"

echo "== Building $deb"
rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" || fail "cpack -G DEB"
[ -f "$out/$deb" ] || fail "cpack made no $deb"
step "built $out/$deb"

echo "== Installing $deb with apt"
cd "$out"
installed=0
remove_package() {
    [ "$installed" -eq 1 ] || return 0
    installed=0
    apt_get remove zimbrelpass
}
xs_on_exit remove_package
# The dependencies come from the archive; refresh its lists only when they are too old.
if ! apt_get install "./$deb"; then
    apt_get update
    apt_get install "./$deb" || fail "apt-get install ./$deb"
fi
installed=1
[ -f "$desktop" ] || fail "no $desktop"
for page in zimbrelpass zimbrelpass-cli; do
    [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man $page finds no page"
done
step "installed with apt"

# Start the program as the menu does: the Exec line of the installed entry (without field
# codes such as %U), looked up on PATH, from the home folder.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -1 | sed 's/ *%[a-zA-Z]//g')
[ -n "$exec_line" ] || fail "no Exec line in $desktop"
[ "$(command -v "${exec_line%% *}")" = /usr/bin/zimbrelpass ] || fail "Exec=$exec_line is not /usr/bin/zimbrelpass"

read -ra exec_words <<<"$exec_line"

# One server for both starts; each window is told apart by its process.
xs_start_x "$out/xvfb.log"
launch() { # locale
    local log=$out/launch-$1.log pid window
    (cd "$HOME" && exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$1" QT_QPA_PLATFORM=xcb \
        "${exec_words[@]}") >"$log" 2>&1 &
    pid=$!
    # The wait for the window ends if the program does.
    xs_app_pid=$pid
    if ! window=$(xs_find_window --all --pid "$pid" --name "^ Zimbrel "); then
        cat "$log" >&2
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    echo "window $window titled \"$(xdotool getwindowname "$window")\""
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

echo "== Starting \"$exec_line\" from $desktop under Xvfb"
launch C.UTF-8 || fail "no window of \"$exec_line\" appeared"
step "window seen"
launch de_DE.UTF-8 || fail "no window of \"$exec_line\" appeared in German"
step "window seen with LANG=de_DE.UTF-8"

echo "== Removing the package"
remove_package
[ ! -e /usr/bin/zimbrelpass ] || fail "/usr/bin/zimbrelpass is still there after removal"
[ ! -e "$desktop" ] || fail "$desktop is still there after removal"
step "removed"

echo "package: $passed passed, 0 failed"
