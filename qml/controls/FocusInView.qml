import QtQuick
import Corvane

// Scrolls its flickable so that the item with the keyboard focus is seen:
// Tab into a control below the fold brings it up.
Item {
    id: follower
    required property Flickable flickable
    readonly property Item focused: Window.activeFocusItem
    onFocusedChanged: reveal()

    function reveal() {
        const item = follower.focused
        const area = follower.flickable
        let inside = false
        for (let p = item ? item.parent : null; p && !inside; p = p.parent)
            inside = p === area.contentItem
        if (!inside)
            return
        const top = item.mapToItem(area.contentItem, 0, 0).y
        const bottom = top + item.height
        const last = Math.max(area.originY, area.originY + area.contentHeight - area.height)
        if (top < area.contentY)
            area.contentY = Math.max(area.originY, top - Theme.gap)
        else if (bottom > area.contentY + area.height)
            area.contentY = Math.min(last, bottom - area.height + Theme.gap)
    }
}
