#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: one-command set-up for a fresh Debian 12 or Ubuntu machine.
#   tools/dev.sh run    install what is missing, build, start the program
#   tools/dev.sh test   install what is missing, build, run every test (also under ASan/UBSan),
#                       stress the batch and dialog tests, run the threaded code under TSan and
#                       compile the benchmarks
#   tools/dev.sh windows  install what is missing, cross-build the Windows programs, pack the zip
#                         and the installer, run the Windows tests under Wine
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZIMBREL_BUILD_DIR:-$here/build}
jobs=$(nproc 2>/dev/null || echo 2)

build_packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-tools-dev
                qt6-tools-dev-tools qt6-l10n-tools libgl-dev qt6-base-private-dev)
# fonts-liberation answers the forms' "Arial" with a font of the same metrics, fonts-wine gives
# their Tahoma.
run_packages=(fonts-dejavu-core fonts-liberation fonts-wine)
test_packages=(xvfb xauth xdotool xclip x11-utils openbox imagemagick python3
               binutils-mingw-w64-x86-64 desktop-file-utils appstream man-db dpkg-dev file
               clang-format copyq at-spi2-core python3-pyatspi dbus-x11 qt6ct clang
               libclang-rt-14-dev libtsan2 libbenchmark-dev
               weston wl-clipboard qt6-wayland)
# The licence check of the tree and Debian's policy check of the package.
test_packages+=(reuse lintian)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get that waits while another apt-get or dpkg holds the package locks, as on a fresh machine
# that updates itself. apt-get install waits by itself (DPkg::Lock::Timeout, with a message);
# apt-get update fails at once, so it is tried again.
apt_get() {
    local log tries=0
    log=$(mktemp)
    until as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=1800 "$@" \
        2>&1 | tee "$log"; do
        if ! grep -q 'Could not get lock' "$log" || [ "$tries" -ge 360 ]; then
            rm -f "$log"
            return 1
        fi
        [ "$tries" -gt 0 ] || echo "Waiting for another apt-get or dpkg to finish…"
        tries=$((tries + 1))
        sleep 5
    done
    rm -f "$log"
}

install_missing() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    apt_get update -q
    apt_get install -y -q --no-install-recommends "${missing[@]}"
}

configure_and_build() { # dir [cmake args...]
    local dir=$1
    shift
    cmake -S "$here" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
}

# The batch tests and the offscreen dialog tests must hold whatever the machine's speed, core
# count and load: again and again on every core, pinned to one core, and beside a busy loop on
# every core.
stress() { # build-dir
    local dir=$1 loops=() i rc=0
    local repeat=(ctest --test-dir "$dir" --output-on-failure -L 'batch|offscreen')
    echo "Stress: the batch and dialog tests 20 times on every core"
    "${repeat[@]}" --repeat until-fail:20 -j "$jobs"
    # The first core this process may use: not every machine lets it run on core 0.
    local core
    core=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
    echo "Stress: the same 20 times on one core ($core)"
    taskset -c "$core" "${repeat[@]}" --repeat until-fail:20
    echo "Stress: the dialog tests 3 times with every core kept busy"
    for ((i = 0; i < jobs; ++i)); do
        (while :; do :; done) &
        loops+=($!)
    done
    ctest --test-dir "$dir" --output-on-failure -L offscreen --repeat until-fail:3 -j "$jobs" \
        || rc=$?
    kill "${loops[@]}"
    wait "${loops[@]}" 2>/dev/null || true
    return "$rc"
}

# The threaded code, the core's batch and the dialog's batch path, under ThreadSanitizer. Qt
# itself is not built with it, so what happens inside Qt's own libraries is left out.
thread_sanitizer() {
    local dir=$build-tsan
    cmake -S "$here" -B "$dir" -G Ninja -DZIMBREL_TSAN=ON -DCMAKE_BUILD_TYPE=Debug \
        -DZIMBREL_BUILD_BENCH=OFF
    cmake --build "$dir" -j "$jobs" --target tst_batch tst_batchpath
    TSAN_OPTIONS="ignore_noninstrumented_modules=1 halt_on_error=1 suppressions=$here/tests/tsan.supp" \
        ctest --test-dir "$dir" --output-on-failure -L batch -j "$jobs"
}

# Windows ----------------------------------------------------------------------------------
# MinGW-w64 (posix threads, which Qt needs) cross-builds; Wine runs the tests, with wine32 for the
# 32-bit installer stub; nsis makes the installer; icoutils reads the program file's resources;
# Tahoma (fonts-wine) and Liberation Sans (for Arial) give the dialogs their Windows metrics.
windows_packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 wine32:i386
                  fonts-wine fonts-liberation nsis icoutils zip unzip xvfb xauth xdotool xclip
                  x11-utils openbox imagemagick python3)
# Only for building Qt from Debian's source, once, when the cache has none.
qt_source_packages=(dpkg-dev xz-utils perl)
windows_build=${ZIMBREL_WINDOWS_BUILD_DIR:-$here/build-windows}

# wine32 is an i386 package; the installer's stub is a 32-bit program.
add_i386_architecture() {
    dpkg --print-foreign-architectures | grep -qx i386 && return 0
    echo "Adding the i386 architecture (for wine32)"
    as_root dpkg --add-architecture i386
}

# apt-get source needs deb-src entries; add them for the suites the machine already uses.
add_source_entries() {
    grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ \
        && return 0
    echo "Adding deb-src entries (for Qt's source)"
    # The distribution's own archives only: third-party ones may serve no source.
    local stanzas
    for stanzas in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list.d/ubuntu.sources; do
        [ -f "$stanzas" ] || continue
        sed 's/^Types:.*\bdeb\b.*/Types: deb-src/' "$stanzas" \
            | as_root tee -a /etc/apt/sources.list.d/zimbrelpass-src.sources >/dev/null
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\(debian\.org\|ubuntu\.com\).*\)/deb-src \1/p' /etc/apt/sources.list \
            | as_root tee /etc/apt/sources.list.d/zimbrelpass-src.list >/dev/null
    fi
    apt_get update -q
}

windows() {
    add_i386_architecture
    install_missing "${build_packages[@]}" "${windows_packages[@]}"
    local qt
    if ! qt=$(bash "$here/tools/windows/build-qt.sh" --cached); then
        add_source_entries
        install_missing "${qt_source_packages[@]}"
        qt=$(bash "$here/tools/windows/build-qt.sh")
    fi
    # The Linux build's zimbrelpass-cli is the reference for the Windows program's passwords.
    configure_and_build "$build"
    configure_and_build "$windows_build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$here/tools/windows/mingw-w64-x86_64.cmake" \
        -DCMAKE_PREFIX_PATH="$qt" -DZIMBREL_BUILD_BENCH=OFF \
        -DZIMBREL_LINUX_CLI="$build/bin/zimbrelpass-cli"
    (cd "$windows_build" && cpack)
    ctest --test-dir "$windows_build" --output-on-failure -j "$jobs"
}
# ------------------------------------------------------------------------------------------

case ${1:-} in
run)
    install_missing "${build_packages[@]}" "${run_packages[@]}"
    configure_and_build "$build"
    # Start beside the compiled catalogue, where the program looks for its translation.
    cd "$build/bin"
    exec ./zimbrelpass
    ;;
test)
    install_missing "${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}"
    configure_and_build "$build"
    # Compiled so that they cannot rot, and first, so that a break shows at once; they run only
    # on demand (bench/run.sh).
    cmake --build "$build" -j "$jobs" --target benchmarks
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    stress "$build"
    configure_and_build "$build-sanitize" -DZIMBREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS=suppressions=$here/tools/lsan.supp \
        ctest --test-dir "$build-sanitize" --output-on-failure -j "$jobs"
    thread_sanitizer
    ;;
windows)
    windows
    ;;
*)
    echo "usage: $0 run|test|windows" >&2
    exit 2
    ;;
esac
