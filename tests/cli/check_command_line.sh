#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check_command_line.sh PROGRAM VERSION
# The real program on a text console: no display at all, so anything that tried to open a window
# would end in Qt's "could not connect to display" abort (status 134) instead of the answer.
set -uo pipefail
program=$1
version=$2
console=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
work=$(mktemp -d "${TMPDIR:-/tmp}/zartelio-cli-XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
# case NAME STATUS STDOUT_PATTERN STDERR_PATTERN -- ARGUMENTS...; an empty pattern: must be empty.
case_() {
    local name=$1 status=$2 out_pattern=$3 err_pattern=$4
    shift 5
    "${console[@]}" "$program" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    local problems=()
    [ "$got" -eq "$status" ] || problems+=("exit status $got, expected $status")
    for stream in out err; do
        local pattern=$out_pattern
        [ "$stream" = err ] && pattern=$err_pattern
        if [ -z "$pattern" ]; then
            [ -s "$work/$stream" ] && problems+=("std$stream not empty")
        elif ! grep -qE -- "$pattern" "$work/$stream"; then
            problems+=("std$stream does not match: $pattern")
        fi
    done
    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok   $name"
    else
        failures=$((failures + 1))
        echo "FAIL $name ($*): ${problems[*]}"
        sed 's/^/     stdout: /' "$work/out"
        sed 's/^/     stderr: /' "$work/err"
    fi
}

hint='Δοκιμάστε «zartelio --help»'
case_ "help" 0 '^Χρήση: zartelio ' '' -- --help
case_ "help, short" 0 '^  -h, --help ' '' -- -h
case_ "version" 0 "^zartelio \\(Ζαρτέλιο\\) ${version//./\\.}\$" '' -- --version
case_ "version, short" 0 "^zartelio \\(Ζαρτέλιο\\) " '' -- -v
case_ "unknown option" 2 '' "^zartelio: άγνωστη επιλογή «--frobnicate»\$" -- --frobnicate
case_ "unknown short option" 2 '' "^zartelio: άγνωστη επιλογή «-x»\$" -- -x
case_ "Qt's own option" 2 '' "άγνωστη επιλογή «-p»" -- -platform offscreen
case_ "stray argument" 2 '' "^zartelio: περιττό όρισμα «lesson»" -- lesson
case_ "zoom out of range" 2 '' "«401» της --zoom είναι εκτός ορίων" -- --zoom=401
case_ "zoom malformed" 2 '' "«1,5» της --zoom" -- --zoom=1,5
case_ "zoom empty" 2 '' "«» της --zoom" -- --zoom=
case_ "zoom without value" 2 '' "«--zoom» χρειάζεται τιμή" -- --zoom
case_ "error hint" 2 '' "^$hint" -- --zoom=99
if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi

# With a display (here offscreen), a sound command line starts the program, which stays up
# without a complaint of ours (Qt's own notes about the offscreen platform may come).
for arguments in "" "--zoom=400"; do
    # shellcheck disable=SC2086 # no arguments at all for the first run
    QT_QPA_PLATFORM=offscreen timeout 3 "$program" $arguments >"$work/out" 2>"$work/err"
    got=$?
    if [ "$got" -ne 124 ] || grep -q '^zartelio: ' "$work/err"; then
        echo "FAIL start with '${arguments}': status $got (124: still running after 3 s)"
        cat "$work/err"
        exit 1
    fi
    echo "ok   start with '${arguments}' keeps running"
done
