#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: the three windows of the real program under Xvfb, light and dark, in each
# locale, saved as PNGs to look at. It fails when a window does not appear or has the wrong size.
# usage: screenshots_e2e.sh <zimbrelpass> <catalogue-dir> <output-dir> [themes] [locales]
#   themes: "light dark" by default; locales: "C en_US en_GB de_DE" by default.
#   ZIMBREL_SCALE=2 runs the program with QT_SCALE_FACTOR=2.
set -euo pipefail

program=$(realpath "$1")
catalogues=$(realpath "$2")
out=$3
themes=${4:-light dark}
locales=${5:-C en_US en_GB de_DE}
scale=${ZIMBREL_SCALE:-1}
mkdir -p "$out"
rm -f "$out"/*.png

# shellcheck source=SCRIPTDIR/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
xs_start_x "$out/xvfb.log"
xs_start_wm "$out/openbox.log"

# qt6ct with its own configuration: the dark scheme it ships, Fusion, and its default font.
xs_tempdir config
mkdir -p "$config/qt6ct"
cat >"$config/qt6ct/qt6ct.conf" <<'EOF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
EOF

launch() { # theme locale log
    local theme=$1 locale=$2 log=$3 dir lang
    xs_tempdir dir
    cp "$catalogues"/zimbrelpass_*.qm "$dir"/ 2>/dev/null || true
    lang=C.UTF-8
    [ "$locale" = C ] || lang=$locale.UTF-8
    local env=(env -u LANGUAGE -u LC_ALL -u QT_QPA_PLATFORMTHEME LANG="$lang" QT_QPA_PLATFORM=xcb
               QT_SCALE_FACTOR="$scale" XDG_CONFIG_HOME="$config")
    [ "$theme" = light ] || env+=(QT_QPA_PLATFORMTHEME=qt6ct)
    (cd "$dir" && exec "${env[@]}" "$program") >"$log" 2>&1 &
    xs_app_pid=$!
    xs_track_pid "$xs_app_pid"
}

shoot() { # window-id file: the window alone, cut from the whole screen
    local x y w h
    xs_painted "$1" || fail "the program ended"
    import -window root "$out/screen.png"
    read -r x y w h <<<"$(xs_geometry "$1")"
    convert "$out/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$2"
    echo "$2: ${w}x${h}"
}

other_window() { # main-id -> the id of another visible window of the program, polled
    local id
    for (( ; ; )); do
        id=$(xdotool search --onlyvisible --pid "$xs_app_pid" --name . 2>/dev/null \
            | grep -vx "$1" | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        xs_app_running || return 1
        sleep 0.05
    done
}

# The desktop gets the amber letter as the icon of every window of the program.
expect_icon() { # id what
    xprop -id "$1" -notype 32c _NET_WM_ICON 2>/dev/null | /usr/bin/python3 -c '
import re, sys
text = sys.stdin.read()
values = [int(v) for v in re.findall(r"\d+", text.split("=", 1)[1])] if "=" in text else []
w, h = (values[0], values[1]) if len(values) > 2 else (0, 0)
pixels = values[2:2 + w * h]
amber = sum(1 for p in pixels if abs(((p >> 16) & 255) - 240) < 24
            and abs(((p >> 8) & 255) - 180) < 24 and (p & 255) < 60)
sys.exit(0 if w and amber > w * h // 5 else 1)
' || fail "$2 does not carry the program's icon"
}

expect_size() { # id w h what
    local _x _y w h
    read -r _x _y w h <<<"$(xs_geometry "$1")"
    [ "$w" = $(($2 * scale)) ] && [ "$h" = $(($3 * scale)) ] || fail "$4 is ${w}x${h}"
}

for theme in $themes; do
    for locale in $locales; do
        tag=$theme-$locale
        launch "$theme" "$locale" "$out/$tag.log"
        main=$(xs_find_window --pid "$xs_app_pid") || fail "$tag: no main dialog"
        expect_size "$main" 380 280 "$tag: the main dialog"
        expect_icon "$main" "$tag: the main dialog"
        # A password, so that the result field and the copy button show their enabled look.
        xs_generate "$main" "$scale"
        shoot "$main" "$out/$tag-main.png"
        # Repeat chosen shows the date field and keyword enabled.
        xdotool mousemove --window "$main" $((20 * scale)) $((66 * scale)) click 1
        shoot "$main" "$out/$tag-main-repeat.png"

        num=alt+n # the count's accelerator: "&Num.", in German "&Anzahl"
        [ "$locale" != de_DE ] || num=alt+a
        xs_keys "$main" "$num" ctrl+a 5 alt+g
        list=$(other_window "$main") || fail "$tag: no list"
        expect_size "$list" 190 300 "$tag: the list"
        expect_icon "$list" "$tag: the list"
        shoot "$list" "$out/$tag-list.png"
        xs_keys "$list" Escape
        xs_window_gone "$list"

        xdotool mousemove --window "$main" $((362 * scale)) $((262 * scale)) click 1
        about=$(other_window "$main") || fail "$tag: no About window"
        expect_size "$about" 340 180 "$tag: the About dialog"
        expect_icon "$about" "$tag: the About dialog"
        shoot "$about" "$out/$tag-about.png"
        xs_keys "$about" Escape
        xs_window_gone "$about"

        kill "$xs_app_pid" 2>/dev/null || true
        wait "$xs_app_pid" 2>/dev/null || true
    done
done
rm -f "$out/screen.png"
echo "PASS"
