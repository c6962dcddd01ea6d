#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-debian-package.sh SOURCE_DIR VERSION
# Builds the Debian package from a copy of the source tree in a scratch folder, as a fresh
# machine builds it (dpkg-buildpackage -us -uc -b), and the source package beside it, so nothing
# is written into the source tree or its parent. Then lintian must find no error and no warning, every informational tag it
# leaves must be named in packaging/README.md, and the .deb must hold the program, its manual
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

echo "lintian --fail-on error,warning --display-info --pedantic" \
    "$(basename "$changes") $(basename "$source_changes")"
lintian_status=0
lintian --fail-on error,warning --display-info --pedantic "$changes" "$source_changes" \
    >"$work/lintian.log" 2>&1 || lintian_status=$?
# As root it says so on its own line; that is no tag.
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian exited with $lintian_status"
while read -r kind _ tag _; do
    grep -qF -- "$tag" "$source/packaging/README.md" ||
        fail "lintian tag $tag ($kind) is not explained in packaging/README.md"
done < <(grep -E '^[IP]: ' "$work/lintian.log" || true)

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Version)" = "$version" ] ||
    fail "package version $(field Version), project version $version (debian/changelog?)"
depends=$(field Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation; do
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
    ./usr/share/doc/zartelio/changelog.gz \
    ./usr/lib/zartelio/plugins/wayland-graphics-integration-client/libzartelio_raster_buffers.so; do
    grep -qxF -- "$path" <<<"$contents" || fail "the package lacks $path"
done

# The packaged program itself, unpacked: it answers without a display.
dpkg-deb --extract "$deb" "$work/root"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/zartelio" \
    --version | head -n 1)
[ "$answer" = "zartelio (Ζαρτέλιο) $version" ] ||
    fail "the packaged zartelio --version said: $answer"

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb") built, lintian clean, contents complete"
