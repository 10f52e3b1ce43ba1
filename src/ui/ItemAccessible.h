#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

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

} // namespace ItemAccessible
