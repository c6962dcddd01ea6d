#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for 64-bit Windows from Debian's own qt6-base source, once: the same version as the
# build machine's Qt, whose moc, rcc and uic the cross build runs. Later runs find the finished
# Qt in the cache and return at once. Prints the Qt prefix as its last line.
#
# usage: build-qt.sh CACHE_DIR
set -euo pipefail

cache=$1
here=$(cd "$(dirname "$0")" && pwd)

# The host's qt6-base source version (e.g. 6.4.2+dfsg-10): the Windows Qt is built from exactly
# that source, so host tools and target libraries agree.
source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
upstream=${source_version%%+*}
upstream=${upstream%%-*}
prefix=$cache/qt-$upstream-mingw64
# The cached Qt stands for this source, these build instructions and the cross compiler; a
# change to any builds it anew (the zip carries that compiler's runtime DLLs).
stamp="$source_version $(cat "$0" "$here/mingw64.cmake" | sha256sum | cut -d' ' -f1)"
stamp+=" g++-mingw-w64 $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
if [ -f "$prefix/.zartelio-complete" ] && [ "$(cat "$prefix/.zartelio-complete")" = "$stamp" ]; then
    echo "Qt $upstream for Windows: reused from $prefix" >&2
    echo "$prefix"
    exit 0
fi

work=$cache/qt-$upstream-mingw64-work
rm -rf "$work" "$prefix"
# shellcheck source=private-apt.sh
. "$here/private-apt.sh"
private_apt "$work"
(cd "$work" && apt-get "${apt_private[@]}" source "qt6-base=$source_version")
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)

# What the program needs and no more: Core, Gui, Widgets and Test, the windows platform plugin
# with offscreen and minimal for headless runs. Debian removed the wintab header that tablet
# events need; Direct2D 1.1 needs headers mingw-w64 lacks, plain Direct2D builds.
cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF \
    -DFEATURE_testlib=ON -DFEATURE_widgets=ON \
    -DFEATURE_pkg_config=OFF
cmake --build "$work/build" --parallel
cmake --install "$work/build"

# The source and build trees take gigabytes; the installed Qt is what later runs use.
echo "$stamp" >"$prefix/.zartelio-complete"
rm -rf "$work"
echo "$prefix"
