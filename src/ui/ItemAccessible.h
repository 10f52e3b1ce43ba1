#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

// What the app's own accessible interfaces of Quick items share.
namespace ItemAccessible {

// The nearest item above that a screen reader knows, else the window.
inline QAccessibleInterface* parentOf(const QQuickItem* item)
{
    for (QQuickItem* up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(up))
            return found;
    }
    return item && item->window() ? QAccessible::queryAccessibleInterface(item->window()) : nullptr;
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

} // namespace ItemAccessible
