#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one command on a display of its own, with a session bus of its own.
#
#   desktop.sh wayland COMMAND [ARGUMENT...]
#       as a Wayland client of a weston of its own: weston's x11 backend inside a private Xvfb,
#       so the compositor has a seat (keyboard and pointer), as a desktop has. The command gets
#       QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY and a private XDG_RUNTIME_DIR; DISPLAY stays
#       set to the Xvfb that shows weston's output, for tools that look at or type into it.
#       With ZARTELIO_WESTON_GUARD naming tests/wayland/WestonGuard.cpp's library, weston runs
#       with it preloaded, and the events it dropped are reported at the end.
#   desktop.sh x11 COMMAND [ARGUMENT...]
#       as an X11 client of a private Xvfb without a window manager (QT_QPA_PLATFORM=xcb).
#
# The X pointer is parked in a corner outside weston's output (or in the X screen's corner), so
# that no pointer rests on a window unless the command puts it there. Exits with the command's
# status; 1 when a tool is missing or Xvfb or weston cannot be started.
set -euo pipefail

mode=${1:-}
if [ $# -lt 2 ] || { [ "$mode" != wayland ] && [ "$mode" != x11 ]; }; then
    echo "usage: $0 wayland|x11 COMMAND [ARGUMENT...]" >&2
    exit 2
fi
shift
tools=(Xvfb xdotool dbus-daemon)
[ "$mode" = wayland ] && tools+=(weston)
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is not installed" >&2
        exit 1
    fi
done

# shellcheck source=../../scripts/processes.sh
. "$(dirname "$0")/../../scripts/processes.sh"
work=$(mktemp -d /tmp/zartelio-weston-XXXXXX)
chmod 700 "$work"
xvfb_pid=
weston_pid=
bus_pid=
finish() {
    # Only what this script started, by its id; a failure here must not skip the rest.
    set +e
    stop_processes weston="$weston_pid" dbus-daemon="$bus_pid" Xvfb="$xvfb_pid"
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

# Wider than weston's output, so the parked pointer is outside it.
# shellcheck source=../../scripts/xvfb.sh
. "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb 1600x1024 "$work" || exit 1
export XDG_RUNTIME_DIR="$work"
xdotool mousemove 1599 1023

# The session bus, started with no output to hand on: the services it starts for the command
# (the accessibility bus) would inherit the command's output, and one that outlived the command
# would keep CTest waiting for it until the time-out.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" </dev/null \
    >/dev/null 2>&1 &
bus_pid=$!
process_started dbus-daemon "$bus_pid" -s "$work/bus" || exit 1
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

if [ "$mode" = x11 ]; then
    status=0
    QT_QPA_PLATFORM=xcb "$@" || status=$?
    exit "$status"
fi

# No animations, so a window is at its place as soon as it is mapped; no screen fading or
# locking while a long test runs; no on-screen keyboard.
cat >"$work/weston.ini" <<INI
[core]
idle-time=0
[shell]
animation=none
close-animation=none
startup-animation=none
focus-animation=none
locking=false
panel-position=none
background-color=0xff203040
[input-method]
path=/bin/true
INI

socket="zartelio-weston-$$"
guard=()
if [ -n "${ZARTELIO_WESTON_GUARD:-}" ]; then
    if [ ! -f "$ZARTELIO_WESTON_GUARD" ]; then
        echo "FAIL: ZARTELIO_WESTON_GUARD: no $ZARTELIO_WESTON_GUARD" >&2
        exit 1
    fi
    guard=(env "LD_PRELOAD=$ZARTELIO_WESTON_GUARD" "ZARTELIO_WESTON_DROPS=$work/drops")
fi
"${guard[@]}" weston --backend=x11-backend.so --use-pixman --width=1280 --height=1024 --socket="$socket" \
    --config="$work/weston.ini" --log="$work/weston.log" >/dev/null 2>&1 &
weston_pid=$!
if ! process_started weston "$weston_pid" -S "$XDG_RUNTIME_DIR/$socket"; then
    cat "$work/weston.log" >&2 || true
    exit 1
fi

# The keyboard reaches weston only while its output window has the X input focus; with no
# window manager in the Xvfb that has to be given.
output=$(timeout 30 xdotool search --sync --class "Weston Compositor" | head -n1)
xdotool windowfocus --sync "$output"

status=0
WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@" || status=$?
# Where a run that hangs hangs: before this line, in the command or its bus; after it, here.
echo "desktop.sh: the command ended with status $status" >&2
if [ -s "$work/drops" ]; then
    echo "desktop.sh: weston sent $(wc -l <"$work/drops") event(s) to windows already closed;" \
        "dropped by the guard (a bug of weston's, see tests/wayland/WestonGuard.cpp)" >&2
fi
if ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "FAIL: weston ended during the run" >&2
    status=1
fi
exit "$status"
