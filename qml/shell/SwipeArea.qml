import QtQuick
import Corvane

// Recognises horizontal swipes, by touch or by mouse, and hands them to the
// logic: 1 to the right, -1 to the left. Vertical drags are no swipe.
Item {
    id: area
    readonly property real minimumDistance: 60
    readonly property real minimumSpeed: 200 // px/s

    DragHandler {
        id: drag
        target: null
        acceptedDevices: PointerDevice.AllDevices
        property real startedAt: 0
        onActiveChanged: {
            if (active) {
                startedAt = Date.now()
                return
            }
            const dx = translation.x
            const dy = translation.y
            const seconds = Math.max(0.001, (Date.now() - startedAt) / 1000)
            if (Math.abs(dx) >= area.minimumDistance && Math.abs(dx) > 2 * Math.abs(dy) && Math.abs(dx) / seconds >= area.minimumSpeed)
                App.onSwipe(dx > 0 ? 1 : -1)
        }
    }
}
