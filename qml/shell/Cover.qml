import QtQuick
import Corvane

// A notice over the content: the offline notice and the low-memory cover.
Rectangle {
    id: cover
    required property ControlModel control
    property alias text: message.text
    property alias heading: title.text
    visible: control.visible
    color: Theme.night
    Accessible.role: Accessible.Pane
    Accessible.name: title.text
    MouseArea { anchors.fill: parent }
    Column {
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: Theme.gap * 2 }
        spacing: Theme.gap
        PlainLabel { id: title; width: parent.width; font.pixelSize: 22; font.bold: true; color: Theme.accent; horizontalAlignment: Text.AlignHCenter }
        PlainLabel { id: message; width: parent.width; font.pixelSize: 16; horizontalAlignment: Text.AlignHCenter }
    }
}
