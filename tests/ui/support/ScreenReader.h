#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

// What a screen reader finds and does in a window, for the UI tests.
namespace ScreenReader {

// The shown item announced with this role and name. The walk follows the
// visual tree: items a Repeater makes are not QObject children of the window.
inline QQuickItem* find(QQuickWindow* window, const QString& name, QAccessible::Role role)
{
    QList<QQuickItem*> pending{window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
        if (a && a->role() == role && a->text(QAccessible::Name) == name)
            return item;
        pending << item->childItems();
    }
    return nullptr;
}

// Presses an item through its accessible press action; false when it has none.
inline bool press(QQuickItem* item)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    if (!a || !a->actionInterface())
        return false;
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

} // namespace ScreenReader
