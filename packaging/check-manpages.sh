#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-manpages.sh PROGRAM VERSION PAGE...
# Every page formats without a single groff or man warning (as lintian formats it), names
# VERSION in its title line and describes every long option that PROGRAM --help lists.
set -euo pipefail
program=$1
version=$2
shift 2

# --help answers without a display.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help)
mapfile -t options < <(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
if [ ${#options[@]} -lt 1 ]; then
    echo "FAIL: no long option in the output of $program --help" >&2
    exit 1
fi

failures=0
for page in "$@"; do
    before=$failures
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 \
        >/dev/null) || {
        echo "FAIL: $page: man failed" >&2
        failures=$((failures + 1))
    }
    if [ -n "$warnings" ]; then
        echo "FAIL: $page: formatting warnings:" >&2
        echo "$warnings" >&2
        failures=$((failures + 1))
    fi
    title=$(grep -m1 '^\.TH ' "$page")
    if [[ "$title" != *"\"zartelio $version\""* ]]; then
        echo "FAIL: $page: the title line names no version $version: $title" >&2
        failures=$((failures + 1))
    fi
    # The formatted text, as a reader sees it: roff writes each dash of an option as \-.
    # Overstrikes (bold, underline) taken out, so the text reads as on screen.
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null | sed 's/.\x08//g')
    for option in "${options[@]}"; do
        if ! grep -qF -- "$option" <<<"$text"; then
            echo "FAIL: $page does not describe $option" >&2
            failures=$((failures + 1))
        fi
    done
    [ "$failures" -eq "$before" ] && echo "$page: ${#options[@]} options described, no warning"
done
exit $((failures > 0))
