import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 405
    height: 720
    visible: true
    title: "minimal window"

    Column {
        id: top
        width: parent.width
        spacing: 8
        Label { text: "A label" }
        Button { text: "A button" }
        Slider { width: parent.width; from: 0; to: 100; value: 30 }
    }
    ListView {
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom }
        clip: true
        model: 60
        delegate: ItemDelegate {
            required property int index
            width: ListView.view.width
            text: "Row " + (index + 1)
        }
    }
}
