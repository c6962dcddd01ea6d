#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# BRLTTY for the braille test, from Debian's own package, without installing it: the package
# brings a service and device rules that would claim a machine's serial adapters and braille
# displays. The package is fetched into FOLDER (the build's own) and unpacked by the test into a
# folder of its run; only the shared libraries it links are installed, as any program's are.
#
# Usage: scripts/brltty.sh FOLDER
set -euo pipefail

folder=${1:?usage: $0 FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$folder"
cd "$folder"

if ! compgen -G 'brltty_*.deb' >/dev/null; then
    # apt's own download, as the user it runs as: a folder _apt cannot write to is fetched into
    # all the same, with a warning that is left out here.
    if ! apt-get download brltty 2>/dev/null; then
        # Lists older than the mirror name a version it no longer has.
        sudo=()
        [ "$(id -u)" -ne 0 ] && sudo=(sudo)
        "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update
        apt-get download brltty 2>/dev/null
    fi
fi
package=$(compgen -G 'brltty_*.deb' | sort -V | tail -n 1)

# Its libraries: the first choice of each dependency named lib*, without its version.
libraries=()
IFS=',' read -r -a dependencies <<<"$(dpkg-deb --field "$package" Depends)"
for dependency in "${dependencies[@]}"; do
    name=${dependency%%|*}
    name=${name%%(*}
    name=${name//[[:space:]]/}
    case "$name" in
    lib*) libraries+=("$name") ;;
    esac
done
"$here/install-missing.sh" "${libraries[@]}"
echo "brltty: $folder/$package"
