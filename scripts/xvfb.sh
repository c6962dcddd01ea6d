# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that need an X server of their own (tests/wayland/desktop.sh,
# scripts/windows/test.sh).
#
#   start_xvfb WIDTHxHEIGHT FOLDER
#
# Starts an Xvfb on a display number of its own (other builds run one at the same time), its
# number written to FOLDER/display; sets xvfb_pid and exports DISPLAY. Returns 1 when it did not
# start.

# shellcheck source=processes.sh
. "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

start_xvfb() {
    local size=$1 folder=$2
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$folder/display" \
        >/dev/null 2>&1 &
    xvfb_pid=$!
    process_started Xvfb "$xvfb_pid" -s "$folder/display" || return 1
    DISPLAY=":$(head -n 1 "$folder/display")"
    export DISPLAY
}
