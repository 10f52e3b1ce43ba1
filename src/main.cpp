#include "AppSingleton.h"
#include "MainWindow.h"
#include "SceneRenderer.h"
#include "app/CORVANE_Radio_a.h"
#include "app/LaunchOptions.h"
#include "desktop/MprisService.h"
#include "platform/LazyAudioOutput.h"
#include "platform/Platform.h"
#include "platform/qt/AudioModule.h"
#include "platform/qt/MallocArenas.h"
#include "platform/qt/SoundTouchStretcher.h"
#include "platform/qt/QtAppStorage.h"
#include "platform/qt/QtAudioOutput.h"
#include "platform/qt/HelperPrograms.h"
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
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <variant>

#include <sys/socket.h>
#include <unistd.h>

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

// SIGTERM and SIGINT end the app as a normal quit does, on the event thread:
// the running transfer's part file goes and the database closes.
void quitOnTerminationSignals()
{
    static int wake[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wake) != 0)
        return;
    auto* notifier = new QSocketNotifier(wake[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte = 0;
        if (::read(wake[1], &byte, 1) >= 0)
            QCoreApplication::quit();
    });
    struct sigaction action = {};
    // Only async-signal-safe work in the handler itself.
    action.sa_handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(wake[0], &byte, 1);
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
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

bool raiseRunningInstance(qint64 pid)
{
    return MprisService::raiseInstance(QDBusConnection::sessionBus(), pid);
}

// Prints what --help or --version asked for; false when they were not asked.
bool printedLaunchInfo(const std::variant<LaunchOptions, LaunchError, LaunchInfo>& parsed)
{
    const auto* info = std::get_if<LaunchInfo>(&parsed);
    if (info)
        std::fputs(qPrintable(info->text), stdout);
    return info != nullptr;
}

// --help and --version print without a display; any other outcome waits for
// the parse after the application object has taken Qt's own options.
bool printedLaunchInfo(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return printedLaunchInfo(parseLaunchOptions(arguments));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kRendererProbeOption) == 0) {
        QGuiApplication probe(argc, argv);
        return printOpenGlRenderer();
    }
    if (printedLaunchInfo(argc, argv))
        return 0;
    useOneMallocArena();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("CORVANE Radio"));
    QGuiApplication::setOrganizationName(QStringLiteral("CORVANE"));
    QGuiApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));

    auto parsed = parseLaunchOptions(QGuiApplication::arguments());
    if (printedLaunchInfo(parsed))
        return 0;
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
    // One instance per storage folder: a second start shows the first one's window.
    if (const QtAppStorage::Claim claim = storage->claim(); !claim.ours) {
        const bool raised = raiseRunningInstance(claim.holderPid);
        std::fprintf(stderr, "CORVANE Radio already runs on %s%s\n", qPrintable(storage->directory()),
                     raised ? "; its window was raised" : "");
        return 0;
    }
    storage->removeLeftovers();
    QtHttpClient http;
    QtDownloader downloader({.acceptBody = AudioModule::opensAsAudio});
    QtScreen screen;
    QtSecureStore secureStore;
    QtDeviceServices device(clock, storage->directory());
    HelperPrograms helpers;
    QtMailComposer mail(helpers);
    QtBrowser browser(helpers);
    // Streams are cached on disk as they arrive, never held in memory.
    LazyModuleAudio audio(downloader, clock,
                          QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/streams"),
                          storage->directory());
    LazyAudioOutput audioOutput([&clock] { return createSystemAudioOutput(clock); });
    SoundTouchStretcherFactory stretchers;
    Platform platform{clock,        http,         downloader, *storage,   screen,
                      secureStore,  device,       mail,       browser,    audio,
                      audioOutput,  stretchers,   &QtSqlDatabase::open, [] { QCoreApplication::quit(); },
                      audio};

    CORVANE_Radio_a radio(platform, options.config);
    AppSingleton::setInstance(&radio);
    DialogSingleton::setInstance(device.dialogHost());

    qml_register_types_Corvane();
    chooseSceneRenderer();
    QQmlApplicationEngine engine;
    QQuickWindow* window = loadMainWindow(engine, radio, &screen);
    if (!window)
        return 1;

    followApplicationState(device);
    quitOnTerminationSignals();
    scheduleScreenshot(window, options);
    if (options.quitAfterMs >= 0)
        QTimer::singleShot(options.quitAfterMs, &app, &QCoreApplication::quit);
    return app.exec();
}
