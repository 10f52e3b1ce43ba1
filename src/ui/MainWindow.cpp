/*
 * Builds the main window and everything that must surround it, in a fixed order. Accessibility
 * hooks, application identity and the picture provider come before the QML is loaded; window
 * placement, screen size and the media service follow once a window exists. The app is started
 * last, so it finds its window and screen size ready.
 */
#include "MainWindow.h"

#include "FeedPictureProvider.h"
#include "PasswordAccessible.h"
#include "RowListAccessible.h"
#include "TabAccessible.h"
#include "ValueBarAccessible.h"
#include "WindowPlacement.h"
#include "app/CORVANE_Radio_a.h"
#include "desktop/MprisService.h"
#include "episodes/ProgrammeIcon.h"
#include "platform/Platform.h"
#include "platform/qt/QtScreen.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>

QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine, CORVANE_Radio_a& app, QtScreen* screen)
{
    // Qt keeps an accessible interface once it has made one for an object, so the install calls
    // precede the creation of any item.
    installTabAccessibility();
    // Before the window exists, so that the desktop matches it to its desktop file.
    QGuiApplication::setDesktopFileName(QStringLiteral(CORVANE_APP_ID));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/corvane/" CORVANE_APP_ID ".svg")));
    installValueBarAccessibility();
    installPasswordAccessibility();
    installRowListAccessibility();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of the provider.
    engine.addImageProvider(feedPictureProvider, new FeedPictureProvider(app.platform().http, engine));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/Main.qml")));
    // A failed load leaves no root object, and a root that is not a window casts to null; either
    // way the app is not started.
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return nullptr;
    WindowPlacement::follow(*window, app.platform().storage);
    if (screen) {
        // The signals below report later changes only, so the starting size is passed on here.
        screen->setWindowSize(window->size());
        const auto follow = [window, screen, &app] {
            screen->setWindowSize(window->size());
            app.followScreenSize();
        };
        // The window as context ends the connection with it, but screen and app are captured
        // unowned and must outlive it.
        QObject::connect(window, &QWindow::widthChanged, window, follow);
        QObject::connect(window, &QWindow::heightChanged, window, follow);
    }
    new MprisService({app.playerScreen(), app.platform().clock, [&app] { app.quit(); }}, QDBusConnection::sessionBus(),
                     QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/art"),
                     [window] {
                         window->show();
                         window->raise();
                         window->requestActivate();
                     },
                     window);
    app.init();
    return window;
}
