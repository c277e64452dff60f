#!/usr/bin/env bash
# Zimbrel Passwords: one-command set-up for a fresh Debian 12 or Ubuntu machine.
#   tools/dev.sh run    install what is missing, build, start the program
#   tools/dev.sh test   install what is missing, build, run every test (also under ASan/UBSan)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZIMBREL_BUILD_DIR:-$here/build}
jobs=$(nproc 2>/dev/null || echo 2)

build_packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-tools-dev
                qt6-tools-dev-tools qt6-l10n-tools libgl-dev)
# fonts-liberation answers the forms' "Arial" with a font of the same metrics, fonts-wine gives
# their Tahoma.
run_packages=(fonts-dejavu-core fonts-liberation fonts-wine)
test_packages=(xvfb xauth xdotool xclip x11-utils openbox imagemagick python3
               binutils-mingw-w64-x86-64 desktop-file-utils appstream man-db dpkg-dev file
               clang-format copyq at-spi2-core python3-pyatspi dbus-x11 qt6ct)

install_missing() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "${missing[@]}"
}

configure_and_build() { # dir [cmake args...]
    local dir=$1
    shift
    cmake -S "$here" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
}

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
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    configure_and_build "$build-sanitize" -DZIMBREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS=suppressions=$here/tools/lsan.supp \
        ctest --test-dir "$build-sanitize" --output-on-failure -j "$jobs"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
