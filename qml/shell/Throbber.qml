import QtQuick
import QtQuick.Controls.Basic
import Corvane

BusyIndicator {
    id: throbber
    // An item under a full cover is still visible to Qt; its owner says so.
    property bool covered: false
    // Effective visibility: false as well when an ancestor is hidden.
    running: visible && !covered
    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("Loading")
    contentItem: Item {
        implicitWidth: 56
        implicitHeight: 56
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 5
            border.color: Theme.line
        }
        Rectangle {
            width: 12; height: 12; radius: 6
            color: Theme.accent
            x: parent.width / 2 - 6 + (parent.width / 2 - 3) * Math.cos(angle)
            y: parent.height / 2 - 6 + (parent.height / 2 - 3) * Math.sin(angle)
            property real angle
            NumberAnimation on angle { from: 0; to: 2 * Math.PI; duration: 1100; loops: Animation.Infinite; running: throbber.running }
        }
    }
}
