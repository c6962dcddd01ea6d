# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the commands that run the sanitizer build (scripts/zartelio.sh, scripts/soak.sh):
# without recovery, so the first finding ends the program, leaks checked at its end, and the
# leak suppressions of tests/lsan.supp.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
LSAN_OPTIONS=suppressions="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/lsan.supp":print_suppressions=0
export ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
