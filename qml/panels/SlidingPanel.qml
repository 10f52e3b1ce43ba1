import QtQuick
import Corvane

// A panel that slides in from the right while its control is visible.
// Tab stays inside it while it shows on top.
Rectangle {
    id: panel
    required property ControlModel control
    property alias title: heading.text
    default property alias content: body.data
    // The panel opened last of those that show.
    property bool topmost: true
    // Under another panel that is in place: hidden, as the screens are.
    property bool buried: false
    // Where the keyboard goes at the close when the control that opened the panel cannot take it.
    property Item home: null
    // What takes the keyboard back at the close.
    property alias opener: back.opener
    // The slide's moments, for a panel whose logic follows them.
    signal showStarted()
    signal shown()
    signal hideStarted()
    // In place over the screens (not sliding).
    readonly property bool covering: control.visible && !slide.running
    color: Theme.panel
    visible: (control.visible || slide.running) && !buried
    x: control.visible ? 0 : parent.width + 200
    Behavior on x {
        NumberAnimation {
            id: slide
            duration: 220
            easing.type: Easing.OutCubic
            onRunningChanged: if (!running && panel.control.visible) panel.shown()
        }
    }
    Connections {
        target: panel.control
        function onVisibleChanged() { panel.control.visible ? panel.showStarted() : panel.hideStarted() }
    }
    Accessible.role: Accessible.Pane
    Accessible.name: heading.text
    MouseArea { anchors.fill: parent } // what lies below takes no taps
    TabCycle { scope: panel; active: panel.control.visible && panel.topmost }
    FocusReturn { id: back; scope: panel; open: panel.control.visible; home: panel.home }

    PlainLabel {
        id: heading
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.gap * 1.5 }
        font.pixelSize: 22
        font.bold: true
        color: Theme.accent
        Accessible.role: Accessible.Heading
    }
    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: heading.bottom; bottom: parent.bottom; margins: Theme.gap * 1.5 }
    }
}
