/*
 * Decides between OpenGL and Qt Quick's software renderer by the name the OpenGL driver reports.
 * The parent starts its own executable with the probe option, reads the name from the child's
 * standard output and looks in it for known emulators. A choice made in the environment returns
 * before any child process is started.
 */
#include "SceneRenderer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>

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
    // glGetString may return null. The name is copied into the byte array while the context is
    // still current.
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return renderer;
}

// The renderer's name as a child process finds it; empty when it finds none, fails or hangs.
QByteArray probedOpenGlRenderer()
{
    QProcess probe;
    // The child's messages go to this process's standard error, which leaves its standard output
    // to the name.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kRendererProbeOption)});
    // A child that did not start, ran over ten seconds or crashed ends here; it is killed and
    // waited for before QProcess is destroyed.
    if (!probe.waitForFinished(10'000) || probe.exitStatus() != QProcess::NormalExit) {
        probe.kill();
        probe.waitForFinished();
        return {};
    }
    return probe.readAllStandardOutput().trimmed();
}

bool emulated(const QByteArray& renderer)
{
    // Lower case lets "Software Rasterizer" match "software". An empty name counts as emulated, so
    // a failed probe also leads to the software renderer.
    const QByteArray name = renderer.toLower();
    return name.isEmpty() || name.contains("llvmpipe") || name.contains("softpipe") || name.contains("software")
        || name.contains("swrast");
}

} // namespace

void chooseSceneRenderer()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    const QByteArray renderer = probedOpenGlRenderer();
    if (!emulated(renderer))
        return;
    qCDebug(lcRenderer) << "OpenGL is" << (renderer.isEmpty() ? QByteArray("unavailable") : renderer)
                        << "- drawing with the software renderer";
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

int printOpenGlRenderer()
{
    std::fputs(openGlRenderer().constData(), stdout);
    return 0;
}
