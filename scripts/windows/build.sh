#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program for 64-bit Windows, cross-built on Debian 12 (scripts/zartelio.sh windows): a zip
# to unpack and run, and an installer, both in build-windows/.
set -euo pipefail

cd "$(dirname "$0")/../.."

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix)
packages+=(qt6-base-dev qt6-base-dev-tools) # moc, rcc and uic for the Windows Qt
packages+=(dpkg-dev xz-utils perl) # apt-get source qt6-base; Qt's syncqt.pl
packages+=(icoutils zip nsis) # the .ico, the zip, the installer
scripts/install-missing.sh "${packages[@]}"

cache=${ZARTELIO_CACHE:-$HOME/.cache/zartelio}
qt=$(scripts/windows/build-qt.sh "$cache" | tail -n 1)

out=build-windows
build=$out/build
toolchain=$PWD/scripts/windows/mingw64.cmake
# Qt's own toolchain file finds the host tools; it loads ours, named again in case this checkout
# is not the one the cached Qt was built from.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DZARTELIO_WERROR=ON -DZARTELIO_TESTS=OFF -DZARTELIO_BENCH=OFF
cmake --build "$build" --parallel --target zartelio
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# The folder the zip holds and the installer installs: the program, the platform plugin and
# every DLL they load that Windows does not bring, found by following their imports.
name=zartelio-$version
stage=$out/$name
rm -rf "$stage"
mkdir -p "$stage/platforms"
cp "$build/zartelio.exe" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
search=("$qt/bin" "$gcc_dir" /usr/x86_64-w64-mingw32/lib)
pending=("$stage/zartelio.exe" "$stage/platforms/qwindows.dll")
while [ ${#pending[@]} -gt 0 ]; do
    binary=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
        [ -e "$stage/$dll" ] && continue
        for dir in "${search[@]}"; do
            # Import names are case-insensitive on Windows.
            found=$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit)
            if [ -n "$found" ]; then
                cp "$found" "$stage/$dll"
                pending+=("$stage/$dll")
                break
            fi
        done # not found in any: a DLL of Windows itself
    done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\tDLL Name: //p')
done
find "$stage" \( -iname '*.exe' -o -iname '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

zip=$out/$name-windows-x64.zip
rm -f "$zip"
(cd "$out" && zip -q -9 -r -X "$name-windows-x64.zip" "$name")

# The installer's file lists, from the same folder.
nsis=$out/nsis
mkdir -p "$nsis"
{
    echo '!macro InstallFiles'
    find "$stage" -type d | sort | while read -r dir; do
        relative=${dir#"$stage"}
        echo "    SetOutPath \"\$INSTDIR${relative//\//\\}\""
        find "$dir" -maxdepth 1 -type f | sort | while read -r file; do
            echo "    File \"$(realpath "$file")\""
        done
    done
    echo '!macroend'
    echo '!macro UninstallFiles'
    # Files first, then the folders, deepest first, each only if empty.
    find "$stage" -type f | sort | while read -r file; do
        relative=${file#"$stage"}
        echo "    Delete \"\$INSTDIR${relative//\//\\}\""
    done
    find "$stage" -mindepth 1 -type d | sort -r | while read -r dir; do
        relative=${dir#"$stage"}
        echo "    RMDir \"\$INSTDIR${relative//\//\\}\""
    done
    echo '!macroend'
} >"$nsis/files.nsh"
setup=$out/$name-windows-x64-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -WX -DVERSION="$version" -DFILES="$(realpath "$nsis/files.nsh")" \
    -DICON="$(realpath "$build/app/zartelio.ico")" -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
    -DOUTFILE="$(realpath -m "$setup")" packaging/windows/zartelio.nsi

ls -l "$zip" "$setup"
