#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check_rapidcheck.sh CACHE_DIR
# Both sources of scripts/windows/build-rapidcheck.sh, whichever the mirror would give by
# default: each built (once, into CACHE_DIR) and found from the folder the script prints, as the
# Windows pass finds it for tst_random_sessions. For each, the program in rapidcheck/ is
# configured with the mingw toolchain and -Drapidcheck_DIR from that folder, linked, and run
# under Wine, where it must tell a property that holds from one that does not. In the Wine
# prefix of $WINEPREFIX when set (the Windows pass's), else in one of its own. Needs no network
# but the Debian mirror. A mirror that lacks the files of the build machine's own rapidcheck
# source leaves that source unchecked, said so on the output: it cannot be built there, and the
# pass takes the fallback, which is checked.
set -uo pipefail

[ $# -eq 1 ] || {
    echo "usage: $0 CACHE_DIR" >&2
    exit 2
}
cache=$1
cd "$(dirname "$0")/../.." || exit
top=$PWD
packages=(cmake ninja-build g++-mingw-w64-x86-64-posix) # the library and the program
packages+=(dpkg-dev xz-utils librapidcheck-dev)           # the sources; the mirror's version
packages+=(wine wine64)                                   # the program's run
scripts/install-missing.sh "${packages[@]}" || exit

work=$(mktemp -d "${TMPDIR:-/tmp}/zartelio-rapidcheck-XXXXXX")
own_prefix=
finish() {
    [ -z "$own_prefix" ] || WINEPREFIX=$own_prefix wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

# The program writes nothing to a window: no display for Wine either.
unset DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -z "${WINEPREFIX:-}" ]; then
    own_prefix=$work/prefix
    export WINEPREFIX=$own_prefix
    if ! wineboot -i >"$work/wineboot.log" 2>&1; then
        echo "FAIL: no Wine prefix"
        cat "$work/wineboot.log"
        exit 1
    fi
fi

failures=0
for source in mirror fallback; do
    log=$work/$source.log
    build=$work/build-$source
    # The folder as the pass takes it: the script's last line.
    status=0
    scripts/windows/build-rapidcheck.sh --source "$source" "$cache" >"$work/$source.out" \
        2>"$log" || status=$?
    folder=$(tail -n 1 "$work/$source.out")
    problem=
    if [ "$status" -eq 3 ] && [ "$source" = mirror ]; then
        echo "NOTE $source: not checked, its source cannot be had from this machine's mirror"
        sed 's/^/     /' "$log"
        continue
    elif [ "$status" -eq 3 ]; then
        problem="its source cannot be had from the mirror"
        cat "$work/$source.out" >>"$log"
    elif [ "$status" -ne 0 ]; then
        problem="build-rapidcheck.sh --source $source exited with $status"
        cat "$work/$source.out" >>"$log"
    elif ! cmake -S tests/windows/rapidcheck -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$top/scripts/windows/mingw64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -Drapidcheck_DIR="$folder" >>"$log" 2>&1; then
        problem="its CMake package not found from $folder"
    elif ! cmake --build "$build" >>"$log" 2>&1; then
        problem="the program does not link against it"
    elif ! RC_PARAMS="seed=20251222" wine "$build/rapidcheck_package.exe" >>"$log" 2>&1; then
        problem="the program failed under Wine"
    fi
    if [ -z "$problem" ]; then
        echo "ok   $source: $folder"
    else
        failures=$((failures + 1))
        echo "FAIL $source: $problem"
        sed 's/^/     /' "$log"
    fi
done
exit $((failures > 0))
