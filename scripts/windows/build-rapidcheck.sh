#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds RapidCheck for 64-bit Windows from Debian's own rapidcheck source, once, for the Windows
# build of tst_random_sessions: the version of the build machine's librapidcheck-dev where the
# mirror has it, with the same toolchain as the Windows Qt. Later runs find the finished library
# in the cache and return at once. Prints the folder of RapidCheck's CMake package as its last
# line: Debian 12's source installs it under lib/cmake, the later upstream under share.
#
# usage: build-rapidcheck.sh CACHE_DIR
set -euo pipefail

cache=$1
here=$(cd "$(dirname "$0")" && pwd)

package_folder() {
    local config
    config=$(find "$prefix" -name rapidcheckConfig.cmake -print -quit)
    if [ -z "$config" ]; then
        echo "RapidCheck in $prefix has no CMake package" >&2
        return 1
    fi
    dirname "$config"
}

source_version=$(dpkg-query -W -f='${source:Version}' librapidcheck-dev)
prefix=$cache/rapidcheck-mingw64
# The cached library stands for this source, these build instructions and the toolchain file;
# a change to any builds it anew.
stamp="$source_version $(cat "$0" "$here/mingw64.cmake" | sha256sum | cut -d' ' -f1)"
if [ -f "$prefix/.zartelio-complete" ] && [ "$(cat "$prefix/.zartelio-complete")" = "$stamp" ]; then
    echo "RapidCheck $(cat "$prefix/.zartelio-source") for Windows: reused from $prefix" >&2
    package_folder
    exit 0
fi

work=$cache/rapidcheck-mingw64-work
rm -rf "$work" "$prefix"
# The source through a private apt configuration, as build-qt.sh fetches Qt's.
# shellcheck source=private-apt.sh
. "$here/private-apt.sh"
private_apt "$work"
src=$work/src
if ! (cd "$work" && apt-get "${apt_private[@]}" source --download-only "rapidcheck=$source_version"); then
    # The mirror may lack the files of a source its index lists (Debian 12's rapidcheck
    # 0~1033-08b5058-3: the .dsc is there, its tarballs are not). Then the upstream tarball of
    # Debian 13's rapidcheck, checked against the hash in that release's signed source index:
    # fifteen upstream commits later, its headers differ from Debian 12's by two <cstdint>
    # includes and a cap on a bit count.
    fallback=0~1048-a5724ea
    echo "rapidcheck $source_version's source is not on the mirror: Debian's $fallback" >&2
    # shellcheck disable=SC2016
    uri=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 'Origin: Debian' |
        grep -v -- -security | head -n 1)
    /usr/lib/apt/apt-helper "${apt_private[@]}" download-file \
        "${uri}pool/main/r/rapidcheck/rapidcheck_$fallback.orig.tar.xz" "$work/orig.tar.xz" \
        SHA256:a56df6c2fc91ae1a49092666e8115e71801fc2976543b822a616561c8b49a4b7
    mkdir "$src"
    tar -xJf "$work/orig.tar.xz" -C "$src"
    source_version=$fallback
fi
if [ ! -d "$src" ]; then
    dpkg-source -x "$(find "$work" -maxdepth 1 -name '*.dsc' | head -n 1)" "$src"
fi

# The library alone, static, so the suite needs no DLL of it; its own warnings are not ours.
cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DRC_ENABLE_TESTS=OFF -DRC_ENABLE_EXAMPLES=OFF
cmake --build "$work/build" --parallel
cmake --install "$work/build"

echo "$source_version" >"$prefix/.zartelio-source"
echo "$stamp" >"$prefix/.zartelio-complete"
rm -rf "$work"
package_folder
