import QtQuick
import Corvane

// Where an episode opened again resumed, with the way back to its start.
Rectangle {
    id: card
    required property LabelModel notice
    visible: notice.visible
    implicitHeight: row.implicitHeight + Theme.gap
    radius: Theme.radius
    color: Theme.raised
    Accessible.role: Accessible.Notification
    Accessible.name: notice.text

    Row {
        id: row
        x: Theme.gap
        y: Theme.gap / 2
        width: card.width - 2 * Theme.gap
        spacing: Theme.gap
        PlainLabel {
            width: row.width - startOver.width - Theme.gap
            anchors.verticalCenter: parent.verticalCenter
            text: card.notice.text
            font.pixelSize: 15
        }
        AppButton {
            id: startOver
            text: qsTr("Start over")
            Accessible.name: qsTr("Start over")
            onClicked: App.startOver()
        }
    }
}
