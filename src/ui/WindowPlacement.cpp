/*
 * Keeps a window's geometry in a small JSON file. follow() restores the saved rectangle first and
 * connects the geometry signals afterwards, so signals emitted during the restore itself start no
 * save. Later changes run through a single-shot timer to save(). The lambdas hold the window and
 * the storage by reference, so the storage must outlive the window.
 */
#include "WindowPlacement.h"

#include "platform/AppStorage.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <optional>

namespace WindowPlacement {
namespace {

std::optional<QRect> readPlacement(const AppStorage& storage)
{
    const std::optional<QString> path = storage.filePath(QString::fromLatin1(kFileName));
    QFile file(path.value_or(QString()));
    if (!path || !file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return std::nullopt;
    // Broken JSON gives an empty object, and a missing or non-numeric key reads as 0; a width or
    // height of 0 then makes the rectangle empty and it is dropped.
    const QJsonObject saved = QJsonDocument::fromJson(file.read(kMaxFileBytes)).object();
    const QRect rect(saved.value(u"x").toInt(), saved.value(u"y").toInt(), saved.value(u"width").toInt(),
                     saved.value(u"height").toInt());
    if (rect.isEmpty())
        return std::nullopt;
    return rect;
}

void restore(QQuickWindow& window, const AppStorage& storage)
{
    const std::optional<QRect> saved = readPlacement(storage);
    if (!saved)
        return;
    // With a minimum of 400 x 300, a saved 350 x 500 becomes 400 x 500.
    const QSize size = saved->size().expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
    // A place on a screen that has gone leaves the window where the desktop puts it.
    if (QScreen* screen = QGuiApplication::screenAt(saved->center()))
        window.setGeometry(QRect(saved->topLeft(), size.boundedTo(screen->availableVirtualSize())));
    else
        window.resize(size);
}

void save(const QQuickWindow& window, AppStorage& storage)
{
    const QRect rect = window.geometry();
    const QJsonObject placement{{u"x"_qs, rect.x()}, {u"y"_qs, rect.y()}, {u"width"_qs, rect.width()}, {u"height"_qs, rect.height()}};
    storage.write(QString::fromLatin1(kFileName), QJsonDocument(placement).toJson(QJsonDocument::Compact));
}

} // namespace

void follow(QQuickWindow& window, AppStorage& storage)
{
    restore(window, storage);
    auto* settle = new QTimer(&window);
    settle->setSingleShot(true);
    settle->setInterval(kSettleMs);
    QObject::connect(settle, &QTimer::timeout, &window, [&window, &storage] { save(window, storage); });
    // Each change restarts the timer, so a drag is written once, after its last step.
    for (const auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        QObject::connect(&window, changed, settle, qOverload<>(&QTimer::start));
    // A move just before quitting is kept too.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, settle, [settle, &window, &storage] {
        // An active timer means a change that is not yet written.
        if (settle->isActive())
            save(window, storage);
    });
}

} // namespace WindowPlacement
