#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

#include <vector>

// What the app's own accessible interfaces of Quick items share.
namespace ItemAccessible {

// The nearest item above that a screen reader knows, else the window: the
// one whose children list this item. An item above that is not itself in
// the tree (a Row, a FocusScope) is skipped, as Qt's own items skip it;
// naming it as the parent made a focus event name an object nobody lists,
// which a screen reader drops.
inline QAccessibleInterface* parentOf(const QQuickItem* item)
{
    QQuickWindow* window = item ? item->window() : nullptr;
    for (QQuickItem* up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (window && up == window->contentItem())
            break;
        QAccessibleInterface* found = QAccessible::queryAccessibleInterface(up);
        QAccessibleInterface* above = found ? found->parent() : nullptr;
        if (above && above->indexOfChild(found) != -1)
            return found;
    }
    return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
}

// The item's place on the screen.
inline QRect screenRect(const QQuickItem* item)
{
    if (!item || !item->window())
        return {};
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRect(item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

[[nodiscard]] inline bool hidden(const QQuickItem* item)
{
    return !item || !item->isVisible() || !item->window() || !item->window()->isVisible();
}

// Hands an event on to Qt's delivery to the platform, which runs only while
// no update handler is installed; whatever was installed is put back.
inline void deliverToPlatform(QAccessibleEvent* event)
{
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(installed);
}

// A guard says which events no screen reader may get (a password's text, a
// value that time moves); one update handler runs every guard before the
// event goes on to whatever handled events before it.
using EventGuard = bool (*)(const QAccessibleEvent*);

inline std::vector<EventGuard>& eventGuards()
{
    static std::vector<EventGuard> guards;
    return guards;
}

inline QAccessible::UpdateHandler& handlerBeforeGuards()
{
    static QAccessible::UpdateHandler handler = nullptr;
    return handler;
}

inline void deliverUnlessGuarded(QAccessibleEvent* event)
{
    for (const EventGuard drops : eventGuards()) {
        if (drops(event))
            return;
    }
    if (handlerBeforeGuards())
        handlerBeforeGuards()(event);
    else
        deliverToPlatform(event);
}

inline void addEventGuard(EventGuard guard)
{
    if (eventGuards().empty())
        handlerBeforeGuards() = QAccessible::installUpdateHandler(&deliverUnlessGuarded);
    eventGuards().push_back(guard);
}

} // namespace ItemAccessible
