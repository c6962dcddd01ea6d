#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine as CTest's emulator for the Windows build of the tests
# (scripts/windows/test.sh sets it as CMAKE_CROSSCOMPILING_EMULATOR).
#
#   wine-run.sh PROGRAM.exe [ARGUMENT...]
#
# Wine keeps every QT_* variable from the Windows process and hands on WINEQT_* ones as QT_*
# (ntdll's special variables), so the QT_* settings a test names reach it under those names.
# ZARTELIO_WINE_PLATFORM, when set, is the Qt platform plugin of the whole pass: offscreen, or
# windows (inside Wine's virtual desktop, which the caller's prefix sets up). WINEPREFIX, DISPLAY
# and WINEPATH come from the caller. Exits with the program's status.
set -euo pipefail

for name in $(compgen -e); do
    case $name in
    QT_*) export "WINE$name=${!name}" ;;
    esac
done
if [ -n "${ZARTELIO_WINE_PLATFORM:-}" ]; then
    export WINEQT_QPA_PLATFORM=$ZARTELIO_WINE_PLATFORM
fi
# Without a console window of its own, as under Wine with its output in a pipe, Qt Test writes
# its log to the debugger instead of the standard output.
export WINEQT_FORCE_STDERR_LOGGING=1
exec wine "$@"
