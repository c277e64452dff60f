#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Debian's own qtbase for 64-bit Windows with MinGW-w64, once, into a cache outside the
# checkout. The cache folder is named after the Qt version and a hash of every setting below, so a
# change of settings builds afresh and an unchanged one is reused. Prints the Qt prefix on stdout.
#   build-qt.sh            build once, then reuse
#   build-qt.sh --cached   only print the prefix of a finished build (fails when there is none)
#   build-qt.sh --describe print the Debian version of the qt6-base source, then the configure
#                          settings one per line (the Windows packages' Qt notice quotes them)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache_root=${ZIMBREL_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zimbrelpass}
jobs=$(nproc 2>/dev/null || echo 2)
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/-.*//; s/^[0-9]*://')

# The host's moc, rcc and uic build the Windows Qt, so the host Qt must be the same version.
settings=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF
    # The Windows platform plugin includes wintab.h, which Debian's source lacks.
    -DFEATURE_tabletevent=OFF
    # With OpenGL off, 6.4.2's Windows platform plugin does not compile; dynamic GL is harmless.
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_xml=OFF
    # The batches run on Qt Concurrent.
    -DFEATURE_concurrent=ON
)
key=$( { echo "$qt_version"; printf '%s\n' "${settings[@]}"; cat "$here/mingw-w64-x86_64.cmake"; } \
       | sha256sum | cut -c1-12)
prefix=$cache_root/qt-$qt_version-win64-$key

if [ "${1:-}" = --describe ]; then
    dpkg-query -W -f='${Version}\n' qt6-base-dev
    printf '%s\n' "${settings[@]}"
    exit
fi

# --cached: print the prefix if it is built, else fail; builds nothing.
if [ "${1:-}" = --cached ]; then
    [ -f "$prefix/.complete" ] && echo "$prefix"
    exit
fi

mkdir -p "$cache_root"
# One build at a time: a second caller waits for the first and then reuses its result.
exec 9>"$cache_root/.lock-$key"
if ! flock -n 9; then
    echo "Waiting for another build of Qt for Windows into $prefix to finish…" >&2
    flock 9
fi
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work=$cache_root/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
{
    echo "Building Qt $qt_version for Windows into $prefix (once; later runs reuse it)"
    cd "$work"
    # Debian's source, with Debian's patches applied.
    apt-get source --download-only "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)" \
        2>/dev/null || apt-get source --download-only qt6-base
    dpkg-source --no-check -x ./*.dsc src >/dev/null
    # Qt records the toolchain file's path: keep a copy beside the installed Qt.
    cp "$here/mingw-w64-x86_64.cmake" "$prefix/mingw-w64-x86_64.cmake"
    cmake -S src -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${settings[@]}"
    cmake --build build -j "$jobs"
    cmake --install build
} >&2
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
