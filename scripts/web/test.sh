#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The web pass (as root or through sudo, as the other passes): builds the site and the
# benchmark's floor (scripts/zartelio.sh web: on Debian 12 in a Debian 13 chroot, with Qt for
# WebAssembly built once into the cache), then checks the site in Debian's Chromium, headless,
# driven through the DevTools protocol on this machine (tests/web/check_site.py). Prints a line
# per check and "web: N passed, N failed"; exits non-zero when the build or any check failed.
set -euo pipefail

cd "$(dirname "$0")/../.."
# Debian's Python, whatever else the PATH offers: the checks need its standard library only.
scripts/install-missing.sh chromium python3

started=$SECONDS
echo "=== build: scripts/zartelio.sh web"
scripts/zartelio.sh web
echo "=== built in $((SECONDS - started)) s"

echo "=== checks: tests/web/check_site.py build-web/site"
exec /usr/bin/python3 tests/web/check_site.py build-web/site --floor build-web/floor \
    --out build-web/test-out
