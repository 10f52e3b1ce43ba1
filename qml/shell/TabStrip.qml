pragma ComponentBehavior: Bound
import QtQuick
import Corvane

// The row of six tabs. Each tab carries the operation behind it.
Rectangle {
    id: strip
    required property ShellModel shell
    color: Theme.panel
    implicitHeight: 62
    Accessible.role: Accessible.PageTabList
    Accessible.name: qsTr("Sections")

    Row {
        anchors.fill: parent
        anchors.margins: 4
        Repeater {
            model: [strip.shell.but1, strip.shell.but2, strip.shell.but3, strip.shell.but4, strip.shell.but5, strip.shell.but6]
            delegate: AppTab {
                required property TabModel modelData
                model: modelData
                width: (strip.width - 8) / 6
                height: strip.height - 8
            }
        }
    }
}
