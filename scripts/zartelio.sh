#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what a fresh Debian or Ubuntu machine lacks, builds, then starts the program ("run")
# or runs every test headless ("test"); or ("windows") cross-builds the Windows zip and
# installer into build-windows/ (scripts/windows/build.sh); or ("web") builds the browser's
# site and its zip into build-web/ (scripts/web/build.sh); "tools" installs what the test
# command needs and builds nothing (for a system that builds and runs by other means, such as
# the soak's Debian 13 root).
set -euo pipefail

mode=${1:-}
case "$mode" in
run | test | tools) ;;
windows)
    exec "$(dirname "$0")/windows/build.sh"
    ;;
web)
    exec "$(dirname "$0")/web/build.sh"
    ;;
*)
    echo "usage: $0 run|test|tools|windows|web" >&2
    exit 2
    ;;
esac

cd "$(dirname "$0")/.."

packages=(cmake g++ make ninja-build qt6-base-dev fonts-liberation fonts-dejavu-core)
packages+=(pkgconf libxcb1-dev) # the windows' X11 class, written through Qt's X connection
packages+=(qt6-wayland-dev) # the program's own client buffers for Qt's wayland plugin
# The plugin itself, for the program on a Wayland desktop; qt6-wayland-dev's CMake files name
# its files and stop the configuration where they are missing.
packages+=(qt6-wayland)
if [ "$mode" != run ]; then
    packages+=(xvfb xauth)
    packages+=(at-spi2-core python3-pyatspi dbus xdotool) # accessibility test
    packages+=(desktop-file-utils appstream)  # validators
    packages+=(valgrind) # memcheck of one session of each exercise
    packages+=(librapidcheck-dev qt6-base-private-dev) # random sessions; the pen through Qt's tablet path
    packages+=(build-essential debhelper dpkg-dev fakeroot lintian man-db git) # Debian package, manual pages
    packages+=(orca speech-dispatcher openbox xvfb xdotool dbus) # a session heard through Orca
    packages+=(python3-brlapi) # and read on a braille display (BRLTTY: scripts/brltty.sh)
    packages+=(weston imagemagick x11-utils) # Wayland pass; the screen, WM_CLASS
fi

scripts/install-missing.sh "${packages[@]}"
[ "$mode" = tools ] && exit 0

# One build tree for both commands, compiled the same way (warnings are errors, as in CI), so
# that one after the other rebuilds nothing already built. Whether a missing test tool stops
# the configuration changes no compile command.
build=build-release
require=OFF
if [ "$mode" = test ]; then
    require=ON
    scripts/brltty.sh "$build/brltty"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARTELIO_WERROR=ON \
    -DZARTELIO_REQUIRE_TEST_TOOLS="$require"

if [ "$mode" = run ]; then
    # The program and what it loads; the test suites are left for the test command.
    cmake --build "$build" --parallel --target zartelio
    exec "$build/app/zartelio"
fi
cmake --build "$build" --parallel

QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"

# The same suite again under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer,
# without recovery, so the first finding fails the run.
sanitize=build-sanitize
cmake -S . -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZARTELIO_WERROR=ON \
    -DZARTELIO_SANITIZE=ON -DZARTELIO_REQUIRE_TEST_TOOLS=ON
cmake --build "$sanitize" --parallel
# shellcheck source=sanitizers.sh
. scripts/sanitizers.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir "$sanitize" --output-on-failure --parallel "$(nproc)"
