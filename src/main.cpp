#include "app/CORVANE_Radio_a.h"
#include "app/LaunchOptions.h"
#include "platform/Platform.h"
#include "platform/qt/QtClock.h"
#include "AppSingleton.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <variant>

// Generated with the QML module; the module is linked statically.
void qml_register_types_Corvane();

namespace {

// Writes a PNG of the window for headless checks; the app goes on running.
void scheduleScreenshot(QQmlApplicationEngine& engine, const LaunchOptions& options)
{
    if (options.screenshotFile.isEmpty())
        return;
    QTimer::singleShot(options.screenshotAfterMs, &engine, [&engine, file = options.screenshotFile] {
        const auto roots = engine.rootObjects();
        auto* window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
        if (!window || !window->grabWindow().save(file))
            std::fprintf(stderr, "Could not write the screenshot %s\n", qPrintable(file));
    });
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("CORVANE Radio"));
    QGuiApplication::setOrganizationName(QStringLiteral("CORVANE"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.6.1"));

    auto parsed = parseLaunchOptions(QGuiApplication::arguments());
    if (auto* error = std::get_if<LaunchError>(&parsed)) {
        std::fprintf(stderr, "%s\n", qPrintable(error->message));
        return 2;
    }
    const LaunchOptions options = std::get<LaunchOptions>(std::move(parsed));

    // The composition root: the Qt implementations of the platform layer.
    QtClock clock;
    Platform platform{clock};

    CORVANE_Radio_a radio(platform, options.config);
    AppSingleton::setInstance(&radio);

    qml_register_types_Corvane();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    scheduleScreenshot(engine, options);
    if (options.quitAfterMs >= 0)
        QTimer::singleShot(options.quitAfterMs, &app, &QCoreApplication::quit);
    return app.exec();
}
