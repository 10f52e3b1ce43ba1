import QtQuick
import Corvane

// Today's programme. Its contents come with the today feed.
Item {
    id: screen
    required property ShellModel shell
    visible: shell.todayview.visible
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Today")

    Rectangle {
        anchors { fill: parent; margins: Theme.gap }
        radius: Theme.radius
        color: Theme.raised
        Column {
            anchors.centerIn: parent
            spacing: Theme.gap
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/qt/qml/Corvane/icons/dbdPic.svg"
                sourceSize: Qt.size(120, 120)
                Accessible.ignored: true
            }
            PlainLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Daybreak Dispatch"
                font.pixelSize: 22
                font.bold: true
            }
        }
    }
}
