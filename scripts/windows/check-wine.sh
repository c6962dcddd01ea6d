#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Smoke test of the Windows artefacts under Wine (after scripts/zartelio.sh windows), in a fresh
# Wine prefix of its own: the zip's program answers --version with the project's version, and
# --help and a wrong option as on Linux; the installer, silent, installs for all users and for
# one user (Start-menu entry with the program's AppUserModelID where Wine can tell, uninstall
# entry, files), and its uninstaller removes exactly that and keeps a file the user left.
set -euo pipefail

cd "$(dirname "$0")/../.."
scripts/install-missing.sh wine wine64 unzip g++-mingw-w64-x86-64-posix nsis

out=build-windows
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/build/CMakeCache.txt")
zip=$(realpath "$out/zartelio-$version-windows-x64.zip")
setup=$(realpath "$out/zartelio-$version-windows-x64-setup.exe")

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
wineboot -i >/dev/null 2>&1
# Reads a shortcut's AppUserModelID back through the shell, as the taskbar does.
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -Werror -municode -static \
    -o "$work/shortcut-app-id.exe" scripts/windows/shortcut-app-id.cpp -lole32 -luuid
# The id the program gives its process (desktop/DesktopEntry.h), which the shortcut must carry.
app_id=$(sed -n 's/.*Name() { return QStringLiteral("\([^"]*\)"); }.*/\1/p' desktop/DesktopEntry.h)
[ -n "$app_id" ] || fail "no id in desktop/DesktopEntry.h"
grep -q "^!define APP_ID \"$app_id\"\$" packaging/windows/zartelio.nsi ||
    fail "the installer's APP_ID (packaging/windows/zartelio.nsi) is not the program's $app_id"
# What the installer hands the shell for its shortcut, set by its own macro in a property store
# that Wine keeps, and read back: the key, the type and the string.
makensis -V1 -INPUTCHARSET UTF8 -WX -DAPP_ID="$app_id" -DOUTFILE="$work/app-id-check.exe" \
    scripts/windows/app-id-check.nsi
wine "$work/app-id-check.exe" || fail "app-id-check.exe exited with $?"
answer=$(cat "$work/app-id-check.txt" 2>/dev/null || true)
[ "$answer" = "0 31 $app_id" ] ||
    fail "the installer's AppUserModelID read back as '$answer' (HRESULT, VARTYPE, value), not '0 31 $app_id'"
echo "installer: the AppUserModelID it sets reads back as $app_id (VT_LPWSTR)"

# --version answers before any window exists, so no display is needed.
unzip -q "$zip" -d "$work/unpacked"
answer=$(wine "$work/unpacked/zartelio-$version/zartelio.exe" --version | tr -d '\r' | head -n 1)
[ "$answer" = "zartelio (Ζαρτέλιο) $version" ] || fail "zip: --version answered '$answer'"
echo "zip: $answer"
# --help and a wrong option as on Linux: the help on standard output and 0; the error and the
# hint on standard error and 2.
status=0
answer=$(wine "$work/unpacked/zartelio-$version/zartelio.exe" --help | tr -d '\r') || status=$?
[ "$status" -eq 0 ] || fail "zip: --help exited with $status"
[ "$(echo "$answer" | head -n 1)" = "Χρήση: zartelio [ΕΠΙΛΟΓΗ]..." ] ||
    fail "zip: --help answered '$answer'"
echo "$answer" | grep -q -- '--zoom=ΠΟΣΟΣΤΟ' || fail "zip: --help lists no --zoom: '$answer'"
# Windows has no man to read a manual with.
if echo "$answer" | grep -q -w man; then fail "zip: --help sends to man: '$answer'"; fi
status=0
answer=$(wine "$work/unpacked/zartelio-$version/zartelio.exe" --bogus 2>&1 >/dev/null |
    tr -d '\r') || status=$?
[ "$status" -eq 2 ] || fail "zip: a wrong option exited with $status, not 2"
[ "$answer" = "zartelio: άγνωστη επιλογή «--bogus»
Δοκιμάστε «zartelio --help» για περισσότερες πληροφορίες." ] ||
    fail "zip: a wrong option answered '$answer'"
echo "zip: --help and a wrong option answer as on Linux"

key='Software\Microsoft\Windows\CurrentVersion\Uninstall\org.zartelio.Zartelio'
drive=$WINEPREFIX/drive_c
# The uninstaller copies itself away and returns at once; wait for it to finish.
wait_gone() {
    for _ in $(seq 50); do
        [ ! -e "$1" ] && return 0
        sleep 0.2
    done
    fail "$1 still there after uninstalling"
}
# Wine 8's shell links take IPropertyStore::SetValue and Commit without storing anything and
# answer GetValue with E_NOTIMPL: there the id cannot be read back, which is said, not passed
# over. Any other answer is checked.
check_app_id() {
    local mode=$1 link answer status=0
    link=$(winepath -w "$2")
    answer=$(wine "$work/shortcut-app-id.exe" "$link" 2>"$work/app-id.err" | tr -d '\r') ||
        status=$?
    if [ "$status" -ne 0 ] && [ -z "$answer" ] && [ ! -s "$work/app-id.err" ]; then
        # Seen once on a loaded machine: the reader ended with no word at all, where each of its
        # own failures says why, so Wine did not run it to its end. Once more; a second such end
        # fails.
        echo "$mode: the AppUserModelID reader ended with $status and no output; once more"
        status=0
        answer=$(wine "$work/shortcut-app-id.exe" "$link" 2>"$work/app-id.err" | tr -d '\r') ||
            status=$?
    fi
    if [ "$status" -ne 0 ] && grep -q 'GetValue(PKEY_AppUserModel_ID): HRESULT 0x80004001' \
        "$work/app-id.err"; then
        echo "$mode: the shortcut's AppUserModelID is untestable under this Wine" \
            "(IPropertyStore::GetValue of a shell link: E_NOTIMPL)"
        return 0
    fi
    [ "$status" -eq 0 ] ||
        fail "$mode: shortcut's AppUserModelID (status $status): $(tr -d '\r' <"$work/app-id.err")"
    [ "$answer" = "$app_id" ] || fail "$mode: the shortcut's AppUserModelID is '$answer', not $app_id"
    echo "$mode: the shortcut's AppUserModelID is $answer"
}
check_mode() {
    local mode=$1 hive=$2 folder=$3 menu=$4
    wine "$setup" /S "/$mode" || fail "$mode: installer exited with $?"
    if [ ! -f "$folder/zartelio.exe" ] || [ ! -f "$folder/platforms/qwindows.dll" ]; then
        fail "$mode: program not in $folder"
    fi
    [ -f "$menu/Ζαρτέλιο.lnk" ] || fail "$mode: no Start-menu entry in $menu"
    check_app_id "$mode" "$menu/Ζαρτέλιο.lnk"
    local uninstall
    uninstall=$(wine reg query "$hive\\$key" /v QuietUninstallString | tr -d '\r' |
        sed -n 's/.*REG_SZ *//p')
    [ -n "$uninstall" ] || fail "$mode: no uninstall entry in $hive"
    answer=$(wine "$folder/zartelio.exe" --version | tr -d '\r' | head -n 1)
    [ "$answer" = "zartelio (Ζαρτέλιο) $version" ] || fail "$mode: --version answered '$answer'"
    touch "$folder/kept.txt"
    wine "$folder/uninstall.exe" "/$mode" /S
    wait_gone "$folder/zartelio.exe"
    wait_gone "$menu/Ζαρτέλιο.lnk"
    [ -f "$folder/kept.txt" ] || fail "$mode: the uninstaller removed a file it did not install"
    [ "$(find "$folder" -mindepth 1 | wc -l)" -eq 1 ] || fail "$mode: uninstaller left files"
    if wine reg query "$hive\\$key" >/dev/null 2>&1; then
        fail "$mode: uninstall entry left in $hive"
    fi
    echo "installer /S /$mode: installed, ran and uninstalled in $folder"
}
check_mode AllUsers HKLM "$drive/Program Files/Zartelio" \
    "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
user=$(wine cmd /c 'echo %USERNAME%' | tr -d '\r')
check_mode CurrentUser HKCU "$drive/users/$user/AppData/Local/Programs/Zartelio" \
    "$drive/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
echo "Wine: all checks passed"
