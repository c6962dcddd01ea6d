#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Random real input into the installed program, as a restless class gives it, on X11 under a
# window manager (openbox) or on weston; not a test (it runs for a given time), but the tool that
# finds the next fault. See tests/README.md, "The soak".
#
#   soak.sh install PREFIX [BUILD]
#       builds the sanitizer build of the program (BUILD, default build-soak) and installs it
#       into PREFIX with cmake --install, with the compositor's guard beside it
#       (PREFIX/lib/zartelio-soak/weston-guard.so, tests/wayland/WestonGuard.cpp).
#   soak.sh run wayland|x11 PREFIX OUT SECONDS SEED
#       random input for SECONDS, from SEED; restarts the program whenever it ends.
#   soak.sh replay wayland|x11 PREFIX OUT EVENTS [TIMES]
#       plays a recorded run (one run's events-NNN.txt) back TIMES times (default 1).
#   soak.sh shrink wayland|x11 PREFIX OUT EVENTS [TRIES]
#       finds a short part of a failing run that still ends the program (delta debugging over
#       its events; a part fails when one of TRIES replays, default 2, fails).
#
# Everything runs in PID, mount and network namespaces of its own (its own X server, session
# bus, window manager or compositor, and /tmp), so nothing outside is touched and everything it
# started ends with it. OUT gets the events of every run with their times, the program's output
# of every run, and summary.txt. The sanitizer options are those of scripts/sanitizers.sh, with
# allocations' stacks unwound in full (see below).
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
usage() {
    sed -n '/^#   soak.sh/,/^#$/p' "$0" | sed 's/^#//' >&2
    exit 2
}
verb=${1:-}
[ -n "$verb" ] || usage
shift

if [ "$verb" = install ]; then
    [ $# -ge 1 ] || usage
    prefix=$1
    build=${2:-$top/build-soak}
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZARTELIO_WERROR=ON \
        -DZARTELIO_SANITIZE=ON -DZARTELIO_TESTS=OFF -DZARTELIO_BENCH=OFF
    cmake --build "$build" --parallel "${ZARTELIO_SOAK_JOBS:-8}"
    cmake --install "$build" --prefix "$prefix"
    # Without the sanitizers: it is preloaded into weston, which has none.
    mkdir -p "$prefix/lib/zartelio-soak"
    g++ -std=c++20 -O2 -shared -fPIC -Wall -Wextra -Werror -o "$prefix/lib/zartelio-soak/weston-guard.so" \
        "$top/tests/wayland/WestonGuard.cpp" -ldl
    exit 0
fi

case "$verb" in
run | replay | shrink) ;;
*) usage ;;
esac
[ $# -ge 4 ] || usage
tools=(Xvfb xdotool dbus-daemon python3)
[ "$1" = wayland ] && tools+=(weston)
[ "$1" = x11 ] && tools+=(openbox xprop)
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is not installed (scripts/zartelio.sh tools installs it)" >&2
        exit 1
    fi
done
mkdir -p "$3"
out=$(cd "$3" && pwd)

# shellcheck source=sanitizers.sh
. "$top/scripts/sanitizers.sh"
# Debian's Qt keeps no frame pointers, so the quick unwinding stops at Qt's first frame: a leak
# or an error inside Qt would name no caller, and the suppressions of Qt 6.4's clipboard leak
# could not match. The full one costs some 3.5 times the program's CPU time (120 s on weston:
# 9.4 s against 33.1 s), well inside what an event every tenth of a second leaves.
ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0
# The namespaces: the driver is their first process, /tmp is a memory of their own (X's and the
# bus's sockets), and the network one keeps even the abstract sockets to itself.
# shellcheck disable=SC2016 # the inner shell expands them
exec unshare --pid --fork --kill-child --mount --mount-proc --net bash -c '
    set -euo pipefail
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /tmp
    ip link set lo up 2>/dev/null || true
    exec /usr/bin/python3 "$0" "$@"
' "$top/scripts/soak.py" "$verb" "$1" "$2" "$out" "${@:4}"
