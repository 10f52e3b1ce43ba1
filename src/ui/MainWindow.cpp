#include "MainWindow.h"

#include "FeedPictureProvider.h"
#include "TabAccessible.h"
#include "ValueBarAccessible.h"
#include "WindowPlacement.h"
#include "app/CORVANE_Radio_a.h"
#include "episodes/ProgrammeIcon.h"
#include "platform/Platform.h"
#include "platform/qt/QtScreen.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine, CORVANE_Radio_a& app, QtScreen* screen)
{
    installTabAccessibility();
    installValueBarAccessibility();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(feedPictureProvider, new FeedPictureProvider(app.platform().http, engine));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/Main.qml")));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return nullptr;
    WindowPlacement::follow(*window, app.platform().storage);
    if (screen) {
        const auto follow = [window, screen] { screen->setWindowSize(window->size()); };
        follow();
        QObject::connect(window, &QWindow::widthChanged, window, follow);
        QObject::connect(window, &QWindow::heightChanged, window, follow);
    }
    app.init();
    return window;
}
