#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a newcomer and Debian's builders do on a fresh Debian base system, one system per call
# (scripts/debian.sh), each ending with the program's main window open:
#   run      the README's scripts/zartelio.sh run: installs what is missing, builds, starts the
#            program
#   test     then, in the same system, scripts/zartelio.sh test: it installs run's packages and
#            more, so after run it meets what it would meet on a fresh system
#   package  alone: apt-get build-dep ./ and dpkg-buildpackage -us -uc -b, with nothing but the
#            Build-Depends, as Debian's builders build; then the package installed through apt
#            with what it depends on, and started
# The program shows its window on an X server of this script's own outside the system, whose
# socket scripts/debian.sh binds into it; the window is looked for there, so nothing the system
# lacks is brought in to look. On a Wayland
# desktop the program needs Qt's wayland plugin: that it was installed is checked too.
#
# usage: fresh-system.sh SYSTEM...   one after the other; SYSTEM is RELEASE:CHECKS, RELEASE 12 or
#        13, CHECKS run, run,test or package (12:run 13:run,test 12:package)
set -euo pipefail

# The part that runs inside the system, from its copy of the tree.
if [ "${1:-}" = --inside ]; then
    shift
    # Only the program is shown there; the tests start X servers of their own.
    display=$DISPLAY
    unset DISPLAY
    wanted=/root/zartelio-window-wanted
    seen=/root/zartelio-window-seen
    # COMMAND...: started, then ended once the main window has been seen outside.
    shows_main_window() {
        rm -f "$seen"
        touch "$wanted"
        DISPLAY=$display "$@" &
        local pid=$!
        while [ ! -e "$seen" ] && kill -0 "$pid" 2>/dev/null; do
            sleep 1
        done
        rm -f "$wanted"
        if [ ! -e "$seen" ]; then
            local status=0
            wait "$pid" || status=$?
            echo "FAIL: $* ended with $status before its main window showed" >&2
            return 1
        fi
        kill "$pid"
        wait "$pid" || true
        echo "fresh: $*: the main window showed"
    }
    has_wayland_plugin() {
        if ! compgen -G '/usr/lib/*/qt6/plugins/platforms/libqwayland*.so' >/dev/null; then
            echo "FAIL: $1 left Qt's wayland plugin out" >&2
            return 1
        fi
        echo "fresh: $1 installed Qt's wayland plugin"
    }
    for check in "$@"; do
        echo "=== fresh: $check"
        case "$check" in
        run)
            shows_main_window scripts/zartelio.sh run
            has_wayland_plugin "scripts/zartelio.sh run"
            ;;
        test) scripts/zartelio.sh test ;;
        package)
            export DEBIAN_FRONTEND=noninteractive
            apt-get update
            # As Debian's builders: no recommended packages either.
            apt-get install -y --no-install-recommends dpkg-dev
            apt-get build-dep -y --no-install-recommends ./
            dpkg-buildpackage -us -uc -b
            deb=$(find .. -maxdepth 1 -name 'zartelio_*.deb' -print -quit)
            apt-get install -y --no-install-recommends "$(realpath "$deb")"
            has_wayland_plugin "the package's dependencies"
            shows_main_window zartelio
            ;;
        esac
    done
    exit 0
fi

usage() {
    echo "usage: $0 SYSTEM... (SYSTEM: 12:run, 12:run,test, 12:package, the same with 13)" >&2
    exit 2
}
[ $# -gt 0 ] || usage
for system in "$@"; do
    case "$system" in
    1[23]:run | 1[23]:run,test | 1[23]:package) ;;
    *) usage ;;
    esac
done

if [ "$(id -u)" -ne 0 ]; then
    # The systems' files are root's (scripts/debian.sh).
    exec sudo env ${ZARTELIO_CACHE+"ZARTELIO_CACHE=$ZARTELIO_CACHE"} bash "$0" "$@"
fi
cd "$(dirname "$0")/.."
scripts/install-missing.sh xvfb xdotool

# shellcheck source=xvfb.sh
. scripts/xvfb.sh
# On disk: a system and its build take some 3 GB.
work=$(mktemp -d "${TMPDIR:-/var/tmp}/zartelio-fresh-XXXXXX")
xvfb_pid=
inside=
finish() {
    set +e
    stop_processes system="$inside" Xvfb="$xvfb_pid"
    rm -rf --one-file-system "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

start_xvfb 1280x1024 "$work"
# One system after the other, each on its own; every one is tried.
results=()
failed=0
for system in "$@"; do
    release=${system%%:*}
    IFS=, read -r -a checks <<<"${system#*:}"
    root=$work/$release-${checks[0]}
    scripts/debian.sh "$release" --keep "$root" --display "${DISPLAY#:}" \
        env DISPLAY="$DISPLAY" scripts/fresh-system.sh --inside "${checks[@]}" &
    inside=$!
    wanted=$root/root/root/zartelio-window-wanted
    seen=$root/root/root/zartelio-window-seen
    # The main window is the program's first; its title names the program.
    while kill -0 "$inside" 2>/dev/null; do
        if [ -e "$wanted" ] && [ ! -e "$seen" ]; then
            for window in $(xdotool search --onlyvisible --classname '^zartelio$' 2>/dev/null); do
                if xdotool getwindowname "$window" 2>/dev/null | grep -q '^ΖΑΡΤΕΛΙΟ'; then
                    touch "$seen"
                fi
            done
        fi
        sleep 1
    done
    status=0
    wait "$inside" || status=$?
    inside=
    rm -rf --one-file-system "$root"
    results+=("Debian $release, ${checks[*]}: $([ "$status" -eq 0 ] && echo passed || echo "FAILED ($status)")")
    [ "$status" -eq 0 ] || failed=1
done
printf 'fresh-system: %s\n' "${results[@]}"
exit "$failed"
