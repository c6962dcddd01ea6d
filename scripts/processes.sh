# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that start processes of their own and end them (scripts/xvfb.sh,
# tests/wayland/desktop.sh).
#
#   process_started NAME PID TEST...
#
# Waits until the process has made its mark, which the arguments of test(1) look for (a file it
# writes, a socket it makes), for 30 s at most and no longer than it runs. Returns 1, saying on
# stderr that NAME did not start, when the mark is not there.
process_started() {
    local name=$1 pid=$2
    shift 2
    for _ in $(seq 300); do
        test "$@" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    test "$@" && return 0
    echo "FAIL: $name did not start" >&2
    return 1
}

#   stop_processes NAME=PID...
#
# Ends each of the calling shell's children by its id: TERM, then KILL if it has not ended within
# 30 s, saying so on stderr, so that a process that hangs on its way out does not hold the run
# until CTest's time-out. Reaps each.
stop_processes() {
    local entry name pid
    for entry in "$@"; do
        name=${entry%%=*}
        pid=${entry#*=}
        [ -n "$pid" ] || continue
        if kill "$pid" 2>/dev/null; then
            for _ in $(seq 300); do
                process_ended "$pid" && break
                sleep 0.1
            done
            if ! process_ended "$pid"; then
                echo "$name (pid $pid) did not end within 30 s of TERM: killed" >&2
                kill -KILL "$pid" 2>/dev/null
            fi
        fi
        wait "$pid" 2>/dev/null
    done
}

# Whether the process is gone or only waits to be reaped (a minimal system has no ps).
process_ended() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    [ "$(echo "${stat##*) }" | cut -d' ' -f1)" = Z ]
}
