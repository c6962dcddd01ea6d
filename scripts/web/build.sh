#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program for the browser (scripts/zartelio.sh web): build-web/site/, a folder that any
# static web server serves as it is, and build-web/zartelio-VERSION-web.zip of it; beside it
# build-web/floor/, the start-up benchmark's empty window built the same way.
#
# Needs Debian 13's emscripten and Qt 6.8: on an older system (Debian 12) the build runs in a
# fresh Debian 13 made by scripts/debian.sh, with the cache shared and build-web/ copied out.
# ZARTELIO_WEB_ASYNCIFY=ON links with emscripten's ASYNCIFY, for measuring against it.
set -euo pipefail

cd "$(dirname "$0")/../.."

release=$(. /etc/os-release && echo "${ID:-}:${VERSION_ID:-}")
case "$release" in
debian:) ;; # testing or unstable: newer than 13
debian:*) [ "${release#debian:}" -ge 13 ] || release=older ;;
*) release=older ;;
esac
if [ "$release" = older ]; then
    export ZARTELIO_CACHE=${ZARTELIO_CACHE:-$HOME/.cache/zartelio}
    exec scripts/debian.sh 13 --cache --out build-web -- \
        env ZARTELIO_WEB_ASYNCIFY="${ZARTELIO_WEB_ASYNCIFY:-OFF}" scripts/web/build.sh
fi

packages=(cmake ninja-build emscripten)
packages+=(qt6-base-dev qt6-base-dev-tools) # moc, rcc and uic for Qt for WebAssembly
packages+=(dpkg-dev xz-utils perl ca-certificates) # apt-get source qt6-base
packages+=(python3 fonttools fonts-liberation) # the page's fonts
packages+=(zip base-files) # the zip; the licence texts
scripts/install-missing.sh "${packages[@]}"

cache=${ZARTELIO_CACHE:-$HOME/.cache/zartelio}
# Its progress on the terminal, its last line (the prefix) here.
qt=$(scripts/web/build-qt.sh "$cache" | tee /dev/stderr | tail -n 1)
export EMSDK=$qt/emsdk

out=build-web
build=$out/build
# Qt's own toolchain file finds the host tools and chain-loads emscripten's.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$EMSDK/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DZARTELIO_WERROR=ON -DZARTELIO_TESTS=OFF \
    -DZARTELIO_WEB_ASYNCIFY="${ZARTELIO_WEB_ASYNCIFY:-OFF}" \
    -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF # Debian's default would leave out the wasm platform
cmake --build "$build" --parallel "${ZARTELIO_JOBS:-8}" --target zartelio zartelio_floor
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# The site: the page and what it loads, the service worker, the manifest with the icons, and
# the licences page with the texts it links.
site=$out/site
rm -rf "$site"
mkdir -p "$site/licences"
cp "$build/app/zartelio.js" "$build/app/zartelio.wasm" "$build/app/qtloader.js" "$site/"
cp packaging/web/index.html packaging/web/manifest.webmanifest "$site/"
icons=packaging/icons/hicolor
cp "$icons/scalable/apps/org.zartelio.Zartelio.svg" "$site/icon.svg"
cp "$icons/128x128/apps/org.zartelio.Zartelio.png" "$site/icon-128.png"
cp "$icons/256x256/apps/org.zartelio.Zartelio.png" "$site/icon-256.png"
cp LICENSES/GPL-3.0-or-later.txt "$site/licences/GPL-3.0.txt"
cp "$qt/licences/LGPL-3.0-only.txt" "$site/licences/LGPL-3.0.txt"
cp "$qt/licences/LicenseRef-BSD-3-Clause-with-PCRE2-Binary-Like-Packages-Exception.txt" \
    "$site/licences/PCRE2.txt"
for licence in FTL MIT MIT-open-group Libpng libpng-2.0 Zlib BSD-2-Clause BSD-3-Clause \
    Unicode-3.0 Apache-2.0 Bitstream-Vera; do
    cp "$qt/licences/$licence.txt" "$site/licences/"
done
cp /usr/share/common-licenses/OFL-1.1 "$site/licences/OFL-1.1.txt"
cp /usr/share/doc/emscripten/copyright "$site/licences/emscripten.txt"
qt_version=${qt##*/qt-}
sed -e "s|@VERSION@|$version|" -e "s|@QT_VERSION@|${qt_version%-wasm}|" \
    -e "s|@QT_SOURCE@|$(cat "$qt/licences/qt6-base-source-version")|g" \
    -e "s|@EMSCRIPTEN@|$(dpkg-query -W -f='${Version}' emscripten)|" \
    packaging/web/licences.html >"$site/licences.html"

# The service worker keeps every file of the site under a name that changes with them.
files=$(cd "$site" && find . -type f | sort | sed 's|^\./||')
digest=$(cd "$site" && echo "$files" | xargs sha256sum | sha256sum | cut -c1-16)
list=$(echo "$files" | sed "s|.*|'&'|" | paste -sd, -)
sed -e "s|@CACHE@|$version-$digest|" -e "s|@FILES@|'./', $list|" packaging/web/sw.js \
    >"$site/sw.js"

# The benchmark's floor: the empty window in a page with nothing else.
floor=$out/floor
rm -rf "$floor"
mkdir -p "$floor"
cp "$build/bench/zartelio_floor.js" "$build/bench/zartelio_floor.wasm" "$build/bench/qtloader.js" \
    "$floor/"
cp packaging/web/floor.html "$floor/index.html"

zip=$out/zartelio-$version-web.zip
rm -f "$zip"
(cd "$out" && rm -rf "zartelio-$version-web" && cp -a site "zartelio-$version-web" &&
    zip -q -9 -r -X "zartelio-$version-web.zip" "zartelio-$version-web" &&
    rm -rf "zartelio-$version-web")

# What a visitor downloads, each file as gzip -9 would serve it.
total=0
while read -r file; do
    size=$(gzip -9 -c "$site/$file" | wc -c)
    total=$((total + size))
    printf '%10d  %s\n' "$size" "$file"
done < <(cd "$site" && find . -type f | sort | sed 's|^\./||')
printf '%10d  in all (gzip -9), site %s\n' "$total" "$site"
ls -l "$zip"
