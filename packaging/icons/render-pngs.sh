#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the committed PNG icons from the scalable one. Run it after changing the SVG; the
# build only installs the results, so it needs no SVG renderer (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/hicolor"
name=org.zartelio.Zartelio
for size in 16 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" "scalable/apps/$name.svg" \
        --output "${size}x${size}/apps/$name.png"
done
