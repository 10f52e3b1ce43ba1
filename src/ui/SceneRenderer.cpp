/*
 * Picks the scene graph's renderer by asking a throwaway OpenGL context for its GL_RENDERER string
 * and looking in it for the names of software rasterisers. Qt's own choice stands when the
 * environment names a backend or the string matches none of them.
 */
#include "SceneRenderer.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

Q_LOGGING_CATEGORY(lcRenderer, "corvane.ui.renderer", QtInfoMsg)

namespace {

// The OpenGL renderer's name, or empty when no context can be made.
QByteArray openGlRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // Copied while the context is alive, since the string belongs to it; glGetString() returns
    // null on an error.
    QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return renderer;
}

bool emulated(const QByteArray& renderer)
{
    const QByteArray name = renderer.toLower();
    // An empty name means that OpenGL is unusable, which calls for the software renderer too.
    return name.isEmpty() || name.contains("llvmpipe") || name.contains("softpipe") || name.contains("software")
        || name.contains("swrast");
}

} // namespace

void chooseSceneRenderer()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    const QByteArray renderer = openGlRenderer();
    if (!emulated(renderer))
        return;
    qCDebug(lcRenderer) << "OpenGL is" << (renderer.isEmpty() ? QByteArray("unavailable") : renderer)
                        << "- drawing with the software renderer";
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
