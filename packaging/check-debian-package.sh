#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-debian-package.sh SOURCE_DIR VERSION
# Builds the Debian package from a copy of the source tree in a scratch folder, as a fresh
# machine builds it (dpkg-buildpackage -us -uc -b), and the source package beside it, so nothing
# is written into the source tree or its parent. Then lintian, pedantic, must find no tag at all,
# and the .deb must hold the program, its manual
# pages, desktop entry, metainfo and icons, with the project's version and a program that
# answers --version.
set -euo pipefail
source=$(realpath "$1")
version=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/zartelio-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/zartelio
mkdir "$tree"

# The tracked and the new files, as a commit of them would hold; no build folders.
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            [ -e "$source/$file" ] && printf '%s\0' "$file"
        done |
        tar -C "$source" --null -T - -cf - | tar -C "$tree" -xf -
else
    tar -C "$source" --exclude='./build*' --exclude=./out -cf - . | tar -C "$tree" -xf -
fi

jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
echo "building in $tree"
if ! (cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) \
    >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log" >&2
    echo "FAIL: dpkg-buildpackage" >&2
    exit 1
fi

# The source package too, so that lintian also reads debian/ as a source package.
if ! (cd "$tree" && dpkg-buildpackage -us -uc -S) >"$work/source.log" 2>&1; then
    tail -n 30 "$work/source.log" >&2
    echo "FAIL: dpkg-buildpackage -S" >&2
    exit 1
fi

arch=$(dpkg --print-architecture)
changes=$work/zartelio_${version}_${arch}.changes
source_changes=$work/zartelio_${version}_source.changes
deb=$work/zartelio_${version}_${arch}.deb
for file in "$changes" "$source_changes" "$deb"; do
    if [ ! -f "$file" ]; then
        echo "FAIL: no $(basename "$file"); the build made:" >&2
        ls "$work" >&2
        exit 1
    fi
done

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Lintian that predates the Policy version the package declares warns that it cannot check it
# (newer-standards-version); that says nothing of the package, so that one tag is left out.
lintian_args=(--fail-on error,warning --display-info --pedantic)
standards=$(sed -n 's/^Standards-Version: *//p' "$tree/debian/control")
releases=/usr/share/lintian/data/debian-policy/releases.json
if [ -f "$releases" ] && ! grep -q "\"$standards" "$releases"; then
    echo "this lintian does not know Policy $standards: newer-standards-version left out"
    lintian_args+=(--suppress-tags newer-standards-version)
fi
echo "lintian ${lintian_args[*]} $(basename "$changes") $(basename "$source_changes")"
lintian_status=0
lintian "${lintian_args[@]}" "$changes" "$source_changes" >"$work/lintian.log" 2>&1 ||
    lintian_status=$?
# As root it says so on its own line; that is no tag.
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian exited with $lintian_status"
# "I: zartelio source: tag-name extra" for the source package, "I: zartelio: tag-name extra"
# for a binary one: no tag at all is left.
while read -r tag; do
    fail "lintian tag $tag"
done < <(sed -nE 's/^[EWIPX]: [^ ]+( source)?: ([^ ]+).*/\2/p' "$work/lintian.log")
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Version)" = "$version" ] ||
    fail "package version $(field Version), project version $version (debian/changelog?)"
depends=$(field Depends)
echo "Depends: $depends"
# Liberation Sans serves Arial; DejaVu Sans is the desktop's sans font for menus and
# message boxes, with Greek, where nothing else provides one.
for needed in libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation fonts-dejavu-core; do
    [[ "$depends" == *"$needed"* ]] || fail "Depends names no $needed"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in ./usr/bin/zartelio \
    ./usr/share/man/man1/zartelio.1.gz \
    ./usr/share/man/el/man1/zartelio.1.gz \
    ./usr/share/applications/org.zartelio.Zartelio.desktop \
    ./usr/share/metainfo/org.zartelio.Zartelio.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/org.zartelio.Zartelio.svg \
    ./usr/share/icons/hicolor/48x48/apps/org.zartelio.Zartelio.png \
    ./usr/share/doc/zartelio/copyright \
    ./usr/share/doc/zartelio/changelog.gz; do
    grep -qxF -- "$path" <<<"$contents" || fail "the package lacks $path"
done
# The own client buffers for Wayland are built against Qt 6.4 only.
plugin=./usr/lib/zartelio/plugins/wayland-graphics-integration-client/libzartelio_raster_buffers.so
case $(dpkg-query -W -f='${Version}' qt6-base-dev) in
6.4.*) grep -qxF -- "$plugin" <<<"$contents" || fail "the package lacks $plugin" ;;
*) grep -qxF -- "$plugin" <<<"$contents" && fail "the package has $plugin, built for Qt 6.4 only" ;;
esac

# The packaged program itself, unpacked: it answers without a display.
dpkg-deb --extract "$deb" "$work/root"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/zartelio" \
    --version | head -n 1)
[ "$answer" = "zartelio (Ζαρτέλιο) $version" ] ||
    fail "the packaged zartelio --version said: $answer"

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb") built, lintian clean, contents complete"
