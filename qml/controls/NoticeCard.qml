import QtQuick
import Corvane

// A notice that says what went wrong, with the ways out (buttons) below it.
Rectangle {
    id: card
    required property NoticeModel notice
    default property alias actions: buttons.data
    visible: notice.visible
    implicitHeight: column.implicitHeight + 2 * Theme.gap
    radius: Theme.radius
    color: Theme.raised
    border.width: 1
    border.color: Theme.danger
    Accessible.role: Accessible.AlertMessage
    Accessible.name: notice.heading
    Accessible.description: notice.text

    Column {
        id: column
        x: Theme.gap
        y: Theme.gap
        width: card.width - 2 * Theme.gap
        spacing: Theme.gap / 2
        PlainLabel {
            width: parent.width
            text: card.notice.heading
            color: Theme.danger
            font.pixelSize: 17
            font.bold: true
            Accessible.role: Accessible.Heading
        }
        PlainLabel {
            width: parent.width
            text: card.notice.text
            font.pixelSize: 15
        }
        Row {
            id: buttons
            spacing: Theme.gap
        }
    }
}
