pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// One chapter of the playing episode: its picture, start and title, and a
// button that plays from its start. The row of the chapter that plays is lit.
Rectangle {
    id: row
    required property int index
    required property string startformatted
    required property string title
    required property string icon
    property bool current: false
    readonly property Item jumpButton: jump
    height: 56
    radius: Theme.radius
    color: current ? Theme.raised : "transparent"
    Accessible.role: Accessible.ListItem
    Accessible.name: startformatted + " " + title
    Row {
        anchors { left: parent.left; right: jump.left; verticalCenter: parent.verticalCenter; margins: 8 }
        spacing: Theme.gap
        Image {
            id: picture
            source: row.icon
            sourceSize { width: 40; height: 40 }
            Accessible.ignored: true
        }
        PlainLabel { id: start; text: row.startformatted; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
        PlainLabel {
            width: parent.width - picture.width - start.width - 2 * Theme.gap
            text: row.title
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
        }
    }
    AppButton {
        id: jump
        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        text: qsTr("PLAY")
        implicitWidth: 72
        height: 36
        font.pixelSize: 13
        Accessible.name: qsTr("Play from ") + row.startformatted + ", " + row.title
        onClicked: App.playChapter(row.index)
    }
}
