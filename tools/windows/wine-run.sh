#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program of the build under Wine, for CTest (CMAKE_CROSSCOMPILING_EMULATOR):
#   wine-run.sh PREFIX-DIR DLL-DIR... -- PROGRAM [ARGS...]
# or, as CMake passes it, with PROGRAM the first argument that ends in .exe.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/wineprefix.sh
source "$here/wineprefix.sh"

dir=$1
shift
path=()
while [ $# -gt 0 ] && [[ $1 != *.exe ]]; do
    path+=("$(zw_winpath "$1")")
    shift
done
[ $# -gt 0 ] || { echo "usage: wine-run.sh PREFIX-DIR DLL-DIR... PROGRAM.exe [ARGS...]" >&2; exit 2; }

zw_prefix "$dir"
# The Qt and MinGW DLLs of the build, found the way Windows finds DLLs: along PATH.
WINEPATH=$(IFS=';'; echo "${path[*]}")
export WINEPATH
# Wine keeps QT_* variables from Windows programs unless they come as WINEQT_*.
export QT_FORCE_STDERR_LOGGING=${QT_FORCE_STDERR_LOGGING:-1} # Qt Test logs to the debugger without
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-'C:\windows\Fonts'} # a console; offscreen's fonts
while IFS='=' read -r name _; do
    [[ $name == QT_* ]] && export "WINE$name=${!name}"
done < <(env)
exec wine "$@"
