import QtQuick
import Corvane

// The window's one live region. Each announcement shows it afresh under the
// new words: Qt 6.4 has no announcement event, but a notification that
// appears is what a screen reader says at once. It draws nothing; the last
// announcement of a burst is the one said.
Item {
    id: region
    required property AnnouncerModel announcer
    property string spoken
    width: 1
    height: 1
    visible: false
    Accessible.role: Accessible.Notification
    Accessible.name: spoken

    function say() {
        visible = false
        spoken = announcer.text
        visible = spoken.length > 0
    }

    // Said once the turn that announced has ended: a burst restarts the wait.
    Timer {
        id: later
        interval: 0
        onTriggered: region.say()
    }
    Connections {
        target: region.announcer
        function onCountChanged() { later.restart() }
    }
}
