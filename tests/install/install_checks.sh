#!/usr/bin/env bash
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: checks of the installed tree, its validators, the Debian package and the
# installed dialog. Usage: install_checks.sh CASE BUILD_DIR WORK_DIR SOURCE_DIR
set -euo pipefail

case_name=${1:?}
build=${2:?}
work=${3:?}
source=${4:?}
root=$work/root # DESTDIR of the installed tree; shared by the cases that need it
arch=$(dpkg --print-architecture)
# The one version, from project() in CMakeLists.txt.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }

# The maker, as the build states it once.
vendor=$(sed -n 's/^#define ZIMBREL_VENDOR "\(.*\)"$/\1/p' "$build/generated/zimbrelversion.h")
[ -n "$vendor" ] || { echo "no vendor in $build/generated/zimbrelversion.h" >&2; exit 1; }

# The catalogues the build compiles, one file name a line, from the one list in CMake.
mapfile -t catalogues <"$build/catalogues.txt"
[ ${#catalogues[@]} -gt 0 ] || { echo "no catalogues in $build/catalogues.txt" >&2; exit 1; }

# grep -q would leave early and break the writer's pipe, which pipefail counts as a failure.
has() {
    grep "$@" >/dev/null
}

# fail, and the private X server of the GUI case.
# shellcheck source=SCRIPTDIR/../e2e/xsession.sh
. "$source/tests/e2e/xsession.sh"

# Every file the install must place, relative to the prefix /usr.
expected_files() {
    local size
    printf '%s\n' bin/zimbrelpass bin/zimbrelpass-cli \
        share/applications/zimbrelpass.desktop \
        share/metainfo/example.quorvan.zimbrelpass.metainfo.xml \
        share/man/man1/zimbrelpass.1.gz share/man/man1/zimbrelpass-cli.1.gz \
        share/doc/zimbrelpass/copyright share/doc/zimbrelpass/changelog.gz
    printf 'share/zimbrelpass/translations/%s\n' "${catalogues[@]}"
    for size in 16 32 48 64 128 256; do
        echo "share/icons/hicolor/${size}x${size}/apps/zimbrelpass.png"
    done
}

check_same_lists() { # what expected actual
    if ! diff -u "$2" "$3" >&2; then
        fail "$1 differs from the expected list (- expected, + found)"
    fi
}

# Installs into a fresh DESTDIR and checks every file, so the other cases can trust the tree.
case_tree() {
    rm -rf "$root"
    mkdir -p "$root"
    DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 \
        || { cat "$work/install.log" >&2; fail "cmake --install"; }

    expected_files | sort >"$work/expected.txt"
    (cd "$root/usr" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/found.txt"
    check_same_lists "installed tree" "$work/expected.txt" "$work/found.txt"
    [ -z "$(find "$root" -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "files outside the prefix"

    local program
    for program in zimbrelpass zimbrelpass-cli; do
        local bin=$root/usr/bin/$program
        [ -x "$bin" ] || fail "$program is not executable"
        file -b "$bin" | has '^ELF' || fail "$program is no ELF program"
        ! readelf -d "$bin" | has -E 'R(UN)?PATH' || fail "$program carries a run path"
    done
    "$root/usr/bin/zimbrelpass-cli" --version | has -Fx "zimbrelpass-cli $version" || fail "CLI version"

    local size
    for size in 16 32 48 64 128 256; do
        file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/zimbrelpass.png" |
            has "^PNG image data, $size x $size," || fail "icon ${size}x${size} is no such PNG"
    done

    local catalogue
    for catalogue in "${catalogues[@]}"; do
        cmp "$build/bin/$catalogue" "$root/usr/share/zimbrelpass/translations/$catalogue" \
            || fail "installed $catalogue differs from the built one"
    done
    local page
    for page in zimbrelpass.1 zimbrelpass-cli.1; do
        gzip -dc "$root/usr/share/man/man1/$page.gz" | cmp - "$build/packaging/$page" \
            || fail "installed $page differs from its source"
    done

    # The menu entry must point at what was installed.
    local desktop=$root/usr/share/applications/zimbrelpass.desktop
    local exec_cmd
    exec_cmd=$(sed -n 's/^Exec=//p' "$desktop")
    [ -x "$root/usr/bin/${exec_cmd%% *}" ] || fail "Exec=$exec_cmd is not an installed program"
    grep -qx 'Icon=zimbrelpass' "$desktop" || fail "Icon is not the installed theme icon"
    grep -qx 'Categories=Utility;Security;' "$desktop" || fail "Categories"
    grep -q '^Name\[de\]=.' "$desktop" || fail "German name missing"
    grep -q '^Comment\[de\]=.' "$desktop" || fail "German comment missing"
    echo "installed tree is complete"
}

case_validators() {
    local desktop=$root/usr/share/applications/zimbrelpass.desktop
    local metainfo=$root/usr/share/metainfo/example.quorvan.zimbrelpass.metainfo.xml
    local out
    # Hints are advice only; errors and warnings fail, even where the exit code stays 0.
    out=$(desktop-file-validate "$desktop" 2>&1) || { echo "$out" >&2; fail "desktop-file-validate"; }
    echo "$out"
    ! echo "$out" | has -E '(error|warning):' || fail "desktop-file-validate complains"

    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
    # Pedantic too: nothing but the note that the "example" of our reverse-DNS id is no known
    # top-level domain (it is quorvan.example, a domain reserved for examples).
    out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || { echo "$out" >&2; fail "appstreamcli validate --pedantic"; }
    echo "$out"
    ! echo "$out" | grep -E '^[EWIP]: ' | has -v 'cid-maybe-not-rdns' || fail "appstreamcli validate --pedantic complains"
    has -Fx '  <project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "project_license"
    # The homepage is the one the About dialog links to.
    local homepage
    homepage=$(sed -n 's/.*&lt;a href=&quot;\(https\?:[^&]*\)&quot;.*/\1/p' "$source/src/dialogs/aboutdialog.ui")
    [ -n "$homepage" ] || fail "no web link in the About dialog's form"
    has -Fx "  <url type=\"homepage\">$homepage</url>" "$metainfo" || fail "homepage is not $homepage"
    # Every label quoted in a German text is a German text of the program, as its catalogue has it.
    local label
    while IFS= read -r label; do
        sed 's/&amp;//g' "$source/translations/zimbrelpass_de.ts" |
            has -F "<translation>$label</translation>" || fail "the metainfo names \"$label\", which the program does not show"
    done < <(grep -o '„[^“]*“' "$metainfo" | sed 's/^„//; s/“$//')
    # The tree check also ties the metainfo to the installed desktop entry and icons.
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
    has -F "<release version=\"$version\"" "$metainfo" || fail "release $version missing"
    has -Fx "  <developer_name>$vendor</developer_name>" "$metainfo" || fail "developer is not $vendor"
    grep -q '<launchable type="desktop-id">zimbrelpass.desktop</launchable>' "$metainfo" \
        || fail "metainfo does not launch the desktop entry"
    echo "validators pass"
}

case_man_pages() {
    local page out
    for page in zimbrelpass zimbrelpass-cli; do
        local file=$root/usr/share/man/man1/$page.1.gz
        out=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$work/$page.txt") \
            || fail "man -l $page exited with an error"
        [ -z "$out" ] || { echo "$out" >&2; fail "man -l $page warns"; }
        grep -q "^NAME" "$work/$page.txt" || fail "$page renders without a NAME section"
        grep -Eq "^ +$page - " "$work/$page.txt" || fail "$page: NAME line"
    done

    # Every long option the CLI offers must be documented.
    # man renders hyphens as U+2010 where it may break lines; fold them back first.
    sed 's/\xe2\x80\x90/-/g' "$work/zimbrelpass-cli.txt" >"$work/zimbrelpass-cli.folded.txt"
    local option missing=()
    for option in $("$root/usr/bin/zimbrelpass-cli" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
        grep -q -- "$option" "$work/zimbrelpass-cli.folded.txt" || missing+=("$option")
    done
    [ ${#missing[@]} -eq 0 ] || fail "zimbrelpass-cli.1 lacks ${missing[*]}"

    # The pages give the ranges the CLI's help states from the core's limits.
    local help lengths presets
    help=$("$root/usr/bin/zimbrelpass-cli" --help)
    lengths=$(sed -n 's/.*Password length, \(1 to [0-9]*\) .*/\1/p' <<<"$help")
    presets=$(sed -n 's/.*--quality <\(0\.\.[0-9]*\)>.*/\1/p' <<<"$help")
    if [ -z "$lengths" ] || [ -z "$presets" ]; then
        fail "no length or preset range in the CLI's help"
    fi
    for page in zimbrelpass zimbrelpass-cli; do
        has -F "$lengths" "$work/$page.txt" || fail "$page.1 lacks the length range $lengths"
    done
    has -F -- "--quality $presets" "$work/zimbrelpass-cli.folded.txt" \
        || fail "zimbrelpass-cli.1 lacks --quality $presets"
    echo "manual pages render cleanly"
}

# Starts the installed dialog as a menu launch would: a clean environment, the given locale and
# working directory. Sets gui_pid and gui_window: the window found by its title when a pattern is
# given, else the program's one visible window.
start_gui() { # locale workdir [title-regex]
    local keep=()
    local var
    for var in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
        [ -n "${!var:-}" ] && keep+=("$var=${!var}")
    done
    [ -d "$work/runtime" ] || mkdir -m 0700 "$work/runtime"
    (cd "$2" && exec env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
        DISPLAY="$DISPLAY" \
        XAUTHORITY="${XAUTHORITY:-}" QT_QPA_PLATFORM=xcb LANG="$1" "${keep[@]}" \
        "$root/usr/bin/zimbrelpass") >>"$work/gui.log" 2>&1 &
    gui_pid=$!
    xs_app_pid=$gui_pid # the waits give up once it has ended
    local query=(--pid "$gui_pid")
    [ $# -lt 3 ] || query=(--name "$3")
    gui_window=$(xs_find_window "${query[@]}") \
        || { stop_gui; cat "$work/gui.log" >&2; fail "no window (${query[*]}) appeared"; }
}

stop_gui() {
    kill "$gui_pid" 2>/dev/null || true
    wait "$gui_pid" 2>/dev/null || true
}

# A window shot once painting has settled.
shoot() { # window file
    xs_painted "$1" || { cat "$work/gui.log" >&2; fail "the dialog ended before it was painted"; }
    import -window "$1" "$2"
}

# The title an installed catalogue gives the main dialog (the source title if it has none),
# read back from the compiled file in lconvert's regular layout.
catalogue_title() { # catalogue file name
    "$LCONVERT" -i "$root/usr/share/zimbrelpass/translations/$1" -o "$work/installed.ts"
    awk '
        function text(line, tag) {
            sub(".*<" tag ">", "", line)
            sub("</" tag ">.*", "", line)
            gsub(/&lt;/, "<", line); gsub(/&gt;/, ">", line); gsub(/&quot;/, "\"", line)
            gsub(/&apos;/, "\047", line); gsub(/&amp;/, "\\&", line)
            return line
        }
        /<name>/ { context = text($0, "name") }
        /<source>/ { source = text($0, "source") }
        /<translation>/ && context == "ZimbrelPassDialog" && source == " Zimbrel Passwords" {
            title = text($0, "translation")
        }
        END { print (title == "" ? " Zimbrel Passwords" : title) }' "$work/installed.ts"
}

# On our own Xvfb: from HOME, each installed catalogue is used under its language; with German, a
# catalogue in the working directory wins over the installed one.
case_gui() {
    xs_start_x "$work/xvfb.log"
    rm -rf "${work:?}/home" "$work/catalogue" "$work/gui.log"
    mkdir -p "$work/home" "$work/catalogue"

    # A menu launch: working directory HOME, which holds no catalogue. The language alone
    # (LANG=fr.UTF-8) names the locale Qt reads, with the country it most likely means.
    local catalogue language title shown
    for catalogue in "${catalogues[@]}"; do
        language=${catalogue#zimbrelpass_}
        language=${language%.qm}
        title=$(catalogue_title "$catalogue")
        start_gui "$language.UTF-8" "$work/home"
        shown=$(xdotool getwindowname "$gui_window")
        shoot "$gui_window" "$work/gui-$language.png"
        stop_gui
        [ "$shown" = "$title" ] || fail "$language title expected: '$title', shown: '$shown'"
        echo "installed dialog under LANG=$language.UTF-8 is titled '$shown'"
    done

    # Another catalogue in the working directory: it translates the title only, so every other
    # text stays in English.
    cat >"$work/catalogue/test.ts" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ZimbrelPassDialog</name>
    <message>
        <source> Zimbrel Passwords</source>
        <translation> Zimbrel TEST</translation>
    </message>
</context>
</TS>
EOF
    "$LRELEASE" -silent "$work/catalogue/test.ts" -qm "$work/catalogue/zimbrelpass_de.qm"
    start_gui de_DE.UTF-8 "$work/catalogue" '^ Zimbrel TEST$'
    [ "$(xdotool search --onlyvisible --pid "$gui_pid")" = "$gui_window" ] \
        || fail "the window titled ' Zimbrel TEST' is not the one just started"
    shoot "$gui_window" "$work/gui-workdir-catalogue.png"
    stop_gui

    # Same locale, same date format: only the installed catalogue's texts tell the shots apart.
    local differing
    differing=$(compare -metric AE "$work/gui-de.png" "$work/gui-workdir-catalogue.png" null: 2>&1 || true)
    [ "$differing" != 0 ] || fail "the dialog from HOME shows the same texts as an English one"
    echo "installed dialog shows German ($differing pixels differ from English); shots in $work"
}

case_deb() {
    local out=$work/deb
    rm -rf "$out"
    mkdir -p "$out"
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
        || { cat "$out/cpack.log" >&2; fail "cpack -G DEB"; }
    local deb=$out/zimbrelpass_${version}_$arch.deb
    [ -f "$deb" ] || { ls "$out" >&2; fail "no zimbrelpass_${version}_$arch.deb"; }

    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = zimbrelpass ] || fail "Package"
    [ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
    [ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
    [ "$(field Section)" = utils ] || fail "Section: $(field Section)"
    field Maintainer | has -E '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "Maintainer: $(field Maintainer)"
    [ "$(field Maintainer | sed 's/ <.*//')" = "$vendor" ] || fail "Maintainer is not $vendor"
    local depends
    depends=$(field Depends)
    echo "Depends: $depends"
    local dep
    for dep in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
        echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | has -xF "$dep" || fail "Depends lacks $dep"
    done
    [ "$(field Recommends)" = "fonts-wine, fonts-liberation, qt6-wayland" ] || fail "Recommends: $(field Recommends)"
    dpkg-deb -f "$deb" Description | sed -n 1p | has 'password generator' || fail "Description"
    [ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3 ] || fail "no extended description"

    # Files and their modes: programs 0755, data 0644, all owned by root.
    dpkg-deb -c "$deb" >"$out/contents.txt"
    awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' "$out/contents.txt" | sort >"$out/files.txt"
    expected_files | sort >"$out/expected.txt"
    check_same_lists "package contents" "$out/expected.txt" "$out/files.txt"
    awk '$1 !~ /^d/ && $2 != "root/root" { print; bad = 1 } END { exit bad }' "$out/contents.txt" \
        || fail "files not owned by root"
    awk '$1 !~ /^d/ { want = ($6 ~ /^\.\/usr\/bin\//) ? "-rwxr-xr-x" : "-rw-r--r--";
                      if ($1 != want) { print; bad = 1 } } END { exit bad }' "$out/contents.txt" \
        || fail "file modes"

    # The package ships stripped programs, not the build's debug information.
    dpkg-deb -x "$deb" "$out/x"
    local program
    for program in zimbrelpass zimbrelpass-cli; do
        file -b "$out/x/usr/bin/$program" | has ', stripped' || fail "$program is not stripped"
    done

    # Debian's policy, as lintian reads it: no error and no warning (its remaining
    # informational tags are explained in the README).
    command -v lintian >/dev/null || fail "lintian is not installed"
    lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$out/lintian.txt" 2>&1 \
        || { cat "$out/lintian.txt" >&2; fail "lintian reports errors or warnings"; }
    cat "$out/lintian.txt"
    # The changelog's latest entry is this release, and the copyright file is machine-readable.
    local doc=$out/x/usr/share/doc/zimbrelpass
    [ "$(gzip -dc "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version" ] \
        || fail "the changelog's latest entry is not $version"
    sed -n 1p "$doc/copyright" |
        has -Fx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        || fail "copyright is not in the machine-readable format"
    echo "package $(basename "$deb") is right"
}

"case_$case_name"
