# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: a Wine prefix for running the Windows build. Source it from bash.
#   zw_prefix DIR   makes DIR a ready prefix (once; later calls reuse it) and exports WINEPREFIX
# shellcheck shell=bash

export WINEDEBUG=-all
# No Mono or Gecko download prompts while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

# A Windows path for a Unix one, through Wine's Z: drive, without starting Wine.
zw_winpath() { # unix-path
    local p
    p=$(readlink -f "$1")
    printf 'Z:%s' "${p//\//\\}"
}

zw_prefix() { # dir
    local dir=$1
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    export WINEPREFIX=$dir/prefix
    exec 8>"$dir/.lock"
    flock 8
    # A prefix made while wine32 was missing starts no program once it is there: make it afresh.
    if [ -f "$WINEPREFIX/.zimbrel-ready" ] \
        && [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
        rm -rf "$WINEPREFIX"
    fi
    if [ ! -f "$WINEPREFIX/.zimbrel-ready" ]; then
        rm -rf "$WINEPREFIX"
        wineboot --init >"$dir/wineboot.log" 2>&1
        zw_fonts
        wineserver --wait
        [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] \
            || { echo "wine-prefix: no 32-bit Windows in $WINEPREFIX (is wine32 installed?)" >&2
                 exec 8>&-; return 1; }
        touch "$WINEPREFIX/.zimbrel-ready"
    fi
    exec 8>&-
}

# The forms are drawn for Windows' Tahoma (dialog text) and Arial (About dialog). Give the prefix
# fonts of the same metrics: Wine's own Tahoma and Liberation Sans for Arial, installed into
# C:\windows\Fonts so that every program's font enumeration sees them under those names.
zw_fonts() {
    local fonts=$WINEPREFIX/drive_c/windows/Fonts f reg
    mkdir -p "$fonts"
    for f in /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf; do
        [ -f "$f" ] && cp "$f" "$fonts/"
    done
    for f in Regular Bold Italic BoldItalic; do
        f=/usr/share/fonts/truetype/liberation/LiberationSans-$f.ttf
        [ -f "$f" ] && cp "$f" "$fonts/"
    done
    reg=$(mktemp --suffix=.reg)
    cat >"$reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts]
"Tahoma (TrueType)"="tahoma.ttf"
"Tahoma Bold (TrueType)"="tahomabd.ttf"
"Liberation Sans (TrueType)"="LiberationSans-Regular.ttf"
"Liberation Sans Bold (TrueType)"="LiberationSans-Bold.ttf"
"Liberation Sans Italic (TrueType)"="LiberationSans-Italic.ttf"
"Liberation Sans Bold Italic (TrueType)"="LiberationSans-BoldItalic.ttf"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="Tahoma"
"MS Shell Dlg 2"="Tahoma"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
REG
    wine regedit /S "$reg" >/dev/null 2>&1
    rm -f "$reg"
}
