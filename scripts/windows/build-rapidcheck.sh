#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds RapidCheck for 64-bit Windows, once, for the Windows build of tst_random_sessions: the
# static library alone, with the same toolchain as the Windows Qt, from one of two sources.
#
#   mirror    Debian's rapidcheck source package of the build machine's librapidcheck-dev
#             version (on Debian 12 0~1033-08b5058-3), with Debian's patches, fetched from the
#             mirror apt already uses. Installs into CACHE_DIR/rapidcheck-mingw64-mirror:
#             include/, lib/librapidcheck.a, and the CMake package as
#             lib/cmake/rapidcheck/rapidcheckConfig.cmake (Debian's patch puts it there).
#   fallback  the upstream tarball of Debian 13's rapidcheck, 0~1048-a5724ea, from the same
#             mirror's pool, checked against the hash in that release's signed source index; no
#             Debian patches. Installs into CACHE_DIR/rapidcheck-mingw64-fallback: include/,
#             lib/librapidcheck.a, and the CMake package as
#             share/rapidcheck/cmake/rapidcheckConfig.cmake (upstream's place for it).
#
# Without --source: the mirror's when it has the files of that source (its cache is reused without
# asking the mirror), else the fallback. Each source keeps its own folder and stamp, so building
# one never replaces the other; later runs find the finished library in the cache and return at
# once. Prints the folder of RapidCheck's CMake package, as found in what was installed, as its
# last line (for -Drapidcheck_DIR); tests/windows/check_rapidcheck.sh checks that for both.
#
# usage: build-rapidcheck.sh [--source mirror|fallback] CACHE_DIR
# Exits with 3 when the source asked for cannot be had from the mirror.
set -euo pipefail

usage() {
    echo "usage: $0 [--source mirror|fallback] CACHE_DIR" >&2
    exit 2
}
source=auto
while [ $# -gt 0 ]; do
    case "$1" in
    --source)
        [ $# -ge 2 ] || usage
        source=$2
        shift 2
        ;;
    -*) usage ;;
    *) break ;;
    esac
done
case "$source" in auto | mirror | fallback) ;; *) usage ;; esac
[ $# -eq 1 ] || usage
cache=$1
here=$(cd "$(dirname "$0")" && pwd)

fallback_version=0~1048-a5724ea
fallback_sha256=a56df6c2fc91ae1a49092666e8115e71801fc2976543b822a616561c8b49a4b7
# What every build depends on besides its source: these build instructions, the toolchain file
# and the cross compiler (an update of it builds the library anew).
recipe="$(cat "$0" "$here/mingw64.cmake" | sha256sum | cut -d' ' -f1)"
recipe+=" g++-mingw-w64 $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"

# The CMake package's folder in PREFIX.
package_folder() {
    local prefix=$1 config
    config=$(find "$prefix" -name rapidcheckConfig.cmake -print -quit)
    if [ -z "$config" ]; then
        echo "RapidCheck in $prefix has no CMake package" >&2
        return 1
    fi
    dirname "$config"
}

# reuse SOURCE VERSION: prints the package folder and succeeds when that source's library is in
# the cache, built from VERSION by these instructions.
reuse() {
    local prefix=$cache/rapidcheck-mingw64-$1
    [ -f "$prefix/.zartelio-complete" ] &&
        [ "$(cat "$prefix/.zartelio-complete")" = "$1 $2 $recipe" ] || return 1
    echo "RapidCheck $2 ($1) for Windows: reused from $prefix" >&2
    package_folder "$prefix"
}

# fetch_mirror WORK VERSION: Debian's source package of VERSION unpacked into WORK/src. Fails
# when the mirror lacks its files: its index may list a source whose tarballs are not there (seen
# with Debian 12's rapidcheck 0~1033-08b5058-3: the .dsc was there, its tarballs were not).
fetch_mirror() {
    local work=$1 version=$2
    # shellcheck source=private-apt.sh
    . "$here/private-apt.sh"
    private_apt "$work"
    if ! (cd "$work" &&
        apt-get "${apt_private[@]}" source --download-only "rapidcheck=$version"); then
        echo "the mirror does not have the files of rapidcheck $version's source" >&2
        return 1
    fi
    dpkg-source -x "$(find "$work" -maxdepth 1 -name '*.dsc' | head -n 1)" "$work/src"
}

# fetch_fallback WORK: the fallback's upstream tarball unpacked into WORK/src. Fifteen upstream
# commits after Debian 12's, its headers differ from those by two <cstdint> includes and a cap on
# a bit count.
fetch_fallback() {
    local work=$1 uri helper=()
    # As root apt would hand the download to its _apt user, who cannot write to a root's cache.
    [ "$(id -u)" -eq 0 ] && helper+=(-o APT::Sandbox::User=root)
    # shellcheck disable=SC2016 # $(REPO_URI) is apt's placeholder
    uri=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 'Origin: Debian' |
        grep -v -- -security | head -n 1)
    if [ -z "$uri" ]; then
        echo "no Debian mirror among apt's package lists (run apt-get update first)" >&2
        return 1
    fi
    mkdir -p "$work/src"
    /usr/lib/apt/apt-helper "${helper[@]}" download-file \
        "${uri}pool/main/r/rapidcheck/rapidcheck_$fallback_version.orig.tar.xz" \
        "$work/orig.tar.xz" "SHA256:$fallback_sha256" || return
    tar -xJf "$work/orig.tar.xz" -C "$work/src"
}

# build SOURCE VERSION: fetches and builds that source into its folder, prints its package
# folder. Exits with 3, leaving no stamp, when its source cannot be had.
build() {
    local source=$1 version=$2
    local prefix=$cache/rapidcheck-mingw64-$source work=$cache/rapidcheck-mingw64-$source-work
    mkdir -p "$cache"
    # Two runs on one cache build each source once.
    exec 8>"$prefix.lock"
    flock 8
    if reuse "$source" "$version"; then
        return 0
    fi
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    if ! "fetch_$source" "$work" "$version"; then
        rm -rf "$work"
        exit 3
    fi
    echo "RapidCheck $version ($source) for Windows: building into $prefix" >&2
    # The library alone, static, so the suite needs no DLL of it; its own warnings are not ours.
    cmake -S "$work/src" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$here/mingw64.cmake" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DRC_ENABLE_TESTS=OFF -DRC_ENABLE_EXAMPLES=OFF
    cmake --build "$work/build" --parallel
    cmake --install "$work/build"
    echo "$source $version $recipe" >"$prefix/.zartelio-complete"
    rm -rf "$work"
    exec 8>&-
    package_folder "$prefix"
}

if [ "$source" = fallback ]; then
    build fallback "$fallback_version"
    exit
fi
mirror_version=$(dpkg-query -W -f='${source:Version}' librapidcheck-dev)
if [ "$source" = mirror ]; then
    build mirror "$mirror_version"
    exit
fi
# The mirror's in a run of its own, where a failure of its build still ends it; only a source
# that the mirror lacks (3) turns to the fallback.
status=0
bash "$0" --source mirror "$cache" || status=$?
[ "$status" -eq 3 ] || exit "$status"
echo "rapidcheck $mirror_version's source is not on the mirror: Debian's $fallback_version" >&2
build fallback "$fallback_version"
