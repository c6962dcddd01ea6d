// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the place of Qt's EGL client buffer integration ("wayland-egl") for this program, which
// paints everything with the raster engine into shared memory and never uses OpenGL. Qt 6.4's
// wayland plugin loads a client buffer integration only to ask whether windows may draw their
// own title bar and frame, and turns those decorations off when there is none; loading EGL for
// that answer brings up the system's OpenGL driver (Mesa, LLVM): a tenth of a second and tens of
// megabytes at every start. This one answers yes and loads nothing.
#include "QtWaylandClientBuffers.h"

#include <QtCore/QtPlugin>

using namespace QtWaylandClient;

namespace {
class RasterBuffers final : public QWaylandClientBufferIntegration {
public:
    void initialize(QWaylandDisplay*) override {}
    // Qt draws the decorations into the same shared-memory buffer as the window.
    bool supportsWindowDecoration() const override { return true; }
    // Asked for OpenGL windows and contexts only, which the program never creates: Qt then
    // reports that it could not create them, as where OpenGL is missing.
    QWaylandWindow* createEglWindow(QWindow*) override { return nullptr; }
    QPlatformOpenGLContext* createPlatformOpenGLContext(const QSurfaceFormat&,
                                                        QPlatformOpenGLContext*) const override {
        return nullptr;
    }
};
} // namespace

class RasterBuffersPlugin : public QWaylandClientBufferIntegrationPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QWaylandClientBufferIntegrationFactoryInterface_iid FILE
                      "RasterBuffers.json")
public:
    QWaylandClientBufferIntegration* create(const QString&, const QStringList&) override {
        return new RasterBuffers;
    }
};

#include "RasterBuffers.moc"
