#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for WebAssembly from Debian's own qt6-base source, once, with Debian's emscripten, on
# a Debian 13 system (scripts/web/build.sh sees to that): the same version as that system's Qt,
# whose moc, rcc and uic the program's build runs. Later runs find the finished Qt in the cache
# and return at once. Prints the Qt prefix as its last line.
#
# usage: build-qt.sh CACHE_DIR
set -euo pipefail

cache=$1
here=$(cd "$(dirname "$0")" && pwd)

source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
# The fonts Qt carries are cut by fontTools: another fontTools cuts other fonts.
fonttools_version=$(dpkg-query -W -f='${Version}' python3-fonttools)
# emscripten is a driver: the compiler, linker and optimiser are Debian's LLVM, lld and
# binaryen, each a package of its own that can have an update while emscripten has none.
toolchain=
for package in $(dpkg-query -W -f='${Depends}' emscripten | tr ',|' '\n' |
    sed -n 's/^ *\(binaryen\|clang[-0-9]*\|lld[-0-9]*\|llvm[-0-9]*\)\( .*\)\?$/\1/p' | sort -u); do
    toolchain+=" $package $(dpkg-query -W -f='${Version}' "$package")"
done
upstream=${source_version%%+*}
upstream=${upstream%%-*}
prefix=$cache/qt-$upstream-wasm
# The cached Qt stands for this source, this emscripten and the tools it drives, this fontTools
# and these build instructions (this script and the font subsetter); a change to any builds it
# anew.
stamp="$source_version emscripten $emscripten_version$toolchain fonttools $fonttools_version"
stamp+=" $(cat "$0" "$here/subset-font.py" | sha256sum | cut -d' ' -f1)"
if [ -f "$prefix/.zartelio-complete" ] && [ "$(cat "$prefix/.zartelio-complete")" = "$stamp" ]; then
    echo "Qt $upstream for WebAssembly: reused from $prefix" >&2
    echo "$prefix"
    exit 0
fi

work=$cache/qt-$upstream-wasm-work
rm -rf "$work" "$prefix"
mkdir -p "$prefix"
# shellcheck source=../windows/private-apt.sh
. "$here/../windows/private-apt.sh"
private_apt "$work"
(cd "$work" && apt-get "${apt_private[@]}" source "qt6-base=$source_version")
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)

# Qt's CMake finds emscripten through an emsdk: the file .emscripten naming the emscripten
# folder, inside EMSDK. Debian installs emscripten as a plain folder; this gives it that shape.
# It lives in the prefix, since the program's build needs it as well.
emsdk=$prefix/emsdk
mkdir -p "$emsdk/upstream"
ln -s /usr/share/emscripten "$emsdk/upstream/emscripten"
echo "EMSCRIPTEN_ROOT = 'upstream/emscripten'" >"$emsdk/.emscripten"
export EMSDK=$emsdk

# The platform plugin carries DejaVu Sans and DejaVu Sans Mono as the page's only fonts: cut
# to the letters a Greek and Latin program shows, they download at a fraction of their size
# (the program itself uses no monospace font: that one keeps ASCII only).
fonts=$src/src/3rdparty/wasm
python3 "$here/subset-font.py" "$fonts/DejaVuSans.ttf" "$fonts/DejaVuSans.ttf.subset"
mv "$fonts/DejaVuSans.ttf.subset" "$fonts/DejaVuSans.ttf"
python3 "$here/subset-font.py" --ascii "$fonts/DejaVuSansMono.ttf" "$fonts/DejaVuSansMono.ttf.subset"
mv "$fonts/DejaVuSansMono.ttf.subset" "$fonts/DejaVuSansMono.ttf"

# What the program needs and no more: Core, Gui and Widgets, static, no threads, optimised
# for size. OpenGL stays: the wasm platform plugin draws through Qt's texture blitter. The
# widgets, image formats and dialogs the program does not use are left out, and so are the
# modules.
off=(thread network sql dbus printsupport concurrent xml testlib
    gif ico jpeg imageformat_bmp imageformat_ppm imageformat_xbm
    textodfwriter textmarkdownreader textmarkdownwriter pdf
    mimetype mimetype_database filesystemmodel filesystemwatcher
    filedialog colordialog fontdialog fontcombobox wizard mdiarea calendarwidget
    datetimeedit dockwidget toolbox dial lcdnumber keysequenceedit columnview
    datawidgetmapper graphicsview graphicseffect syntaxhighlighter textbrowser
    inputdialog progressdialog errormessage splashscreen systemtrayicon whatsthis
    undocommand undostack undogroup undoview sessionmanager style_stylesheet
    jalalicalendar islamiccivilcalendar hijricalendar)
features=()
for feature in "${off[@]}"; do
    features+=("-DFEATURE_$feature=OFF")
done
cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$emsdk/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake" \
    -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_optimize_size=ON \
    -DFEATURE_opengl=ON -DFEATURE_widgets=ON -DFEATURE_png=ON \
    -DFEATURE_pkg_config=OFF \
    "${features[@]}"
cmake --build "$work/build" --parallel "${ZARTELIO_JOBS:-8}"
cmake --install "$work/build"

# The licences of what the page carries from Qt's source, for the site's licences page.
mkdir -p "$prefix/licences"
for licence in LGPL-3.0-only FTL MIT MIT-open-group Libpng libpng-2.0 Zlib BSD-2-Clause \
    BSD-3-Clause Unicode-3.0 Apache-2.0 Bitstream-Vera \
    LicenseRef-BSD-3-Clause-with-PCRE2-Binary-Like-Packages-Exception; do
    cp "$src/LICENSES/$licence.txt" "$prefix/licences/"
done
echo "$source_version" >"$prefix/licences/qt6-base-source-version"

# The source and build trees take gigabytes; the installed Qt is what later runs use.
echo "$stamp" >"$prefix/.zartelio-complete"
rm -rf "$work"
echo "$prefix"
