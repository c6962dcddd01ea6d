#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs those of the named Debian packages that are not installed yet, through sudo when
# not root.
set -euo pipefail

find_missing() {
    missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
}
find_missing "$@"
[ ${#missing[@]} -eq 0 ] && exit 0

# Passes that run side by side install one after the other; what the one before installed is
# not asked for again.
exec 9>"${TMPDIR:-/tmp}/zartelio-install-$(id -u).lock"
flock 9
find_missing "$@"
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
# Waiting, too, for any other apt of the machine's to finish.
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update
# Through env: sudo would drop the variable from its own environment.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y \
    --no-install-recommends \
    "${missing[@]}"
