// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two classes of Qt's wayland plugin that a client buffer integration plugin implements,
// declared as Qt 6.4's private headers declare them (qwaylandclientbufferintegration_p.h and
// qwaylandclientbufferintegrationplugin_p.h, from Qt's GPL-3.0 option); Debian ships no private
// headers of QtWaylandClient. The definitions are Qt's own, in libQt6WaylandClient: only the
// layout of the virtual functions must match, which the build checks against the Qt version.
#include <QtCore/QObject>
#include <QtCore/QtGlobal>
#include <QtWaylandClient/qtwaylandclientglobal.h>

static_assert(QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0),
              "declared as in Qt 6.4; check Qt's private headers before building for another");

class QWindow;
class QPlatformOpenGLContext;
class QSurfaceFormat;

namespace QtWaylandClient {

class QWaylandWindow;
class QWaylandDisplay;

class Q_WAYLANDCLIENT_EXPORT QWaylandClientBufferIntegration {
public:
    QWaylandClientBufferIntegration();
    virtual ~QWaylandClientBufferIntegration();

    virtual void initialize(QWaylandDisplay* display) = 0;

    virtual bool isValid() const { return true; }

    virtual bool supportsThreadedOpenGL() const { return false; }
    virtual bool supportsWindowDecoration() const { return false; }

    virtual QWaylandWindow* createEglWindow(QWindow* window) = 0;
    virtual QPlatformOpenGLContext*
    createPlatformOpenGLContext(const QSurfaceFormat& glFormat,
                                QPlatformOpenGLContext* share) const = 0;

    enum NativeResource { EglDisplay, EglConfig, EglContext };
    virtual void* nativeResource(NativeResource) { return nullptr; }
    virtual void* nativeResourceForContext(NativeResource, QPlatformOpenGLContext*) {
        return nullptr;
    }
};

#define QWaylandClientBufferIntegrationFactoryInterface_iid                                        \
    "org.qt-project.Qt.WaylandClient.QWaylandClientBufferIntegrationFactoryInterface.5.3"

// Qt's moc output for this class is in libQt6WaylandClient; the macro only declares it.
class Q_WAYLANDCLIENT_EXPORT QWaylandClientBufferIntegrationPlugin : public QObject {
    Q_OBJECT
public:
    explicit QWaylandClientBufferIntegrationPlugin(QObject* parent = nullptr);
    ~QWaylandClientBufferIntegrationPlugin() override;

    virtual QWaylandClientBufferIntegration* create(const QString& key,
                                                    const QStringList& paramList) = 0;
};

} // namespace QtWaylandClient
