#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows pass under Wine, one command (as root or through sudo, as the other scripts):
# builds the zip and the installer (build.sh), cross-builds the test suites for Windows with
# warnings as errors into build-windows/tests, runs every suite under Wine on Qt's offscreen
# platform and on the windows platform inside Wine's virtual desktop on a private Xvfb, starts
# the program from the zip there and finds the table and its colours in a picture of the screen,
# and checks the installer (check-wine.sh). RapidCheck for the suites is built from either of two
# sources, as the mirror has them: both are checked (tests/windows/check_rapidcheck.sh). Prints a
# line per step; exits non-zero when any step failed.
set -euo pipefail

cd "$(dirname "$0")/../.."
packages=(wine wine64 xvfb x11-utils imagemagick fonts-liberation python3 unzip)
packages+=(librapidcheck-dev) # names the version of RapidCheck cross-built for tst_random_sessions
scripts/install-missing.sh "${packages[@]}"

summary=()
failed=0
started=$SECONDS
# step NAME COMMAND...: runs the command, notes how it went and how long it took. The command
# runs in this shell (so that what it exports stays), where -e does not reach into it: the
# step functions return on a failure themselves.
step() {
    local name=$1 begin=$SECONDS status=0
    shift
    echo "=== $name"
    "$@" || status=$?
    local took=$((SECONDS - begin))
    if [ "$status" -eq 0 ]; then
        summary+=("ok    $name (${took} s)")
    else
        summary+=("FAIL  $name (${took} s, status $status)")
        failed=1
    fi
    return 0
}
report() {
    echo "=== summary ($((SECONDS - started)) s in all)"
    printf '%s\n' "${summary[@]}"
}

work=$(mktemp -d /tmp/zartelio-wine-XXXXXX)
chmod 700 "$work"
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No Mono or Gecko: the prefix is made without asking to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=
program_pid=
finish() {
    # Only what this script started: its own prefix's wineserver (and with it every Windows
    # process of the prefix) and its own Xvfb, by their ids; a failure here skips nothing.
    set +e
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
    for pid in $program_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

build_windows() {
    scripts/windows/build.sh
}
step "build: program, zip and installer (scripts/windows/build.sh)" build_windows
if [ "$failed" -ne 0 ]; then
    report
    exit 1
fi

out=build-windows
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/build/CMakeCache.txt")
cache=${ZARTELIO_CACHE:-$HOME/.cache/zartelio}
qt=$(scripts/windows/build-qt.sh "$cache" 2>/dev/null | tail -n 1)
build_rapidcheck() {
    rapidcheck=$(scripts/windows/build-rapidcheck.sh "$cache" | tail -n 1)
}
step "build: RapidCheck for Windows, once (scripts/windows/build-rapidcheck.sh)" build_rapidcheck
tests=$out/tests
build_tests() {
    # The suites run through Wine: CTest starts each under wine-run.sh. A suite whose tool is
    # missing stops the build: the pass runs the suites it finds and would not miss one.
    cmake -S . -B "$tests" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/scripts/windows/mingw64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DZARTELIO_WERROR=ON -DZARTELIO_TESTS=ON -DZARTELIO_BENCH=OFF \
        -DZARTELIO_REQUIRE_TEST_TOOLS=ON -Drapidcheck_DIR="$rapidcheck" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/windows/wine-run.sh" >/dev/null || return
    cmake --build "$tests" --parallel
}
step "build: the test suites for Windows, warnings as errors ($tests)" build_tests
if [ "$failed" -ne 0 ]; then
    report
    exit 1
fi
mapfile -t suites < <(find "$tests" -maxdepth 1 -name 'tst_*.exe' -printf '%f\n' | sort)
echo "suites: ${suites[*]%.exe}"

# The DLLs the suites load: Qt's, GCC's and winpthreads. Only for the suites: the program from
# the zip and the installer's run without, so that a DLL missing there is not found here.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
suite_dlls="Z:$qt/bin;Z:$gcc_dir;Z:/usr/x86_64-w64-mingw32/lib"

# The test colours of the desktop theme: one hue of its own for each colour role that cells
# take (app/PeriodicTable.h, resolved through platform/SystemColours and Qt's Windows palette:
# ButtonFace -> Button -> COLOR_BTNFACE, HighlightText -> HighlightedText -> COLOR_HIGHLIGHTTEXT,
# AppWorkspace -> Dark -> COLOR_BTNSHADOW, ThreeDHighlight -> Light -> COLOR_BTNHIGHLIGHT), so that
# each role's cells can be told apart on the screen (Wine's own theme paints three of them white
# or near it); the title bars grey, so that no blue of theirs passes for a cell's.
declare -A theme=([Face]="230 120 120" [HlText]="150 130 240" [Workspace]="200 200 80"
    [Hl3D]="230 140 230" [Desktop]="60 60 60")
declare -A sysColour=([Face]=ButtonFace [HlText]=HilightText [Workspace]=ButtonShadow
    [Hl3D]=ButtonHilight [Desktop]=ButtonDkShadow)
desktop_size=1280x1024
prepare_prefix() {
    wineboot -i >/dev/null 2>&1 || return
    {
        echo REGEDIT4
        # Every window of the prefix inside a virtual desktop, where Wine gives hover, tooltips
        # and popups; each suite in one of its own, so that suites running side by side do not
        # take the activation from each other.
        printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\n"Desktop"="Default"\n'
        printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\n'
        printf '"%s"="%s"\n' Default "$desktop_size" zartelio "$desktop_size"
        for suite in "${suites[@]}"; do
            printf '"%s"="%s"\n' "${suite%.exe}" "$desktop_size"
        done
        for suite in "${suites[@]}"; do
            printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\Explorer]\n' "$suite"
            printf '"Desktop"="%s"\n' "${suite%.exe}"
        done
        # A fresh prefix has no Arial. A replacement (unlike FontSubstitutes, which GDI applies
        # only when it creates a font) lists Liberation Sans under Arial's name, so Qt's font
        # database finds the family the program asks for, as on Windows.
        printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n'
        printf '"Arial"="Liberation Sans"\n'
        printf '\n[HKEY_CURRENT_USER\\Control Panel\\Colors]\n'
        for role in "${!theme[@]}"; do
            printf '"%s"="%s"\n' "${sysColour[$role]}" "${theme[$role]}"
        done
        for caption in ActiveTitle GradientActiveTitle InactiveTitle GradientInactiveTitle; do
            printf '"%s"="128 128 128"\n' "$caption"
        done
    } >"$work/prefix.reg"
    wine regedit /S "Z:$work/prefix.reg" || return
    wine reg query 'HKCU\Software\Wine\Fonts\Replacements' /v Arial >/dev/null || return
    # The theme's colours are read when the prefix's wineserver starts: a new one for the rest.
    wineserver -k
    wineserver -w
    # Started here, with no suite's output for them to inherit: the wineserver (kept until the
    # end) and Wine's own processes. Started by the first suite instead, they would hold its
    # output open as long as they run, and CTest would wait for it until its time-out, long
    # after the suite had ended.
    wineserver -p </dev/null >/dev/null 2>&1 || return
    wine cmd /c exit </dev/null >/dev/null 2>&1 || return
}
step "Wine: a prefix of its own ($WINEPREFIX)" prepare_prefix

# The suites above took the RapidCheck that the mirror gave by default; the other source is what
# another machine's mirror gives. Both, each from the folder the script prints, in this prefix.
step "RapidCheck of both sources, found from the folder printed (check_rapidcheck.sh)" \
    tests/windows/check_rapidcheck.sh "$cache"

jobs=$(nproc)
# ctest_pass PLATFORM: every suite on that Qt platform plugin; the whole log beside the suites.
ctest_pass() {
    local platform=$1 status=0
    local log=$tests/wine-$platform.log
    WINEPATH=$suite_dlls ZARTELIO_WINE_PLATFORM=$platform ctest --test-dir "$tests" \
        --parallel "$jobs" --output-on-failure >"$log" 2>&1 || status=$?
    # A line per suite and each failure; Wine's notes on what it does not implement and Qt's
    # answers to them stay in the log.
    grep -a -E '^ *[0-9]+/[0-9]+ Test|^(FAIL!|XPASS|QFATAL)|failure location|tests passed' \
        "$log" || true
    [ "$status" -eq 0 ] || echo "the whole log: $log"
    return "$status"
}

# (a) headless. Qt's offscreen plugin on Windows reads its fonts from one folder: Liberation Sans
# in it stands for Arial there. No X display at all.
mkdir -p "$work/fonts"
ln -s /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf "$work/fonts/"
offscreen_pass() (
    unset DISPLAY
    export QT_QPA_FONTDIR="Z:$work/fonts"
    ctest_pass offscreen
)
step "tests under Wine on Qt's offscreen platform (${#suites[@]} suites)" offscreen_pass

# (b) the windows plugin inside Wine's virtual desktops on a private Xvfb.
# shellcheck source=../xvfb.sh
. scripts/xvfb.sh
windows_xvfb() {
    start_xvfb "$desktop_size" "$work"
}
step "Xvfb of its own" windows_xvfb
windows_pass() {
    [ -n "${DISPLAY:-}" ] || return 1
    ctest_pass windows
}
step "tests under Wine on the windows platform in virtual desktops (${#suites[@]} suites)" \
    windows_pass

# The table on the screen. A picture counts when each colour role's cells cover at least half
# their area (the cells of the table, in twips, at the 100 % the program starts at) in that
# role's hue, and the window's green covers at least 40 % of the screen.
green=$(sed -n 's/^const QColor Background(\([0-9]*\), *\([0-9]*\), *\([0-9]*\));.*/\1 \2 \3/p' \
    app/Form01.cpp)
cell_px=$(sed -n 's/.*NarrowCellWidth = \([0-9]*\), CellHeight = \([0-9]*\);.*/\1 \2/p' \
    app/PeriodicTable.h | awk '{ print int($1 * $2 / 225) }') # 15 twips a pixel at 96 dpi
declare -A cells=()
while read -r number role; do
    cells[$role]=$number
done < <(sed -nE 's/^ *\{[0-9]+, +"[^"]*", +"[^"]*", +(P|La|Ac)\(.*, *([A-Za-z0-9]+)\},?$/\2/p' \
    app/PeriodicTable.h | sort | uniq -c)
check_picture() {
    local picture=$1 expected=""
    for role in "${!cells[@]}"; do
        expected+="$role ${theme[$role]} $((cells[$role] * cell_px / 2));"
    done
    expected+="background $green $((${desktop_size%x*} * ${desktop_size#*x} * 2 / 5))"
    convert "$picture" -depth 8 "rgb:$work/picture.rgb" || return
    python3 - "$work/picture.rgb" "$expected" <<'PY'
import colorsys
import sys
from collections import Counter

data = open(sys.argv[1], "rb").read()
counts = Counter(data[i:i + 3] for i in range(0, len(data), 3))
# Fusion shades a button's face from its colour to lighter: the hue stays.
def hue_sat(rgb):
    h, _, s = colorsys.rgb_to_hls(*(c / 255 for c in rgb))
    return h, s
ok = True
for entry in sys.argv[2].split(";"):
    name, r, g, b, least = entry.split()
    want_h, want_s = hue_sat((int(r), int(g), int(b)))
    seen = 0
    for rgb, n in counts.items():
        h, s = hue_sat(rgb)
        if s >= want_s / 3 and min(abs(h - want_h), 1 - abs(h - want_h)) < 12 / 360:
            seen += n
    good = seen >= int(least)
    ok &= good
    print(f"  {'ok ' if good else 'too little'} {name} rgb({r},{g},{b}): {seen} px, at least {least}")
sys.exit(0 if ok else 1)
PY
}
program_window() {
    # The main window: a child of its virtual desktop's X window, titled in capitals.
    xwininfo -root -tree | grep -a '"zartelio.exe" "zartelio.exe"' | grep -a 'ΖΑΡΤΕΛΙΟ' |
        awk '{ print $1 }' | head -n 1
}
screenshot_check() {
    [ -n "${DISPLAY:-}" ] || return 1
    # The check itself first: a blank screen and the empty desktop must fail it.
    convert -size "$desktop_size" xc:black "$work/blank.png"
    import -window root "$work/empty.png"
    for picture in blank empty; do
        echo "the check on a picture of the $picture screen (must fail):"
        if check_picture "$work/$picture.png"; then
            echo "FAIL: the check passes a picture without the program" >&2
            return 1
        fi
    done
    unzip -q "$out/zartelio-$version-windows-x64.zip" -d "$work/unpacked" || return
    wine explorer "/desktop=zartelio,$desktop_size" \
        "Z:$work/unpacked/zartelio-$version/zartelio.exe" >"$work/program.log" 2>&1 &
    program_pid=$!
    local window="" viewable=""
    for _ in $(seq 600); do
        window=$(program_window)
        if [ -n "$window" ] && xwininfo -id "$window" | grep -q 'Map State: IsViewable'; then
            viewable=yes
            break
        fi
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$viewable" ]; then
        echo "FAIL: the main window was not mapped within a minute" >&2
        cat "$work/program.log" >&2
        return 1
    fi
    echo "main window $window mapped"
    # Mapped is not yet drawn: look again until the table shows, for a minute at most.
    for _ in $(seq 60); do
        import -window root "$work/program.png" || return
        if check_picture "$work/program.png" >"$work/check.txt"; then
            cat "$work/check.txt"
            wineserver -k
            wait "$program_pid" 2>/dev/null
            program_pid=
            return 0
        fi
        sleep 1
    done
    cat "$work/check.txt"
    cp "$work/program.png" "$out/wine-screenshot.png"
    echo "FAIL: no table with its colours on the screen (picture: $out/wine-screenshot.png)" >&2
    return 1
}
step "the program from the zip in a virtual desktop: the table and its colours on the screen" \
    screenshot_check

# In a prefix of its own, without this script's display.
step "installer and zip under Wine (scripts/windows/check-wine.sh)" \
    env -u DISPLAY -u WINEPREFIX scripts/windows/check-wine.sh

report
exit "$failed"
