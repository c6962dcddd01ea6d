#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves screenshots of the main window, each exercise window after one answer and the help
# window into docs/screenshots/, at the scale factors 1, 1.25, 1.5 and 2 (the larger ones under
# docs/screenshots/scale-<factor>/). The program runs under Xvfb with Openbox, which maximises the
# main window as a desktop would, and is driven with the keyboard through xdotool. Then, on a
# 1920 x 1080 screen, the main window maximised with the mouse resting on the last element, and
# in full screen after F11, zoomed to fill the screen.
#
#   scripts/screenshots.sh              builds build-release if needed, as scripts/zartelio.sh does
#   ZARTELIO_BUILD=dir scripts/screenshots.sh    uses another build folder
set -euo pipefail

cd "$(dirname "$0")/.."

packages=(cmake g++ ninja-build qt6-base-dev fonts-liberation xvfb xdotool imagemagick openbox)
scripts/install-missing.sh "${packages[@]}"

build=${ZARTELIO_BUILD:-build-release}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target zartelio
program=$(realpath "$build/app/zartelio")
out=docs/screenshots

work=$(mktemp -d)
xvfb='' wm='' app=''
stop() {
    local pid
    for pid in $app $wm $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    xvfb='' wm='' app=''
}
trap 'stop; rm -rf "$work"' EXIT

# Waits for a visible window whose title matches the pattern and prints its id.
window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1) || true
    if [ -z "$id" ]; then
        echo "$0: no window titled /$1/ appeared" >&2
        return 1
    fi
    echo "$id"
}
main_title='^ΖΑΡΤΕΛΙΟ '
exercise_title='^ΟΝΟΜΑΣΙΑ  ΣΤΟΙΧΕΙΩΝ '
notice_title='^Ζαρτέλιο$'
help_title='^Πληροφορίες για το πρόγραμμα  \('

pause() { sleep "${1:-0.4}"; }
keys() {
    xdotool key --delay 80 "$@"
    pause
}
typed() {
    xdotool type --delay 80 "$1"
    pause
}
# Opens exercise entry n (0..3) of the chooser, where the main window puts the focus at start.
open_exercise() {
    local n
    for ((n = 0; n <= $1; ++n)); do keys Down; done
    keys Tab space
}
dismiss_notice() {
    window "$notice_title" >/dev/null
    keys Return
}
# The window with its title bar, as a pupil sees it.
capture() {
    pause 0.6
    import -frame -window "$1" "$2"
}

main_window() {
    local main
    main=$(window "$main_title")
    # Resting on Fe shows its Greek name; the cell's centre, below the menu bar.
    xdotool mousemove --window "$main" "$(calc 256)" "$(calc 200)"
    pause 1.6
    import -window root "$1"
}
lesson_multiple_choice() {
    open_exercise 0
    window "$exercise_title" >/dev/null
    # Question 1 right ("H", the second option), then a wrong press on question 2 with "H"
    # still ticked, once the feedback of the first has gone.
    keys Down space Tab space
    pause 1.5
    keys space
    capture "$(window "$exercise_title")" "$1"
}
lesson_writing() {
    open_exercise 1
    dismiss_notice
    window "$exercise_title" >/dev/null
    # The focus starts on the check button: into the text box, answer, back, press.
    keys Tab
    typed H
    keys shift+Tab space
    pause 1.5
    typed Hx
    keys shift+Tab space
    capture "$(window "$exercise_title")" "$1"
}
test_multiple_choice() {
    open_exercise 2
    window "$exercise_title" >/dev/null
    # Back from the first option to "Έναρξη"; the drawn question is random, so the ticked
    # first option may be right (the next question follows) or wrong.
    keys shift+Tab space
    keys space Tab space
    pause 1.5
    capture "$(window "$exercise_title")" "$1"
}
test_writing() {
    open_exercise 3
    window "$exercise_title" >/dev/null
    dismiss_notice
    # "Έναρξη" has the focus; the text box takes it once the button hides. No symbol is "Xx".
    keys space
    typed Xx
    keys Tab space
    capture "$(window "$exercise_title")" "$1"
}
help_window() {
    local main
    main=$(window "$main_title")
    # Menus have no access keys: open "Αρχείο" with the mouse, then the keyboard does the rest.
    xdotool mousemove --window "$main" "$(calc 20)" "$(calc 10)" click 1
    pause
    keys Right Return
    capture "$(window "$help_title")" "$1"
}

# On the classroom's 1920 x 1080 screen: the whole table at 100 %, resting on Og, the last cell.
wide_table() {
    local main
    main=$(window "$main_title")
    xdotool mousemove --window "$main" 576 322
    pause 1.6
    import -window root "$1"
}
# F11: full screen, the layout zoomed as large as the screen holds it.
wide_full_screen() {
    window "$main_title" >/dev/null
    keys F11
    pause 1.5
    import -window root "$1"
}

# Logical pixels to screen pixels at the current scale.
calc() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }

shots=(main_window lesson_multiple_choice lesson_writing test_multiple_choice test_writing
    help_window)
for scale in 1 1.25 1.5 2 wide; do
    dir=$out
    [ "$scale" = 1 ] || dir=$out/scale-$scale
    # 800 x 600 logical pixels holds every window of the program with its frame.
    width=$(calc 800) height=$(calc 600)
    if [ "$scale" = wide ]; then
        scale=1 dir=$out width=1920 height=1080 shots=(wide_table wide_full_screen)
    fi
    mkdir -p "$dir"
    for shot in "${shots[@]}"; do
        rm -f "$work/display"
        Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -dpi 96 -nolisten tcp \
            3>"$work/display" 2>"$work/xvfb.log" &
        xvfb=$!
        for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
        display=$(cat "$work/display")
        export DISPLAY=:$display
        openbox >"$work/openbox.log" 2>&1 &
        wm=$!
        sleep 0.5
        QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$program" >"$work/zartelio.log" 2>&1 &
        app=$!
        window "$main_title" >/dev/null
        pause 0.8
        file=$dir/${shot//_/-}.png
        [ "$width" = 1920 ] && file=$dir/${shot//_/-}-1920x1080.png
        "$shot" "$file"
        echo "$file"
        stop
    done
done
