pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// The sleep options over the player panel; the option in force is marked.
// Opening the view puts the keyboard on the option in force.
Rectangle {
    id: sleep
    required property ControlModel view
    required property ListControlModel options
    visible: view.visible
    color: Theme.panel
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Sleep timer")
    MouseArea { anchors.fill: parent } // the panel below takes no taps
    onVisibleChanged: {
        const chosen = choices.itemAt(sleep.options.selectedIndex)
        if (visible && chosen)
            chosen.forceActiveFocus()
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 4 * Theme.gap
        spacing: Theme.gap / 2
        PlainLabel {
            width: parent.width
            text: qsTr("Stop playing and quit")
            color: Theme.muted
            font.pixelSize: 15
            horizontalAlignment: Text.AlignHCenter
        }
        Repeater {
            id: choices
            model: sleep.options.model
            delegate: AppButton {
                id: choice
                required property int index
                required property string option
                readonly property bool chosen: index === sleep.options.selectedIndex
                width: parent.width
                text: option
                tint: chosen ? Theme.accent : Theme.raised
                ink: chosen ? Theme.night : Theme.text
                Accessible.checkable: true
                Accessible.checked: chosen
                KeyNavigation.down: choices.itemAt(index + 1)
                KeyNavigation.up: choices.itemAt(index - 1)
                onClicked: App.chooseSleepOption(index)
            }
        }
    }
}
