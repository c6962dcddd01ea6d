# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that fetch a Debian source package to cross-build it for Windows.
#
#   private_apt WORK: a private apt configuration under WORK/apt with deb-src lines for the
#   Debian mirrors the machine already uses, its package lists fetched; afterwards the array
#   apt_private holds the options that make apt-get and apt-helper use it. /etc/apt, the
#   machine's package lists and its apt cache stay as they are.
private_apt() {
    local work=$1
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
    local keyring=/usr/share/keyrings/debian-archive-keyring.gpg options=""
    [ -r "$keyring" ] && options="[signed-by=$keyring] "
    # shellcheck disable=SC2016 # $(FIELD) are apt's placeholders, not the shell's
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Identifier: Packages' 'Origin: Debian' | sort -u |
        while read -r uri release component; do
            echo "deb-src $options$uri $release $component"
        done >"$work/apt/sources.list"
    if [ ! -s "$work/apt/sources.list" ]; then
        echo "no Debian mirror among apt's package lists (run apt-get update first)" >&2
        return 1
    fi
    apt_private=(-o Dir::Etc::SourceList="$work/apt/sources.list"
        -o Dir::Etc::SourceParts=/dev/null -o Dir::State::Lists="$work/apt/lists"
        -o Dir::Cache="$work/apt/cache")
    # As root apt would hand the download to its _apt user, who cannot write to a root's cache.
    [ "$(id -u)" -eq 0 ] && apt_private+=(-o APT::Sandbox::User=root)
    apt-get "${apt_private[@]}" update
}
