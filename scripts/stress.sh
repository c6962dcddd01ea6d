#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every test of a build RUNS times while every core is busy, and counts, for each test, the
# runs that passed; a test keeps running after a failure, so one count shows how often it fails.
# The tests run side by side, each in a loop of its own, but tests that share a fixture or a
# lock take turns in one loop; those that CTest runs alone (RUN_SERIAL) run afterwards, one at a
# time. The output of every failed run is kept.
#
#   scripts/stress.sh [--load] [--jobs N] BUILD RUNS [REGEX]
#
# --load starts `stress-ng --cpu 0` for the time of the runs (one per machine is enough: a
# second run beside it, e.g. in a chroot, can leave it out). The environment is passed through
# as it is, so a sanitizer build wants the settings of scripts/zartelio.sh test around it.
set -euo pipefail

load=0
jobs=$(nproc)
while [ $# -gt 0 ]; do
    case "$1" in
    --load) load=1 ;;
    --jobs) jobs=$2; shift ;;
    *) break ;;
    esac
    shift
done
if [ $# -lt 2 ]; then
    echo "usage: $0 [--load] [--jobs N] BUILD RUNS [REGEX]" >&2
    exit 2
fi
build=$(realpath "$1")
runs=$2
regex=${3:-.}

out=$(mktemp -d /tmp/zartelio-stress-XXXXXX)
stress_pid=
finish() {
    set +e
    if [ -n "$stress_pid" ]; then
        kill "$stress_pid" 2>/dev/null
        wait "$stress_pid" 2>/dev/null
    fi
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

if [ "$load" -eq 1 ]; then
    "$(dirname "$0")/install-missing.sh" stress-ng
    stress-ng --cpu 0 --quiet &
    stress_pid=$!
fi

# A line per test: whether CTest runs it alone, the loop it runs in, its name. A test that
# needs a fixture brings the fixture's set-up along in each of its runs (CTest adds it).
ctest --test-dir "$build" --show-only=json-v1 -R "$regex" | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    shared = [name for key in ("FIXTURES_SETUP", "FIXTURES_REQUIRED", "RESOURCE_LOCK")
              for name in properties.get(key, [])]
    print("serial" if properties.get("RUN_SERIAL") else "side",
          "shared:" + shared[0] if shared else test["name"], test["name"])
' >"$out/tests"

# loop GROUP: the runs of the group's tests, one after the other; a line per run in NAME.runs.
loop() {
    local group=$1 i name
    for ((i = 1; i <= runs; ++i)); do
        for name in $(awk -v group="$group" '$2 == group { print $3 }' "$out/tests"); do
            if ctest --test-dir "$build" -R "^${name}\$" --output-on-failure \
                >"$out/$name.$i.log" 2>&1 </dev/null; then
                echo pass >>"$out/$name.runs"
                rm -f "$out/$name.$i.log"
            else
                echo fail >>"$out/$name.runs"
            fi
        done
    done
}
export -f loop
export build runs out

started=$SECONDS
groups() { awk -v kind="$1" '$1 == kind && !seen[$2]++ { print $2 }' "$out/tests"; }
groups side | xargs -r -P "$jobs" -I{} bash -c 'loop "$1"' _ {}
groups serial | xargs -r -P 1 -I{} bash -c 'loop "$1"' _ {}

failed=0
echo "=== $runs runs of each test in $build, $((SECONDS - started)) s" \
    "($(nproc) cores$([ "$load" -eq 1 ] && echo ', stress-ng --cpu 0 beside'))"
while read -r _ _ name; do
    passed=$(grep -c '^pass$' "$out/$name.runs" || true)
    printf '%3d/%d  %s\n' "$passed" "$runs" "$name"
    [ "$passed" -eq "$runs" ] || failed=1
done <"$out/tests"
if [ "$failed" -ne 0 ]; then
    echo "=== outputs of the failed runs"
    for log in "$out"/*.log; do
        echo "----- ${log#"$out"/}"
        cat "$log"
    done
fi
echo "(kept in $out)"
exit "$failed"
