#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file of a lower room includes a header of a room above it. Each room depends only
# on those below it: app -> exercises -> access, desktop -> platform (access and desktop beside
# each other, neither including the other). The build enforces most of it, as each room's
# library sees only the headers of those it links; this also catches a header named in a room
# whose library happens to be linked for another reason.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each room and the rooms whose headers it must not include.
declare -A above=(
    [platform]="access desktop exercises app"
    [access]="desktop exercises app"
    [desktop]="access exercises app"
    [exercises]="app"
)

status=0
for low in "${!above[@]}"; do
    for high in ${above[$low]}; do
        for header in $(find "$high" -name '*.h' -printf '%f\n'); do
            if hits=$(grep -rn --include='*.h' --include='*.cpp' -F "#include \"$header\"" "$low"); then
                printf '%s\n' "$hits" | sed "s|\$|   ($header is in $high/, not below $low/)|"
                status=1
            fi
        done
    done
done
[ "$status" -eq 0 ] && echo "no room includes a header from a room above it"
exit "$status"
