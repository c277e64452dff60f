#!/usr/bin/env bash
# Zimbrel Passwords: builds the Debian package, installs it with apt, starts the program from its
# menu entry under Xvfb as a desktop would, and removes the package again.
#   packaging/ci-install-check.sh [BUILD_DIR]    (a configured and built tree; default: build)
# Needs root or sudo. A zimbrelpass package installed before is replaced and then removed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-${ZIMBREL_BUILD_DIR:-$here/build}}" && pwd)
arch=$(dpkg --print-architecture)
deb=zimbrelpass_1.1.2_$arch.deb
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
trap remove_package EXIT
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

launch() { # locale
    # shellcheck disable=SC2016 # the inner script expands its own variables
    LAUNCH_EXEC=$exec_line LAUNCH_LANG=$1 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
        cd "$HOME"
        env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$LAUNCH_LANG" QT_QPA_PLATFORM=xcb \
            $LAUNCH_EXEC >/tmp/zimbrelpass-launch.$$.log 2>&1 &
        pid=$!
        if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name "^ Zimbrel " | head -1) \
                || [ -z "$window" ]; then
            cat /tmp/zimbrelpass-launch.$$.log >&2
            kill "$pid" 2>/dev/null
            rm -f /tmp/zimbrelpass-launch.$$.log
            exit 1
        fi
        echo "window $window titled \"$(xdotool getwindowname "$window")\""
        kill "$pid"
        wait "$pid" 2>/dev/null
        rm -f /tmp/zimbrelpass-launch.$$.log
        exit 0'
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
