#include "AppSingleton.h"
#include "app/CORVANE_Radio_a.h"
#include "app/LaunchOptions.h"
#include "platform/Platform.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/QtAppStorage.h"
#include "platform/qt/QtAudioOutput.h"
#include "platform/qt/QtBrowser.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDeviceServices.h"
#include "platform/qt/QtDownloader.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtMailComposer.h"
#include "platform/qt/QtScreen.h"
#include "platform/qt/QtSecureStore.h"
#include "platform/qt/QtSqlDatabase.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <variant>

// Generated with the QML module; the module is linked statically.
void qml_register_types_Corvane();

namespace {

// Writes a PNG of the window for headless checks; the app goes on running.
void scheduleScreenshot(QQuickWindow* window, const LaunchOptions& options)
{
    if (options.screenshotFile.isEmpty())
        return;
    QTimer::singleShot(options.screenshotAfterMs, window, [window, file = options.screenshotFile] {
        if (!window->grabWindow().save(file))
            std::fprintf(stderr, "Could not write the screenshot %s\n", qPrintable(file));
    });
}

// The window's size is the screen the app lays itself out for.
void followWindow(QQuickWindow* window, QtScreen& screen)
{
    const auto update = [window, &screen] { screen.setWindowSize(window->size()); };
    update();
    QObject::connect(window, &QWindow::widthChanged, window, update);
    QObject::connect(window, &QWindow::heightChanged, window, update);
}

void followApplicationState(QtDeviceServices& device)
{
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &device, [&device](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            device.notifyMaximized();
        else
            device.notifyMinimized();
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
    auto storage = QtAppStorage::open(options.storageDir);
    if (!storage) {
        std::fprintf(stderr, "Cannot create the storage directory %s\n", qPrintable(options.storageDir));
        return 1;
    }
    QtHttpClient http;
    QtDownloader downloader;
    QtScreen screen;
    QtSecureStore secureStore;
    QtDeviceServices device(clock, storage->directory());
    QtMailComposer mail;
    QtBrowser browser;
    // Streams are cached on disk as they arrive, never held in memory.
    FfmpegAudioSourceFactory audioSources(downloader, clock,
                                          QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/streams"),
                                          storage->directory());
    const auto audioOutput = createSystemAudioOutput(clock);
    Platform platform{clock,        http,         downloader,          *storage, screen, secureStore, device, mail, browser,
                      audioSources, *audioOutput, &QtSqlDatabase::open, [] { QCoreApplication::quit(); }};

    CORVANE_Radio_a radio(platform, options.config);
    AppSingleton::setInstance(&radio);
    DialogSingleton::setInstance(device.dialogHost());

    qml_register_types_Corvane();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/Main.qml")));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return 1;

    followWindow(window, screen);
    followApplicationState(device);
    scheduleScreenshot(window, options);
    if (options.quitAfterMs >= 0)
        QTimer::singleShot(options.quitAfterMs, &app, &QCoreApplication::quit);
    return app.exec();
}
