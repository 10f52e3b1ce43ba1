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
    // The tab of the screen shown (the settings tab marks a panel, not a screen).
    readonly property Item shownTab: {
        for (let i = 0; i < tabRow.count; ++i) {
            const tab = tabRow.itemAt(i) as AppTab
            if (tab && tab.selected && tab.model !== strip.shell.but2)
                return tab
        }
        return null
    }

    Row {
        anchors.fill: parent
        anchors.margins: 4
        Repeater {
            id: tabRow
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
