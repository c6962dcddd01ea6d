// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plugins of the program's own, which Qt finds before its own of the same name: on Wayland the
// raster client buffers (desktop/wayland/RasterBuffers.cpp), so that Qt's wayland plugin does
// not bring up OpenGL for a program that never draws with it. They live in lib/zartelio/plugins
// beside bin/, in the build folder as installed.
class OwnPlugins {
public:
    // Once, after the application object exists and before the first window; changes nothing
    // on other platforms or where the plugins are not installed.
    static void Use();
};
